/*
 * Drives the bar's set-up windows against a small test database and checks both what the widgets
 * show and what the list and block tables hold afterwards. A test seeds or empties tables, opens a
 * window, selects a row or combo entry, calls the handler or clicks the button, then compares a
 * one-line text built by SQL. The selection comes first because the handlers work on the current
 * row or entry. The tests that go through the bar's own menu queue their steps before triggering
 * it, since those steps run while the other window is open.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "bar/BarListe.h"
#include "bar/FrmCreaListe.h"
#include "bar/FrmMappaTavoli.h"
#include "bar/frmBarColor.h"
#include "bar/frmBarInsProdotto.h"
#include "bar/frmListeBlocchi.h"
#include "bar/tests/BarProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

namespace {

// The bar's set-up windows over the small bar of BarProvaTest (list 0 "Bar" in block 0).
class BarListeTest : public BarProvaTest {
protected:
    // The window is built by name with its fields already filled, then shown, so it can read them
    // while opening. The cast gives null when T is not the class behind nome, and the tests use
    // the result unchecked: name and type must agree.
    template <class T>
    T* mostra(const char* nome, const CampiFinestra& campi = {})
    {
        QWidget* w = Finestre::Prepara(QString::fromLatin1(nome), campi);
        w->show();
        return qobject_cast<T*>(w);
    }
    // One entry per row, as in "3:0:Vuoto|": position, product (0 when NULL), description. The
    // closing bar makes trailing blanks visible in a failed comparison. A list without rows gives
    // an empty text, because string_agg over nothing is NULL and COALESCE replaces it. A row with
    // a NULL description would drop out of the text altogether.
    std::string posizioni(int lista)
    {
        return testo("SELECT COALESCE(string_agg(IDPosizione || ':' || COALESCE(IDProdotto, 0) || ':' || Descrizione || '|', ' ' "
                     "ORDER BY IDPosizione), '') FROM BarListeRighe WHERE IDLista = ?",
                     {lista}).toStdString();
    }
    // Entries read block:list:menu in block order, so "3:7:1" is list 7 on block 3. Comparing the
    // whole table also catches a row written for the wrong block.
    QString blocchi() { return testo("SELECT COALESCE(string_agg(IdBlocco || ':' || IdLista || ':' || IDMENU, ' ' ORDER BY IdBlocco), '') FROM BarBlocchi"); }
    // Picks by the key stored with the entry, not by its text or place. A missing key gives index
    // -1 and fails here, but the assertion leaves just this helper and the caller goes on. Tests
    // call the combo's _Click handler themselves afterwards.
    static void scegli(QComboBox* c, int chiave)
    {
        c->setCurrentIndex(c->findData(chiave));
        ASSERT_GE(c->currentIndex(), 0);
    }
};

TEST_F(BarListeTest, ListsTakeTheNextKeyAndAListHoldsAtMostFiftyProducts)
{
    // With both tables empty the numbering starts again, which is why the first new list is
    // expected at key 0.
    esegui("DELETE FROM BarListeRighe");
    esegui("DELETE FROM BarListe");
    auto* e = mostra<frmListeBlocchi>("frmListeBlocchi");
    // The first list takes 0, the next 1; a cancelled name still makes a list.
    MsgBoxScript::installInput({"Bibite", ""});
    e->CmdNuovalista_Click();
    e->CmdNuovalista_Click();
    ASSERT_EQ(MsgBoxScript::inputsShown().size(), 2);
    EXPECT_EQ(MsgBoxScript::inputsShown()[0].title, "NOME DELLA LISTA");
    // A NULL name would print as "-", so "1::1:1" tells an empty name from a missing one.
    EXPECT_EQ(testo("SELECT string_agg(IDLista || ':' || COALESCE(Descreizione, '-') || ':' || IDCategoriaProd || ':' || sfondo, ' ' "
                    "ORDER BY IDLista) FROM BarListe"),
              "0:Bibite:1:1 1::1:1");
    EXPECT_EQ(e->CboListe->count(), 2);
    // Making a list does not choose it, so the insert below meets the refusal for no chosen list.
    EXPECT_EQ(e->CboListe->currentIndex(), -1);

    // Nothing chosen.
    e->CmdInserisciProdotti_Click();
    EXPECT_EQ(messaggi(), QStringList{"Non è stata selezionata nessuna lista"});

    // 48 products in list 0, five more checked: two are added, then the limit.
    for (int i = 0; i < 48; ++i)
        esegui("INSERT INTO BarListeRighe (IDLista, IDPosizione, IDProdotto, Descrizione) VALUES (0, ?, ?, 'x')", {i, 9000 + i});
    // The titles sort ahead of the coffee and the pastry, so items 0 to 4 of the offer are
    // products 200 to 204. The fillers use keys from 9000 up, which match none of these products
    // and so take nothing out of the offer.
    const char* titoli[] = {"Acqua Minerale Frizzante Naturale", "Amaro", "Anice", "Aperitivo", "Aranciata"};
    for (int i = 0; i < 5; ++i)
        DatiProva::Titolo(*admin, 200 + i, titoli[i], 8);
    scegli(e->CboListe, 0);
    e->CboListe_Click();
    EXPECT_EQ(e->TextprodottiLista->text(), "48");
    scegli(e->CboTipologia, 8);
    e->CboTipologia_Click();
    ASSERT_EQ(e->Listone->count(), 7);  // with the coffee and the pastry
    // A title longer than its column is cut to it: every price and key stays in its own column.
    for (int i = 0; i < e->Listone->count(); ++i) {
        SCOPED_TRACE(e->Listone->item(i)->text().toStdString());
        // The separator starts at the same place whether a title was cut, like the water with its
        // 33 characters, or padded, like "Amaro" with 5.
        EXPECT_EQ(e->Listone->item(i)->text().indexOf(" | "), 21);
        EXPECT_EQ(e->Listone->item(i)->text().size(), e->Listone->item(0)->text().size());
    }
    for (int i = 0; i < 5; ++i)
        e->Listone->item(i)->setCheckState(Qt::Checked);
    // The counter follows the check marks by itself; no handler is called for it here.
    EXPECT_EQ(e->TextProdSel->text(), "5");
    e->CmdInserisciProdotti_Click();
    // 48 rows plus the first two checked products make 50; the other three are left out with a
    // single message. The earlier refusal must not appear again in what messaggi() returns.
    EXPECT_EQ(messaggi(), QStringList{"Max numero prodotti 50"});
    EXPECT_EQ(valore("SELECT count(*) FROM BarListeRighe WHERE IDLista = 0").toInt(), 50);
    // The stored description is exactly 20 characters, cut or padded with blanks, so anything
    // comparing it with a plain title has to trim it. New rows also get their colours at once:
    // text 0 and background 12648447, which is 255 + 255 * 256 + 192 * 65536, red first.
    EXPECT_EQ(testo("SELECT string_agg(IDPosizione || ':' || IDProdotto || ':' || Descrizione || '|' || ColoreRiga || ':' || Sfondoriga, ' ' "
                    "ORDER BY IDPosizione) FROM BarListeRighe WHERE IDLista = 0 AND IDPosizione >= 48"),
              "48:200:Acqua Minerale Frizz|0:12648447 49:201:Amaro               |0:12648447");
    EXPECT_EQ(e->TextprodottiLista->text(), "50");
    // The products added have left the offer.
    EXPECT_EQ(e->Listone->count(), 5);
    // Rows are numbered from 1 on screen but from 0 in IDPosizione, so the last one, at position
    // 49, reads "50".
    EXPECT_EQ(e->CreaListGrid->item(49, 0)->text(), "50");
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(BarListeTest, TheEditorMovesAndRemovesProductsAndADeletedListKeepsItsBlock)
{
    auto* e = mostra<frmListeBlocchi>("frmListeBlocchi");
    scegli(e->CboListe, 0);
    e->CboListe_Click();
    EXPECT_EQ(e->Frame1->title(), "0-Bar");
    ASSERT_EQ(e->CreaListGrid->rowCount(), 4);
    // The first cannot go up; down it changes place with the second.
    e->CreaListGrid->setCurrentCell(0, 1);
    e->spostasu();
    EXPECT_EQ(posizioni(0), "0:100:Caffe'| 1:101:Cornetto| 2:102:Rivista| 3:0:Vuoto|");
    // The row is chosen again before the next move, so the test does not depend on where a refused
    // move leaves the selection.
    e->CreaListGrid->setCurrentCell(0, 1);
    e->spostagiu();
    EXPECT_EQ(posizioni(0), "0:101:Cornetto| 1:100:Caffe'| 2:102:Rivista| 3:0:Vuoto|");
    // The selection travels with the product, so a repeated press keeps moving the same one.
    EXPECT_EQ(e->CreaListGrid->currentRow(), 1);
    // The last row has nothing below it to change places with, and no row may be left at position
    // 9999.
    e->CreaListGrid->setCurrentCell(3, 1);
    e->spostagiu();
    EXPECT_EQ(valore("SELECT count(*) FROM BarListeRighe WHERE IDPosizione = 9999").toInt(), 0);
    // Removing renumbers the rest.
    e->CreaListGrid->setCurrentCell(1, 1);
    // The coffee now sits at position 1 and goes; positions 2 and 3 become 1 and 2, leaving no
    // gap.
    e->CmdElimina_Click();
    EXPECT_EQ(posizioni(0), "0:101:Cornetto| 1:102:Rivista| 2:0:Vuoto|");
    EXPECT_EQ(e->CreaListGrid->rowCount(), 3);

    // Deleting the list: its buttons go, the block keeps its row and shows nothing.
    e->Command1_Click();
    EXPECT_EQ(valore("SELECT count(*) FROM BarListe").toInt(), 0);
    EXPECT_EQ(posizioni(0), "");
    // The block's row still names list 0 although that list is gone, so a reader of BarBlocchi
    // must cope with a list that does not exist.
    EXPECT_EQ(blocchi(), "0:0:1");
    EXPECT_EQ(e->CreaListGrid->rowCount(), 0);
    EXPECT_EQ(e->Frame1->title(), "");
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(BarListeTest, ABlockShowsOneListAtATime)
{
    // Key 7 leaves a gap after 0, so the key written to the block has to come from the list entry
    // and not from its row number.
    esegui("INSERT INTO BarListe (IDLista, Descreizione) VALUES (7, 'Bibite')");
    auto* b = mostra<FrmCreaListe>("FrmCreaListe");
    ASSERT_EQ(b->List2->count(), 2);
    EXPECT_EQ(b->MSFlexGrid1[0]->rowCount(), 4);
    EXPECT_EQ(b->MSFlexGrid1[0]->item(0, 0)->text(), "1");
    // No block marked: a double click writes nothing.
    b->List2->setCurrentRow(1);
    b->List2_DblClick();
    EXPECT_EQ(blocchi(), "0:0:1");
    b->MSFlexGrid1_Click(3);
    // List 0 goes on block 3 first, then list 7 takes its place. The result has one row for block
    // 3, so the second assignment replaces the first instead of adding to it, and block 0 keeps
    // its own list.
    for (const int riga : {0, 1}) {
        b->List2->setCurrentRow(riga);
        b->List2_DblClick();
    }
    EXPECT_EQ(blocchi(), "0:0:1 3:7:1");
    EXPECT_EQ(b->Frame1[3]->title(), "Bibite");
    EXPECT_EQ(b->BloccoSegnato(), 3);
    // Acts on the marked block alone: the row of block 3 goes and that of block 0 stays.
    b->CmdEliminaLista_Click();
    EXPECT_EQ(blocchi(), "0:0:1");
    EXPECT_EQ(b->Frame1[3]->title(), "");
    b->close();
    // A new opening marks nothing.
    b->show();
    EXPECT_EQ(b->BloccoSegnato(), -1);
}

TEST_F(BarListeTest, ColoursSavedForOneButtonOrForSeveralReadBackAlike)
{
    // lista and NumeroRiga name the button to colour, here position 1 of list 0; the two colours
    // travel as decimal text.
    auto* c = mostra<frmBarColor>("frmBarColor", {{"lista", 0}, {"NumeroRiga", 1}, {"Prodcolor", "Cornetto"},
                                                  {"coloresfondo", QString::number(kColoreSfondoLista)},
                                                  {"coloreriga", QString::number(kColoreTestoLista)}});
    EXPECT_EQ(c->TxtProdotto->text(), "Cornetto");
    EXPECT_EQ(c->TxtColorSfondo->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    // A new button's text is dark on its pale background.
    EXPECT_EQ(c->LbColorTesto->palette().color(QPalette::WindowText), QColor(Qt::black));
    // An invalid colour is a cancelled dialog.
    c->SfondoScelto(QColor());
    c->SfondoScelto(QColor(255, 0, 0));
    c->TestoScelto(QColor(0, 0, 255));
    c->cmdSalva_Click();
    EXPECT_FALSE(c->isVisible());

    // The same window object is used again: the row is changed while it is hidden, then it is
    // shown for the next button.
    c->NumeroRiga = 2;
    c->show();
    c->OptProd_Click(1);
    ASSERT_EQ(c->lvwlista->count(), 4);
    // isHidden() tells that the widget itself was hidden, which isVisible() could not tell apart
    // from a hidden parent.
    EXPECT_TRUE(c->TxtProdotto->isHidden() && c->cmdSalva->isHidden());
    c->lvwlista->item(2)->setCheckState(Qt::Checked);
    c->lvwlista->item(3)->setCheckState(Qt::Checked);
    c->SfondoScelto(QColor(255, 0, 0));
    c->TestoScelto(QColor(0, 0, 255));
    c->CmdCarica_Click();
    EXPECT_TRUE(c->isVisible());
    // Blue text and a red background, as Windows numbers, on every button coloured.
    EXPECT_EQ(testo("SELECT string_agg(IDPosizione || ':' || COALESCE(ColoreRiga::text, '-') || ':' || COALESCE(Sfondoriga::text, '-'), ' ' "
                    "ORDER BY IDPosizione) FROM BarListeRighe WHERE IDLista = 0"),
              "0:-:- 1:16711680:255 2:16711680:255 3:16711680:255");
    // "Seleziona Tutti" checks all, then clears all.
    c->cmdSelectAll_Click();
    EXPECT_EQ(c->lvwlista->item(0)->checkState(), Qt::Checked);
    c->cmdSelectAll_Click();
    EXPECT_EQ(c->lvwlista->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(BarListeTest, TheTableMapAndTheProductDetailKeepNothing)
{
    auto* m = mostra<FrmMappaTavoli>("FrmMappaTavoli");
    EXPECT_EQ(m->MappaTavGrid->rowCount(), 50);
    EXPECT_EQ(m->MappaTavGrid->columnCount(), 50);
    m->MappaTavGrid_Click(4, 7);
    EXPECT_TRUE(m->Tavolo(4, 7));
    // The button leaves the marked cell as it was; a second click on the cell is what clears it.
    m->Command1->click();
    EXPECT_TRUE(m->Tavolo(4, 7));
    m->MappaTavGrid_Click(4, 7);
    EXPECT_FALSE(m->Tavolo(4, 7));
    m->MappaTavGrid_Click(1, 1);
    m->close();
    m->show();
    EXPECT_FALSE(m->Tavolo(1, 1));

    esegui("UPDATE Prodotti SET IDTipoProdotto = NULL WHERE IDProd = 101");
    // The globals are the window's input and must be set before it opens. 1010 leads to the
    // product whose IDProd is 101, and its NULL type has to show as an empty field.
    gBarIDProdotto = 1010;
    gBarDescrizione = "prima";
    auto* d = mostra<frmBarInsProdotto>("frmBarInsProdotto");
    EXPECT_EQ(d->txtDescrizione->text(), "Cornetto");
    EXPECT_EQ(d->txtTipoProdotto->text(), "");
    EXPECT_EQ(d->txtPrezzo->text(), "2.5");
    EXPECT_EQ(d->TxtNuovaDescrizione->text(), "Cornetto");
    d->cmdESC->click();
    // A caller tells the two ways out by gBarSalva: leaving with cmdESC keeps the old description,
    // while cmdSave sets the flag and hands back the new text.
    EXPECT_FALSE(gBarSalva);
    EXPECT_EQ(gBarDescrizione, "prima");
    d->show();
    d->TxtNuovaDescrizione->setText("Brioche");
    d->cmdSave->click();
    EXPECT_TRUE(gBarSalva);
    EXPECT_EQ(gBarDescrizione, "Brioche");
}

TEST_F(BarListeTest, TheBarShowsTheChangedListsOnceTheEditorCloses)
{
    apri();
    ASSERT_EQ(bar->Grid1[0]->rowCount(), 4);
    EXPECT_TRUE(bar->mnuCreaLista->isEnabled() && bar->mnuNevariBar->isEnabled() && bar->Command9->isEnabled());
    // Queued before the trigger because the steps run while the editor is open. If the assertion
    // inside failed, it would leave the lambda before the click that closes the window.
    inAttesa(bar, [&] {
        auto* e = qobject_cast<frmListeBlocchi*>(WindowRegistry::existing("frmListeBlocchi"));
        ASSERT_NE(e, nullptr);
        // The row is deleted straight in the table, behind the editor's back, so the bar can reach
        // 3 rows only by reading the list again.
        esegui("DELETE FROM BarListeRighe WHERE IDPosizione = 3");
        e->Command5->click();
    });
    bar->mnuCreaLista->trigger();
    EXPECT_EQ(bar->Grid1[0]->rowCount(), 3);
}

}  // namespace

namespace {

// A shop whose bar has no list yet: lists made in the editor, put on blocks of both pages in the
// assignment window, and sold from the bar, all through the bar's own windows.
TEST_F(BarListeTest, ANewShopSetsUpItsBlocksThroughTheWindowsAlone)
{
    esegui("DELETE FROM BarBlocchi");
    esegui("DELETE FROM BarListeRighe");
    esegui("DELETE FROM BarListe");
    apri();
    inAttesa(bar, [&] {
        auto* e = qobject_cast<frmListeBlocchi*>(WindowRegistry::existing("frmListeBlocchi"));
        ASSERT_NE(e, nullptr);
        MsgBoxScript::installInput({"Colazione"});
        e->CmdNuovalista->click();
        scegli(e->CboListe, 0);
        e->CboListe_Click();
        scegli(e->CboTipologia, 8);
        e->CboTipologia_Click();
        ASSERT_EQ(e->Listone->count(), 2);
        for (int i = 0; i < 2; ++i)
            e->Listone->item(i)->setCheckState(Qt::Checked);
        e->CmdInserisciProdotti->click();
        e->Command5->click();
    });
    bar->mnuCreaLista->trigger();
    // The bar's title adds the block number counted from 1, so index 1 reads "[2]" and index 8
    // reads "[9]".
    const struct {
        int blocco;
        const char* titolo;
    } casi[] = {{1, "Colazione [2]"}, {8, "Colazione [9]"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.blocco);
        inAttesa(bar, [&] {
            auto* b = qobject_cast<FrmCreaListe*>(WindowRegistry::existing("FrmCreaListe"));
            ASSERT_NE(b, nullptr);
            // The block has no list, so its grid no cell: a click on it marks it all the same.
            ASSERT_EQ(b->MSFlexGrid1[c.blocco]->rowCount(), 0);
            QTest::mouseClick(b->MSFlexGrid1[c.blocco]->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
            EXPECT_EQ(b->BloccoSegnato(), c.blocco);
            ASSERT_EQ(b->List2->count(), 1);
            const QPoint voce = b->List2->visualItemRect(b->List2->item(0)).center();
            // The single click makes the entry current first, since the double click assigns the
            // current entry to the marked block.
            QTest::mouseClick(b->List2->viewport(), Qt::LeftButton, {}, voce);
            QTest::mouseDClick(b->List2->viewport(), Qt::LeftButton, {}, voce);
            EXPECT_EQ(b->MSFlexGrid1[c.blocco]->rowCount(), 2);
            b->cmdEnd->click();
        });
        bar->mnuNevariBar->trigger();
        ASSERT_EQ(bar->Grid1[c.blocco]->rowCount(), 2);
        EXPECT_EQ(bar->Frame1[c.blocco]->title(), c.titolo);
        // Trimmed because the editor stored the name padded with blanks.
        EXPECT_EQ(bar->Grid1[c.blocco]->item(1, 1)->text().trimmed(), "Cornetto");
        // Dark text on the pale button.
        EXPECT_EQ(bar->Grid1[c.blocco]->item(1, 1)->foreground().color(), QColor(Qt::black));
    }
    // One list may sit on several blocks: both rows name list 0.
    EXPECT_EQ(blocchi(), "1:0:1 8:0:1");
    // Block 9 lies on the second page, in view once the toggle is ticked.
    EXPECT_TRUE(bar->Frame1[1]->isVisible());
    EXPECT_FALSE(bar->Frame1[8]->isVisible());
    bar->CambiaBlocchi->click();
    EXPECT_TRUE(bar->Frame1[8]->isVisible());
    EXPECT_FALSE(bar->Frame1[1]->isVisible());
    bar->primavolta = true;
    // The sale takes the current cell, so it is set before the click. Row 1 is the pastry, hence
    // product 1010, quantity 1 and price 2.5 in the expected line.
    bar->Grid1[8]->setCurrentCell(1, 1);
    bar->Grid1_Click(8);
    EXPECT_EQ(righe(), "0:1010:1:2.5");
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

}  // namespace
