/*
 * Checks the record counts of the preview, first from InfoRivFlussoPreview alone and then through
 * its window. The tests write generated flow files into the distributor's input folder and compare
 * the text with the counts asked of the generator. The window comes from the registry by name and
 * gets its file through properties.
 */
#include <QPlainTextEdit>

#include "FlussiProva.h"
#include "InfoRivGen.h"
#include "core/WindowRegistry.h"
#include "exchange/flussi/FlussiWindows.h"
#include "exchange/flussi/frmInfoRivPreview.h"
#include "inforiv/import/CInfoRivReader.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"

TEST_F(FlussiTest, ThePreviewCountsTheRecordsOfEveryType)
{
    InfoRivGen::Parametri p;
    p.fieg = "123";
    const QString path = input() + "/14121501.DAT";
    scrivi(path, InfoRivGen::Unisci(InfoRivGen::Genera("BC", p, 3) + InfoRivGen::Genera("FO", p, 40), false));
    const QString testo = InfoRivFlussoPreview(kDL, path);

    QString atteso;
    // The expected text follows the reader's own list of types, so a newly registered type needs
    // no change here; types not generated must show 0.
    for (const QString& tipo : CInfoRivReader::TipiRegistrati()) {
        const int n = tipo == "BC" ? 3 : tipo == "FO" ? 40 : 0;
        atteso += "Totale Records " + tipo + ": " + QString::number(n) + "\r\n";
    }
    EXPECT_EQ(testo, atteso);
    // These two hold even if the list above lacked BC or FO, when the loop alone would miss it.
    EXPECT_TRUE(testo.contains("Totale Records BC: 3\r\n"));
    EXPECT_TRUE(testo.contains("Totale Records FO: 40\r\n"));
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogText().toStdString();
}

TEST_F(FlussiTest, ThePreviewWindowShowsTheSummaryOrAnEmptyBox)
{
    FlussiWindowsRegister();
    auto* w = WindowRegistry::get<frmInfoRivPreview>("frmInfoRivPreview");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "InfoRivPreview");
    EXPECT_EQ(w->cmdFlussoPreview->text(), "&Flusso");
    EXPECT_EQ(w->CmdClose->text(), "Chiudi");

    const QString path = input() + "/14121501.DAT";
    scrivi(path, InfoRivGen::Unisci(InfoRivGen::Genera("BC", InfoRivGen::Parametri(), 3), false));
    // setProperty with a name the class does not declare would only add a dynamic property and
    // leave the member as it was.
    w->setProperty("IDDL", kDL);
    w->setProperty("FlussoFilePathName", path);
    w->show();
    EXPECT_TRUE(w->txtFlussoPreview->toPlainText().contains("Totale Records BC: 3"));
    w->CmdClose->click();
    EXPECT_FALSE(w->isVisible());

    // A missing file: an empty box, an error line, and the window open all the same.
    w->setProperty("FlussoFilePathName", input() + "/manca.DAT");
    w->show();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->txtFlussoPreview->toPlainText().isEmpty());
    // Exactly one line in all, so the first showing logged no error.
    EXPECT_EQ(ErrorLogCount(), 1);
    EXPECT_TRUE(ErrorLogLast().contains("InfoRivFlussoPreview")) << ErrorLogLast().toStdString();
    // "Flusso" on a file that is not there says so instead of doing nothing.
    MsgBoxScript::install();
    w->cmdFlussoPreview->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Il file non esiste: " + input() + "/manca.DAT");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "InfoRivPreview");
    MsgBoxScript::uninstall();
    w->CmdClose->click();
}
