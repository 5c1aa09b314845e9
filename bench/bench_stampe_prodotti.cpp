// The stock reports' inventory and the shelf-label sheet, each against its floor.
//   bench_stampe_prodotti [--benchmark_filter=...]
// Inventario builds the inventory's work table for 20,000 issues of the period with 100,000 sales
// after it (every issue's stock taken back); its floor is one grouped query over the same sales.
// Etichette draws 5,000 shelf labels (bars, digits and the two texts read for each label on a
// connection of its own) on A4 sheets of 21 and writes the PDF file; its floor draws the same
// codes' bars alone on as many pages and writes them the same way. The ratios are printed at the
// end. The alternative codes' sheet has its own benchmark (bench_barcode).
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "catalogue/products/CBarcode.h"
#include "core/ConnectionStrings.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportPages.h"
#include "reports/TitoliStampa.h"
#include "reports/labels/EtichetteProdotti.h"
#include "reports/labels/FoglioEtichette.h"
#include "BenchMain.h"

namespace {

constexpr int kUscite = 20000;
constexpr int kVendite = 100000;
constexpr int kEtichette = 5000;
constexpr int kPagine = (kEtichette + 20) / 21;
const QDateTime kFine(QDate(2024, 2, 1), QTime(0, 0));  // the midnight after the period

void seed(Connection& cn)
{
    const char* dati[] = {
        "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (5, 'ED', 'Edicola'), (10, 'DL', 'Distributore'), "
        "(40, 'FO', 'Fornitore') ON CONFLICT DO NOTHING",
        "INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL) SELECT g, 'Testata ' || g, 1 + g % 3, 10 "
        "FROM generate_series(1, 2000) g",
        "INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, Giacenza, CopieFornite, PrezzoNetto, PrezzoCopertinaEuroDistributore, "
        "DataUscita) SELECT g, 1 + g % 2000, g::text, g % 7, 10, 1, 1.5, TIMESTAMP '2024-01-01' + (g % 31) * INTERVAL '1 day' "
        "FROM generate_series(1, 20000) g",
        "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) "
        "SELECT g, 7, g, DATE '2024-02-01' + g, 'CASSA', 1 FROM generate_series(0, 27) g",
        "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, IVA, DataOraVendita, IDCausaleMovimento) "
        "SELECT g, g % 28, g / 28, 1 + g % 20000, 1, 4, "
        "TIMESTAMP '2024-02-01 07:00' + (g % 28) * INTERVAL '1 day' + (g % 36000) * INTERVAL '1 second', 21 "
        "FROM generate_series(1, 100000) g",
        // The other products of the labels: 5,000 with codes, in vProdottiIVA.
        "INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto) SELECT 100000 + g, 'Prodotto ' || g, 8 FROM generate_series(1, 5000) g",
        "INSERT INTO Uscite (IDUscita, IDProd, IDIva, IDEditore, PrezzoCopertinaEuroDistributore, DataUscita, BarcodeAddon) "
        "SELECT 100000 + g, 100000 + g, 2, 40, 2.5, DATE '2024-03-01', '' FROM generate_series(1, 5000) g",
        "ANALYZE DocumentiRighe, Documenti, TipiDocumento, Uscite, Prodotti, Soggetti",
    };
    for (const char* sql : dati)
        ExecOrThrow(cn, QString::fromLatin1(sql));
}

// "200", the number on nine digits and the check digit.
QString Ean(int k)
{
    const QString base = QStringLiteral("200") + QStringLiteral("%1").arg(k, 9, 10, QLatin1Char('0'));
    int somma = 0;
    for (int i = 0; i < 12; ++i)
        somma += (base.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    return base + QString::number((10 - somma % 10) % 10);
}

QList<EtichettaDaStampare> etichette()
{
    QList<EtichettaDaStampare> e;
    for (int k = 1; k <= kEtichette; ++k)
        e.append({100000 + k, Ean(k)});
    return e;
}

void InventarioPavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        Query q(cn, QStringLiteral("SELECT IdUscita, sum(Qta) FROM vRegistriVendita WHERE DataOraVendita >= ? GROUP BY IdUscita"),
                {kFine});
        q.execOrThrow();
        QVariantList valori;
        int n = 0;
        while (q.next()) {
            valori << q.value(0) << q.value(1);
            ++n;
        }
        benchmark::DoNotOptimize(valori);
        if (n != kUscite)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kVendite);
}

void Inventario(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    InventarioFiltri f;
    f.dal = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    f.al = QDate(2024, 1, 31);
    f.giacenzaZero = true;
    CpuServerPerGiro server(state);
    for (auto _ : state) {
        const RecordSet rs = InventarioDati(cn, f);
        if (rs.rowCount() != kUscite)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kVendite);
}

void EtichettePavimento(benchmark::State& state)
{
    const QList<EtichettaDaStampare> e = etichette();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("codici.pdf");
    for (auto _ : state) {
        ReportPages pagine;
        for (int i = 0; i < e.size(); ++i) {
            if (i % 21 == 0)
                pagine.addPage(QSizeF(210, 297));
            CBarcode b;
            b.setValue(e.at(i).BarCode);
            b.setCanvas(pagine.page(pagine.count() - 1).painter());
            b.MyPrint(40 + (i % 21) / 7 * 240, 80 + i % 7 * 144);
        }
        if (pagine.count() != kPagine || !pagine.writePdf(pdf, QStringLiteral("Codici")))
            state.SkipWithError("pages not written");
    }
    state.SetItemsProcessed(state.iterations() * kEtichette);
}

void Etichette(benchmark::State& state)
{
    const QList<EtichettaDaStampare> e = etichette();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etichette.pdf");
    for (auto _ : state) {
        ReportPages pagine;
        FoglioStampa s;
        s.PrintPreviewClear = [&](int& Page) {
            pagine.clear();
            pagine.addPage(QSizeF(210, 297));
            Page = 0;
        };
        s.PrintPreviewNewPage = [&](int& Page, int, int) {
            pagine.addPage(QSizeF(210, 297));
            ++Page;
        };
        s.Pagina = [&](int Page) { return pagine.page(Page).painter(); };
        s.PaginaPixel = [&](int Page) { return pagine.page(Page).sizePixels(); };
        s.Continua = [](int) { return true; };
        // As the window: the sheet's texts in one read.
        QHash<int, TestiEtichetta> testi;
        {
            Connection cn(DataConnectionString());
            testi = EtichetteTestiLeggi(cn, e, false);
        }
        s.Testi = [&](int IDUscita) { return testi.value(IDUscita); };
        EtichetteFoglioDisegna(*FormatoFoglioGet(QStringLiteral("Etichette")), e, {true, true, true}, 30, 40, s);
        if (pagine.count() != kPagine || !pagine.writePdf(pdf, QStringLiteral("Etichette")))
            state.SkipWithError("sheet not written");
    }
    state.SetItemsProcessed(state.iterations() * kEtichette);
}

BENCHMARK(InventarioPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Inventario)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(EtichettePavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Etichette)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString&) {
            Connection admin(db.admin());
            seed(admin);
        },
        [](const BenchRiepilogo& r) {
            const double inv = r.tempo("Inventario/"), invP = r.tempo("InventarioPavimento");
            if (inv > 0 && invP > 0)
                std::printf("\ninventario, %d uscite e %d vendite dopo il periodo: %.1f ms, pavimento %.1f ms, rapporto %.2f (obiettivo 3)\n",
                            kUscite, kVendite, inv, invP, inv / invP);
            const double et = r.tempo("Etichette/"), etP = r.tempo("EtichettePavimento");
            if (et > 0 && etP > 0)
                std::printf("foglio di %d etichette in PDF: %.1f ms, pavimento dei soli codici %.1f ms, rapporto %.2f (obiettivo 3)\n",
                            kEtichette, et, etP, et / etP);
        });
}
