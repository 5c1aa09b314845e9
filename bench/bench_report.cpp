// Pages per second of the report renderer: 10,000 rows grouped by distributor, laid out on
// pages and written to a PDF file (through the held pages of the preview, and a page at a time
// straight into the file), beside the floor: the same texts drawn straight into a PDF file by
// hand, with no renderer at all.
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/report/RecordSet.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplate.h"

#include "bench/BenchRiepilogo.h"
#include "bench/ReportBenchData.h"

using namespace ReportBench;

// Each iteration lays the whole report out into a new ReportPages and writes no file, so the gap
// between this time and BM_ReportToPdf's is the cost of writing the PDF. Pages are summed over all
// iterations, and the rate counter divides that sum by the elapsed time.
static void BM_ReportLayout(benchmark::State& state)
{
    // Built before the loop, so making the rows is not timed.
    const RecordSet data = rows(int(state.range(0)));
    int64_t pages = 0;
    for (auto _ : state) {
        ReportPages out;
        ReportRender(tpl(), data, {}, &out);
        pages += out.count();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReportLayout)->Arg(Breve::dimensione(10000, 100))->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ReportToPdf(benchmark::State& state)
{
    const RecordSet data = rows(int(state.range(0)));
    QTemporaryDir dir;
    int64_t pages = 0;
    for (auto _ : state) {
        ReportPages out;
        ReportRender(tpl(), data, {}, &out);
        // Every iteration writes the same file name in the temporary directory. On failure the
        // break is needed, because SkipWithError marks the run as failed but does not leave a
        // range-for loop.
        if (!out.writePdf(dir.filePath(QStringLiteral("bench.pdf")), QStringLiteral("Bench"))) {
            state.SkipWithError("PDF non scritto");
            break;
        }
        pages += out.count();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReportToPdf)->Arg(Breve::dimensione(10000, 100))->Unit(benchmark::kMillisecond)->UseRealTime();

// No ReportPages is at hand here to count, so this run reports rows per second only; compare it
// with the others by time or items.
static void BM_ReportToPdfStreamed(benchmark::State& state)
{
    const RecordSet data = rows(int(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        if (!ReportRenderPdf(tpl(), data, {}, dir.filePath(QStringLiteral("bench.pdf")), QStringLiteral("Bench"))) {
            state.SkipWithError("PDF non scritto");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReportToPdfStreamed)->Arg(Breve::dimensione(10000, 100))->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the texts of the same pages drawn straight into the PDF (rows sorted by
// distributor and title, headings, rows, totals and page footers at the template's places).
static void BM_FloorDirectDrawing(benchmark::State& state)
{
    const RecordSet data = rows(int(state.range(0)));
    QList<int> order(data.rowCount());
    for (int i = 0; i < data.rowCount(); ++i)
        order[i] = i;
    // Column 0 decides and column 1 breaks ties, both ignoring case; rows equal in both keep their
    // order. Sorting indexes leaves the record set as it is, and it happens once, outside the
    // timing.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = data.value(a, 0).toString().compare(data.value(b, 0).toString(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : data.value(a, 1).toString().compare(data.value(b, 1).toString(), Qt::CaseInsensitive) < 0;
    });
    QTemporaryDir dir;
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath(QStringLiteral("floor.pdf")));
        writer.setResolution(1200);
        // Zero margins put the painter's origin at the paper's corner, so the millimetres below
        // are measured from the edge of the sheet.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        // Dots per millimetre: 1200 / 25.4 is about 47.24, so 10 mm are about 472 dots. The
        // resolution must be set before this is read.
        const double k = writer.logicalDpiX() / 25.4;
        QFont font(QStringLiteral("DejaVu Sans"), 9);
        QFont bold = font;
        bold.setBold(true);
        // Takes millimetres, with x counted from a left margin of 12: x 155 and width 25 end at
        // 192, the right end of the header's line. Text too long for its box runs over instead of
        // being cut.
        auto text = [&](double x, double y, double w, double h, const QString& s, int align = Qt::AlignLeft) {
            p.drawText(QRectF((12 + x) * k, y * k, w * k, h * k), align | Qt::AlignVCenter | Qt::TextDontClip, s);
        };
        int page = 1;
        double y = 15;
        // Moves y down by 12, from 15 to 27 on a new page, and leaves the regular font set.
        auto header = [&] {
            p.setFont(bold);
            text(0, y, 180, 6, QStringLiteral("ELENCO USCITE"));
            p.setFont(font);
            text(0, y + 6, 70, 5, QStringLiteral("Testata"));
            text(70, y + 6, 20, 5, QStringLiteral("Numero"));
            text(90, y + 6, 25, 5, QStringLiteral("Data"));
            text(115, y + 6, 20, 5, QStringLiteral("Copie"), Qt::AlignRight);
            text(135, y + 6, 20, 5, QStringLiteral("Prezzo"), Qt::AlignRight);
            text(155, y + 6, 25, 5, QStringLiteral("Valore"), Qt::AlignRight);
            p.drawLine(QPointF(12 * k, (y + 11.5) * k), QPointF(192 * k, (y + 11.5) * k));
            y += 12;
        };
        // Drawn at 297 - 15 - 8 + 2 = 276, inside the strip below 274 that room() keeps free. The
        // page total is a fixed text, not a count.
        auto footer = [&] { text(0, 297 - 15 - 8 + 2, 180, 5, QStringLiteral("Pagina %1 di %2").arg(page).arg(999), Qt::AlignRight); };
        // Call it before drawing a block of height h, and before choosing the font, since header()
        // resets it. At y = 270 a row of 5 would reach 275, past 274, so the footer goes on the
        // old page, with its number, before newPage().
        auto room = [&](double h) {
            if (y + h > 297 - 15 - 8) {
                footer();
                writer.newPage();
                ++page;
                y = 15;
                header();
            }
        };
        header();
        QString group;
        for (const int r : std::as_const(order)) {
            if (data.value(r, 0).toString() != group) {
                if (!group.isEmpty()) {
                    room(8);
                    p.setFont(bold);
                    text(0, y + 1, 100, 6, QStringLiteral("Totale ") + group);
                    p.setFont(font);
                    y += 8;
                }
                group = data.value(r, 0).toString();
                // 13 is the heading's 8 plus one row's 5, so a heading is not left alone at the
                // foot of a page.
                room(13);
                p.setFont(bold);
                text(0, y + 1, 180, 6, QStringLiteral("Distributore: ") + group);
                p.setFont(font);
                y += 8;
            }
            room(5);
            text(0, y, 70, 5, data.value(r, 1).toString());
            text(70, y, 20, 5, data.value(r, 2).toString());
            text(90, y, 25, 5, data.value(r, 3).toDate().toString(QStringLiteral("dd/MM/yyyy")));
            text(115, y, 20, 5, data.value(r, 4).toString(), Qt::AlignRight);
            text(135, y, 20, 5, data.value(r, 5).toString().replace(QLatin1Char('.'), QLatin1Char(',')), Qt::AlignRight);
            text(155, y, 25, 5, data.value(r, 6).toString().replace(QLatin1Char('.'), QLatin1Char(',')), Qt::AlignRight);
            y += 5;
        }
        // room() draws a footer only when it leaves a page, so the last page gets its own here.
        footer();
        p.end();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloorDirectDrawing)->Arg(Breve::dimensione(10000, 100))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is built, so the variable must be set before
    // it. A value already given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchEsegui(argc, argv, [](const BenchRiepilogo&) {});
}
