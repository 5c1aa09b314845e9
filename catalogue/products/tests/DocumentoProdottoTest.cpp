/*
 * Checks that the document editor can open the product record, both for the product of a selected
 * row and for a scanned code that no issue has. SetUp seeds one document with one row and shows
 * the editor on it. The record is opened from within a click or a key press, so each step first
 * arms a callback that notes title and content and cancels the record, and only then triggers the
 * opening.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/products/ProductsWindows.h"
#include "catalogue/products/frmProdotto.h"
#include "core/WindowRegistry.h"
#include "documents/DocumentsWindows.h"
#include "documents/frmDocumento.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"

namespace {

// The document editor opens the product record by name: on the product of the current row, and
// for a scanned code that no issue carries.
class DocumentoProdottoTest : public AlLavoroTest {
protected:
    // Each seeded row refers only to keys inserted before it: supplier 40, product 200, issue
    // 2000, document type 300, document 1 and its row. The issue gets no barcode, so no scan can
    // match it.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        DocumentsWindowsRegister();
        ProductsWindowsRegister();
        DatiProva::Soggetto(*admin, 40, "FO", "Cartoleria Rossi");
        esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, CoeffConv) VALUES (200, 'Penne', 8, 1)");
        esegui("INSERT INTO Uscite (IDUscita, IDProd, IDIva, IDEditore, Giacenza, PrezzoNetto, PrezzoCopertinaEuroDistributore) "
               "VALUES (2000, 200, 2, 40, 10, 1.5, 1.83)");
        esegui("INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, ValorizzazioneMagazzino, AggiornaGiacenza) "
               "VALUES (300, 'Carico da fornitore', 'FO', '+', true)");
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (1, 300, 14, '2024-06-10', 40)");
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Descrizione, Qta) "
               "VALUES (10, 1, 1, 2000, 'Penne', 3)");
        w = WindowRegistry::get<frmDocumento>("frmDocumento");
        // The key is set by property name before show, so that the editor opens on document 1.
        w->setProperty("IDDocumento", 1);
        w->show();
        // Fetched in advance, because a test has to arm its callback on the record before the
        // editor opens it.
        record = WindowRegistry::get<frmProdotto>("frmProdotto");
    }
    void TearDown() override
    {
        // The editor is closed before the registry unloads the windows.
        w->reject();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }

    frmDocumento* w = nullptr;
    // Both pointers come from WindowRegistry; the fixture does not delete them and they are not to
    // be used after unloadAll.
    frmProdotto* record = nullptr;
};

TEST_F(DocumentoProdottoTest, TheProductButtonAndAnUnknownScanOpenTheProductRecord)
{
    ASSERT_GT(w->lvwVendite->topLevelItemCount(), 0);
    w->lvwVendite->setCurrentItem(w->lvwVendite->topLevelItem(0));
    // Selecting a row in code does not emit itemClicked, so the signal is sent by hand to give the
    // editor what a mouse click would.
    emit w->lvwVendite->itemClicked(w->lvwVendite->topLevelItem(0), 0);
    ASSERT_TRUE(w->cmdProdotto->isEnabled());
    QString visto;
    // The text noted here proves which record was loaded. Cancelling closes the record, so the
    // click below can return.
    inAttesa(record, [&] {
        visto = record->windowTitle() + "|" + record->txtDescrizione->text();
        record->cmdCancel->click();
    });
    w->cmdProdotto->click();
    EXPECT_EQ(visto, "Prodotto con IVA - MODIFICA|Penne");

    // A code no issue carries: asked, then a new product with that code.
    MsgBoxScript::install({vbYes});
    MsgBoxScript::clearShown();
    // The earlier callback has done its work, so a new one is armed; this time it notes the
    // barcode, since a new product has no description yet.
    inAttesa(record, [&] {
        visto = record->windowTitle() + "|" + record->txtBarcode->text();
        record->cmdCancel->click();
    });
    w->txtBarcode->setText("8009999999999");
    // Return is the key a scan is expected to end with, and it starts the search for the code.
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    // The title shows a new record, and the scanned code is already in its box.
    EXPECT_EQ(visto, "Prodotto con IVA - NUOVO|8009999999999");
    ASSERT_FALSE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(MsgBoxScript::shown().last().text, "Vuoi inserire il prodotto ?");
}

}  // namespace
