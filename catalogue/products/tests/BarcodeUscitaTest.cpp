/*
 * Checks the window that assigns a barcode to one issue of a product. Each test sets the issue's
 * key, shows the window, types or clears a code and presses a button, then compares the window's
 * ret and BarCode with the BarcodeAddon column. The window object is used again within a test, so
 * what it resets and what it keeps between openings is part of what is checked.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "catalogue/products/ProductsWindows.h"
#include "catalogue/products/frmBarcode.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"

using namespace DatiProva;

namespace {

class BarcodeUscitaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ProductsWindowsRegister();
        Titolo(*admin, 100, "Mensile Casa", 1);
        Uscita(*admin, 500, 100, "7");
        Uscita(*admin, 501, 100, "8");
        // Issue 500 has a code and issue 501 has none, so one can be opened on a present code and
        // the other on an empty box.
        esegui("UPDATE Uscite SET BarcodeAddon = '977123' WHERE IDUscita = 500");
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }
    // The key is set before show, since the labels and the present code are expected to be there
    // as soon as the window appears.
    frmBarcode* apri(int IDUscita)
    {
        auto* w = WindowRegistry::get<frmBarcode>("frmBarcode");
        w->IDUscita = IDUscita;
        MsgBoxScript::clearShown();
        w->show();
        return w;
    }
    QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        return r;
    }
    QString codice(int IDUscita) { return testo("SELECT BarcodeAddon FROM Uscite WHERE IDUscita = ?", {IDUscita}); }
};

// No check for duplicates and no trimming: the text goes to the column exactly as typed, blanks
// included.
TEST_F(BarcodeUscitaTest, ACodeAnotherIssueCarriesIsSavedAsTyped)
{
    frmBarcode* w = apri(501);
    EXPECT_EQ(w->LblProdotto->text(), testo("SELECT CodiceTestata FROM Prodotti WHERE IDProd = 100"));
    EXPECT_EQ(w->LblDescTestata->text(), "Mensile Casa");
    EXPECT_EQ(w->LblNum->text(), "8");
    EXPECT_TRUE(w->txtBarcode->text().isEmpty());
    EXPECT_FALSE(w->ret);

    w->txtBarcode->setText(" 977123 ");
    w->CmdAssegna->click();
    EXPECT_TRUE(w->ret);
    EXPECT_EQ(w->BarCode, " 977123 ");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(codice(501), " 977123 ");  // blanks kept; the other issue keeps it too
    EXPECT_EQ(codice(500), "977123");

    // Reopened: ret is reset, the present code shown; Chiudi keeps BarCode of the last save.
    w = apri(500);
    EXPECT_FALSE(w->ret);
    EXPECT_EQ(w->txtBarcode->text(), "977123");
    // Closing without saving leaves ret false, so a caller has to look at ret before using
    // BarCode, which may still hold an earlier value.
    w->cmdChiudi->click();
    EXPECT_FALSE(w->ret);
    EXPECT_EQ(w->BarCode, " 977123 ");
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(BarcodeUscitaTest, AnEmptyBoxAndAnUnknownIssueSaveNothing)
{
    frmBarcode* w = apri(500);
    w->txtBarcode->clear();
    w->CmdAssegna->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario specificare un Barcode."});
    // value(0) gives a default entry if no message was shown, so the test fails here instead of
    // reading past the list.
    EXPECT_EQ(MsgBoxScript::shown().value(0).icon, vbExclamation);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(codice(500), "977123");

    // Showing a window that is already visible does nothing in Qt, so it is hidden before being
    // opened on another issue.
    w->hide();
    // A leftover value is planted, so that the empty BarCode expected below proves it was cleared
    // and not merely never set.
    w->BarCode = "vecchio";
    w = apri(999);
    EXPECT_EQ(messaggi(), QStringList{"Uscita non trovata"});
    EXPECT_TRUE(w->LblDescTestata->text().isEmpty());
    w->txtBarcode->setText("977999");
    w->CmdAssegna->click();
    // A failed save keeps the window open, leaves ret false and is written to the log under
    // UscitaSalva.
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->ret);
    EXPECT_TRUE(w->BarCode.isEmpty());
    EXPECT_TRUE(ErrorLogLast().contains("UscitaSalva")) << ErrorLogText().toStdString();
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE BarcodeAddon = '977999'").toInt(), 0);
    w->close();
    EXPECT_FALSE(w->ret);
}

}  // namespace
