/*
 * Follows a print from its job to the finished page: ReportPrint refuses bad names and templates,
 * or fills the caller's engine with pages and a preview and calls the job's log callback. The
 * fixture installs the templates and replaces the operations log with a list in memory, so tests
 * can compare the failure text, the engine's state and that list. The later tests need no fixture:
 * they check page drawing at several resolutions, Italian number and date formats, and the faults
 * found in template XML. The widget tests expect a QApplication to exist already.
 */
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/report/FieldFile.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

// The invoice's rows and a hundred more: three pages.
RecordSet LongDocumentRows()
{
    // DocumentRows() must give at least four rows, because the copies below cycle through rows 0
    // to 3.
    RecordSet rows = DocumentRows();
    for (int i = 0; i < 100; ++i) {
        const int r = rows.addRow();
        for (int c = 0; c < rows.fieldCount(); ++c)
            rows.setValue(r, c, rows.value(i % 4, c));
        // Comes after the copy, which would otherwise put the source row's number back. The added
        // rows are numbered 5 to 104.
        rows.setValue(r, QStringLiteral("NumeroRiga"), 5 + i);
    }
    return rows;
}

class ReportPrintTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        InstallTemplates(folder());
    }

    ReportPrintJob job(const QString& templateName)
    {
        ReportPrintJob j;
        j.templateName = templateName;
        j.fieldFileName = QStringLiteral("Fattura.ttx");
        j.title = QStringLiteral("Documento");
        j.logTipo = QStringLiteral("DOC_PRN");
        j.logMessaggio = QStringLiteral("IDDocumento=501");
        // The callback keeps a pointer to the fixture, so a job must not be used after its test
        // ends. Type and message are joined by a space, as in "DOC_PRN IDDocumento=501".
        j.logAdd = [this](const QString& tipo, const QString& messaggio) {
            logged.append(tipo + QLatin1Char(' ') + messaggio);
            return 1;
        };
        return j;
    }

    // Entries in the order the callback received them. GoogleTest builds a new fixture for each
    // test, so the list starts empty.
    QStringList logged;
};

// The message is a part that the failure text must contain, not the whole of it. A %1 in it is
// replaced by the program folder, which is known only at run time.
struct FailCase {
    const char* templateName;
    const char* message;
};

// Every failure is told in words and leaves no operations-log entry and no preview.
TEST_F(ReportPrintTest, FailuresSayWhyAndWriteNoLogEntry)
{
    const FailCase cases[] = {
        {"ReportNonEsiste.rpt", "Modello di stampa non trovato: \"%1/Rpt/ReportNonEsiste.rpt\""},
        {"ReportCampoMancante.rpt", "Il campo \"Inesistente\" del modello \"ReportCampoMancante.rpt\" manca nei dati della stampa"},
        {"", "Nessun modello di stampa indicato per la stampa"},
        {"../Rpt/ReportFattura.rpt", "Nome del modello di stampa non valido: \"../Rpt/ReportFattura.rpt\""},
        {"/etc/passwd", "Nome del modello di stampa non valido: \"/etc/passwd\""},
        {"Rpt\\ReportFattura.rpt", "Nome del modello di stampa non valido"},
        {"..", "Nome del modello di stampa non valido"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.templateName);
        // A new empty pointer for each case, so the checks on the engine below can't be met by one
        // left from the case before.
        std::unique_ptr<ReportEngine> engine;
        Failure f;
        EXPECT_FALSE(ReportPrint(engine, DocumentRows(), job(QString::fromUtf8(c.templateName)), &f));
        QString message = QString::fromUtf8(c.message);
        // Qt warns when arg() finds no place marker, so the folder is put in only where the text
        // has one.
        if (message.contains(QLatin1String("%1")))
            message = message.arg(folder());
        EXPECT_TRUE(f.descrizione.contains(message)) << f.descrizione.toStdString();
        // The caller's variable holds the new engine, without pages or preview.
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->preview(), nullptr);
        EXPECT_TRUE(engine->pages().isEmpty());
    }
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(ReportPrintTest, AFieldFileNameOutsideTheReportFolderIsRefused)
{
    std::unique_ptr<ReportEngine> engine;
    ReportPrintJob j = job(QStringLiteral("ReportFattura.rpt"));
    // The template is a good one, so the refusal can only come from this name. Seen from the Rpt
    // folder it leads one level up, which is where the test then looks for a stray file.
    j.fieldFileName = QStringLiteral("../Fattura.ttx");
    Failure f;
    EXPECT_FALSE(ReportPrint(engine, DocumentRows(), j, &f));
    EXPECT_TRUE(f.descrizione.contains(QStringLiteral("Nome del file dei campi non valido"))) << f.descrizione.toStdString();
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/Fattura.ttx")));
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(ReportPrintTest, ABrokenTemplateIsNamedWithItsFault)
{
    QFile f(folder() + QStringLiteral("/Rpt/ReportRotto.rpt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The XML is well formed; what fails is the reference to a formula that no element declares.
    // The message names the band holding the reference, not the field itself.
    f.write("<report>\n  <detail height=\"5\">\n    <field x=\"0\" y=\"0\" w=\"10\" h=\"5\" value=\"@Manca\"/>\n"
            "  </detail>\n</report>\n");
    // Closing writes the buffered text to disk, so that ReportPrint reads the whole template.
    f.close();
    std::unique_ptr<ReportEngine> engine;
    Failure failure;
    EXPECT_FALSE(ReportPrint(engine, DocumentRows(), job(QStringLiteral("ReportRotto.rpt")), &failure));
    EXPECT_EQ(failure.descrizione,
              QStringLiteral("Modello di stampa \"ReportRotto.rpt\" non valido, <detail>: la formula \"@Manca\" non è dichiarata"));
    EXPECT_TRUE(logged.isEmpty());
}

// A field file left from an older print that lacks a column the template reads.
TEST_F(ReportPrintTest, AColumnMissingFromTheFieldFileIsNamed)
{
    RecordSet rows = DocumentRows();
    // Takes the same fields in the same order except Aliquota, then goes through a file, so the
    // check works on what FieldFileRead returns and not on the fields in memory.
    RecordSet older;
    for (const RecordSetField& field : rows.fields())
        if (field.name != QLatin1String("Aliquota"))
            older.addField(field.name, field.type, field.size);
    const QString path = folder() + QStringLiteral("/Rpt/Vecchio.ttx");
    ASSERT_TRUE(FieldFileWrite(path, older));
    QList<RecordSetField> described;
    ASSERT_TRUE(FieldFileRead(path, &described));
    ReportTemplate tpl;
    ASSERT_TRUE(ReportTemplate::load(folder() + QStringLiteral("/Rpt/ReportFattura.rpt"), &tpl));
    EXPECT_EQ(ReportMissingColumn(tpl, described), QStringLiteral("Aliquota"));
    // An empty name means that nothing is missing. With the full field list the same template
    // passes, so Aliquota was the one obstacle above.
    EXPECT_EQ(ReportMissingColumn(tpl, rows.fields()), QString());
}

TEST_F(ReportPrintTest, ThePreviewStaysOpenUntilTheNextPrintReplacesIt)
{
    std::unique_ptr<ReportEngine> engine;
    ASSERT_TRUE(ReportPrint(engine, DocumentRows(), job(QStringLiteral("ReportFattura.rpt"))));
    // A QPointer turns null when its object is deleted, so it can later tell a deleted preview
    // from one that is merely hidden.
    QPointer<ReportPreview> first = engine->preview();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    QCoreApplication::processEvents();
    EXPECT_EQ(first->pageCount(), 1);
    EXPECT_EQ(logged, QStringList{QStringLiteral("DOC_PRN IDDocumento=501")});

    ReportPrintJob second = job(QStringLiteral("ReportDocumento.rpt"));
    second.title = QStringLiteral("Conferma Resa");
    ASSERT_TRUE(ReportPrint(engine, DocumentRows(), second));
    // The test runs no event loop between the print and this check: the old preview must be gone
    // by the time ReportPrint returns.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(engine->preview()->windowTitle(), QStringLiteral("Conferma Resa"));
    EXPECT_EQ(logged.size(), 2);
}

// The preview opens wide enough for its whole toolbar: the print command is in view, not in
// the toolbar's overflow, and the window still fits its screen.
TEST_F(ReportPrintTest, ThePreviewOpensWithItsPrintCommandInView)
{
    std::unique_ptr<ReportEngine> engine;
    ASSERT_TRUE(ReportPrint(engine, LongDocumentRows(), job(QStringLiteral("ReportDocumento.rpt"))));
    ReportPreview* preview = engine->preview();
    ASSERT_NE(preview, nullptr);
    // Delivers the layout requests still waiting in the queue, so the toolbar has its final
    // geometry before it is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* barra = preview->findChild<QToolBar*>();
    ASSERT_NE(barra, nullptr);
    // Looks the text up in Qt's own translation context, so the action is found in whichever
    // language is loaded.
    const QString stampa = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    QAction* comando = nullptr;
    for (QAction* a : barra->actions())
        if (a->text() == stampa)
            comando = a;
    ASSERT_NE(comando, nullptr);
    QWidget* pulsante = barra->widgetForAction(comando);
    ASSERT_NE(pulsante, nullptr);
    // A toolbar hides the widgets of actions that don't fit and moves them to its extension menu.
    // The button's geometry is relative to the toolbar, so it can be compared with the toolbar's
    // own rect().
    EXPECT_TRUE(pulsante->isVisible());
    EXPECT_TRUE(barra->rect().contains(pulsante->geometry()));
    EXPECT_LE(preview->frameGeometry().width(), preview->screen()->availableGeometry().width());
}

// A print asked for from a modal window (the document editor is one): the preview belongs to
// it, is the active window at once, takes the keys, and closes with it.
TEST_F(ReportPrintTest, ThePreviewOfAModalWindowIsActiveTakesPageDownAndClosesWithIt)
{
    const RecordSet rows = LongDocumentRows();
    QDialog editor;
    editor.setWindowTitle(QStringLiteral("Documento in modifica"));
    // Declared after the dialog and so destroyed before it, while the preview's parent window
    // still exists.
    std::unique_ptr<ReportEngine> engine;
    bool attiva = false, proprietario = false, scorsa = false;
    // The timer fires once exec() below runs its event loop, so the print is asked for while the
    // dialog is really modal. Findings that hold only during that time are kept in the three flags
    // and checked after the dialog has closed.
    QTimer::singleShot(0, &editor, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        ASSERT_TRUE(ReportPrint(engine, rows, job(QStringLiteral("ReportDocumento.rpt"))));
        ReportPreview* preview = engine->preview();
        attiva = QTest::qWaitFor([&] { return QApplication::activeWindow() == preview; });
        proprietario = preview->parentWidget() == &editor;
        auto* vista = preview->findChild<QGraphicsView*>();
        ASSERT_NE(vista, nullptr);
        QCoreApplication::processEvents();
        const int prima = vista->verticalScrollBar()->value();
        // The key goes to whichever widget has the focus, not to the view directly. The scroll bar
        // moves only if opening the preview also gave it the keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        scorsa = vista->verticalScrollBar()->value() > prima;
        editor.accept();
    });
    editor.exec();
    EXPECT_TRUE(attiva);
    EXPECT_TRUE(proprietario);
    EXPECT_TRUE(scorsa);
    // Closing the dialog hides the preview but doesn't delete it: the engine still returns it.
    ASSERT_NE(engine->preview(), nullptr);
    EXPECT_FALSE(engine->preview()->isVisible());
}

// Three pages to a PDF printer give three sheets; a printer that cannot start is told to the user.
TEST_F(ReportPrintTest, PrintingSendsEveryPageAndShowsAFailure)
{
    const RecordSet rows = LongDocumentRows();
    std::unique_ptr<ReportEngine> engine;
    ASSERT_TRUE(ReportPrint(engine, rows, job(QStringLiteral("ReportFattura.rpt"))));
    ASSERT_EQ(engine->pages().count(), 3);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder() + QStringLiteral("/stampante.pdf"));
    Failure f;
    ASSERT_TRUE(engine->pages().print(&printer, &f)) << f.descrizione.toStdString();
    const QStringList pages = PdfPages(folder() + QStringLiteral("/stampante.pdf"));
    ASSERT_EQ(pages.size(), 3);
    // "di 3" on the last sheet shows that the page count was known when the pages were drawn.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Pagina 3 di 3")));

    QPrinter broken(QPrinter::HighResolution);
    broken.setOutputFormat(QPrinter::PdfFormat);
    // The folder "manca" doesn't exist, so the PDF file can't be created and printing can't start.
    broken.setOutputFileName(folder() + QStringLiteral("/manca/stampante.pdf"));
    // Forgets earlier messages, so that exactly one is expected from the failed print.
    MsgBoxScript::clearShown();
    // Emitting the signal by hand asks the preview to print on this printer without opening a
    // print dialog. The message box must have been shown by the time the emit returns.
    emit engine->preview()->paintRequested(&broken);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith(QStringLiteral("Impossibile avviare la stampa")))
        << MsgBoxScript::shown()[0].text.toStdString();
    EXPECT_EQ(MsgBoxScript::shown()[0].title, QStringLiteral("Documento"));
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbCritical));
}

// What is drawn on a page lands where its millimetres say, at any scale.
TEST(ReportPage, DrawsInMillimetresAtAnyScale)
{
    ReportPage page(QSizeF(100, 50));
    const double k = ReportPage::pixelsPerMm();
    // Covers 10 to 30 mm across and 10 to 20 mm down; the red one below covers 60 to 80 and 30 to
    // 40. The probes at (20, 15) and (70, 35) are their centres, and (50, 25) lies in the white
    // between them, so rounding at an edge can't change the result.
    page.painter()->fillRect(QRectF(10 * k, 10 * k, 20 * k, 10 * k), Qt::black);
    // Drawing again later keeps what was there.
    (void)page.picture();
    page.painter()->fillRect(QRectF(60 * k, 30 * k, 20 * k, 10 * k), Qt::red);
    for (const double scale : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage img = page.toImage(scale);
        const double px = k * scale;
        // A page width in millimetres seldom gives whole pixels, hence the tolerance of one.
        EXPECT_NEAR(img.width(), 100 * px, 1.0);
        EXPECT_EQ(img.pixelColor(int(20 * px), int(15 * px)), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(int(70 * px), int(35 * px)), QColor(Qt::red));
        EXPECT_EQ(img.pixelColor(int(50 * px), int(25 * px)), QColor(Qt::white));
    }
}

// A page laid out by the renderer keeps its drawing: drawn straight on the device that prints
// it, and made into a picture once for the preview; drawing added later keeps it.
TEST(ReportPage, AKeptDrawingIsDrawnWhereItEndsUpAndAsAPictureAlike)
{
    ReportPage page(QSizeF(100, 50));
    int disegni = 0;
    page.setDrawing([&](QPainter* p) {
        // The drawing takes its scale from the device it is given, so the same code fits both the
        // picture and the 300 dpi sheet below.
        const double k = p->device()->logicalDpiX() / 25.4;
        p->fillRect(QRectF(10 * k, 10 * k, 20 * k, 10 * k), Qt::black);
        ++disegni;
    });
    const double k = ReportPage::pixelsPerMm();
    for (const double scale : {0.5, 2.0}) {
        const QImage img = page.toImage(scale);
        EXPECT_EQ(img.pixelColor(int(20 * k * scale), int(15 * k * scale)), QColor(Qt::black)) << scale;
        EXPECT_EQ(img.pixelColor(int(50 * k * scale), int(25 * k * scale)), QColor(Qt::white)) << scale;
    }
    EXPECT_EQ(disegni, 1);  // one picture for every scale

    // Straight on a device of its own resolution, at the page's corner.
    QImage foglio(int(100 * 300 / 25.4), int(50 * 300 / 25.4), QImage::Format_RGB32);
    // QImage stores its resolution in dots per metre: 300 / 0.0254 rounds to 11811, which the
    // painter's device reports as 300 dpi. Without this the drawing would use the image's default
    // resolution and miss the probes.
    foglio.setDotsPerMeterX(qRound(300 / 0.0254));
    foglio.setDotsPerMeterY(qRound(300 / 0.0254));
    foglio.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&foglio);
        page.paint(p);
    }
    // One more run than before: paint() called the drawing again for this device and didn't replay
    // the picture made for toImage().
    EXPECT_EQ(disegni, 2);
    const double d = 300 / 25.4;
    EXPECT_EQ(foglio.pixelColor(int(20 * d), int(15 * d)), QColor(Qt::black));
    EXPECT_EQ(foglio.pixelColor(int(50 * d), int(25 * d)), QColor(Qt::white));

    // Asking for the painter after setDrawing() must add to the kept drawing, so both rectangles
    // are looked for afterwards.
    page.painter()->fillRect(QRectF(60 * k, 30 * k, 20 * k, 10 * k), Qt::red);
    const QImage img = page.toImage(1.0);
    EXPECT_EQ(img.pixelColor(int(20 * k), int(15 * k)), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(int(70 * k), int(35 * k)), QColor(Qt::red));
}

TEST(ReportFormat, ItalianNumbersAndDates)
{
    EXPECT_EQ(ReportFormatNumber(1234.5, 2), QStringLiteral("1.234,50"));
    // Halves round away from zero: ,125 becomes ,13 and -0.005 becomes -0,01. A value that rounds
    // to zero loses its sign, so -0.004 gives 0,00. The third argument turns the thousands
    // separator off, and text that isn't a number comes back unchanged.
    EXPECT_EQ(ReportFormatNumber(QStringLiteral("1234567.125"), 2), QStringLiteral("1.234.567,13"));
    EXPECT_EQ(ReportFormatNumber(QStringLiteral("-0.005"), 2), QStringLiteral("-0,01"));
    EXPECT_EQ(ReportFormatNumber(QStringLiteral("-0.004"), 2), QStringLiteral("0,00"));
    EXPECT_EQ(ReportFormatNumber(12345, 0, false), QStringLiteral("12345"));
    EXPECT_EQ(ReportFormatNumber(QStringLiteral("abc"), 2), QStringLiteral("abc"));
    EXPECT_EQ(ReportFormatDate(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    // Midnight of 1 January 1900 counts as no date and prints as empty text.
    EXPECT_EQ(ReportFormatDate(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), QString());
    EXPECT_EQ(ReportFormatDate(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), true), QStringLiteral("05/03/2024 09:07"));
}

struct TemplateCase {
    const char* xml;
    const char* message;
};

TEST(ReportTemplateParse, FaultsAreNamed)
{
    // The line number in a message counts from 1, so the unknown element after the line break is
    // on "riga 2". Margins of 150 on both sides take 300 mm, more than the 210 mm width of the
    // default page.
    const TemplateCase cases[] = {
        {"<rapporto/>", "riga 1: manca l'elemento <report>"},
        {"<report>\n<detail height=\"5\"><cerchio/></detail></report>", "riga 2: elemento sconosciuto: <cerchio>"},
        {"<report><detail height=\"x\"/></report>", "l'attributo height=\"x\" non è un numero"},
        {"<report><detail height=\"5\"><field x=\"0\" y=\"0\" w=\"5\" h=\"5\" value=\"$Pagina\"/></detail></report>",
         "valore di stampa sconosciuto: \"$Pagina\""},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" w=\"5\" h=\"5\" visible=\"Qta ~ 2\">a</text></detail></report>",
         "operatore non valido"},
        {"<report><total name=\"T\" field=\"Copie\" reset=\"Nessuno\"/></report>", "il gruppo \"Nessuno\" non esiste"},
        {"<report><pageheader height=\"5\"><text x=\"0\" y=\"0\" w=\"5\" h=\"5\">{#Manca}</text></pageheader></report>",
         "il totale \"#Manca\" non è dichiarato"},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" w=\"5\">a</text></detail></report>", "<text> senza l'attributo h"},
        {"<report margins=\"150\"/>", "la pagina è più piccola dei margini"},
        {"<report><detail height=\"5\"/><detail height=\"5\"/></report>", "<detail> ripetuto"},
        {"<report><detail height=\"5\">", "riga 1"},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.xml);
        ReportTemplate t;
        Failure f;
        EXPECT_FALSE(ReportTemplate::parse(c.xml, QStringLiteral("Prova.rpt"), &t, &f));
        // The name passed to parse() opens the message, so a fault can be traced to its template
        // even when the XML didn't come from a file.
        EXPECT_TRUE(f.descrizione.startsWith(QStringLiteral("Modello di stampa \"Prova.rpt\" non valido, ")));
        EXPECT_TRUE(f.descrizione.contains(QString::fromUtf8(c.message))) << f.descrizione.toStdString();
    }

    ReportTemplate t;
    // Landscape swaps the A4 sides, so the width is the 297. The four margins are read in
    // QMarginsF order: left, top, right, bottom.
    ASSERT_TRUE(ReportTemplate::parse("<report page=\"A4\" orientation=\"landscape\" margins=\"10 5 10 5\"/>",
                                      QStringLiteral("Prova.rpt"), &t));
    EXPECT_NEAR(t.pageSizeMm.width(), 297, 0.5);
    EXPECT_NEAR(t.pageSizeMm.height(), 210, 0.5);
    EXPECT_EQ(t.marginsMm, QMarginsF(10, 5, 10, 5));
}

}  // namespace
