/*
 * Tests the list of product types and the editor it opens, from the buttons down to the rows
 * stored in TipiProdotto. The list opens the editor modally, so what the editor should receive is
 * queued with a timer before the button that opens it is clicked. Results are then read from the
 * list, from the recorded messages and through a separate admin connection. Expected ids follow
 * from the starting rows and the order of the saves: the first new type gets 11, the next 12.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmTipiProdotti.h"
#include "catalogue/frmTipoProdotto.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/TestServer.h"

namespace {

// Both windows are fetched again for each test, since TearDown empties the registry and the
// pointers must not be used after that.
class TipiProdottoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CatalogueWindowsRegister();
        lista = WindowRegistry::get<frmTipiProdotti>("frmTipiProdotti");
        editor = WindowRegistry::get<frmTipoProdotto>("frmTipoProdotto");
    }
    void TearDown() override
    {
        WindowRegistry::clear();
        DbTest::TearDown();
    }

    QStringList righe() const
    {
        QStringList r;
        for (int i = 0; i < lista->lvwTipiProdotti->topLevelItemCount(); ++i)
            r << lista->lvwTipiProdotti->topLevelItem(i)->text(0);
        return r;
    }

    // The editor, opened modally by the list, gets this text and its save is pressed.
    void allApertura(const QString& testo)
    {
        // The timer fires once an event loop runs, which here is the editor's own modal loop, so
        // this method has to be called before the click that opens the editor. The text is copied
        // because the call has returned by then. If the save is refused, "Chiudi" ends the modal
        // wait, which would otherwise block the test.
        QTimer::singleShot(0, editor, [this, testo] {
            editor->txtDescrizione->setText(testo);
            QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
            if (editor->isVisible())
                QTest::mouseClick(editor->cmdChiudi, Qt::LeftButton);
        });
    }

    frmTipiProdotti* lista = nullptr;
    frmTipoProdotto* editor = nullptr;
};

TEST_F(TipiProdottoTest, TheListShowsOnlyTheShopsOwnTypes)
{
    lista->show();
    EXPECT_EQ(righe(), (QStringList{"Altri prodotti", "Pubblicazioni locali", "Tabacchi"}));
    EXPECT_EQ(lista->Selezionato(), 8);
    EXPECT_TRUE(lista->cmdModify->isEnabled());
    // A heading click sorts ascending every time.
    Connection a(db->admin());
    // Renaming type 8 moves it from the first place to the last, so the expected order differs
    // from the one seen at opening.
    ExecOrThrow(a, "UPDATE TipiProdotto SET Descrizione = 'Zucchero' WHERE IDTipoProdotto = 8");
    lista->TipiProdottiLoad();
    // Starts from descending order, so the first click has something to change. The second click
    // would bring the descending order back if the heading toggled.
    lista->lvwTipiProdotti->sortItems(0, Qt::DescendingOrder);
    for (int volte = 0; volte < 2; ++volte) {
        QTest::mouseClick(lista->lvwTipiProdotti->header()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        EXPECT_EQ(righe(), (QStringList{"Pubblicazioni locali", "Tabacchi", "Zucchero"}));
    }
}

TEST_F(TipiProdottoTest, WithNoOwnTypesTheButtonsAreDisabledButNewStillWorks)
{
    Connection a(db->admin());
    // Own types are those whose code is NULL. Giving them an empty string therefore removes them
    // all from the list.
    ExecOrThrow(a, "UPDATE TipiProdotto SET TipoProdottoInfoRiv = '' WHERE TipoProdottoInfoRiv IS NULL");  // an empty code is a code
    lista->show();
    EXPECT_TRUE(righe().isEmpty());
    EXPECT_EQ(lista->Selezionato(), 0);
    EXPECT_FALSE(lista->cmdModify->isEnabled());
    EXPECT_FALSE(lista->cmdDelete->isEnabled());
    allApertura("Giocattoli");
    QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
    EXPECT_EQ(righe(), QStringList{"Giocattoli"});
    EXPECT_EQ(lista->Selezionato(), 11);
    // A type made in the editor must be stored with a NULL code, or the list would not show it.
    EXPECT_TRUE(ScalarOrThrow(a, "SELECT TipoProdottoInfoRiv FROM TipiProdotto WHERE IDTipoProdotto = 11").isNull());
}

TEST_F(TipiProdottoTest, SavingAType)
{
    lista->show();
    // An empty description is refused; a description of blanks is accepted as it is.
    QTimer::singleShot(0, editor, [this] {
        // Both attempts happen in one opening: the refused save leaves the editor visible, and the
        // second save closes it. One message in total shows that the blanks were accepted.
        editor->txtDescrizione->clear();
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible());
        editor->txtDescrizione->setText("   ");
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    });
    QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "E' necessario completare l'inserimento dati");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, ProgramTitle());
    EXPECT_TRUE(editor->ret);
    Connection a(db->admin());
    EXPECT_EQ(ScalarOrThrow(a, "SELECT Descrizione FROM TipiProdotto WHERE IDTipoProdotto = 11").toString(), "   ");
    EXPECT_EQ(lista->Selezionato(), 8) << "after a save the first row is selected again";

    // A type deleted meanwhile is saved again as a new type.
    ExecOrThrow(a, "DELETE FROM TipiProdotto WHERE IDTipoProdotto = 8");
    allApertura("Cartoleria");
    QTest::mouseClick(lista->cmdModify, Qt::LeftButton);
    EXPECT_EQ(ScalarOrThrow(a, "SELECT Descrizione FROM TipiProdotto WHERE IDTipoProdotto = 12").toString(), "Cartoleria");

    // "Chiudi" after typing leaves the table alone and does not reload the list.
    QTimer::singleShot(0, editor, [this] {
        editor->txtDescrizione->setText("Da non salvare");
        QTest::mouseClick(editor->cmdChiudi, Qt::LeftButton);
    });
    QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
    EXPECT_FALSE(editor->ret);
    // Counted by description, because a row saved by mistake would have an id the test does not
    // know.
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM TipiProdotto WHERE Descrizione = 'Da non salvare'").toInt(), 0);
}

TEST_F(TipiProdottoTest, DeletingAType)
{
    Connection a(db->admin());
    // Ties type 8, which is selected when the list opens, to a product so that it may not be
    // deleted.
    ExecOrThrow(a, "INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto) VALUES (1, 'Accendino', 8)");
    lista->show();
    // Used by a product: refused without a question.
    MsgBoxScript::clearShown();
    // A Yes is ready in case the question is asked. The single recorded message is the refusal, so
    // the question did not come.
    MsgBoxScript::install({vbYes});
    QTest::mouseClick(lista->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile procedere con l'operazione.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina TipoProdotto");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);

    // Not used, answered No: nothing happens.
    QTreeWidgetItem* tabacchi = lista->lvwTipiProdotti->topLevelItem(2);
    lista->lvwTipiProdotti->setCurrentItem(tabacchi);
    // Tells the window directly which type is now chosen, so the test does not depend on a click
    // landing on the row. Row 2 is "Tabacchi", type 10, which no product uses.
    lista->ItemSelect(tabacchi);
    MsgBoxScript::clearShown();
    MsgBoxScript::install({vbNo});
    QTest::mouseClick(lista->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro di voler procedere con l'operazione?");
    EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbYesNo);
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM TipiProdotto WHERE IDTipoProdotto = 10").toInt(), 1);

    // Type 10 is still selected after the No, so the same button with a Yes deletes it. The row
    // disappears from the table and from the list without a reload by the test.
    MsgBoxScript::clearShown();
    MsgBoxScript::install({vbYes});
    QTest::mouseClick(lista->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM TipiProdotto WHERE IDTipoProdotto = 10").toInt(), 0);
    EXPECT_EQ(righe(), (QStringList{"Altri prodotti", "Pubblicazioni locali"}));
}

}  // namespace
