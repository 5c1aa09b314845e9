/*
 * Drives the till window through its own controls and checks the bill on screen against the lines
 * stored in BarTavoliOrdine. A test usually adds rows to the fixture's catalogue, opens the till,
 * then presses, scans or searches and compares both sides. Windows that hold up the caller are
 * handled by giving inAttesa a callback before the action that opens them. The flag primavolta
 * decides whether a button press sells, so tests set it when the first press has to count. The
 * cases treat 12 June 2024 as today: issues dated the 13th or later are in the future.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "bar/BarWindows.h"
#include "bar/tests/BarProva.h"
#include "bar/FrmCreaListe.h"
#include "bar/FrmMappaTavoli.h"
#include "bar/frmBarResto.h"
#include "bar/frmDettaglioBar.h"
#include "bar/frmListeBlocchi.h"
#include "bar/frmNevariBar.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmTitoloSearch.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "sales/SalesWindows.h"
#include "sales/frmDocumentoVendita.h"
#include "shell/Openers.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"

using namespace DatiProva;

namespace {

class frmNevariBarTest : public BarProvaTest {
protected:
    // The barman's finger on a point of the till: the pointer reaches the widget under it, then
    // presses and lets go on the widget under it then (the hover label, once it shows there).
    void tocca(const QPoint& punto)
    {
        QWidget* w = bar->childAt(punto);
        ASSERT_NE(w, nullptr);
        const QPoint qui = w->mapFrom(bar, punto);
        QMouseEvent muovi(QEvent::MouseMove, qui, w->mapToGlobal(qui), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &muovi);
        // The move may have brought the hover label under the point, so the target is looked up a
        // second time before the click.
        w = bar->childAt(punto);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->mapFrom(bar, punto));
    }
    // The issue keys of the bill's rows, and of the counter's stored lines.
    QStringList chiaviMostrate()
    {
        QStringList c;
        for (int n = 0; n < bar->MSFlexGrid1->rowCount(); ++n)
            c << bar->MSFlexGrid1->item(n, 3)->text();
        return c;
    }
    QStringList chiaviSalvate()
    {
        const QString c = testo("SELECT COALESCE(string_agg(IDProdotto::text, ' ' ORDER BY NumeroRiga), '') FROM BarTavoliOrdine WHERE IDTavolo = 0");
        // Splitting an empty string would give a list with one empty element, which would not
        // equal the empty list of a bill with no rows.
        return c.isEmpty() ? QStringList() : c.split(' ');
    }
    // A line added to the counter's order by another workstation.
    void altraPostazioneAggiunge()
    {
        esegui("INSERT INTO BarTavoliOrdine (IDTavolo, IDProdotto, NumeroRiga, Qta, PrezzoUnitario, PrezzoRiga, OraOrdinazione) "
               "SELECT 0, 1030, COALESCE(MAX(NumeroRiga) + 1, 0), 1, 1.6, 1.6, '10:00' FROM BarTavoliOrdine WHERE IDTavolo = 0");
    }
};

TEST_F(frmNevariBarTest, BlocksFillInPositionOrderAndThePageToggleSwapsThem)
{
    esegui("INSERT INTO BarListe (IDLista, Descreizione) VALUES (7, 'Bibite'), (8, 'Sparita')");
    esegui("INSERT INTO BarBlocchi (IdBlocco, IdLista) VALUES (2, 7), (5, 8)");
    // Rows go in from position 19 down to 0, so the order checked below can't come from the order
    // of insertion. Position 0 has no colours, to test the defaults.
    for (int i = 19; i >= 0; --i)
        esegui("INSERT INTO BarListeRighe (IDLista, IDPosizione, IDProdotto, Descrizione, ColoreRiga, Sfondoriga) VALUES (7, ?, 100, ?, ?, ?)",
               {i, QStringLiteral("B%1").arg(i), i ? QVariant(255) : QVariant(), i ? QVariant(65280) : QVariant()});
    esegui("INSERT INTO BarListeRighe (IDLista, IDPosizione, IDProdotto, Descrizione) VALUES (8, 0, 100, 'x')");
    apri();
    ASSERT_EQ(bar->Grid1[2]->rowCount(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bar->Grid1[2]->item(i, 1)->text(), QStringLiteral("B%1").arg(i));
    EXPECT_EQ(bar->Frame1[2]->title(), "Bibite [3]");
    EXPECT_EQ(bar->Grid1[2]->item(0, 1)->background().color(), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(bar->Grid1[2]->item(0, 1)->foreground().color(), QColor(Qt::black));
    // The low byte of a stored colour is red: 255 gives red text and 65280, which is 255 times
    // 256, a green background. Row 0, with NULL in both columns, falls back to pale yellow and
    // black.
    EXPECT_EQ(bar->Grid1[2]->item(1, 1)->background().color(), QColor(0, 0xFF, 0));
    EXPECT_EQ(bar->Grid1[2]->item(1, 1)->foreground().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(bar->Frame1[5]->title(), "Sparita [6]");
    EXPECT_FALSE(bar->Frame2->isVisible());

    // A deleted list: the block is empty and keeps its caption, at the next activation.
    esegui("DELETE FROM BarListe WHERE IDLista = 8");
    // Reloads the lists directly, so the check doesn't depend on the window being activated again.
    bar->Caricaliste();
    EXPECT_EQ(bar->Grid1[5]->rowCount(), 0);
    EXPECT_EQ(bar->Frame1[5]->title(), "Sparita [6]");

    // Leading spaces count in these comparisons: the caption has one at opening and two once the
    // toggle has written it.
    EXPECT_EQ(bar->CambiaBlocchi->text(), " 1 - 6");
    bar->CambiaBlocchi->click();
    EXPECT_EQ(bar->CambiaBlocchi->text(), "  7 - 12");
    EXPECT_FALSE(bar->Frame1[0]->isVisible());
    EXPECT_TRUE(bar->Frame1[6]->isVisible());
    bar->CambiaBlocchi->click();
    EXPECT_EQ(bar->CambiaBlocchi->text(), "  1 - 6");
    EXPECT_TRUE(bar->Frame1[0]->isVisible());
    EXPECT_FALSE(bar->Frame1[6]->isVisible());
}

TEST_F(frmNevariBarTest, PlacesShowTheirOwnOrderAndAReopenedWindowStartsAtTheCounter)
{
    // Orders are stored for table 3 and for the counter before opening, so a load that mixed
    // places would show three rows instead of one or two.
    riga(3, 1000, 0, "2", "1.00");
    riga(3, 1010, 1, "1", "2.50");
    riga(0, 1030, 0, "1", "1.60");
    apri();
    EXPECT_EQ(bar->TxtDisplay->text(), " CASSA CORRENTE");
    EXPECT_EQ(griglia(), QStringList{"1030 1,60"});

    bar->Option1[3]->click();
    EXPECT_EQ(griglia(), (QStringList{"1000 2,00", "1010 2,50"}));
    // Pieces add up the quantities, not the rows: 2 + 1 = 3. The total is 2 x 1.00 + 1 x 2.50 =
    // 4.50.
    EXPECT_EQ(bar->TextPezzi->text(), "3");
    EXPECT_EQ(bar->TextTOT->text(), "4,50");
    EXPECT_EQ(bar->TxtDisplay->text(), " TAVOLO N 3");
    EXPECT_EQ(bar->Option1[0]->text(), "CASSA");
    EXPECT_EQ(bar->tavolopos, 3);

    // Table 5 has no lines, so moving there from a filled table must clear the rows and both
    // totals.
    bar->Option1[5]->click();
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 0);
    EXPECT_EQ(bar->TextPezzi->text(), "0");
    EXPECT_EQ(bar->TextTOT->text(), "0,00");

    bar->Option1[100]->click();
    EXPECT_EQ(bar->TxtDisplay->text(), " CONTO SOSPESO");
    // Without this the press below could be swallowed, as the first press of a new till is.
    bar->primavolta = true;
    premi(0, 1);
    EXPECT_EQ(righe(100), "0:1010:1:2.5");
    // Selecting the suspended account must release the counter and the six tables checked here,
    // although its index is far from theirs.
    for (int p : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_FALSE(bar->Option1[p]->isChecked());

    bar->Option1[0]->click();
    EXPECT_EQ(bar->Option1[0]->text(), "BANCO");
    EXPECT_EQ(bar->TxtDisplay->text(), " CONTO CORRENTE");

    // The payment type starts at 0, so 2 is pressed first; starting with 0 would pass even if the
    // click did nothing.
    for (int i : {2, 1, 0}) {
        bar->OptTipoPagamento[i]->click();
        EXPECT_EQ(gTipoPagamentoScontrino, i);
    }

    // A line whose issue is gone stops the load where it is, with an error line.
    riga(3, 999999, 2, "1", "1.00");
    bar->Option1[3]->click();
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 2);
    // The two good lines stay on the bill after the failed load, here and through Caricaliste,
    // which logs the error under its own name.
    bar->Caricaliste();
    EXPECT_TRUE(ErrorLogLast().contains("Caricaliste"));
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 2);
    // The till is closed while table 3 is selected, so finding the counter again proves that
    // opening resets the place.
    bar->cmdChiudi->click();
    EXPECT_FALSE(bar->isVisible());
    apri();
    EXPECT_EQ(bar->tavolopos, 0);
    EXPECT_TRUE(bar->Option1[0]->isChecked());
    EXPECT_EQ(griglia(), QStringList{"1030 1,60"});
}

TEST_F(frmNevariBarTest, TheTouchMenuOpensTheTillByNameAtTheCounter)
{
    riga(4, 1000, 0, "1", "1.00");
    apri();
    bar->Option1[4]->click();
    bar->cmdChiudi->click();
    bool aperta = false;
    // The callback is set before BarOpen, which comes back once the till is closed. It closes the
    // till itself, and aperta shows afterwards that it ran at all.
    inAttesa(bar, [&] {
        aperta = bar->isVisible();
        EXPECT_EQ(bar->tavolopos, 0);
        EXPECT_EQ(bar->TxtDisplay->text(), " CASSA CORRENTE");
        // The stored line belongs to table 4, so an empty bill confirms that the rows were read
        // for the counter and not kept from the earlier visit.
        EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 0);
        bar->cmdChiudi->click();
    });
    Openers::BarOpen(nullptr);
    EXPECT_TRUE(aperta);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(frmNevariBarTest, AButtonSellsItsIssueWithBandedLinesAfterTheFirstPress)
{
    // A guide made up of zeros names no bundle, so the coffee must still sell as a single line.
    esegui("UPDATE Uscite SET FascicoloGuidaPaccotti = '00000000000000' WHERE IDUscita = 1000");
    // Cornetto: two issues of the same latest date (the higher key sells), one of tomorrow.
    Uscita(*admin, 1011, 101, "2", giorno(1));
    Uscita(*admin, 1012, 101, "3", giorno(13));
    esegui("UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 2.5 WHERE IDProd = 101");
    // A product whose only issue is dated tomorrow.
    esegui("UPDATE BarListeRighe SET IDProdotto = 104 WHERE IDPosizione = 3");
    // Product 104 takes over list position 3, which had no product, to give a button whose one
    // issue can't be sold yet.
    Titolo(*admin, 104, "Domani", 8);
    Uscita(*admin, 1040, 104, "1", giorno(13));
    apri();
    // The cases run in order on the same bill: righeAttese holds all lines stored so far, not just
    // those of the case. The step in prima runs right before the press.
    struct Caso {
        const char* nome;
        std::function<void()> prima;
        int riga;
        QString righeAttese;
    };
    // With primavolta false a press sells nothing but readies the next one, which is why the cases
    // after the first and third can sell without setting the flag. The banded case adds the main
    // issue 1020 first, then 1021 and 1022 under consecutive numbers.
    const QList<Caso> casi = {
        {"prima pressione: niente", [this] { bar->primavolta = false; }, 0, ""},
        {"seconda: il caffe', guida di zeri, una riga", [] {}, 0, "0:1000:1:1"},
        {"OptSM0 ha perso il fuoco: niente",
         [this] { Finestre::CampoSet(Finestre::Prepara("frmNevariBar"), "primavolta", false); }, 1, "0:1000:1:1"},
        {"stessa data: la chiave piu' alta", [] {}, 1, "0:1000:1:1 1:1011:1:2.5"},
        {"solo domani: niente, in silenzio", [] {}, 3, "0:1000:1:1 1:1011:1:2.5"},
        {"due abbinate: tre righe consecutive", [] {}, 2, "0:1000:1:1 1:1011:1:2.5 2:1020:1:4 3:1021:1:0.5 4:1022:1:0.5"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        c.prima();
        premi(0, c.riga);
        EXPECT_EQ(righe(), c.righeAttese);
        // The expected lines are joined by single spaces, so rows are the spaces plus one; an
        // empty string stands for no rows.
        EXPECT_EQ(bar->MSFlexGrid1->rowCount(), c.righeAttese.isEmpty() ? 0 : c.righeAttese.count(' ') + 1);
    }
    EXPECT_TRUE(messaggi().isEmpty());
    // 1 + 2.5 + 4 + 0.5 + 0.5 = 8.50, over five lines of one piece.
    EXPECT_EQ(bar->TextTOT->text(), "8,50");
    EXPECT_EQ(bar->TextPezzi->text(), "5");
    EXPECT_EQ(bar->MSFlexGrid1->item(3, 0)->text(), "Rivista N.5a");
    EXPECT_EQ(testo("SELECT OraOrdinazione::text FROM BarTavoliOrdine WHERE NumeroRiga = 0"), "10:30:00");
}

TEST_F(frmNevariBarTest, TheHoverLabelRepeatsTheButtonAndPressesIt)
{
    apri();
    bar->primavolta = true;
    QTableWidget* g = bar->Grid1[0];
    const QPoint sopra = g->visualRect(g->model()->index(1, 1)).center();
    // The move is sent to the viewport, where a table receives its mouse events, so the test
    // doesn't depend on where the real pointer is.
    QMouseEvent muovi(QEvent::MouseMove, sopra, g->viewport()->mapToGlobal(sopra), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &muovi);
    ASSERT_TRUE(bar->txttesto->isVisible());
    EXPECT_TRUE(bar->txttesto->text().startsWith("Cornetto"));
    // The label carries its block's index after the caption, pushed out of sight by a hundred
    // spaces; here it is block 0.
    EXPECT_TRUE(bar->txttesto->text().endsWith(QString(100, ' ') + "0"));
    // What is in view is the caption, not the block's index past it.
    EXPECT_EQ(bar->txttesto->cursorPosition(), 0);
    QTest::mouseClick(bar->txttesto, Qt::LeftButton);
    EXPECT_EQ(righe(), "0:1010:1:2.5");

    // Below the last button, and over the bill, the label hides.
    QApplication::sendEvent(g->viewport(), &muovi);
    const QPoint sotto(5, g->viewport()->height() - 2);
    // Makes sure the point is under the last row; if the rows filled the grid, the next check
    // would test a button instead of empty space.
    ASSERT_LT(g->rowAt(sotto.y()), 0);
    QMouseEvent vuoto(QEvent::MouseMove, sotto, g->viewport()->mapToGlobal(sotto), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &vuoto);
    EXPECT_FALSE(bar->txttesto->isVisible());
    // Brings the label back first, otherwise it would already be hidden when the pointer reaches
    // the bill.
    QApplication::sendEvent(g->viewport(), &muovi);
    QMouseEvent conto(QEvent::MouseMove, QPoint(5, 5), bar->Frame8->mapToGlobal(QPoint(5, 5)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar->Frame8, &conto);
    EXPECT_FALSE(bar->txttesto->isVisible());
}

TEST_F(frmNevariBarTest, ThePickerShowsTheWholeListAndSellsTheHighestIssueUpToToday)
{
    esegui("INSERT INTO BarListe (IDLista, Descreizione) VALUES (3, 'Dolci')");
    esegui("INSERT INTO BarBlocchi (IdBlocco, IdLista) VALUES (3, 3)");
    // Thirty rows, with product 101 in the last one and the coffee in the others, so a sale of the
    // pastry can come from row 29 alone.
    for (int i = 0; i < 30; ++i)
        esegui("INSERT INTO BarListeRighe (IDLista, IDPosizione, IDProdotto, Descrizione) VALUES (3, ?, ?, ?)",
               {i, i == 29 ? 101 : 100, QStringLiteral("D%1").arg(i)});
    // The later-dated issue has the lower key: the picker sells the higher key.
    Uscita(*admin, 1015, 101, "0", giorno(1));
    esegui("UPDATE Uscite SET DataUscita = ?, PrezzoCopertinaEuroDistributore = 3 WHERE IDUscita = 1015", {giorno(2)});
    // The issue ends up with key 1005 and date 11 June, against 1010 of 1 June. A choice by date
    // would sell 1005 at 3; the expected line is 1010 at 2.5.
    esegui("UPDATE Uscite SET IDUscita = 1005, DataUscita = ? WHERE IDUscita = 1015", {giorno(11)});
    apri();
    auto* altri = Finestre::Prepara<frmDettaglioBar>("frmDettaglioBar");
    inAttesa(bar, [&] {
        EXPECT_EQ(altri->ListaNome->text(), "Dolci");
        int piene = 0;
        // The grid may have more rows than the list, so just those with a caption are counted.
        for (int n = 0; n < altri->GridAltri->rowCount(); ++n)
            piene += altri->GridAltri->item(n, 1) && !altri->GridAltri->item(n, 1)->text().isEmpty();
        EXPECT_EQ(piene, 30);
        EXPECT_EQ(altri->GridAltri->item(29, 0)->text(), "30");
        // No row is picked before selling, yet the pastry of row 29 is what sells.
        altri->CmdVendi->click();
    });
    bar->CmdAltri[3]->click();
    EXPECT_EQ(righe(), "0:1010:1:2.5");
    EXPECT_EQ(bar->MSFlexGrid1->currentRow(), 0);
    // After the sale the new row is current and the quantity field has the focus.
    EXPECT_EQ(bar->focusWidget(), bar->TextPz);

    // A block without a list: no product chosen, the picker stays until "Annulla".
    inAttesa(bar, [&] {
        altri->GridAltri->setCurrentCell(0, 1);
        altri->CmdVendi->click();
        EXPECT_TRUE(altri->isVisible());
        altri->Command11->click();
    });
    bar->CmdAltri[7]->click();
    EXPECT_EQ(messaggi(), QStringList{" Non è stato selezionato nessun prodotto"});
    // The picker leaves its outcome in this field: 1 when it was cancelled.
    EXPECT_EQ(bar->Annulla1Vendi0.toInt(), 1);
    EXPECT_EQ(righe(), "0:1010:1:2.5");

    // An issue dated tomorrow only: nothing.
    esegui("UPDATE Uscite SET DataUscita = ? WHERE IDProd = 101", {giorno(13)});
    inAttesa(bar, [&] { altri->CmdVendi->click(); });
    bar->CmdAltri[3]->click();
    EXPECT_EQ(righe(), "0:1010:1:2.5");
    EXPECT_EQ(bar->MSFlexGrid1->rowCount(), 1);
}

TEST_F(frmNevariBarTest, TheTitleSearchMatchesWhatIsTypedLiterally)
{
    // The titles come in near pairs: Caxla would match "ca%" or "ca_" if those signs worked as SQL
    // wildcards, and the apostrophe would break a query built by plain quoting.
    Titolo(*admin, 110, "Cafe' Noir", 8);
    Titolo(*admin, 111, "Cioccolata fondente", 8);
    Titolo(*admin, 112, "Ca%la", 8);
    Titolo(*admin, 113, "Caxla", 8);
    Titolo(*admin, 114, "Ca_da", 8);
    Uscita(*admin, 1100, 110, "1", giorno(1));
    esegui("UPDATE Uscite SET IDIva = 2, PrezzoCopertinaEuroDistributore = 3, BarcodeAddon = '2100020123' WHERE IDUscita = 1100");
    // With the flag at 0 for the whole catalogue, the titles must still be found.
    esegui("UPDATE Prodotti SET Vendibile = 0");
    apri();
    struct Caso {
        const char* digitato;
        QStringList titoli;
    };
    // The asterisk is the one wildcard here: "c*f" also finds "Cioccolata fondente", where the f
    // comes much later. Expected titles are in alphabetical order.
    const QList<Caso> casi = {
        {"caf", {"Cafe' Noir", "Caffe'"}},
        {"c*f", {"Cafe' Noir", "Caffe'", "Cioccolata fondente"}},
        {"cafe'", {"Cafe' Noir"}},
        {"ca%", {"Ca%la"}},
        {"ca_", {"Ca_da"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.digitato);
        // The search is started again for each case, because the keys are typed into the field as
        // it stands and must not follow the previous text.
        bar->cmdCerca->click();
        QTest::keyClicks(bar->txtComboBox, c.digitato);
        QStringList trovati;
        for (int i = 0; i < bar->lstComboBox->count(); ++i)
            trovati << bar->lstComboBox->item(i)->text();
        EXPECT_EQ(trovati, c.titoli);
    }
    // The title picker of the catalogue matches alike.
    auto* titoli = Finestre::Prepara<frmTitoloSearch>(QStringLiteral("frmTitoloSearch"));
    titoli->show();
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string("frmTitoloSearch ") + c.digitato);
        titoli->txtComboBox->clear();
        QTest::keyClicks(titoli->txtComboBox, c.digitato);
        QStringList trovati;
        for (int i = 0; i < titoli->lstComboBox->count(); ++i)
            trovati << titoli->lstComboBox->item(i)->text();
        EXPECT_EQ(trovati, c.titoli);
    }
    titoli->hide();

    bar->cmdCerca->click();
    QTest::keyClicks(bar->txtComboBox, "caf");
    // Escape must empty the search and its list without closing the till, hence the check that the
    // window is still visible.
    QTest::keyClick(bar->txtComboBox, Qt::Key_Escape);
    EXPECT_TRUE(bar->txtComboBox->text().isEmpty());
    EXPECT_EQ(bar->lstComboBox->count(), 0);
    EXPECT_TRUE(bar->isVisible());

    bar->cmdCerca->click();
    // Four letters leave one match, since "Caffe'" has a second f in fourth place. Enter takes
    // that title and fills in price and quantity.
    QTest::keyClicks(bar->txtComboBox, "cafe");
    QTest::keyClick(bar->txtComboBox, Qt::Key_Return);
    EXPECT_EQ(bar->txtComboBox->text(), "Cafe' Noir");
    EXPECT_EQ(bar->TextPrezzo->text(), "3,00");
    EXPECT_EQ(bar->TextPz->text(), "1");
    EXPECT_EQ(messaggi(), QStringList{"Selezionato il PrezzoStandard"});
    // Choosing a title prepares the sale but stores nothing yet.
    EXPECT_EQ(righe(), "");
}

TEST_F(frmNevariBarTest, EachScannedCodeBecomesOneRowAndOneStoredLine)
{
    Titolo(*admin, 120, "Settimanale", 2);
    // The highest add-on, 00003, belongs to 1201, which has neither the latest date nor the
    // highest key, so the test tells the three criteria apart.
    Uscita(*admin, 1200, 120, "1", giorno(1));
    Uscita(*admin, 1201, 120, "2", giorno(5));
    Uscita(*admin, 1202, 120, "3", giorno(8));
    Titolo(*admin, 130, "Mensile", 2);
    Uscita(*admin, 1300, 130, "1", giorno(1));
    Uscita(*admin, 1301, 130, "2", giorno(2));
    Titolo(*admin, 140, "Futuro", 2);
    Uscita(*admin, 1400, 140, "1", giorno(20));
    // Order matters: the full code of product 120 ends with its add-on, so it is put together
    // again after the three Addon values are set.
    const char* dati[] = {
        "UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 2, CopieFornite = 1, IDIva = 1 WHERE IDProd IN (120, 130, 140)",
        "UPDATE Uscite SET BarcodeAddon = '9771111111111' || Addon WHERE IDProd = 120",
        "UPDATE Uscite SET Addon = '00001' WHERE IDUscita = 1200",
        "UPDATE Uscite SET Addon = '00003' WHERE IDUscita = 1201",
        "UPDATE Uscite SET Addon = '00002' WHERE IDUscita = 1202",
        "UPDATE Uscite SET BarcodeAddon = '9771111111111' || Addon WHERE IDProd = 120",
        "UPDATE Uscite SET BarcodeAddon = '977222222222200007' WHERE IDProd = 130",
        "UPDATE Uscite SET BarcodeAddon = '9773333333333' WHERE IDUscita = 1400",
        "INSERT INTO Barcodes (IDBarcode, BarCode, IDProd) VALUES (1, '8001', 101), (2, '8002', 140)",
        "INSERT INTO Barcodes (IDBarcode, BarCode, IDProd, Fissi, Descrizione) VALUES (3, '9000000000008', NULL, 1, 'F8 Resto')",
    };
    for (const char* sql : dati)
        esegui(sql);
    // Cornetto: its latest issue, whatever its date.
    Uscita(*admin, 1019, 101, "9", giorno(30));
    esegui("UPDATE Uscite SET IDIva = 2, PrezzoCopertinaEuroDistributore = 2.5 WHERE IDUscita = 1019");
    apri();
    struct Caso {
        const char* nome;
        QString codice;
        int uscita;  // 0: "Barcode inesistente"
    };
    // Thirteen digits match the start of an 18-character code: 9771234567890 finds
    // 977123456789000005. Code 8001 sells an issue dated 30 June, while 8002 leads to a magazine
    // whose one issue is in the future and is refused.
    const QList<Caso> casi = {
        {"13 cifre, una uscita", "9771234567890", 1020},
        {"13 cifre, piu' add-on forniti: il piu' alto", "9771111111111", 1201},
        {"18 caratteri esatti", "977000000000100012", 1030},
        {"stesso codice su due uscite fornite: scelta chiusa", "977222222222200007", 0},
        {"prefisso del banco piu' altro", "2100020004711", 1000},
        {"codice alternativo di un altro prodotto", "8001", 1019},
        {"codice alternativo di una pubblicazione solo futura", "8002", 0},
        {"codice fisso", "9000000000008", 0},
        {"sconosciuto", "123", 0},
    };
    QStringList attese;
    // The next line number expected; it runs on across the cases because all scans go to the same
    // order.
    int numero = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        bool scelta = false;
        // This code is shared by two supplied issues, so the scan opens a picker. Closing it
        // without a choice must end like an unknown code, and scelta proves that it really opened.
        if (c.codice == "977222222222200007")
            inAttesa(bar, [&] {
                if (auto* b = WindowRegistry::existing("frmBarcodes"))
                    if (auto* chiudi = b->findChild<QPushButton*>("cmdChiudi")) {
                        scelta = true;
                        chiudi->click();
                    }
            });
        scansiona(c.codice);
        if (c.codice == "977222222222200007") {
            EXPECT_TRUE(scelta);
        }
        if (c.uscita) {
            const QString prezzo = testo("SELECT trim_scale(PrezzoCopertinaEuroDistributore) FROM Uscite WHERE IDUscita = ?", {c.uscita});
            attese << QStringLiteral("%1:%2:1:%3").arg(numero++).arg(c.uscita).arg(prezzo);
            // The banded issues of the magazine follow it.
            if (c.uscita == 1020) {
                attese << QStringLiteral("%1:1021:1:0.5").arg(numero);
                attese << QStringLiteral("%1:1022:1:0.5").arg(numero + 1);
                numero += 2;
            }
            // Other messages are tolerated for a code that is found; for one that isn't, the list
            // must hold exactly the one message.
            EXPECT_TRUE(messaggi().filter("inesistente").isEmpty());
        } else {
            EXPECT_EQ(messaggi(), QStringList{"Barcode inesistente"});
        }
        EXPECT_EQ(righe(), attese.join(' '));
        EXPECT_EQ(bar->MSFlexGrid1->rowCount(), attese.size());
        EXPECT_EQ(bar->TextPezzi->text(), QString::number(attese.size()));
        // The field must be empty after failures too, or the next code would be added to the old
        // one.
        EXPECT_TRUE(bar->txtBarcode->text().isEmpty());
    }

    // A line feed ends a code like Enter; with a serial scanner the line is added once.
    gBarcodeScannerPort = 3;
    bar->txtBarcode->setFocus();
    bar->txtBarcode->setText("977000000000100012");
    // Control+J carries a line feed as its text, the way a scanner can end a code.
    QKeyEvent lf(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QStringLiteral("\n"));
    QApplication::sendEvent(bar->txtBarcode, &lf);
    // Gives deferred work time to run, so a second addition of the same scan would be there to be
    // counted.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(righe().split(' ').size(), attese.size() + 1);
    EXPECT_TRUE(righe().endsWith(QStringLiteral("%1:1030:1:1.6").arg(numero)));
    gBarcodeScannerPort = 0;

    // Enter on an empty field recomputes the total.
    bar->txtBarcode->clear();
    QTest::keyClick(bar->txtBarcode, Qt::Key_Return);
    // The sum needs no filter on the place because all lines here are the counter's. By now it is
    // 13.70, which the query turns into "13,70".
    EXPECT_EQ(bar->TextTOT->text(), testo("SELECT replace(to_char(SUM(PrezzoRiga), 'FM999990.00'), '.', ',') FROM BarTavoliOrdine"));
}

// On a 1024 x 768 screen the first page of blocks is in view at every opening, and the bill's
// amounts are whole beside long titles.
TEST_F(frmNevariBarTest, AtEveryOpeningTheFirstPageShowsAndTheBillsAmountsFit)
{
    DatiProva::Titolo(*admin, 110, "Un titolo molto lungo per la colonna del conto", 8);
    DatiProva::Uscita(*admin, 1100, 110, "1", giorno(1));
    // 12 x 123.45 makes 1481.40, an amount wide enough to be cut off if the long title took the
    // room.
    riga(0, 1100, 0, "12", "123.45");
    riga(0, 1010, 1, "1", "2.5");
    // The second round opens the till after it was closed on the second page, which is the case
    // that could keep the wrong blocks in view.
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        bar->resize(1024, 768);
        apri();
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(bar->Frame1[k]->isVisible(), k < 6) << k;
        EXPECT_FALSE(bar->CambiaBlocchi->isChecked());
        QTableWidget* g = bar->MSFlexGrid1;
        ASSERT_EQ(g->item(0, 2)->text(), "1481,40");
        // Lets pending layout work finish before the column positions are measured.
        QCoreApplication::processEvents();
        const int destra = g->columnViewportPosition(2) + g->columnWidth(2);
        // The amount column must end inside the visible area, and the columns must be at least as
        // wide as their text in the first row.
        EXPECT_LE(destra, g->viewport()->width());
        EXPECT_GE(g->columnWidth(2), g->fontMetrics().horizontalAdvance(g->item(0, 2)->text()));
        EXPECT_GE(g->columnWidth(1), g->fontMetrics().horizontalAdvance(g->item(0, 1)->text()));
        // The second page, then closed with it in view: the next opening shows the first again.
        bar->CambiaBlocchi->click();
        EXPECT_TRUE(bar->Frame1[6]->isVisible());
        bar->close();
    }
}

// Whatever window the bar opened and closed meanwhile, the barman's next touch on a button adds
// that button's line; and when the window closes the bill shows what is stored, a line another
// workstation added meanwhile included.
TEST_F(frmNevariBarTest, ATouchOnAButtonAfterEveryWindowTheBarOpensAddsItsLine)
{
    // Needed for the invoice window, which the fixture's set-up does not register.
    SalesWindowsRegister();
    // Two supplied issues with one code: scanning it opens the issue picker.
    Titolo(*admin, 130, "Mensile", 2);
    Uscita(*admin, 1300, 130, "1", giorno(1));
    Uscita(*admin, 1301, 130, "2", giorno(2));
    esegui("UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 2, CopieFornite = 1, IDIva = 1, BarcodeAddon = '977222222222200007' "
           "WHERE IDProd = 130");
    apri();
    // Set once and not again in the loop: the touch after each window must sell without help, even
    // though the till has lost and regained the focus.
    bar->primavolta = true;
    QTableWidget* g = bar->Grid1[0];
    // The button's centre is converted to the till's coordinates, which tocca expects.
    const QPoint caffe = g->viewport()->mapTo(bar, g->visualRect(g->model()->index(0, 1)).center());
    // Each window, opened as the barman opens it and closed with its own button, while another
    // workstation adds a line.
    const auto chiudi = [this](std::function<QPushButton*()> pulsante) {
        inAttesa(bar, [this, pulsante] {
            altraPostazioneAggiunge();
            QPushButton* b = pulsante();
            ASSERT_NE(b, nullptr);
            b->click();
        });
    };
    const auto di = [](const char* finestra) { return WindowRegistry::existing(QString::fromLatin1(finestra)); };
    const struct {
        const char* nome;
        std::function<void()> apriChiudi;
        QStringList messaggi;
    } finestre[] = {
        {"Altri", [&] { chiudi([&] { return qobject_cast<frmDettaglioBar*>(di("frmDettaglioBar"))->Command11; }); bar->CmdAltri[0]->click(); }, {}},
        {"Mappa Tavoli", [&] { chiudi([&] { return qobject_cast<FrmMappaTavoli*>(di("FrmMappaTavoli"))->CmdClose; }); bar->Command9->click(); }, {}},
        {"Crea Lista", [&] { chiudi([&] { return qobject_cast<frmListeBlocchi*>(di("frmListeBlocchi"))->Command5; }); bar->mnuCreaLista->trigger(); }, {}},
        {"Configurazione", [&] { chiudi([&] { return qobject_cast<FrmCreaListe*>(di("FrmCreaListe"))->cmdEnd; }); bar->mnuNevariBar->trigger(); }, {}},
        {"Resto", [&] { chiudi([&] { return qobject_cast<frmBarResto*>(di("frmBarResto"))->cmdChiudi; }); bar->CmdBarResto->click(); }, {}},
        {"scelta dell'uscita letta",
         [&] {
             chiudi([&] { return di("frmBarcodes")->findChild<QPushButton*>("cmdChiudi"); });
             scansiona("977222222222200007");
         },
         {"Barcode inesistente"}},
        {"Fattura", [&] { chiudi([&] { return qobject_cast<frmDocumentoVendita*>(di("frmDocumentoVendita"))->cmdCancel; }); bar->CmdBarFattura->click(); }, {}},
    };
    // The first touch stores one coffee and leaves the hover label showing over the button, which
    // is the state the loop starts from.
    tocca(caffe);
    ASSERT_EQ(chiaviSalvate(), QStringList{"1000"});
    for (const auto& f : finestre) {
        SCOPED_TRACE(f.nome);
        ASSERT_TRUE(bar->txttesto->isVisible());
        f.apriChiudi();
        EXPECT_EQ(messaggi(), f.messaggi);
        const QStringList prima = chiaviSalvate();
        // The stored lines now include the one added while the window was open. After the first
        // window they are 1000 1030, and the bill must already show both before the next touch.
        EXPECT_EQ(chiaviMostrate(), prima);
        tocca(caffe);
        // Exactly one coffee is added at the end: a swallowed touch would leave the list unchanged
        // and a double one would add two.
        EXPECT_EQ(chiaviSalvate(), prima + QStringList{"1000"});
        EXPECT_EQ(chiaviMostrate(), chiaviSalvate());
        EXPECT_TRUE(messaggi().isEmpty());
    }
}

// A line added below the bill's fold scrolls into view; the bill read again shows its last line.
TEST_F(frmNevariBarTest, TheBillShowsItsNewestLine)
{
    for (int n = 0; n < 40; ++n)
        riga(0, 1010, n, "1", "2.5");
    apri();
    QTableWidget* g = bar->MSFlexGrid1;
    const auto inVista = [g](int riga) { return g->viewport()->rect().contains(g->visualItemRect(g->item(riga, 0))); };
    // Checks that forty rows don't fit in view together; otherwise the visibility checks would
    // prove nothing.
    ASSERT_FALSE(inVista(0) && inVista(39));
    EXPECT_TRUE(inVista(39));
    // Moves away from the end, so that the new row can be in view just because the addition
    // scrolled to it.
    g->scrollToTop();
    bar->primavolta = true;
    premi(0, 0);
    ASSERT_EQ(g->rowCount(), 41);
    // The scroll comes at the window's next turn, posted by the addition.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(inVista(40));
}

}  // namespace
