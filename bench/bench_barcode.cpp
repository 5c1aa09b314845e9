// The label sheet of the alternative codes against the floor of the encodings alone.
//   bench_barcode [--benchmark_filter=...]
// 2,000 codes: Pavimento asks libzint for each code's modules; Foglio draws the whole sheet
// (100 pages of twenty labels with their grid and texts) and writes it to a PDF file. The
// ratio is printed at the end.
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <zint.h>

#include "BarreInPdf.h"
#include "BenchRiepilogo.h"
#include "catalogue/products/BarcodeRegole.h"
#include "catalogue/products/CBarcode.h"
#include "catalogue/products/EtichetteBarcode.h"
#include "platform/ProgramFolder.h"
#include "platform/report/ReportPages.h"

namespace {

const int kCodici = Breve::dimensione(2000, 40);  // twenty a page
qint64 gPdf = 0;

QList<EtichettaBarcode> etichette()
{
    QList<EtichettaBarcode> e;
    for (int k = 1; k <= kCodici; ++k)
        e.append({BarcodeRegole::BarcodeGenerate(k), QStringLiteral("Prodotto %1").arg(k)});
    return e;
}

void Pavimento(benchmark::State& state)
{
    const QList<EtichettaBarcode> e = etichette();
    for (auto _ : state) {
        int moduli = 0;
        for (const EtichettaBarcode& x : e)
            moduli += int(CBarcodeZint::Moduli(BARCODE_EANX, x.BarCode.toLatin1()).size());
        if (moduli != 95 * kCodici)
            state.SkipWithError("wrong module count");
    }
}

// The whole sheet drawn and written to a PDF file, as the window prints it.
bool foglio(const QList<EtichettaBarcode>& e, const QString& pdf)
{
    ReportPages pagine;
    pagine.addPage(QSizeF(210, 297));
    int pagina = 0;
    EtichetteBarcodeDisegna(pagine, pagina, e, 10, 10, [&] {
        pagine.addPage(QSizeF(210, 297));
        ++pagina;
    });
    return pagine.count() == kCodici / 20 && pagine.writePdf(pdf, QStringLiteral("Barcode"));
}

void Foglio(benchmark::State& state)
{
    const QList<EtichettaBarcode> e = etichette();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etichette.pdf");
    for (auto _ : state) {
        if (!foglio(e, pdf))
            state.SkipWithError("sheet not written");
    }
    gPdf = QFileInfo(pdf).size();
}

// The same codes' bars alone drawn straight into a PDF file, twenty a page at the labels' places.
bool barre(const QList<EtichettaBarcode>& e, const QString& pdf)
{
    QStringList codici;
    for (const EtichettaBarcode& x : e)
        codici << x.BarCode;
    const QSize pagina = ReportPage(QSizeF(210, 297)).sizePixels();
    const int larghezza = int(std::nearbyint(pagina.width() / 2.0)), altezza = int(std::nearbyint(pagina.height() / 10.0));
    return BarreInPdf(pdf, codici, 20, [&](int i) { return QPoint(10 + (i % 20) / 10 * larghezza, 10 + i % 10 * altezza); });
}

// The sheet and the bars straight into the PDF, in turn.
void FoglioInTurno(benchmark::State& state)
{
    const QList<EtichettaBarcode> e = etichette();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etichette.pdf"), codici = dir.filePath("codici.pdf");
    InTurno(
        state, [&] { return barre(e, codici); },
        [&] { return foglio(e, pdf); });
}

BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(Foglio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(5));
BENCHMARK(FoglioInTurno)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Breve::giri(10));

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    ProgramFolderSet(cartella.path());
    return BenchEsegui(argc, argv, [](const BenchRiepilogo& r) {
        const double pavimento = r.tempo("Pavimento"), foglio = r.tempo("Foglio");
        if (pavimento > 0 && foglio > 0)
            std::printf("\nfoglio di %d barcode alternativi in PDF (%lld byte): %.1f ms, pavimento %d codifiche libzint %.1f ms, "
                        "rapporto %.2f (obiettivo 3)\n",
                        kCodici, (long long)gPdf, foglio, kCodici, pavimento, foglio / pavimento);
        const Cifre t = r.cifreContatore("rapporto", "FoglioInTurno");
        if (t.runs > 0)
            std::printf("lo stesso foglio a turno con le sole barre scritte dritte nel PDF: %.1f ms, pavimento %.1f ms, rapporto %.2f "
                        "(%.2f-%.2f) (obiettivo 1.3)\n",
                        r.contatore("misura_ms", "FoglioInTurno"), r.contatore("pavimento_ms", "FoglioInTurno"), t.mediana, t.min, t.max);
    });
}
