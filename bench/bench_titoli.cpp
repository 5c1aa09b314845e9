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
#include "BenchMain.h"
#include "BenchSemina.h"

namespace {

const int kTitoli = Breve::dimensione(50000, 200);

void seed(Connection& cn)
{
    const int dl = Semina::Soggetti(cn, 4, "DL", QStringLiteral("Distributore "), QStringLiteral("Indirizzo, Citta"), QStringLiteral("'Via ' || g, 'Torino'"));
    const int et = Semina::Soggetti(cn, 50, "ET", QStringLiteral("Editore "), QStringLiteral("Indirizzo, Citta"), QStringLiteral("'Via ' || g, 'Torino'"));
    Semina::Catalogo c;
    c.titoli = kTitoli;
    c.testata = QStringLiteral("'Testata ' || md5(g::text)");
    c.colonneTitoli = QStringLiteral("Sottotitolo, IDTipoProdotto, IDDL, IDEditore, GiorniScadenzaResa, InfoRiv");
    c.espressioniTitoli = QStringLiteral("CASE WHEN g % 3 = 0 THEN 'Sotto ' || g END, 1 + g % 7, ? + g % 4, ? + g % 50, 10 + g % 30, g % 2 = 0");
    c.valoriTitoli = {dl, et};
    Semina::CatalogoSemina(cn, c);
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
    for (auto _ : state)
        if (Semina::RigheLette(cn, TitoliSelect(), TitoliValori(TitoliFiltro{}), 15) != kTitoli)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kTitoli);
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(Registro)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMainSemina(
        argc, argv, seed,
        [](const BenchRiepilogo& r) {
            std::printf("\nregistro di %d titoli\n", kTitoli);
            r.rapporto("finestra", "Registro", "Pavimento", 3);
        });
}
