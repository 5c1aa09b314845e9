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
#include "platform/MsgBox.h"
#include "BenchMain.h"

namespace {

constexpr int kProdotti = 20000;
constexpr int kRighe = 200000;

void seed(Connection& cn)
{
    const char* dati[] = {
        "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (5, 'ED', 'Edicola'), (40, 'FO', 'Fornitore') "
        "ON CONFLICT DO NOTHING",
        "INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, CoeffConv, UMAcquisto, CodiceMultiedizione, Scortaminima) "
        "SELECT g, 'Prodotto ' || g, 8, 1 + g % 3, 'CF', (g % 12)::text, 100 FROM generate_series(1, 20000) g",
        "INSERT INTO Uscite (IDUscita, IDProd, IDIva, IDEditore, Giacenza, CopieFornite, PrezzoNetto, PrezzoCopertinaEuroDistributore, "
        "DataUscita, BarcodeAddon) "
        "SELECT g, g, 2, 40, g % 50, 24, 1, 1.22, TIMESTAMP '2024-03-01' + (g % 60) * INTERVAL '1 day', (8000000000000 + g)::text "
        "FROM generate_series(1, 20000) g",
        "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) "
        "SELECT g, 7, g, DATE '2024-01-01' + g, 'CASSA', 1 FROM generate_series(0, 180) g",
        "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, IVA, DataOraVendita, IDCausaleMovimento) "
        "SELECT g, g % 181, g / 181, 1 + g % 20000, 1 + g % 3, 22, "
        "TIMESTAMP '2024-01-01 07:00' + (g % 181) * INTERVAL '1 day' + (g % 36000) * INTERVAL '1 second', 21 "
        "FROM generate_series(1, 200000) g",
        "ANALYZE DocumentiRighe, Documenti, TipiDocumento, Uscite, Prodotti, IVA, Soggetti",
    };
    for (const char* sql : dati)
        ExecOrThrow(cn, QString::fromLatin1(sql));
}

// One grouped query over the same sales, read over the driver.
void Pavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        Query q(cn, QStringLiteral("SELECT idProd, sum(QTA) FROM vRegistriVendita WHERE DataOraVendita < ? GROUP BY idProd"),
                {QDateTime(QDate::currentDate().addDays(1), QTime(0, 0))});
        q.execOrThrow();
        QVariantList valori;
        int n = 0;
        while (q.next()) {
            valori << q.value(0) << q.value(1);
            ++n;
        }
        benchmark::DoNotOptimize(valori);
        if (n != kProdotti)
            state.SkipWithError("wrong row count");
    }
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

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Elenco)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
            const double elenco = r.tempo("Elenco"), pavimento = r.tempo("Pavimento");
            if (elenco > 0 && pavimento > 0)
                std::printf("\naltri prodotti sotto scorta, %d prodotti e %d vendite: elenco %.1f ms, pavimento %.1f ms, rapporto %.2f "
                            "(obiettivo 3)\n",
                            kProdotti, kRighe, elenco, pavimento, elenco / pavimento);
        });
}
