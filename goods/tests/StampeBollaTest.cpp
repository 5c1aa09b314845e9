/*
 * Prints a supply note from the note check window and reads the result back as text. SetUp stores
 * one note with three issues and two reservations; the tests open the window, click a print button
 * and take the engine from Stampa(). testo() writes the engine's pages to a PDF and runs pdftotext
 * on it, so the checks work on what really reaches the page. The last test removes a template and
 * checks the message and the error log instead.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include "goods/tests/FinestreProva.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/Percorsi.h"

namespace {

class StampeBollaTest : public FinestreBollaTest {
protected:
    void SetUp() override
    {
        FinestreBollaTest::SetUp();
        // The report templates are copied into the test's own folder, so a test can delete one
        // there without harming the originals.
        ModelliReportCopia(folder());
        DatiProva::ChiaveUnoLibera(*admin);
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Citta, Prov) VALUES "
               "(1, 'ED', 'Edicola del Corso', 'Torino', 'TO'), (30, 'CL', 'Rossi Mario', NULL, NULL), "
               "(31, 'CL', 'Bianchi Anna', NULL, NULL)");
        bolla(10, 20, 77, QDate(2024, 6, 11));
        uscita(500, "Corriere", 6, 10);
        uscita(501, "Gazzetta", 4, 5);
        uscita(502, "Settimanale", 0, 0);
        // Stored out of order; the row of no copies comes between the others.
        riga(3, 10, 3, 501, 5);
        riga(2, 10, 2, 502, 0);
        riga(1, 10, 1, 500, 10);
        esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDUscita, IDCliente, Copie) VALUES "
               "(1, 500, 30, 2), (2, 501, 31, 1)");
    }
    QString testo(const ReportEngine* engine)
    {
        if (!engine)
            return {};
        const QString pdf = folder() + "/stampa.pdf";
        // The file name is the same on each call, so the text of one print has to be taken before
        // the next one overwrites it.
        EXPECT_TRUE(engine->pages().writePdf(pdf, "Stampa"));
        QProcess p;
        // -layout keeps the columns of a row on one line, as the label-and-number patterns need,
        // and "-" sends the text to standard output. pdftotext must be on the path: if it does not
        // start, the text is empty.
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(StampeBollaTest, TheNotePrintListsItsRowsWithCopiesInOrderWithItsTotals)
{
    frmControlloBolla* w = apri(10);
    ASSERT_TRUE(w->cmdPrintBolla->isEnabled());
    QTest::mouseClick(w->cmdPrintBolla, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join("; ").toStdString();
    const QString t = testo(w->Stampa());
    // [\s\S]* also crosses line ends. Gazzetta keeps its row number 3 although row 2, with no
    // copies, is left out.
    EXPECT_TRUE(t.contains(QRegularExpression("1\\s+Corriere[\\s\\S]*3\\s+Gazzetta"))) << t.toStdString();
    EXPECT_FALSE(t.contains("Settimanale")) << t.toStdString();
    EXPECT_TRUE(t.contains("Edicola del Corso"));
    EXPECT_TRUE(t.contains("Distribuzione Nord"));
    EXPECT_TRUE(t.contains(QRegularExpression("Totale FIEG\\s+60,00")));
    EXPECT_TRUE(t.contains(QRegularExpression("Totale Altri\\s+40,50")));
    // 10 copies of Corriere and 5 of Gazzetta.
    EXPECT_TRUE(t.contains(QRegularExpression("Totale copie\\s+15")));
    ASSERT_NE(w->Stampa()->preview(), nullptr);
    EXPECT_EQ(w->Stampa()->preview()->windowTitle(), "Controllo Bolla");
    w->reject();
    // Closing the window lets its last print go.
    EXPECT_EQ(w->Stampa(), nullptr);
}

TEST_F(StampeBollaTest, ThePrintOfOneIssueAndOfTheWholeNoteDifferOnlyByTheIssue)
{
    frmControlloBolla* w = apri(10);
    w->grdRighe->selectRow(0);
    ASSERT_EQ(cella(w, 1, "IDUscita"), "500");
    ASSERT_TRUE(w->CmdPrenotazioni->isEnabled());
    QTest::mouseClick(w->CmdPrenotazioni, Qt::LeftButton);
    const QString una = testo(w->Stampa());
    QTest::mouseClick(w->cmdAllPren, Qt::LeftButton);
    const QString tutte = testo(w->Stampa());
    EXPECT_TRUE(messaggi().isEmpty());
    for (const QString& t : {una, tutte}) {
        EXPECT_TRUE(t.contains("Bolla: Bolla 10")) << t.toStdString();
        EXPECT_TRUE(t.contains(QRegularExpression("Rossi Mario\\s+2"))) << t.toStdString();
    }
    EXPECT_FALSE(una.contains("Bianchi Anna"));
    EXPECT_TRUE(tutte.contains(QRegularExpression("Bianchi Anna\\s+1")));
    // 2 copies for Rossi and 1 for Bianchi.
    EXPECT_TRUE(tutte.contains(QRegularExpression("Totale copie\\s+3")));
    // A row without reservations offers no print of its own.
    w->grdRighe->selectRow(1);
    EXPECT_FALSE(w->CmdPrenotazioni->isEnabled());
    w->reject();
}

TEST_F(StampeBollaTest, AMissingTemplateSaysTheOperationCouldNotBeCompleted)
{
    QFile::remove(folder() + "/Rpt/ReportBollaFornito.rpt");
    frmControlloBolla* w = apri(10);
    // The log may already hold entries, so only the growth by one is checked.
    const int prima = ErrorLogCount();
    QTest::mouseClick(w->cmdPrintBolla, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Stampa Bolla");
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains("StampaBollaFornito"));
    w->reject();
}

}  // namespace
