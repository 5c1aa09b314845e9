/*
 * Exercises the note check window, the note picker and the count question together, from stored
 * notes to the claims, stock and ledger rows they write. Most tests store a note, open it with
 * apri(), act on it by clicks, keys or scansiona(), and compare the grid with the tables. Modal
 * windows are answered by callbacks passed to quandoVisibile() before the action that opens them,
 * and message boxes by scripted answers. Claims read back as a letter and a quantity: M for copies
 * missing, E for copies in excess.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include "goods/GrigliaRighe.h"
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/products/ProductsWindows.h"
#include "catalogue/products/frmBarcode.h"
#include "catalogue/frmTitoloSearch.h"
#include "core/FormHelpers.h"
#include "core/lookups/ListaReport.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "goods/ControlloBollaWindows.h"
#include "goods/ResaWindows.h"
#include "goods/frmBolle.h"
#include "goods/frmControlloBolla.h"
#include "goods/frmMancanzaEccedenzaCopie.h"
#include "goods/tests/FinestreProva.h"
#include "tests/support/ModalDriver.h"
#include "platform/MsgBox.h"

namespace {

class frmControlloBollaTest : public FinestreBollaTest {
protected:
    frmMancanzaEccedenzaCopie* copie() { return WindowRegistry::get<frmMancanzaEccedenzaCopie>("frmMancanzaEccedenzaCopie"); }
    frmBolle* bolle() { return WindowRegistry::get<frmBolle>("frmBolle"); }

    bool conImmagine(frmControlloBolla* w, int riga, const char* caption)
    {
        // The column is looked up by its caption; a caption that does not exist gives false and
        // not an invalid index.
        const int c = w->righe->colonna(QString::fromUtf8(caption));
        return c >= 0 && !w->righe->index(riga - 1, c).data(Qt::DecorationRole).isNull();
    }
    QColor sfondo(frmControlloBolla* w, int riga)
    {
        return w->righe->index(riga - 1, 2).data(Qt::BackgroundRole).value<QBrush>().color();
    }
    // Counts the row of the barcode: the count is typed and confirmed in the question that opens.
    // False when no question opened.
    bool scansiona(frmControlloBolla* w, const QString& codice, const QString& contate, bool conferma = true)
    {
        // The flags are shared and copied into the callback, so they stay valid if the question
        // never opens and the callback outlasts this call.
        auto chiesto = std::make_shared<bool>(false);
        auto attesa = std::make_shared<bool>(true);
        frmMancanzaEccedenzaCopie* d = copie();
        quandoVisibile(d, [=] {
            *chiesto = true;
            d->Qta_txt->setText(contate);
            QTest::mouseClick(conferma ? d->cmdOk : d->cmdAnnulla, Qt::LeftButton);
        }, attesa);
        w->txtBarcode->setText(codice);
        QTest::keyClick(w->txtBarcode, Qt::Key_Return);
        // Lets a question that opens slightly late be seen before the answer is returned.
        QTest::qWait(20);
        *attesa = false;
        return *chiesto;
    }
    // A note of distributor 20 with a daily row, a deposit row and a reason-6 adjustment.
    void bollaTipica()
    {
        bolla(10, 20, 77, QDate(2024, 6, 11));
        // Three rows made to differ: 500 has a claim for 2 missing copies, 501 is the deposit row,
        // and 502 has reason 6, which is handled without a count.
        uscita(500, "Corriere", 6, 10, 1, "977001", "0.50");
        uscita(501, "Gazzetta", 4, 5, 0, "977002");
        uscita(502, "Settimanale", 3, 3, 0, "977003", "0", 9);
        riga(1, 10, 1, 500, 10);
        riga(2, 10, 2, 501, 5, "FO", 66, "S");
        riga(3, 10, 3, 502, 3, "FB", 6);
        richiesta(50, 10, 1, 500, "M", 2);
    }
};

TEST_F(frmControlloBollaTest, ThePickerListsFifteenThenAllAndTheOpenNotesOnce)
{
    DatiProva::Soggetto(*admin, 19, "DL", "Alfa Distribuzione");
    // Keys 101 to 120 with the dates from 2 to 21 May, so the highest key is also the newest note.
    for (int i = 1; i <= 20; ++i)
        bolla(100 + i, 20, i, QDate(2024, 5, 1).addDays(i));
    // Only the newest note is closed, which makes it easy to tell whether a listing leaves closed
    // notes out.
    esegui("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 120");
    // A note of another type with its own closed flag; it must not appear among the supply notes,
    // and it is the one listed for TipoBolla 2.
    bolla(300, 20, 7, QDate(2024, 5, 2), 201);
    esegui("UPDATE Documenti SET FlagRegistrataResa = true WHERE IDDocumento = 300");
    frmBolle* b = bolle();
    b->TipoBolla = 1;
    b->BollaNotRegistrata = true;
    QList<int> contati;
    quandoVisibile(b, [&] {
        // The first distributor by name has none; the opener's "not closed" applied to that listing.
        EXPECT_EQ(b->lblTotalRecord->text(), "Totale records: 0");
        // Choosing a distributor lists its notes again, this time with the closed one at the top.
        b->cboDL->setCurrentIndex(b->cboDL->findText("Distribuzione Nord"));
        contati << b->lvwBolle->topLevelItemCount();
        EXPECT_FALSE(b->lvwBolle->topLevelItem(0)->icon(0).isNull());  // 120, closed
        QTest::mouseClick(b->chkTutte, Qt::LeftButton);
        contati << b->lvwBolle->topLevelItemCount();
        EXPECT_EQ(b->lblTotalRecord->text(), "Totale records: 20");
        // The newest comes first, so the second item is 119: number 19, dated 1 May plus 19 days =
        // 20 May.
        b->lvwBolle->setCurrentItem(b->lvwBolle->topLevelItem(1));
        QTest::mouseClick(b->cmdSelect, Qt::LeftButton);
    });
    b->exec();
    EXPECT_EQ(contati, (QList<int>{15, 20}));
    EXPECT_TRUE(b->ret);
    EXPECT_EQ(b->IDBolla, 119);
    EXPECT_EQ(b->IDDL, 20);
    EXPECT_EQ(b->DescrizioneBolla, "Bolla Quotidiani N. 19 del 20/05/2024");

    // Once more with the opener's "not closed", on the distributor that has notes.
    esegui("DELETE FROM Soggetti WHERE IDSoggetto = 19");
    b->BollaNotRegistrata = true;
    quandoVisibile(b, [&] {
        // 19 notes are open and the list still stops at fifteen; it starts from 119 because 120 is
        // closed.
        EXPECT_EQ(b->lvwBolle->topLevelItemCount(), 15);
        EXPECT_TRUE(b->lvwBolle->topLevelItem(0)->icon(0).isNull());
        EXPECT_EQ(ListaReportChiave(b->lvwBolle->topLevelItem(0)), "119");
        QTest::mouseClick(b->cmdCancel, Qt::LeftButton);
    });
    b->exec();
    EXPECT_FALSE(b->ret);
    // Cancelling clears the key chosen in the previous opening, so a caller cannot pick up an old
    // note.
    EXPECT_EQ(b->IDBolla, 0);

    // A declared return shows its own closed flag.
    b->TipoBolla = 2;
    quandoVisibile(b, [&] {
        // BollaNotRegistrata is not set again for this opening, and the closed note is listed: the
        // choice made for the previous opening does not carry over.
        ASSERT_EQ(b->lvwBolle->topLevelItemCount(), 1);
        EXPECT_FALSE(b->lvwBolle->topLevelItem(0)->icon(0).isNull());
        b->lvwBolle->clearSelection();
        // Selecting with nothing chosen gives the message and leaves the picker open, so it has to
        // be cancelled to end exec().
        QTest::mouseClick(b->cmdSelect, Qt::LeftButton);
        EXPECT_TRUE(b->isVisible());
        QTest::mouseClick(b->cmdCancel, Qt::LeftButton);
    });
    b->exec();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario selezionare una bolla"});
}

// The returns confirmation asks for its own right wherever it is opened: from the note check
// too, a user without "Conferma Resa" is told and the window does not show.
TEST_F(frmControlloBollaTest, TheNoteChecksReturnsButtonAsksForTheReturnsRight)
{
    ResaWindowsRegister();
    bollaTipica();
    frmControlloBolla* w = apri(10);
    w->ItemSelect(1);
    // Takes the right away from the current user only; the window is expected to read it when it
    // is asked to show.
    esegui("INSERT INTO UtentiLivelli (IDUtenteLiv, NomePermesso, abilitato) VALUES (?, 'Conferma Resa', 0)", {gIDUtente});
    // Offered as for a row with copies to return.
    w->CmdResi->setEnabled(true);
    QWidget* conferma = WindowRegistry::get("frmConfermaResa");
    auto mostrata = std::make_shared<bool>(false);
    auto attesa = std::make_shared<bool>(true);
    // If the window did show, the callback would record it and close it, so the test fails instead
    // of hanging.
    quandoVisibile(conferma, [=] {
        *mostrata = true;
        conferma->close();
    }, attesa);
    risposte({vbOK});
    QTest::mouseClick(w->CmdResi, Qt::LeftButton);
    QTest::qWait(20);
    *attesa = false;
    EXPECT_FALSE(*mostrata);
    EXPECT_FALSE(conferma->isVisible());
    EXPECT_EQ(messaggi(), QStringList{"QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE"});
    // Shown without waiting, by any other way: the same.
    risposte({vbOK});
    // The same refusal must come from show() itself, not only from the button that leads to it.
    conferma->show();
    EXPECT_FALSE(conferma->isVisible());
    EXPECT_EQ(messaggi(), QStringList{"QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE"});
}

TEST_F(frmControlloBollaTest, LoadingShowsCellsColoursPicturesAndTotals)
{
    bollaTipica();
    frmControlloBolla* w = apri(10);
    ASSERT_EQ(w->Righe(), 3);
    EXPECT_EQ(cella(w, 1, "Testata"), "Corriere");
    EXPECT_EQ(cella(w, 1, "Copie DL"), "10");
    // 10 supplied less the 2 claimed as missing.
    EXPECT_EQ(cella(w, 1, "Copie PV"), "8");
    EXPECT_TRUE(conImmagine(w, 1, "Copie PV"));
    EXPECT_EQ(cella(w, 1, "Venduto"), "1");
    EXPECT_EQ(cella(w, 1, "Prezzo"), "1,20");
    EXPECT_EQ(cella(w, 1, "Prenotaz."), "0");
    EXPECT_EQ(cella(w, 1, "Barcode"), "977001");
    EXPECT_TRUE(conImmagine(w, 1, " "));
    EXPECT_FALSE(conImmagine(w, 1, "Mod"));
    EXPECT_EQ(sfondo(w, 1), QColor(255, 255, 255));
    EXPECT_FALSE(conImmagine(w, 2, "Copie PV"));
    EXPECT_FALSE(conImmagine(w, 2, " "));
    // The deposit row has its own colour, and no difference picture because nothing is claimed on
    // it.
    EXPECT_EQ(sfondo(w, 2), QColor(255, 128, 0));
    // The deposit adjustment: green, ticked, and stored so.
    EXPECT_EQ(sfondo(w, 3), QColor(0, 255, 0));
    EXPECT_TRUE(conImmagine(w, 3, "Mod"));
    // Loading the note is enough to store this tick; nobody has counted the row.
    EXPECT_TRUE(spuntata(3));
    EXPECT_EQ(w->LblTot->text(), "100,50");
    EXPECT_EQ(w->LblTotFieg->text(), "60,00");
    EXPECT_EQ(w->LblTotAltri->text(), "40,50");
    // The deposit row is out and the shortage of 2 counts: 11 copies at 0,80.
    EXPECT_EQ(w->LblTotcalc->text(), "8,8");
    EXPECT_EQ(w->LblTotCopie->text(), "11");
    EXPECT_EQ(w->lblTotRighe->text(), "Totale righe: 3");
    EXPECT_EQ(w->RigaCorrente, 1);
    EXPECT_EQ(w->IDDocumentoRiga, 1);
    // Rows 1 and 2 are not ticked yet, so the note cannot be closed.
    EXPECT_FALSE(w->cmdRec->isEnabled());
    EXPECT_TRUE(w->cmdRec->isVisible());
    EXPECT_FALSE(w->cmdNew->isVisible());
    EXPECT_TRUE(w->CmdClose->isEnabled());
    // Windows of later parts of the program are not there yet: their commands wait for them.
    EXPECT_TRUE(w->cmdTitolo->isEnabled());  // the title editor is there now
    EXPECT_FALSE(w->CmdPrintME->isEnabled());
    EXPECT_TRUE(messaggi().isEmpty());
    // No row menu for a distributor that is sent claims.
    QTest::mouseClick(w->grdRighe->viewport(), Qt::RightButton, {}, w->grdRighe->visualRect(w->righe->index(1, 2)).center());
    EXPECT_FALSE(w->mnuSceltaDx->isVisible());
    w->reject();
}

TEST_F(frmControlloBollaTest, AnEmptyNoteAFailedLoadAndTheNineNineNineNote)
{
    bolla(11, 20, 2, QDate(2024, 6, 11));
    frmControlloBolla* w = apri(11);
    EXPECT_EQ(messaggi(), QStringList{"Dalla Ricerca la Bolla risulta essere vuota"});
    EXPECT_EQ(w->lblTotRighe->text(), "Totale righe: 0");
    EXPECT_EQ(w->RigaCorrente, 0);
    EXPECT_EQ(w->LblTotcalc->text(), "0");
    EXPECT_EQ(w->LblTotCopie->text(), "0");
    // A note without rows has nothing left to tick, so closing is offered at once.
    EXPECT_TRUE(w->cmdRec->isEnabled());
    w->reject();

    MsgBoxScript::clearShown();
    // With the view renamed, the query of the load fails; the name must be put back before the
    // next note is opened.
    DatiProva::Rinomina(*admin, "vDettaglioRigaDocumento");
    w = controllo();
    w->IDBolla = 11;
    // apri() is not used because this load ends in a message: the test waits for that message.
    w->show();
    EXPECT_TRUE(aspetta([&] { return !messaggi().isEmpty(); }));
    EXPECT_TRUE(messaggi().first().startsWith("Impossibile caricare la bolla"));
    EXPECT_TRUE(w->CmdClose->isEnabled());
    EXPECT_TRUE(w->cmdBolle->isEnabled());
    // The wait cursor must be gone even though the load stopped halfway, and the buttons above
    // must work again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    DatiProva::Ripristina(*admin, "vDettaglioRigaDocumento");
    w->reject();

    bolla(12, 21, 3, QDate(2024, 6, 11));
    uscita(500, "Corriere", 6, 10);
    riga(1, 12, 1, 500, 10);
    w = apri(12);
    // Distributor 21 is handled differently from 20: rows can be added, and a right click on a row
    // opens its menu.
    EXPECT_TRUE(w->cmdNew->isVisible());
    QTest::mouseClick(w->grdRighe->viewport(), Qt::RightButton, {}, w->grdRighe->visualRect(w->righe->index(0, 2)).center());
    EXPECT_TRUE(w->mnuSceltaDx->isVisible());
    w->mnuSceltaDx->close();
    w->reject();
}

TEST_F(frmControlloBollaTest, CountingByBarcodeWritesTheClaimAndCancelChangesNothing)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 10, 10, 0, "977001");
    riga(1, 10, 1, 500, 10);
    frmControlloBolla* w = apri(10);

    // True because the question opened; it was cancelled, so grid, claim and tick must be as
    // before.
    EXPECT_TRUE(scansiona(w, "977001", "8", false));
    EXPECT_EQ(cella(w, 1, "Copie PV"), "10");
    EXPECT_EQ(richieste(1), "");
    EXPECT_FALSE(spuntata(1));

    EXPECT_TRUE(scansiona(w, "977001", "8"));
    EXPECT_EQ(cella(w, 1, "Copie PV"), "8");
    EXPECT_TRUE(conImmagine(w, 1, "Copie PV"));
    EXPECT_TRUE(conImmagine(w, 1, "Mod"));
    // 8 counted of 10 supplied: 2 missing, and the stock follows the count from 10 to 8.
    EXPECT_EQ(richieste(1), "M2");
    EXPECT_EQ(giacenza(500), "8");
    // Every row ticked: the note may be closed.
    EXPECT_TRUE(w->cmdRec->isEnabled());
    EXPECT_FALSE(w->ViewOption[1]->isEnabled());

    // Counting the full quantity again takes back the effect of the shortage, and the stock
    // returns to 10. A new count replaces the previous one and does not add to it.
    EXPECT_TRUE(scansiona(w, "977001", "10"));
    EXPECT_EQ(cella(w, 1, "Copie PV"), "10");
    EXPECT_FALSE(conImmagine(w, 1, "Copie PV"));
    EXPECT_EQ(giacenza(500), "10");

    EXPECT_FALSE(scansiona(w, "977999", "1"));
    EXPECT_EQ(messaggi(), QStringList{"Barcode non trovato"});
    w->reject();
}

// The computed total is the value of the copies counted, after every count, and closing enters
// that value in the ledger. 10 copies at 1,50 and 12 at 2,05: 15 + 24,60 = 39,60 on the note;
// 8 counted of the 10 gives 12 + 24,60 = 36,60; then 13 of the 12 gives 12 + 26,65 = 38,65.
TEST_F(frmControlloBollaTest, TheComputedTotalFollowsTheCountsIntoTheLedger)
{
    bolla(11, 20, 78, QDate(2024, 6, 12));
    uscita(510, "Corriere", 10, 10, 0, "977011");
    uscita(511, "Gazzetta", 12, 12, 0, "977012");
    riga(11, 11, 1, 510, 10, "FO", 66, QVariant(), false, "1.50");
    riga(12, 11, 2, 511, 12, "FO", 66, QVariant(), false, "2.05");
    frmControlloBolla* w = apri(11);
    EXPECT_EQ(w->LblTotcalc->text(), "39,6");
    EXPECT_EQ(w->LblTotCopie->text(), "22");

    ASSERT_TRUE(scansiona(w, "977011", "8"));
    // The claim is against the supplied quantity: 10 - 8 = 2 missing.
    EXPECT_EQ(richieste(11), "M2");
    EXPECT_EQ(w->LblTotcalc->text(), "36,6");
    EXPECT_EQ(w->LblTotCopie->text(), "20");
    ASSERT_TRUE(scansiona(w, "977012", "13"));
    // 13 counted of 12 supplied is one in excess. The copies become 8 + 13 = 21.
    EXPECT_EQ(richieste(12), "E1");
    EXPECT_EQ(w->LblTotcalc->text(), "38,65");
    EXPECT_EQ(w->LblTotCopie->text(), "21");

    // Loaded again, the note shows the same.
    w->reject();
    // The second load computes the total from the stored rows and claims, so it shows whether the
    // counts were really saved.
    w = apri(11);
    EXPECT_EQ(w->LblTotcalc->text(), "38,65");
    ASSERT_TRUE(w->cmdRec->isEnabled());
    risposte({vbYes});
    QTest::mouseClick(w->cmdRec, Qt::LeftButton);
    // The computed 38.65 comes first, then the 100.5 declared on the note: closing does not
    // replace one with the other.
    EXPECT_EQ(estratto(), QStringList{"BC 11 38.65 100.5 20"});
    w->reject();
}

TEST_F(frmControlloBollaTest, TheQuestionAsksAboveAThousandAndRefusesWhatIsNoCount)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 10, 10, 0, "977001");
    riga(1, 10, 1, 500, 10);
    frmControlloBolla* w = apri(10);
    // One answer for each box in order: OK to the non-numeric message, No and then Yes to the
    // question about the large value.
    risposte({vbOK, vbNo, vbYes});
    QStringList viste;
    quandoVisibile(copie(), [&] {
        frmMancanzaEccedenzaCopie* d = copie();
        viste << d->lblDescrizione->text() << d->lblNumero->text() << d->lblPrezzo->text() << d->Qta_txt->text();
        // Text that is not a number is refused and the box goes back to 0, as the last value in
        // viste shows.
        d->Qta_txt->setText("abc");
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        viste << d->Qta_txt->text();
        // The limit is passed by one copy. After No the typed value stays, so the second click on
        // OK asks again about the same 1001.
        d->Qta_txt->setText("1001");
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);  // No: it stays open
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);  // Yes
    });
    w->txtBarcode->setText("977001");
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    EXPECT_EQ(viste, (QStringList{"Corriere", " N. 0", "1,20 €", "10", "0"}));
    EXPECT_EQ(messaggi(), (QStringList{"Inserire un valore Numerico!", "Il Valore inserito è molto grande Proseguire?",
                                       "Il Valore inserito è molto grande Proseguire?"}));
    // 1001 counted less 10 supplied gives 991 in excess.
    EXPECT_EQ(richieste(1), "E991");
    EXPECT_EQ(copie()->Qta, 1001);
    w->reject();
}

TEST_F(frmControlloBollaTest, ARowCountsByItsOwnReasonAndAClosedNoteTakesNoCount)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 10, 10, 0, "977001");
    // The first row of the issue is a deposit adjustment; the second is the supply itself.
    riga(1, 10, 1, 500, 2, "FB", 6);
    riga(2, 10, 2, 500, 10);
    frmControlloBolla* w = apri(10);
    // selectRow() counts from 0, so this is the second row, whose key is 2.
    w->grdRighe->selectRow(1);
    ASSERT_EQ(w->IDDocumentoRiga, 2);
    bool chiesto = false;
    quandoVisibile(copie(), [&] {
        chiesto = true;
        copie()->Qta_txt->setText("9");
        QTest::mouseClick(copie()->cmdOk, Qt::LeftButton);
    });
    QTest::keyClick(w->grdRighe, Qt::Key_Return);
    EXPECT_TRUE(chiesto);
    // 10 supplied less 9 counted, written on the selected row and not on the first row of the same
    // issue.
    EXPECT_EQ(richieste(2), "M1");

    // The reason-6 row itself opens nothing.
    w->grdRighe->selectRow(0);
    chiesto = false;
    QTest::keyClick(w->grdRighe, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_FALSE(chiesto);
    w->reject();

    esegui("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 10");
    w = apri(10);
    EXPECT_FALSE(w->cmdRec->isVisible());
    EXPECT_FALSE(w->cmdSpuntaRighe->isVisible());
    // The scan finds a barcode that is on the note, yet no question opens because the note is
    // closed; the claim stays as it was.
    EXPECT_FALSE(scansiona(w, "977001", "3"));
    EXPECT_EQ(richieste(2), "M1");
    w->reject();
}

TEST_F(frmControlloBollaTest, TickingEveryRowAndClosingStoreTheFlagAndTheLedgerRowShown)
{
    bollaTipica();
    frmControlloBolla* w = apri(10);
    // Yes to ticking the rows, then No and Yes to the two attempts at closing.
    risposte({vbYes, vbNo, vbYes});
    QTest::mouseClick(w->cmdSpuntaRighe, Qt::LeftButton);
    // Row 3 is not checked here because loading already ticked it.
    EXPECT_TRUE(spuntata(1) && spuntata(2));
    EXPECT_TRUE(conImmagine(w, 1, "Mod"));
    ASSERT_TRUE(w->cmdRec->isEnabled());
    // Read before closing, to compare the ledger row with the totals the user had in view when
    // confirming.
    const QString calcolato = w->LblTotcalc->text();
    const QString dichiarato = w->LblTot->text();
    QTest::mouseClick(w->cmdRec, Qt::LeftButton);  // No
    EXPECT_FALSE(valore("SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = 10").toBool());
    QTest::mouseClick(w->cmdRec, Qt::LeftButton);  // Yes
    EXPECT_TRUE(valore("SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = 10").toBool());
    EXPECT_EQ(calcolato, "8,8");
    EXPECT_EQ(dichiarato, "100,50");
    // 8.8 computed and 100.5 declared, written once although the button was pressed twice: the No
    // left nothing behind.
    EXPECT_EQ(estratto(), QStringList{"BC 10 8.8 100.5 20"});
    EXPECT_TRUE(w->BollaRegistrata);
    EXPECT_FALSE(w->cmdRec->isVisible());
    EXPECT_EQ(messaggi().at(1).left(45), "Questa operazione conferma la chiusura della ");
    w->reject();
}

TEST_F(frmControlloBollaTest, DeletingANineNineNineRowWithAClaimAsksTwice)
{
    bolla(12, 21, 3, QDate(2024, 6, 11));
    uscita(500, "Corriere", 6, 10);
    riga(1, 12, 1, 500, 10);
    // A second row of the same issue without a claim, so the deletion with two questions and the
    // one with a single question can be compared.
    riga(2, 12, 2, 500, 4);
    richiesta(50, 12, 1, 500, "M", 2);
    frmControlloBolla* w = apri(12);
    // No to the second question cancels the whole deletion: the row stays as well as its claim.
    risposte({vbYes, vbNo});
    w->mnuEliminaRiga->trigger();
    EXPECT_EQ(messaggi(), (QStringList{" Sei sicuro di elimiare questa riga?", "Sono presenti mancanze, eliminarle?"}));
    EXPECT_EQ(w->Righe(), 2);
    EXPECT_EQ(richieste(1), "M2");
    risposte({vbYes, vbYes});
    w->mnuEliminaRiga->trigger();
    EXPECT_EQ(w->Righe(), 1);
    EXPECT_EQ(richieste(1), "");
    EXPECT_EQ(valore("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = 12").toInt(), 1);
    // Deleting the row and its claim leaves the stock of the issue as it was.
    EXPECT_EQ(giacenza(500), "6");
    // A row without claims asks once.
    risposte({vbYes});
    // No row is selected again: after the first deletion the command works on the row that
    // remains.
    w->mnuEliminaRiga->trigger();
    EXPECT_EQ(messaggi(), QStringList{" Sei sicuro di elimiare questa riga?"});
    EXPECT_EQ(w->Righe(), 0);
    w->reject();
}

TEST_F(frmControlloBollaTest, FSixOnATitleWhoseRowIsHiddenCountsNothing)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 10, 10);
    uscita(501, "Gazzetta", 10, 10);
    // This row is stored already ticked, so the view of the rows still to tick hides it and leaves
    // only Gazzetta.
    riga(1, 10, 1, 500, 10, "FO", 66, QVariant(), true);
    riga(2, 10, 2, 501, 10);
    frmControlloBolla* w = apri(10);
    QTest::mouseClick(w->ViewOption[1], Qt::LeftButton);
    // The option loads the grid again, so the test waits for the single row before reading the
    // current one.
    ASSERT_TRUE(aspetta([&] { return w->Righe() == 1; }));
    ASSERT_EQ(w->IDDocumentoRiga, 2);
    auto* cerca = WindowRegistry::get<frmTitoloSearch>("frmTitoloSearch");
    auto chiesto = std::make_shared<bool>(false);
    auto attesa = std::make_shared<bool>(true);
    frmMancanzaEccedenzaCopie* d = copie();
    // The count question must not open. If it does, it is noted and cancelled, so the test ends
    // with a failure and does not block.
    quandoVisibile(d, [=] {
        *chiesto = true;
        QTest::mouseClick(d->cmdAnnulla, Qt::LeftButton);
    }, attesa);
    quandoVisibile(cerca, [&] {
        // The search still offers Corriere although its row is hidden, which is how the user can
        // reach a title with no visible row.
        QTest::keyClicks(cerca->txtComboBox, "Corr");
        QTest::keyClick(cerca->txtComboBox, Qt::Key_Return);
    });
    QTest::keyClick(w->grdRighe, Qt::Key_F6);
    QTest::qWait(20);
    *attesa = false;
    EXPECT_FALSE(*chiesto);
    EXPECT_EQ(messaggi(), QStringList{"Il titolo scelto non ha righe tra quelle visualizzate"});
    EXPECT_EQ(richieste(2), "");
    // The visible row stays current and gets no claim, so the count cannot land on another title
    // by mistake.
    EXPECT_EQ(w->IDDocumentoRiga, 2);
    w->reject();
}

TEST_F(frmControlloBollaTest, TheBarcodeMenuSwitchesTheStoredSetting)
{
    bolla(11, 20, 2, QDate(2024, 6, 11));
    frmControlloBolla* w = apri(11);
    EXPECT_FALSE(w->mnuBarcode->isChecked());
    w->mnuBarcode->trigger();
    EXPECT_TRUE(w->BarcodeControllo);
    // Stored as the text "True" or "False", and at once: the value is read while the window is
    // still open.
    EXPECT_EQ(testo("SELECT Valore FROM Parametri WHERE IDParametro = 1"), "True");
    w->mnuBarcode->trigger();
    EXPECT_FALSE(w->mnuBarcode->isChecked());
    EXPECT_EQ(testo("SELECT Valore FROM Parametri WHERE IDParametro = 1"), "False");
    w->reject();
}

// Under a real display, NEVARI_SCREENSHOT names the picture of a loaded note.
TEST_F(frmControlloBollaTest, Picture)
{
    const QString file = qEnvironmentVariable("NEVARI_SCREENSHOT");
    // Skipped unless the variable is set, so an ordinary run writes no picture.
    if (file.isEmpty())
        GTEST_SKIP();
    bollaTipica();
    frmControlloBolla* w = apri(10);
    QTest::mouseClick(w->cmdLegenda, Qt::LeftButton);
    // Leaves time for the legend and the grid to be painted before the window is grabbed.
    QTest::qWait(300);
    w->grab().save(file);
    w->reject();
}

}  // namespace

namespace {

TEST_F(frmControlloBollaTest, TheIssueBarcodeSavedShowsInTheRowAtOnce)
{
    // The barcode window belongs to another group of windows, which must be registered before the
    // registry can give it.
    ProductsWindowsRegister();
    bollaTipica();
    frmControlloBolla* w = apri(10);
    // Row 2 is issue 501, stored with barcode 977002; the button works on the selected row.
    w->ItemSelect(2);
    auto* b = WindowRegistry::get<frmBarcode>("frmBarcode");
    quandoVisibile(b, [b] {
        b->txtBarcode->setText("8001234567890");
        b->CmdAssegna->click();
    });
    w->CmdBarcode->click();
    // Read without loading the note again: the new code must reach the grid as soon as the dialog
    // closes, in this row only.
    EXPECT_EQ(cella(w, 2, "Barcode"), "8001234567890");
    EXPECT_EQ(cella(w, 1, "Barcode"), "977001");
    // The table is checked too, since a change in the grid alone would be lost at the next load.
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT BarcodeAddon FROM Uscite WHERE IDUscita = 501").toString(), "8001234567890");
}

}  // namespace
