// Filling the titles register with every title against the floor of reading the same rows over
// the driver.
//   bench_titoli [--benchmark_filter=...]
// 50,000 titles of 50 publishers and 4 distributors. The window's time runs from the search to a
// filled list; the ratio of the two is printed at the end.
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "catalogue/TitoliRicerca.h"
#include "catalogue/frmTitoli.h"
#include "core/ConnectionStrings.h"
#include "platform/MsgBox.h"
#include "BenchMain.h"

namespace {

constexpr int kTitoli = 50000;

void seed(Connection& cn)
{
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Indirizzo, Citta) "
                                   "SELECT g, CASE WHEN g <= 4 THEN 'DL' ELSE 'ET' END, 'Soggetto ' || g, 'Via ' || g, 'Torino' "
                                   "FROM generate_series(1, 54) g"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, Sottotitolo, IDTipoProdotto, IDDL, IDEditore, GiorniScadenzaResa, InfoRiv) "
                                   "SELECT g, 'Testata ' || md5(g::text), CASE WHEN g % 3 = 0 THEN 'Sotto ' || g END, 1 + g % 7, 1 + g % 4, "
                                   "5 + g % 50, 10 + g % 30, g % 2 = 0 FROM generate_series(1, ?) g"),
                {kTitoli});
    ExecOrThrow(cn, QStringLiteral("ANALYZE"));
}

void Registro(benchmark::State& state)
{
    frmTitoli w;
    w.show();
    for (auto _ : state) {
        w.TitoliFind();
        if (w.lvwTitoli->topLevelItemCount() != kTitoli)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kTitoli);
}

// The register's statement read over the driver into memory.
void Pavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    for (auto _ : state) {
        Query q(cn, TitoliSelect(), TitoliValori(TitoliFiltro{}));
        q.execOrThrow();
        int n = 0;
        QVariantList valori;
        while (q.next()) {
            for (int c = 0; c < 15; ++c)
                valori << q.value(c);
            ++n;
        }
        benchmark::DoNotOptimize(valori);
        if (n != kTitoli)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kTitoli);
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Registro)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString&) {
            MsgBoxScript::install();
            Connection admin(db.admin());
            seed(admin);
        },
        [](const BenchRiepilogo& r) {
            const double registro = r.tempo("Registro"), pavimento = r.tempo("Pavimento");
            if (registro > 0 && pavimento > 0)
                std::printf("\nregistro di %d titoli: finestra %.1f ms, pavimento %.1f ms, rapporto finestra/pavimento %.2f\n", kTitoli,
                            registro, pavimento, registro / pavimento);
        });
}
