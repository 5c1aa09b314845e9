// The stock reports' inventory and the shelf-label sheet, each against its floor.
//   bench_stampe_prodotti [--benchmark_filter=...]
// Inventario builds the inventory's work table for 20,000 issues of the period with 100,000 sales
// after it (every issue's stock taken back); its floor is one grouped query over the same sales.
// Etichette draws 5,000 shelf labels (bars, digits and each label's two texts, read in one
// statement on a connection of its own) on A4 sheets of 21 and writes the PDF file; its floor
// draws the same codes' bars alone straight into a PDF file of as many pages. The ratios are
// printed at the end. The alternative codes' sheet has its own benchmark (bench_barcode).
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
#include "BarreInPdf.h"
#include "BenchMain.h"
#include "BenchSemina.h"

namespace {

const int kUscite = Breve::dimensione(20000, 200);
const int kVendite = Breve::dimensione(100000, 1000);
const int kEtichette = Breve::dimensione(5000, 50);
const int kPagine = (kEtichette + 20) / 21;
int gPrimaEtichetta = 0;  // the issue of the first label
const QDateTime kFine(QDate(2024, 2, 1), QTime(0, 0));  // the midnight after the period

void seed(Connection& cn)
{
    Semina::Soggetto(cn, "ED", QStringLiteral("Edicola"));
    const int dl = Semina::Soggetto(cn, "DL", QStringLiteral("Distributore"));
    const int fo = Semina::Soggetto(cn, "FO", QStringLiteral("Fornitore"));
    Semina::Catalogo c;
    c.titoli = kUscite / 10;
    c.uscite = kUscite;
    c.colonneTitoli = QStringLiteral("IDTipoProdotto, IDDL");
    c.espressioniTitoli = QStringLiteral("1 + g % 3, ?");
    c.valoriTitoli = {dl};
    c.colonneUscite = QStringLiteral("NumeroCopertina, Giacenza, CopieFornite, PrezzoNetto, PrezzoCopertinaEuroDistributore, DataUscita");
    c.espressioniUscite = QStringLiteral("g::text, g % 7, 10, 1, 1.5, TIMESTAMP '2024-01-01' + (g % 31) * INTERVAL '1 day'");
    const Semina::ChiaviCatalogo k = Semina::CatalogoSemina(cn, c);
    Semina::Vendite v;
    v.apertura = QDateTime(QDate(2024, 2, 1), QTime(7, 0));
    v.giorni = 28;
    v.righe = kVendite;
    v.primaUscita = k.uscita;
    v.uscite = kUscite;
    v.colonne = QStringLiteral("IVA, IDCausaleMovimento");
    v.espressioni = QStringLiteral("4, 21");
    Semina::VenditeSemina(cn, v);
    // The other products of the labels, with codes, in vProdottiIVA.
    Semina::Catalogo p;
    p.titoli = p.uscite = kEtichette;
    p.testata = QStringLiteral("'Prodotto ' || g");
    p.colonneTitoli = QStringLiteral("IDTipoProdotto");
    p.espressioniTitoli = QStringLiteral("8");
    p.colonneUscite = QStringLiteral("IDIva, IDEditore, PrezzoCopertinaEuroDistributore, DataUscita, BarcodeAddon");
    p.espressioniUscite = QStringLiteral("2, ?, 2.5, DATE '2024-03-01', ''");
    p.valoriUscite = {fo};
    gPrimaEtichetta = Semina::CatalogoSemina(cn, p).uscita;
    Semina::Esegui(cn, {"ANALYZE DocumentiRighe, Documenti, TipiDocumento, Uscite, Prodotti, Soggetti"});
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
        e.append({gPrimaEtichetta + k - 1, Ean(k)});
    return e;
}

// Planned for its period at every run, as the inventory's reading is.
void InventarioPavimento(benchmark::State& state)
{
    Connection cn(DataConnectionString());
    CpuServerPerGiro server(state);
    for (auto _ : state)
        if (Semina::RigheLettePerValori(cn, QStringLiteral("SELECT IdUscita, sum(Qta) FROM vRegistriVendita WHERE DataOraVendita >= ? GROUP BY IdUscita"),
                                         {kFine}, 2) != kUscite)
            state.SkipWithError("wrong row count");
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

// The same codes' bars alone drawn straight into a PDF file, 21 a page at the labels' places.
bool barre(const QList<EtichettaDaStampare>& e, const QString& pdf)
{
    QStringList codici;
    for (const EtichettaDaStampare& x : e)
        codici << x.BarCode;
    return BarreInPdf(pdf, codici, 21, [](int i) { return QPoint(40 + (i % 21) / 7 * 240, 80 + i % 7 * 144); });
}

void EtichettePavimento(benchmark::State& state)
{
    const QList<EtichettaDaStampare> e = etichette();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("codici.pdf");
    for (auto _ : state)
        if (!barre(e, pdf))
            state.SkipWithError("pages not written");
    state.SetItemsProcessed(state.iterations() * kEtichette);
}

// The sheet as the window draws it, with the texts of its labels read in one go, written to pdf.
bool foglio(const QList<EtichettaDaStampare>& e, const QString& pdf)
{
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
    s.Disegna = [&](int Page, std::function<void(QPainter*)> disegno) { pagine.page(Page).addDrawing(std::move(disegno)); };
    s.PaginaPixel = [&](int Page) { return pagine.page(Page).sizePixels(); };
    s.Continua = [](int) { return true; };
    QHash<int, TestiEtichetta> testi;
    {
        Connection cn(DataConnectionString());
        testi = EtichetteTestiLeggi(cn, e, false);
    }
    s.Testi = [&](int IDUscita) { return testi.value(IDUscita); };
    EtichetteFoglioDisegna(*FormatoFoglioGet(QStringLiteral("Etichette")), e, {true, true, true}, 30, 40, s);
    return pagine.count() == kPagine && pagine.writePdf(pdf, QStringLiteral("Etichette"));
}

void Etichette(benchmark::State& state)
{
    const QList<EtichettaDaStampare> e = etichette();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etichette.pdf");
    for (auto _ : state)
        if (!foglio(e, pdf))
            state.SkipWithError("sheet not written");
    state.SetItemsProcessed(state.iterations() * kEtichette);
}

// The sheet and its floor in turn.
void EtichetteInTurno(benchmark::State& state)
{
    const QList<EtichettaDaStampare> e = etichette();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etichette.pdf"), codici = dir.filePath("codici.pdf");
    InTurno(state, [&] { return barre(e, codici); }, [&] { return foglio(e, pdf); });
}

BENCHMARK(InventarioPavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));
BENCHMARK(Inventario)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));
BENCHMARK(EtichettePavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));
BENCHMARK(Etichette)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(3));
BENCHMARK(EtichetteInTurno)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(6));

}  // namespace

int main(int argc, char** argv)
{
    return BenchMainSemina(
        argc, argv, seed,
        [](const BenchRiepilogo& r) {
            std::printf("\n");
            r.rapporto(qPrintable(QStringLiteral("inventario, %1 uscite e %2 vendite dopo il periodo").arg(kUscite).arg(kVendite)), "Inventario/",
                       "InventarioPavimento", 3);
            r.rapporto(qPrintable(QStringLiteral("foglio di %1 etichette in PDF, pavimento dei soli codici").arg(kEtichette)), "Etichette/",
                       "EtichettePavimento", 1.3);
            const Cifre t = r.cifreContatore("rapporto", "EtichetteInTurno");
            if (t.runs > 0)
                std::printf("lo stesso foglio a turno con le sole barre: %.1f ms, pavimento %.1f ms, rapporto %.2f (obiettivo 1.3)\n",
                            r.contatore("misura_ms", "EtichetteInTurno"), r.contatore("pavimento_ms", "EtichetteInTurno"), t.mediana);
        });
}
