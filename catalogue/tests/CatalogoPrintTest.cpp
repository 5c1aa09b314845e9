/*
 * Checks the four catalogue prints (title detail, title list, issue detail, issue list) against a
 * test database. Each print fills a ReportEngine, whose pages are written to a PDF and read back
 * as text, so the checks see what reaches paper. The operation log, the error log and the scripted
 * message boxes are read as well, because a good print leaves one log entry and no message. The
 * second test drives the list print from the title window and then makes a print fail.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "catalogue/CatalogoPrint.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmTitoli.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/Percorsi.h"

using namespace DatiProva;

namespace {

class CatalogoPrintTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ModelliReportCopia(folder());
        CatalogueWindowsRegister();
        Soggetto(*admin, 10, "DL", "Distribuzione Nord");
        Soggetto(*admin, 11, "ET", "Editrice Alfa", "0077");
        esegui("INSERT INTO Prodotti (IDProd, Testata, CodiceTestata, IDTipoProdotto, IDDL, IDEditore, GiorniScadenzaResa, "
               "LocazioneScaffale) VALUES (100, 'Mensile Casa', '000100', 1, 10, 11, 30, 'Scaffale B'), "
               "(101, 'Arte Oggi', '000101', 1, 10, 11, 20, NULL), (102, 'Zeta Sport', '000102', 2, 10, 11, 10, NULL)");
        // The issues go in as May, June, April, so neither insertion order nor its reverse matches
        // the newest-first order expected from the issue list.
        Uscita(*admin, 500, 100, "7", QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        Uscita(*admin, 501, 100, "8", QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        Uscita(*admin, 502, 100, "6", QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
        esegui("UPDATE Uscite SET CopieFornite = 10, CopieRese = 4, PrezzoCopertinaEuroDistributore = 3.5, Sottotitolo = 'Cucine', "
               "BarcodeAddon = '9771234567003', NoteNumeroEdicola = 'in vetrina' WHERE IDUscita = 500");
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }

    // Needs the pdftotext program; without it the text comes back empty. Each call overwrites the
    // same file, so the result must be taken before the next print. The two replacements undo the
    // single-glyph ligatures for "fi" and "ff", which would otherwise hide words from a plain
    // search.
    QString pdf(const ReportEngine& engine)
    {
        const QString file = folder() + "/stampa.pdf";
        EXPECT_TRUE(engine.pages().writePdf(file, "Stampa"));
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), "fi").replace(QChar(0xFB00), "ff");
    }
    // Joins the messages of one operation type in log order and splits them again. With no rows
    // the aggregate is NULL, coalesce makes it empty, and SkipEmptyParts turns that into an empty
    // list instead of a list holding one empty string.
    QStringList voci(const QString& tipo)
    {
        return testo("SELECT coalesce(string_agg(Messaggio, '|' ORDER BY IDOperazioneLog), '') FROM OperazioniLog "
                     "WHERE IDTipoOperazione = ?",
                     {tipo})
            .split('|', Qt::SkipEmptyParts);
    }
    // The texts appear in the PDF in this order.
    static void inOrdine(const QString& testo, const QStringList& attesi)
    {
        // The search resumes after the end of the last match, so an earlier occurrence cannot
        // satisfy a later text. A missing text leaves the position where it was, and the remaining
        // ones are still checked.
        qsizetype da = 0;
        for (const QString& a : attesi) {
            const qsizetype i = testo.indexOf(a, da);
            EXPECT_GE(i, 0) << a.toStdString() << "\n" << testo.toStdString();
            if (i >= 0)
                da = i + a.size();
        }
    }
};

TEST_F(CatalogoPrintTest, TheFourReportsPrintTheirRowsAndLogOnce)
{
    std::unique_ptr<ReportEngine> engine;
    TitoloPrint(100, engine);
    ASSERT_TRUE(engine);
    inOrdine(pdf(*engine), {"Dettaglio Titolo", "Mensile Casa", "000100", "Distribuzione Nord", "Scaffale B", "Editrice Alfa"});
    EXPECT_EQ(voci("PROD_PRN"), QStringList{"Stampa Prodotto IDProdotto=100"});

    TitoliFiltro tutti;
    TitoliPrint(tutti, engine);
    // The rows were inserted as Mensile, Arte, Zeta, so this sequence proves sorting by name.
    inOrdine(pdf(*engine), {"Elenco Titoli", "Arte Oggi", "Mensile Casa", "Zeta Sport", "Titoli: 3"});
    TitoliFiltro uno;
    uno.IDProd = 102;
    TitoliPrint(uno, engine);
    const QString solo = pdf(*engine);
    // This positive check keeps the next one honest: an empty extraction would also lack "Mensile
    // Casa".
    EXPECT_TRUE(solo.contains("Zeta Sport"));
    EXPECT_FALSE(solo.contains("Mensile Casa"));
    // The log is not cleared between prints, so the entry of the title detail is still first in
    // the list.
    EXPECT_EQ(voci("PROD_PRN"), (QStringList{"Stampa Prodotto IDProdotto=100", "Stampa Titoli", "Stampa Titoli"}));

    UscitaPrint(500, engine);
    inOrdine(pdf(*engine), {"Dettaglio Uscita", "Mensile Casa", "7", "01/05/2024", "Cucine", "9771234567003", "3,50", "in vetrina"});
    UscitePrint(100, engine);
    // Newest issue first: 8, 7, 6. The price, the copies and the subtitle between the dates of 7
    // and 6 come from issue 500, the one row that was given them.
    inOrdine(pdf(*engine), {"Mensile Casa", "8", "01/06/2024", "7", "01/05/2024", "3,50", "10", "4", "Cucine", "6", "01/04/2024"});
    EXPECT_EQ(voci("USCITE_PRN"), (QStringList{"Stampa Uscita IDUscita=500", "Stampa Uscite"}));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_TRUE(ErrorLogText().isEmpty()) << ErrorLogText().toStdString();

    // A key of no row: an empty report, logged all the same.
    UscitaPrint(0, engine);
    EXPECT_EQ(voci("USCITE_PRN").size(), 3);
}

TEST_F(CatalogoPrintTest, TheRegisterPrintsItsLastSearchAndNothingBeforeOne)
{
    std::unique_ptr<ReportEngine> engine;
    // Without a filter there is no search to print: the error log names the call, no operation is
    // logged and the engine pointer stays null.
    TitoliPrint(std::nullopt, engine);
    EXPECT_TRUE(ErrorLogText().contains("TitoliPrint"));
    EXPECT_TRUE(voci("PROD_PRN").isEmpty());
    EXPECT_FALSE(engine);

    auto* w = WindowRegistry::get<frmTitoli>("frmTitoli");
    w->show();
    EXPECT_FALSE(w->cmdStampa->isEnabled());
    // The search is what enables the print button, which is still disabled just after the window
    // is shown.
    w->TitoliFind();
    ASSERT_TRUE(w->cmdStampa->isEnabled());
    w->cmdStampa->click();
    EXPECT_EQ(voci("PROD_PRN"), QStringList{"Stampa Titoli"});
    w->reject();
    // A failing print logs nothing and shows nothing.
    Rinomina(*admin, "vProdotti");
    TitoloPrint(100, engine);
    // The one entry is from the button click above; the failed print added none.
    EXPECT_EQ(voci("PROD_PRN").size(), 1);
    EXPECT_TRUE(ErrorLogText().contains("TitoloPrint"));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    Ripristina(*admin, "vProdotti");
}

}  // namespace
