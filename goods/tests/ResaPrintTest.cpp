/*
 * Prints a returns note and checks the text that reaches the page. The fixture fills the test
 * database with one note of three rows and copies the report template into the test folder. Each
 * print then goes through BollaResaStampa, a PDF file and pdftotext, and the test searches the
 * resulting text. Message boxes are scripted for the whole test, so one that appears during a
 * print is reported as a failure with its text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "goods/ResaPrint.h"
#include "goods/tests/ResaProva.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include <QRegularExpression>
#include "tests/support/DatiProva.h"
#include "tests/support/QtPrint.h"
#include "tests/support/Percorsi.h"

namespace {

class ResaPrintTest : public ResaProvaTest {
protected:
    void SetUp() override
    {
        ResaProvaTest::SetUp();
        QDir().mkpath(folder() + "/Rpt");
        QFile::copy(Sorgente(QStringLiteral("Rpt")) + "/ReportBollaResa.rpt", folder() + "/Rpt/ReportBollaResa.rpt");
        MsgBoxScript::install();
        DatiProva::ChiaveUnoLibera(*admin);
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Citta, Prov) VALUES (1, 'ED', 'Edicola del Corso', 'Torino', 'TO')");
        uscita(1, "Alfa Settimanale", 5, 5);
        uscita(2, "Beta Mensile", 3, 3);
        uscita(3, "Gamma Quotidiano", 4, 4);
        resa(500);
        // Stored out of row order: the print follows the row numbers.
        rigaResa(503, 500, 3, 3, -1, 0);
        rigaResa(501, 500, 1, 1, 4, 5, 12);
        rigaResa(502, 500, 2, 2, 2, 3, 17);
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        ResaProvaTest::TearDown();
    }
    // Gives the printed text of note 500, or an empty string when no engine was created; the
    // caller has to rule out the empty string before it trusts a "does not contain" check.
    QString stampa(bool qtaRecZero)
    {
        std::unique_ptr<ReportEngine> engine;
        BollaResaStampa(500, qtaRecZero, engine);
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty()) << MsgBoxScript::shown().value(0).text.toStdString();
        if (!engine)
            return QString();
        EXPECT_EQ(engine->preview() ? engine->preview()->windowTitle() : QString(), "Conferma Resa");
        const QString pdf = folder() + "/resa.pdf";
        EXPECT_TRUE(engine->pages().writePdf(pdf, "Conferma Resa"));
        // The output is complete only once pdftotext has ended, hence the wait before reading;
        // -layout keeps a label beside its figure as on the page.
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(ResaPrintTest, RowsPrintInRowOrderAndThoseWithNothingSuppliedOnlyWhenShown)
{
    const QString senza = stampa(false);
    ASSERT_FALSE(senza.isEmpty());
    EXPECT_TRUE(senza.contains("Edicola del Corso"));
    EXPECT_TRUE(senza.contains("Distribuzione Nord"));
    EXPECT_TRUE(senza.contains("Ultima resa"));
    EXPECT_LT(senza.indexOf("Alfa Settimanale"), senza.indexOf("Beta Mensile"));
    EXPECT_FALSE(senza.contains("Gamma Quotidiano"));
    EXPECT_TRUE(senza.contains(QRegularExpression("Totale copie rese\\s+6"))) << senza.toStdString();

    // With the third row shown the total must stay 4 + 2 = 6: adding its stored -1 would give 5,
    // adding its stock of 4 would give 10.
    const QString con = stampa(true);
    EXPECT_LT(con.indexOf("Beta Mensile"), con.indexOf("Gamma Quotidiano"));
    // A row never counted prints no copies.
    EXPECT_TRUE(con.contains(QRegularExpression("Totale copie rese\\s+6")));
}

}  // namespace
