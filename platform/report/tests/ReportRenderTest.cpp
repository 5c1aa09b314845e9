/*
 * Prints reports from templates, writes them to PDF and checks the text read back from the pages,
 * so what is tested is wording, order, sums and page breaks rather than positions in millimetres.
 * Most tests go through ReportPrint, which fills the engine, then write the engine's pages to a
 * PDF in the test folder and split that into one string per page. Others load a template
 * themselves and call the rendering functions directly, to compare their outputs or to measure
 * text. Patterns are matched line by line with loose spacing, because columns come back separated
 * by a varying number of blanks.
 */
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

#include "platform/Failure.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplate.h"
#include <QPrinter>
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

// pdftotext gives ligatures as they were drawn.
QString plain(QString s)
{
    // A search for "Caffè" would miss the word if its two f came back as the single sign U+FB00.
    // The string is taken by value, so the caller's copy keeps its ligatures.
    return s.replace(QChar(0xFB00), QStringLiteral("ff")).replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
}

// The pattern is a regular expression that may match anywhere inside one line, since the parts
// around it accept whatever is not a line break. Write " +" between columns: "PZ +3" matches "PZ
// 3" as well as "PZ      3". Escape literal dots and brackets, and avoid a bare "|", which would
// split the whole expression because the pattern is not wrapped in a group.
bool hasLine(const QString& text, const QString& pattern)
{
    return QRegularExpression(QStringLiteral("(^|\\n)[^\\n]*") + pattern + QStringLiteral("[^\\n]*(\\n|$)")).match(text).hasMatch();
}

class ReportRenderTest : public ProgramFolderTest {
protected:
    // The base step comes first because the templates are then installed into the inherited
    // folder().
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        InstallTemplates(folder());
    }

    // Prints through the common pattern and returns the text of each page of its PDF.
    QStringList print(const RecordSet& rows, const QString& templateName, const QHash<QString, QVariant>& formulas = {})
    {
        // The field file and the title are fixed to those of the invoice, whichever template is
        // asked for. A test that needs others builds its own job.
        ReportPrintJob job;
        job.templateName = templateName;
        job.fieldFileName = QStringLiteral("Fattura.ttx");
        job.formulas = formulas;
        job.title = QStringLiteral("Documento");
        Failure f;
        // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value
        // and this method returns a list. A failure is therefore recorded and the run goes on to
        // the next check.
        EXPECT_TRUE(ReportPrint(engine, rows, job, &f)) << f.descrizione.toStdString();
        // With no engine or no pages there is nothing to write. The empty list then stops the
        // callers that assert the page count before they index pages[0].
        if (!engine || engine->pages().isEmpty())
            return {};
        const QString pdf = folder() + QStringLiteral("/stampa.pdf");
        EXPECT_TRUE(engine->pages().writePdf(pdf, job.title, &f)) << f.descrizione.toStdString();
        QStringList pages = PdfPages(pdf);
        for (QString& p : pages)
            p = plain(p);
        return pages;
    }

    // The template has five rate slots and -1 marks one that is not in use. Slots 4 and 5 stay
    // unused here, so that the invoice test can check that they leave no line behind.
    static QHash<QString, QVariant> invoiceRates()
    {
        return {{QStringLiteral("AL_IVA_1"), 4}, {QStringLiteral("AL_IVA_2"), 10}, {QStringLiteral("AL_IVA_3"), 22},
                {QStringLiteral("AL_IVA_4"), -1}, {QStringLiteral("AL_IVA_5"), -1}};
    }

    // Kept in the fixture rather than inside print(), so that a test can still look at the pages
    // and the preview after the text has been returned. GoogleTest builds a new fixture for each
    // test, so it starts out null every time.
    std::unique_ptr<ReportEngine> engine;
};

TEST_F(ReportRenderTest, InvoiceShowsRowsTotalsAndOneVatLinePerRate)
{
    // The rows reach the print in any order: the template orders them by row number.
    const RecordSet ordered = DocumentRows();
    // The copy supplies the fields and the row count; its values are then overwritten from the
    // untouched original. Reversing in place would read rows already replaced.
    RecordSet rows = ordered;
    for (int i = 0; i < ordered.rowCount(); ++i)
        for (int c = 0; c < ordered.fieldCount(); ++c)
            rows.setValue(i, c, ordered.value(ordered.rowCount() - 1 - i, c));

    // Worked sums: 36,00 + 24,90 = 60,90 at 4% gives 2,436, printed 2,44; 12,00 at 10% gives 1,20;
    // 37,50 at 22% gives 8,25. The tax adds up to 11,89, and 110,40 + 11,89 = 122,29.
    const QStringList pages = print(rows, QStringLiteral("ReportFattura.rpt"), invoiceRates());
    ASSERT_EQ(pages.size(), 1);
    const QString& text = pages[0];

    EXPECT_TRUE(hasLine(text, QStringLiteral("Edicola Centrale di Rossi Mario")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Cartoleria Bianchi S\\.r\\.l\\.")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Fattura +27 +15/03/2024")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Quaderno a righe A4, confezione da 10 +PZ +3 +12,50 +22 +37,50")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Libro: Storia della Sardegna +PZ +2 +18,00 +4 +36,00")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Caramelle assortite 500 g +CF +5 +2,40 +10 +12,00")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Atlante geografico per ragazzi +PZ +1 +24,90 +4 +24,90")));
    // indexOf gives -1 for a word that is absent, so this comparison speaks only of order; the
    // line checks above report a missing row.
    const int q = int(text.indexOf(QStringLiteral("Quaderno"))), l = int(text.indexOf(QStringLiteral("Libro")));
    const int c = int(text.indexOf(QStringLiteral("Caramelle"))), a = int(text.indexOf(QStringLiteral("Atlante")));
    EXPECT_TRUE(q < l && l < c && c < a) << "righe fuori ordine";

    // One VAT line per rate, smallest first, with the rows of that rate summed.
    EXPECT_TRUE(hasLine(text, QStringLiteral("IVA 4% +60,90 +2,44")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("IVA 10% +12,00 +1,20")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("IVA 22% +37,50 +8,25")));
    EXPECT_LT(text.indexOf(QStringLiteral("IVA 4%")), text.indexOf(QStringLiteral("IVA 10%")));
    EXPECT_LT(text.indexOf(QStringLiteral("IVA 10%")), text.indexOf(QStringLiteral("IVA 22%")));
    // The two unused slots hold -1 and must not come out as rates.
    EXPECT_FALSE(text.contains(QStringLiteral("-1%")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Totale imponibile +110,40")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Totale IVA +11,89")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("TOTALE DOCUMENTO +€ 122,29")));
    EXPECT_TRUE(hasLine(text, QStringLiteral("Pagina 1 di 1")));

    ASSERT_NE(engine->preview(), nullptr);
    EXPECT_EQ(engine->preview()->windowTitle(), QStringLiteral("Documento"));
}

TEST_F(ReportRenderTest, FormulasAreSetByExactNameOnly)
{
    // Another letter case names no formula of the template: its own -1 stays and no VAT line shows.
    const QStringList pages = print(DocumentRows(), QStringLiteral("ReportFattura.rpt"),
                                    {{QStringLiteral("al_iva_1"), 4}, {QStringLiteral("AL_IVA_9"), 10}});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("IVA 4%")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("IVA -1%")));
    // The heading of the summary shows that this part of the page was printed, so the missing
    // rates above are not just the result of a blank page.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("RIEPILOGO IVA")));
}

TEST_F(ReportRenderTest, InvoiceWithoutRowsPrintsAnEmptyDocument)
{
    RecordSet empty = DocumentRows();
    // Taking the rows out one by one keeps the fields. The template needs its columns even without
    // rows, as a record set that lacks one is refused.
    while (empty.rowCount() > 0)
        empty.removeRow(0);
    QHash<QString, QVariant> none;
    for (int k = 1; k <= 5; ++k)
        none.insert(QStringLiteral("AL_IVA_%1").arg(k), -1);
    const QStringList pages = print(empty, QStringLiteral("ReportFattura.rpt"), none);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("DESCRIZIONE")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("IVA 4%")));
    // Wider than a search for "-1%": with no row at all, the marker of the unused slots must not
    // show up in any form.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("-1")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pagina 1 di 1")));
}

TEST_F(ReportRenderTest, DocumentTemplateShowsTransportOnlyWhenTheDocumentHasIt)
{
    RecordSet rows = DocumentRows();
    QStringList pages = print(rows, QStringLiteral("ReportDocumento.rpt"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(hasLine(pages[0], QStringLiteral("Libro: Storia della Sardegna +PZ +2 +18,00 +4 +36,00")));
    EXPECT_TRUE(hasLine(pages[0], QStringLiteral("TOTALE DOCUMENTO +€ 122,29")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("DATI DEL TRASPORTO")));

    // The transport data goes on every row, so the result does not depend on which row the
    // template reads it from.
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.setValue(r, QStringLiteral("TipoDocumento"), QStringLiteral("Documento di trasporto"));
        rows.setValue(r, QStringLiteral("TrasportoACura"), QStringLiteral("Mittente"));
        rows.setValue(r, QStringLiteral("Colli"), QStringLiteral("3"));
        rows.setValue(r, QStringLiteral("ColliStampa"), QStringLiteral("3"));
        // The weight is held twice, with a decimal point in Peso and with a comma in PesoStampa;
        // the page is expected to show the comma.
        rows.setValue(r, QStringLiteral("Peso"), QStringLiteral("4.5"));
        rows.setValue(r, QStringLiteral("PesoStampa"), QStringLiteral("4,5"));
    }
    pages = print(rows, QStringLiteral("ReportDocumento.rpt"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Documento di trasporto")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("DATI DEL TRASPORTO")));
    EXPECT_TRUE(hasLine(pages[0], QStringLiteral("Trasporto a cura del: Mittente")));
    // The lookahead (?!0) refuses a padded weight: "4,5" passes, "4,50" does not.
    EXPECT_TRUE(hasLine(pages[0], QStringLiteral("Colli: 3 +Peso \\(kg\\): 4,5(?!0)")));
}

// A walk-in customer has no province and no tax code, and a shop may have no tax code of its
// own: the address lines print what there is, without empty brackets or a bare label.
TEST_F(ReportRenderTest, AddressesWithoutProvinceOrTaxCodePrintNoEmptyBracketsOrLabels)
{
    // Both templates must pass the same checks; the trace adds the template's name to a failure
    // message, which would otherwise not tell them apart.
    for (const char* modello : {"ReportDocumento.rpt", "ReportFattura.rpt"}) {
        SCOPED_TRACE(modello);
        RecordSet rows = DocumentRows();
        for (int r = 0; r < rows.rowCount(); ++r) {
            rows.setValue(r, QStringLiteral("Prov"), QString());
            rows.setValue(r, QStringLiteral("EDCodiceFiscale"), QString());
        }
        QStringList pages = print(rows, QLatin1String(modello), invoiceRates());
        ASSERT_EQ(pages.size(), 1);
        // Each address line ends with what there is.
        const auto finisceCon = [](const QString& text, const QString& pattern) {
            // With MultilineOption the $ matches at the end of each line, so "09125 Cagliari"
            // passes only if nothing but blanks follows it. hasLine cannot tell this, as it
            // accepts any tail and would also pass "09125 Cagliari ()".
            return QRegularExpression(pattern + QStringLiteral(" *$"), QRegularExpression::MultilineOption).match(text).hasMatch();
        };
        EXPECT_TRUE(finisceCon(pages[0], QStringLiteral("09125 Cagliari"))) << pages[0].toStdString();
        // The other address, 09124, keeps its province although Prov was blanked on all rows, so
        // blanking one side must not touch the other.
        EXPECT_TRUE(hasLine(pages[0], QStringLiteral("09124 Cagliari \\(CA\\)"))) << pages[0].toStdString();
        EXPECT_FALSE(pages[0].contains(QStringLiteral("()")));
        EXPECT_TRUE(finisceCon(pages[0], QStringLiteral("P\\. IVA 01234567890"))) << pages[0].toStdString();

        // With both present they print as before.
        pages = print(DocumentRows(), QLatin1String(modello), invoiceRates());
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(hasLine(pages[0], QStringLiteral("09125 Cagliari \\(CA\\)")));
        EXPECT_TRUE(hasLine(pages[0], QStringLiteral("P\\. IVA 01234567890 +C\\.F\\. RSSMRA70A01B354X")));
    }
}

TEST_F(ReportRenderTest, TheFieldFileDescribesTheDataInItsOrder)
{
    // The returned text is not needed: the print is run for the field file it leaves in Rpt, under
    // the name set in the job.
    print(DocumentRows(), QStringLiteral("ReportFattura.rpt"), invoiceRates());
    QFile f(folder() + QStringLiteral("/Rpt/Fattura.ttx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const RecordSet rows = DocumentRows();
    // One line per field, made of name, type and a 0 with tabs between them. The fixed positions
    // 0, 3 and 26 pin the order, so a column inserted before Qta in DocumentRows moves these
    // checks too.
    ASSERT_EQ(lines.size(), rows.fieldCount());
    EXPECT_EQ(lines[0], QStringLiteral("IdDocumento\tIntero\t0"));
    EXPECT_EQ(lines[3], QStringLiteral("Data\tData\t0"));
    EXPECT_EQ(lines[26], QStringLiteral("Qta\tNumero\t0"));
    EXPECT_EQ(lines.last(), QStringLiteral("OraInTrasporto\tTesto\t0"));
}

// 2,000 issues of five distributors, shuffled: the template groups them, repeats its heading on
// every page, numbers the pages and totals each group and the whole.
TEST_F(ReportRenderTest, GroupedReportSpansPagesWithHeadingsNumbersAndTotalsThatAddUp)
{
    // Deliberately not in alphabetical order, so that sorted groups can only come from the report.
    const QStringList distributors = {QStringLiteral("Sardegna Press"), QStringLiteral("Alfa Distribuzione"),
                                      QStringLiteral("Edizioni Nord"), QStringLiteral("Delta Media"),
                                      QStringLiteral("Centro Stampa")};
    RecordSet rows;
    rows.addField(QStringLiteral("Distributore"));
    rows.addField(QStringLiteral("Testata"));
    rows.addField(QStringLiteral("Copie"), FieldType::Intero);
    rows.addField(QStringLiteral("Prezzo"), FieldType::Numero);
    // A fixed seed gives the same rows on every run, so a failure can be repeated.
    QRandomGenerator rng(20240315);
    // The map walks its keys in ascending order, which is the order the groups are expected to
    // have on paper.
    std::map<QString, std::pair<qint64, int>> expected;  // copies and rows of each distributor
    for (int i = 0; i < 2000; ++i) {
        const QString d = distributors[int(rng.bounded(distributors.size()))];
        // The upper bound is excluded, so copies run from 1 to 399. At about 400 rows per
        // distributor the totals reach tens of thousands and are printed with thousands
        // separators.
        const int copies = int(rng.bounded(1, 400));
        // The price is text with a decimal point and two padded digits: 3 and 7 give "3.07".
        rows.addRow({d, QStringLiteral("Testata %1").arg(i, 4, 10, QLatin1Char('0')), copies,
                     QStringLiteral("%1.%2").arg(rng.bounded(1, 9)).arg(rng.bounded(0, 99), 2, 10, QLatin1Char('0'))});
        expected[d].first += copies;
        expected[d].second += 1;
    }

    ReportPrintJob job;
    job.templateName = QStringLiteral("ReportGruppi.rpt");
    job.fieldFileName = QStringLiteral("Gruppi.ttx");
    job.title = QStringLiteral("Uscite");
    Failure f;
    ASSERT_TRUE(ReportPrint(engine, rows, job, &f)) << f.descrizione.toStdString();
    const QString pdf = folder() + QStringLiteral("/gruppi.pdf");
    ASSERT_TRUE(engine->pages().writePdf(pdf, job.title, &f));
    const QStringList pages = PdfPages(pdf);
    const int n = int(pages.size());
    // The checks on page breaks mean something only if there are many breaks.
    ASSERT_GT(n, 30);
    ASSERT_EQ(n, engine->pages().count());

    QString all;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("ELENCO USCITE PER DISTRIBUTORE"))) << "pagina " << i + 1;
        EXPECT_TRUE(hasLine(pages[i], QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(n))) << "pagina " << i + 1;
        // No group heading is left alone at the foot of a page.
        const QStringList lines = pages[i].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Reads the page from the bottom up, passes over the "Pagina" line and tests only the
        // first line above it. A "Distributore:" there would be a heading whose rows all start on
        // the next page.
        for (int k = int(lines.size()) - 1; k >= 0; --k) {
            if (lines[k].contains(QStringLiteral("Pagina ")))
                continue;
            EXPECT_FALSE(lines[k].contains(QStringLiteral("Distributore:"))) << "pagina " << i + 1;
            break;
        }
        all += pages[i];
    }

    // Each distributor once, in order, with its own totals; the totals add up to the whole.
    int previous = -1;
    qint64 copies = 0;
    int count = 0;
    for (const auto& [d, totals] : expected) {
        // Exactly one occurrence over all pages: a group that runs on to another page does not
        // print this heading again.
        EXPECT_EQ(all.count(QStringLiteral("Distributore: ") + d), 1) << d.toStdString();
        const int at = int(all.indexOf(QStringLiteral("Distributore: ") + d));
        EXPECT_GT(at, previous) << d.toStdString();
        previous = at;
        // The name is escaped because it becomes part of a pattern. The copies are captured with
        // their dots, which are removed before conversion: "81.234" becomes 81234.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Totale %1: +copie +([0-9.]+) +righe +([0-9]+)").arg(QRegularExpression::escape(d)))
                .match(all);
        ASSERT_TRUE(m.hasMatch()) << d.toStdString();
        EXPECT_EQ(m.captured(1).remove(QLatin1Char('.')).toLongLong(), totals.first) << d.toStdString();
        EXPECT_EQ(m.captured(2).toInt(), totals.second) << d.toStdString();
        copies += m.captured(1).remove(QLatin1Char('.')).toLongLong();
        count += m.captured(2).toInt();
    }
    // Searched for on the last page only, since the grand total closes the report. It is compared
    // with the sum of the printed group totals, which were themselves checked against the
    // generated data.
    const QRegularExpressionMatch whole =
        QRegularExpression(QStringLiteral("Totale generale: +copie +([0-9.]+) +righe +([0-9]+)")).match(pages.last());
    ASSERT_TRUE(whole.hasMatch());
    EXPECT_EQ(whole.captured(1).remove(QLatin1Char('.')).toLongLong(), copies);
    EXPECT_EQ(whole.captured(2).toInt(), 2000);
    EXPECT_EQ(count, 2000);
    // Titles are padded to four digits, so each row matches once; a row lost or drawn twice at a
    // page break changes the count.
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Testata [0-9]{4}"))), 2000);
}

// The same template and rows go two ways, held in memory and then written, or written while being
// laid out, and the text must agree page by page.
TEST_F(ReportRenderTest, PagesWrittenAsTheyAreLaidOutAreThoseOfThePreview)
{
    RecordSet rows;
    rows.addField(QStringLiteral("Distributore"));
    rows.addField(QStringLiteral("Testata"));
    rows.addField(QStringLiteral("Copie"), FieldType::Intero);
    rows.addField(QStringLiteral("Prezzo"), FieldType::Numero);
    // The modulo deals the rows out to three distributors in turn, so the groups have to be
    // gathered. The price stays at two decimals: i = 0 gives "1.10", i = 89 gives "1.99", i = 90
    // starts again.
    for (int i = 0; i < 700; ++i)
        rows.addRow({QStringLiteral("Distributore %1").arg(i % 3), QStringLiteral("Testata %1").arg(i, 4, 10, QLatin1Char('0')),
                     i % 37 + 1, QStringLiteral("1.%1").arg(i % 90 + 10)});
    ReportTemplate tpl;
    Failure f;
    ASSERT_TRUE(ReportTemplate::load(folder() + QStringLiteral("/Rpt/ReportGruppi.rpt"), &tpl, &f)) << f.descrizione.toStdString();

    ReportPages held;
    ASSERT_TRUE(ReportRender(tpl, rows, {}, &held, &f));
    ASSERT_TRUE(held.writePdf(folder() + QStringLiteral("/anteprima.pdf"), QStringLiteral("Uscite"), &f));
    const QStringList expected = PdfPages(folder() + QStringLiteral("/anteprima.pdf"));
    // More than five pages, so the range 2 to 4 used below leaves something out on both sides.
    ASSERT_GT(expected.size(), 5);

    ASSERT_TRUE(ReportRenderPdf(tpl, rows, {}, folder() + QStringLiteral("/diretto.pdf"), QStringLiteral("Uscite"), &f))
        << f.descrizione.toStdString();
    EXPECT_EQ(PdfPages(folder() + QStringLiteral("/diretto.pdf")), expected);

    // On the printer, only the range chosen.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder() + QStringLiteral("/stampante.pdf"));
    printer.setFromTo(2, 4);
    ASSERT_TRUE(ReportRenderPrinter(tpl, rows, {}, &printer, &f)) << f.descrizione.toStdString();
    // Printer pages count from 1 and the list from 0, so pages 2 to 4 are three entries from index
    // 1. Equal text also means that they keep the page numbers they have in the full report.
    EXPECT_EQ(PdfPages(folder() + QStringLiteral("/stampante.pdf")), expected.mid(1, 3));

    // A template reading a column the data lacks draws nothing, and says which.
    RecordSet lacking;
    // There are no rows either, so the refusal rests on the missing columns alone.
    lacking.addField(QStringLiteral("Testata"));
    EXPECT_FALSE(ReportRenderPdf(tpl, lacking, {}, folder() + QStringLiteral("/manca.pdf"), QStringLiteral("Uscite"), &f));
    EXPECT_TRUE(f.descrizione.contains(QStringLiteral("Distributore"))) << f.descrizione.toStdString();
}

// A text narrower than its field is drawn whole, a wider one cut with an ellipsis: texts of every
// length across the field's width, of wide and narrow letters, and some outside Latin-1.
TEST_F(ReportRenderTest, ATextIsCutOnlyWhenItDoesNotFitItsField)
{
    const QString path = folder() + QStringLiteral("/Rpt/Stretto.rpt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The smallest useful template: a single field 30 mm wide in each detail row, so that each
    // record gives one line of text to compare.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report page=\"A4\" margins=\"15 12 15 12\">\n"
               "  <font family=\"DejaVu Sans\" size=\"9\"/>\n"
               "  <detail height=\"5\"><field x=\"0\" y=\"0\" w=\"30\" h=\"5\" value=\"Testo\"/></detail>\n</report>\n");
    file.close();
    ReportTemplate tpl;
    Failure f;
    ASSERT_TRUE(ReportTemplate::load(path, &tpl, &f)) << f.descrizione.toStdString();
    ASSERT_EQ(tpl.detail.elements.size(), 1);
    // A reference into tpl, which must stay alive and unchanged while the font and width are read
    // below.
    const ReportElement& campo = tpl.detail.elements.first();

    RecordSet rows;
    rows.addField(QStringLiteral("Testo"));
    QStringList testi;
    for (const QString& pezzo : {QStringLiteral("W"), QStringLiteral("i"), QStringLiteral("Ab1 "), QStringLiteral("Caffè "),
                                 QStringLiteral("1,50 € "), QStringLiteral("Ωμέγα ")})
        for (int n = 1; n <= 60; ++n) {
            // Trimmed because the lines read back are trimmed too; "Ab1 " twice would otherwise
            // end in a blank that the comparison could not find.
            const QString t = pezzo.repeated(n).trimmed();
            if (!testi.contains(t))
                testi << t;
        }
    for (const QString& t : testi)
        rows.addRow({t});
    const QString pdf = folder() + QStringLiteral("/stretto.pdf");
    ASSERT_TRUE(ReportRenderPdf(tpl, rows, {}, pdf, QStringLiteral("Stretto"), &f)) << f.descrizione.toStdString();
    // Pages are flattened into one list in print order, leaving out blank lines, so that entry i
    // belongs to text i.
    QStringList righe;
    for (const QString& pagina : PdfPages(pdf))
        for (const QString& riga : pagina.split(QLatin1Char('\n')))
            if (!riga.trimmed().isEmpty())
                righe << plain(riga.trimmed());
    // Must stop the test on a mismatch: the loop below indexes both lists with the same i.
    ASSERT_EQ(righe.size(), testi.size());

    // What fits is judged on the PDF's own device, as the text is drawn.
    QPdfWriter device(folder() + QStringLiteral("/misura.pdf"));
    // Set before the metrics are built, since they take the device's resolution at that moment.
    device.setResolution(1200);
    const QFontMetricsF metrics(campo.font, &device);
    // Millimetres to device units: 30 mm at 1200 dots per inch is 30 * 1200 / 25.4, about 1417.
    const double larghezza = campo.rect.width() * device.logicalDpiX() / 25.4;
    int interi = 0, tagliati = 0;
    for (int i = 0; i < testi.size(); ++i) {
        SCOPED_TRACE(testi[i].toStdString());
        if (metrics.horizontalAdvance(testi[i]) <= larghezza) {
            EXPECT_EQ(righe[i], testi[i]);
            ++interi;
        } else {
            // A cut text ends in the single sign U+2026; what remains after dropping it must be
            // the beginning of the original, so nothing is lost from the middle.
            EXPECT_TRUE(righe[i].endsWith(QChar(0x2026))) << righe[i].toStdString();
            EXPECT_TRUE(testi[i].startsWith(righe[i].chopped(1))) << righe[i].toStdString();
            ++tagliati;
        }
    }
    // Guards the test itself: a change of font or width that sent nearly all texts down one branch
    // would leave the other untested.
    EXPECT_GT(interi, 20);
    EXPECT_GT(tagliati, 20);
}

}  // namespace
