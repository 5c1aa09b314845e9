// The operations-log list over 200,000 entries: opening the window's list beside the floor of
// reading the same rows over the driver.
//   bench_log [--benchmark_filter=...]
// The ratio is printed at the end.
#include <QTreeWidget>

#include "admin/AdminWindows.h"
#include "admin/frmOperazioniLog.h"
#include "bench/BenchMain.h"
#include "core/ConnectionStrings.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"

namespace {

// The second size is for the short run. Seeding and both row checks use this one constant, so they
// stay in step at either size.
const int kVoci = Breve::dimensione(200000, 1000);

void seed(Connection& cn)
{
    ExecOrThrow(cn, QStringLiteral("INSERT INTO TipiOperazioniLog (IDTipoOperazione, Descrizione) VALUES ('LOGIN', 'Accesso'), "
                                   "('SOGG_UPD', 'Modifica soggetto'), ('INFORIV_ERR', 'Errore InfoRiv') ON CONFLICT DO NOTHING"));
    // PostgreSQL arrays start at 1, hence 1 + g % 3: entry 1 gets SOGG_UPD, 2 INFORIV_ERR, 3
    // LOGIN. The 37-second step gives each entry its own time, so the sort by date has no ties.
    ExecOrThrow(cn, QStringLiteral("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) "
                                   "SELECT g, 1, (ARRAY['LOGIN', 'SOGG_UPD', 'INFORIV_ERR'])[1 + g % 3], 'Messaggio numero ' || g, "
                                   "timestamp '2024-01-01' + g * interval '37 seconds' FROM generate_series(1, ?) g"),
                {kVoci});
    // Starting at 2 in steps of 3 picks the entries with g % 3 = 2, which are exactly the
    // INFORIV_ERR ones above.
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Errori (IDErrore, IDDL, IDOperazioneLog, TipoRecordErrato, DatiRecord, NumFieldErr) "
                                   "SELECT g, 5, g, 'BC', 'riga ' || g, '1' FROM generate_series(2, ?, 3) g"),
                {kVoci});
    // Gives the planner statistics on the rows just inserted, before anything is timed.
    ExecOrThrow(cn, QStringLiteral("ANALYZE"));
}

void Apertura(benchmark::State& state)
{
    // Fetched outside the loop, so the time covers loading the list and not getting the window.
    auto* w = WindowRegistry::get<frmOperazioniLog>(QStringLiteral("frmOperazioniLog"));
    for (auto _ : state) {
        w->OperazioniLogLoad();
        // The same window is loaded at every pass, so this also fails if a load adds to the old
        // rows instead of replacing them.
        if (w->lvwOperazioniLog->topLevelItemCount() != kVoci)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kVoci);
}

// The list's rows, newest first, read and converted to text as the list shows them.
void AperturaPavimento(benchmark::State& state)
{
    for (auto _ : state) {
        // Opened inside the loop, so obtaining the connection counts towards the floor.
        Connection cn(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT o.IDOperazioneLog, t.Descrizione, o.Messaggio, o.DataOra FROM OperazioniLog o "
                                   "LEFT JOIN TipiOperazioniLog t ON t.IDTipoOperazione = o.IDTipoOperazione "
                                   "ORDER BY o.DataOra DESC NULLS LAST, o.IDOperazioneLog DESC"));
        q.execOrThrow();
        int n = 0;
        while (q.next()) {
            QString s = q.value(1).toString() + q.value(2).toString() + q.value(3).toDateTime().toString();
            // Keeps the compiler from dropping the text conversion as unused work.
            benchmark::DoNotOptimize(s);
            ++n;
        }
        if (n != kVoci)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kVoci);
}

// Real time is needed because the server's work runs in another process, outside this one's CPU
// time.
BENCHMARK(AperturaPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));
BENCHMARK(Apertura)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString&) {
            MsgBoxScript::install();
            AdminWindowsRegister();
            Connection admin(db.admin());
            seed(admin);
        },
        [](const BenchRiepilogo& r) {
            const double pavimento = r.tempo("AperturaPavimento");
            // The slash tells this name, which the library extends with "/iterations:", from
            // AperturaPavimento.
            const double apertura = r.tempo("Apertura/");
            if (apertura > 0 && pavimento > 0)
                std::printf("\nelenco di %d voci del log: apertura %.1f ms, pavimento %.1f ms, rapporto %.2f\n", kVoci, apertura,
                            pavimento, apertura / pavimento);
        });
}
