// The other products list with its suggested orders against the floor of one grouped query over
// the same sales.
//   bench_prodotti [--benchmark_filter=...]
// 20,000 products, every one under its minimum stock, and 200,000 sold rows of them in
// vRegistriVendita, some before each product's last load. The list's time runs from the search
// to the filled list with its order columns; the ratio is printed at the end.
#include <QCheckBox>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "catalogue/products/frmProdotti.h"
#include "core/ConnectionStrings.h"
#include "BenchMain.h"
#include "BenchSemina.h"

namespace {

const int kProdotti = Breve::dimensione(20000, 100);
const int kRighe = Breve::dimensione(200000, 1000);

void seed(Connection& cn)
{
    Semina::Soggetto(cn, "ED", QStringLiteral("Edicola"));
    const int fo = Semina::Soggetto(cn, "FO", QStringLiteral("Fornitore"));
    Semina::Catalogo c;
    c.titoli = c.uscite = kProdotti;
    c.testata = QStringLiteral("'Prodotto ' || g");
    c.colonneTitoli = QStringLiteral("IDTipoProdotto, CoeffConv, UMAcquisto, CodiceMultiedizione, Scortaminima");
    c.espressioniTitoli = QStringLiteral("8, 1 + g % 3, 'CF', (g % 12)::text, 100");
    c.colonneUscite = QStringLiteral("IDIva, IDEditore, Giacenza, CopieFornite, PrezzoNetto, PrezzoCopertinaEuroDistributore, DataUscita, BarcodeAddon");
    c.espressioniUscite = QStringLiteral("2, ?, g % 50, 24, 1, 1.22, TIMESTAMP '2024-03-01' + (g % 60) * INTERVAL '1 day', (8000000000000 + g)::text");
    c.valoriUscite = {fo};
    const Semina::ChiaviCatalogo k = Semina::CatalogoSemina(cn, c);
    Semina::Vendite v;
    v.apertura = QDateTime(QDate(2024, 1, 1), QTime(7, 0));
    v.giorni = 181;
    v.righe = kRighe;
    v.primaUscita = k.uscita;
    v.uscite = kProdotti;
    v.qta = QStringLiteral("1 + g % 3");
    v.colonne = QStringLiteral("IVA, IDCausaleMovimento");
    v.espressioni = QStringLiteral("22, 21");
    Semina::VenditeSemina(cn, v);
    Semina::Esegui(cn, {"ANALYZE DocumentiRighe, Documenti, TipiDocumento, Uscite, Prodotti, IVA, Soggetti"});
}

// One grouped query over the same sales, read over the driver, planned for its values at every
// run as the list under the minimum is.
void Pavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (Semina::RigheLettePerValori(cn, QStringLiteral("SELECT idProd, sum(QTA) FROM vRegistriVendita WHERE DataOraVendita < ? GROUP BY idProd"),
                                         {QDateTime(QDate::currentDate().addDays(1), QTime(0, 0))}, 2) != kProdotti)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// The list under the minimum stock, as the window runs it: query, rows, order columns.
void Elenco(benchmark::State& state)
{
    frmProdotti w;
    w.show();
    w.chkScorta->setChecked(true);
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        w.ProdottiLoad();
        if (w.lvwPIVA->topLevelItemCount() != kProdotti || w.lvwPIVA->topLevelItem(0)->text(12).isEmpty())
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(Elenco)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMainSemina(
        argc, argv, seed,
        [](const BenchRiepilogo& r) {
            std::printf("\naltri prodotti sotto scorta, %d prodotti e %d vendite\n", kProdotti, kRighe);
            r.rapporto("elenco", "Elenco", "Pavimento", 3);
        });
}
