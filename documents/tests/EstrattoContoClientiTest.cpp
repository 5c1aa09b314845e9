/*
 * Checks the customer statement, a report of the document rows of one customer within a period,
 * both by calling EstrattoContoClientiPrint and by pressing the button of the documents window.
 * The fixture stores six documents with one row each, chosen so that a row falls in or out for a
 * single reason: date, customer or document type. The printed pages are converted back to text and
 * searched for the row descriptions. Failures are expected in the error log and not in a message
 * box, and printing leaves no entry in the operations log.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "documents/DocumentsWindows.h"
#include "documents/EstrattoContoClienti.h"
#include "documents/frmDocumenti.h"
#include "documents/tests/DocumentiProva.h"
#include "parties/PartiesWindows.h"
#include "parties/frmSoggettoSearch.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/Percorsi.h"

using namespace DatiProva;

namespace {

class EstrattoContoClientiTest : public DocumentiProvaTest {
protected:
    // The base class must run first: it supplies the connection and customer 30, which is only
    // completed here with an address. Customer 31 exists so that a row of somebody else can be
    // proved absent.
    void SetUp() override
    {
        DocumentiProvaTest::SetUp();
        ModelliReportCopia(folder());
        Soggetto(*admin, 31, "CL", "Edicola Nord");
        esegui("UPDATE Soggetti SET Indirizzo = 'Via Roma 1', Cap = '10121', Citta = 'Torino', Prov = 'TO', PartitaIVA = '09876543210' "
               "WHERE IDSoggetto = 30");
        // The field riga is the description of the document's single row, and the tests recognise
        // a document in the print by it.
        struct Doc { int id; int tipo; int numero; const char* data; int cliente; const char* riga; };
        const Doc docs[] = {
            {701, 9, 7, "2024-06-01 00:00", 30, "Rivista Alfa"},       // the first day
            {702, 8, 3, "2024-06-10 00:00", 30, "Libro Beta"},         // the last day
            {703, 9, 8, "2024-06-10 10:30", 30, "Quotidiano Sera"},    // after the last day's start
            {704, 9, 9, "2024-05-31 00:00", 30, "Fumetto Prima"},      // before
            {705, 10, 1, "2024-06-05 00:00", 30, "Riepilogo Gamma"},   // a summary repeats its sources
            {706, 9, 2, "2024-06-05 00:00", 31, "Altro Cliente"},
        };
        // Incremented before use, so the row keys are 901 to 906, in the order of the documents.
        int riga = 900;
        for (const Doc& d : docs) {
            esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, TotaleBolla) VALUES (?, ?, ?, ?::timestamp, ?, 7)",
                   {d.id, d.tipo, d.numero, d.data, d.cliente});
            // Every row has the same quantity and prices, so the expected totals depend just on
            // how many rows are printed.
            esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione, Qta, PrezzoCopertina, PrezzoNetto, IVA) "
                   "VALUES (?, ?, 1, ?, 2, 3.50, 2.868852, 22)",
                   {++riga, d.id, d.riga});
        }
        // Installed before the tests act, so that message boxes are recorded and can be counted;
        // the list is then emptied.
        MsgBoxScript::install();
        MsgBoxScript::clearShown();
    }
    void TearDown() override
    {
        // The windows are dropped before the base class ends the database they work on.
        WindowRegistry::clear();
        DocumentiProvaTest::TearDown();
    }

    QString pdfText(const ReportEngine& engine)
    {
        const QString pdf = folder() + "/estratto.pdf";
        EXPECT_TRUE(engine.pages().writePdf(pdf, "Estratto"));
        QProcess p;
        // With -layout the text keeps the arrangement of the page, and "-" writes it to standard
        // output, where it is read back.
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Prints a statement and returns its text. It also checks on the way that no message appeared
    // and that a preview with the right title exists, so each caller gets those checks too. When
    // no engine was created it returns a placeholder that holds none of the expected texts, and a
    // test that looks for one then fails instead of using a null pointer.
    QString stampa(const QDate& dal, const QDate& al, int cliente)
    {
        std::unique_ptr<ReportEngine> engine;
        EstrattoContoClientiPrint(dal, al, cliente, engine);
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
        if (!engine)
            return QStringLiteral("<nessuna stampa>");
        EXPECT_TRUE(engine->preview());
        if (engine->preview()) {
            EXPECT_EQ(engine->preview()->windowTitle(), ProgramTitle() + " - Stampa Estratto Conto Cliente");
        }
        return pdfText(*engine);
    }
};

// One description per document of the fixture, in the same order. Looping over the list checks the
// rows that must be missing as well as those that must be there.
const QStringList kRighe = {"Rivista Alfa", "Libro Beta", "Quotidiano Sera", "Fumetto Prima", "Riepilogo Gamma", "Altro Cliente"};

TEST_F(EstrattoContoClientiTest, PrintsTheCustomersRowsOfThePeriodBothEndsIncluded)
{
    const QString testo = stampa(QDate(2024, 6, 1), QDate(2024, 6, 10), 30);
    // Compares presence with expectation in both directions: the two rows of the period must be
    // found and the other four must not.
    for (const QString& r : kRighe)
        EXPECT_EQ(testo.contains(r), r == "Rivista Alfa" || r == "Libro Beta") << r.toStdString() << "\n" << testo.toStdString();
    for (const char* atteso : {"Bar Centrale", "Via Roma 1", "Periodo dal 01/06/2024 al 10/06/2024", "Documento di trasporto",
                               "Fattura da scontrino", "01/06/2024", "10/06/2024"})
        EXPECT_TRUE(testo.contains(atteso)) << atteso << "\n" << testo.toStdString();
    // Totals of the two rows: 2 x 3.50 each, taxable 2 x 2.868852.
    EXPECT_TRUE(testo.contains("14,00")) << testo.toStdString();
    // 2 x 2 x 2.868852 is 11.475408, printed as 11,48. Rounding the unit price to cents first
    // would give 4 x 2.87 = 11,48 as well, so this figure does not tell the two apart.
    EXPECT_TRUE(testo.contains("11,48")) << testo.toStdString();
    // Unlike the print of a single document, a statement is not recorded as an operation.
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog").toInt(), 0);
}

TEST_F(EstrattoContoClientiTest, NoCustomerOrAPeriodBackwardsGivesAnEmptyReport)
{
    struct Caso { QDate dal; QDate al; int cliente; };
    for (const Caso& c : {Caso{QDate(2024, 6, 1), QDate(2024, 6, 10), 0}, Caso{QDate(2024, 6, 10), QDate(2024, 6, 1), 30}}) {
        const QString testo = stampa(c.dal, c.al, c.cliente);
        // The heading proves that a report was really produced, so the missing rows below are not
        // just the result of a failed print.
        EXPECT_TRUE(testo.contains("ESTRATTO CONTO CLIENTE")) << testo.toStdString();
        for (const QString& r : kRighe)
            EXPECT_FALSE(testo.contains(r)) << r.toStdString();
    }
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog").toInt(), 0);
}

TEST_F(EstrattoContoClientiTest, AFailureIsReportedAndOpensNothing)
{
    // With the view renamed, the query behind the report fails.
    Rinomina(*admin, "vStampaestrattoContoClienti");
    std::unique_ptr<ReportEngine> engine;
    EstrattoContoClientiPrint(QDate(2024, 6, 1), QDate(2024, 6, 10), 30, engine);
    // Restored before the assertions, so the view has its name back whatever they find.
    Ripristina(*admin, "vStampaestrattoContoClienti");
    EXPECT_FALSE(engine);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_TRUE(ErrorLogLast().contains("EstrattoContoClientiPrint")) << ErrorLogLast().toStdString();
}

TEST_F(EstrattoContoClientiTest, TheCustomerCardPrintsTheStatementOfItsPeriodAndCustomer)
{
    // Both sets of windows have to be registered before the registry is asked for them: the list
    // belongs to one and the customer picker to the other.
    DocumentsWindowsRegister();
    PartiesWindowsRegister();
    auto* elenco = WindowRegistry::get<frmDocumenti>("frmDocumenti");
    elenco->Mode = 1;
    elenco->show();
    elenco->dtpDal->setDate(QDate(2024, 6, 1));
    elenco->dtpAl->setDate(QDate(2024, 6, 10));
    // Set up before F8 is pressed, because the picker opened by that key has to be answered while
    // it is on screen. The callback types the start of the name and confirms.
    inAttesa(elenco, [] {
        auto* picker = WindowRegistry::get<frmSoggettoSearch>("frmSoggettoSearch");
        QTest::keyClicks(picker->txtComboBox, "Bar");
        QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
    });
    QTest::keyClick(elenco, Qt::Key_F8);
    // Stops here if the picker did not hand over the customer, since the statement would otherwise
    // be printed for no one.
    ASSERT_EQ(elenco->txtSoggetti->text(), "Bar Centrale");
    MsgBoxScript::clearShown();
    QTest::mouseClick(elenco->cmdEstrattoConto, Qt::LeftButton);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    ReportPreview* anteprima = nullptr;
    // The button keeps its engine to itself, so the preview is looked for among the visible
    // top-level windows of the application.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
            anteprima = p;
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->windowTitle(), ProgramTitle() + " - Stampa Estratto Conto Cliente");
    elenco->reject();
}

}  // namespace
