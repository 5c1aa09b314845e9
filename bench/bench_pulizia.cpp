// The clean-up of two years of delivery and returns notes (200,000 rows with their notes and
// messages): the area as the window runs it beside the floor of one set-based delete of the same
// rows in the same run.
//   bench_pulizia [--benchmark_filter=...]
// The ratio is printed at the end.
#include "bench/BenchMain.h"
#include "core/ConnectionStrings.h"
#include "maintenance/PuliziaDati.h"
#include "platform/Transazione.h"

namespace {

const int kDocumenti = Breve::dimensione(2000, 20);
constexpr int kRighePerDocumento = 100;
const QDate kLimite(2024, 1, 1);
ConnectionParams gAmministratore;  // the statistics are the owner's to gather

// The notes spread over the two years before the cut-off, each with its rows and a message.
void Semina()
{
    Connection cn(DataConnectionString());
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Data) "
                                   "SELECT g, 201 + g % 2, timestamp '2022-01-01' + (g % 730) * interval '1 day' "
                                   "FROM generate_series(1, ?) g"),
                {kDocumenti});
    ExecOrThrow(cn, QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita) "
                                   "SELECT g, 1 + (g - 1) / ?, 1 + (g - 1) % ?, g FROM generate_series(1, ?) g"),
                {kRighePerDocumento, kRighePerDocumento, kDocumenti * kRighePerDocumento});
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Messaggi (IDMessaggio, Riferito, IDBolla, Data) "
                                   "SELECT g, 'B', g, timestamp '2022-01-01' FROM generate_series(1, ?) g"),
                {kDocumenti});
    Connection admin(gAmministratore);
    ExecOrThrow(admin, QStringLiteral("ANALYZE Documenti, DocumentiRighe, Messaggi"));
}

int Rimasti()
{
    Connection cn(DataConnectionString());
    return ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM DocumentiRighe")).toInt();
}

template <class F>
void Misura(benchmark::State& state, F&& pulizia)
{
    for (auto _ : state) {
        state.PauseTiming();
        Semina();
        state.ResumeTiming();
        if (!pulizia())
            state.SkipWithError("clean-up failed");
        state.PauseTiming();
        if (Rimasti() != 0)
            state.SkipWithError("rows left");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDocumenti * kRighePerDocumento);
}

void Pulizia(benchmark::State& state)
{
    Misura(state, [] { return PuliziaAreaEsegui(4, QDate(1900, 1, 1), kLimite, QString()); });
}

// The same rows in three set-based statements of one transaction.
void PuliziaPavimento(benchmark::State& state)
{
    Misura(state, [] {
        Connection cn(DataConnectionString());
        const QVariantList valori = {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(kLimite, QTime(0, 0))};
        const QString scelti = QStringLiteral("SELECT IDDocumento FROM Documenti WHERE IDTipoDocumento >= 201 AND Data BETWEEN ? AND ?");
        InTransazione(cn, [&] {
            ExecOrThrow(cn, QStringLiteral("DELETE FROM DocumentiRighe WHERE IDDocumento IN (") + scelti + QLatin1Char(')'), valori);
            ExecOrThrow(cn, QStringLiteral("DELETE FROM Messaggi WHERE IDBolla IN (") + scelti + QLatin1Char(')'), valori);
            ExecOrThrow(cn, QStringLiteral("DELETE FROM Documenti WHERE IDTipoDocumento >= 201 AND Data BETWEEN ? AND ?"), valori);
        });
        return true;
    });
}

BENCHMARK(PuliziaPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));
BENCHMARK(Pulizia)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv, [](TestDatabase& db, const QString&) { gAmministratore = db.admin(); },
        [](const BenchRiepilogo& r) {
            const double pavimento = r.tempo("PuliziaPavimento");
            const double pulizia = r.tempo("Pulizia/");
            if (pulizia > 0 && pavimento > 0)
                std::printf("\npulizia di %d righe di bolle: area %.1f ms, pavimento %.1f ms, rapporto %.2f\n",
                            kDocumenti * kRighePerDocumento, pulizia, pavimento, pulizia / pavimento);
        });
}
