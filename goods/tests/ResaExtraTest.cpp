// Extra returns added to an open returns note, and the removal of rows while the note is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmBarcodes.h"
#include "catalogue/frmUscitaSearch.h"
#include "goods/ResaExtra.h"
#include "goods/ResaGriglia.h"
#include "goods/ResaWindows.h"
#include "goods/frmConfermaResa.h"
#include "goods/frmResa.h"
#include "goods/tests/ReseImportate.h"
#include "platform/Failure.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "tests/support/ModalDriver.h"

namespace {

// A test imports a returns note with importa, gets its key from notaResa, opens it with apri and
// works in the extra return dialog through inExtra. righeNota and uscitaStato then read back from
// the database what happened to the note and to the issue.
class ResaExtraTest : public ReseImportateTest {
protected:
    void SetUp() override
    {
        ReseImportateTest::SetUp();
        ResaWindowsRegister();
        CatalogueWindowsRegister();
    }
    frmConfermaResa* conferma() { return WindowRegistry::get<frmConfermaResa>("frmConfermaResa"); }
    frmResa* extra() { return WindowRegistry::get<frmResa>("frmResa"); }

    frmConfermaResa* apri(int IDBolla)
    {
        frmConfermaResa* w = conferma();
        w->IDBolla = IDBolla;
        // A test may show the window twice, so an issue left from the earlier showing is reset
        // before the note is loaded.
        w->IDUscita = 0;
        w->show();
        EXPECT_TRUE(aspetta([w] { return !w->tmrShow->isActive() && w->grdRighe->isVisible(); }));
        return w;
    }
    // Opens the dialog from the window's button and runs the action in it; closes it after.
    void inExtra(frmConfermaResa* w, std::function<void(frmResa*)> azione)
    {
        frmResa* e = extra();
        // Tells whether the action ran at all. Without it a dialog that did not open would skip
        // the checks inside the action and the test would pass. It is shared because the queued
        // lambda keeps its own hold on it.
        auto aperto = std::make_shared<bool>(false);
        quandoVisibile(e, [e, azione, aperto] {
            *aperto = true;
            azione(e);
            if (e->isVisible())
                QTest::mouseClick(e->CmdClose, Qt::LeftButton);
        });
        // An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling
        // test goes on after inExtra.
        ASSERT_TRUE(w->CmdResaExtra->isEnabled());
        QTest::mouseClick(w->CmdResaExtra, Qt::LeftButton);
        EXPECT_TRUE(*aperto);
    }
    static void scansiona(frmResa* e, const QString& codice)
    {
        e->txtBarcodeExtra->setText(codice);
        QTest::keyClick(e->txtBarcodeExtra, Qt::Key_Return);
    }
    static void salva(frmResa* e, const QString& copie, int causale = 0)
    {
        // causale is a position in the list and not the key of a reason: 0 picks reason 16 and 1
        // picks 17.
        e->txtQta->setText(copie);
        e->CboCausali->setCurrentIndex(causale);
        QTest::mouseClick(e->CmdConfirm, Qt::LeftButton);
    }
    // The note's rows: "number issue qty qtyrec reason ticked VAT operator net cover description".
    QStringList righeNota(int IDBolla)
    {
        // The second sort key gives a fixed order even if two rows had the same number.
        return LoadersProva::Righe(*admin,
                                   "SELECT NumeroRiga, IDUscita, trim_scale(Qta), trim_scale(QtaRec), IDCausaleMovimento, Spunta, trim_scale(IVA), "
                                   "IDOperatore, trim_scale(PrezzoNetto), trim_scale(PrezzoCopertina), Descrizione FROM DocumentiRighe "
                                   "WHERE IDDocumento = ? ORDER BY NumeroRiga, IDDocumentoRiga",
                                   {IDBolla});
    }
    QString uscitaStato(int IDUscita)
    {
        // A null Esaurito reads as a dash, so a flag that was not set can be told from one that is
        // false.
        return LoadersProva::Valore(*admin, "SELECT trim_scale(Giacenza), COALESCE(Esaurito::text, '-') FROM Uscite WHERE IDUscita = ?", {IDUscita});
    }
    // Picks a title and its first issue in the issue picker once it shows.
    void scegliUscita(const QString& inizio)
    {
        auto* cerca = WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch");
        // Has to be called before the key that opens the picker. Everything is captured by value
        // because the lambda runs after this function has returned. The Returns take the search
        // text, then the title, then the issue.
        quandoVisibile(cerca, [cerca, inizio] {
            QTest::keyClicks(cerca->txtComboBox, inizio);
            QTest::keyClick(cerca->txtComboBox, Qt::Key_Return);
            QTest::keyClick(cerca->lstComboBox, Qt::Key_Return);
            QTest::keyClick(cerca->cboUscite, Qt::Key_Return);
        });
    }
    void chiudiBarcodes()
    {
        auto* b = WindowRegistry::get<frmBarcodes>("frmBarcodes");
        // Queued before the scan that finds nothing, so the barcode window is closed if it comes
        // up and does not hold the test.
        quandoVisibile(b, [b] { QTest::mouseClick(b->cmdChiudi, Qt::LeftButton); });
    }
    // Selects the first row of the issue (of that reason, when given) as a click does.
    int selezionaRiga(frmConfermaResa* w, int IDUscita, int causale = 0)
    {
        // Rows count from 1 in riga but from 0 in the model's index, hence the r - 1 below. If the
        // issue is missing the failure is recorded and 0 returned, with the selection left as it
        // was.
        for (int r = 1; r <= w->righe->rowCount(); ++r)
            if (w->righe->riga(r).IDUscita == IDUscita && (causale == 0 || w->righe->riga(r).IDCausaleMovimento == causale)) {
                w->grdRighe->setCurrentIndex(w->righe->index(r - 1, 1));
                return r;
            }
        ADD_FAILURE() << "no row of issue " << IDUscita;
        return 0;
    }
};

TEST_F(ResaExtraTest, TwoSavesInOneShowingAddTickedRowsAfterTheNotesHighestAndLeaveTheStockAlone)
{
    uscita(101, "Corriere", 4, 10, "1.23456", "9771234567003");
    uscita(102, "Quattroruote", 3, 6, "2.5");
    // Set to true so that the check at the end can see the extra return change it.
    esegui("UPDATE Uscite SET Esaurito = true WHERE IDUscita = 101");
    // Only the note's head is imported, so the grid starts empty and the first extra row must get
    // number 1.
    importa({InfoRivGen::RigaBC(nota(4000000001LL))});
    const int bolla = notaResa(4000000001LL);
    ASSERT_NE(bolla, 0);
    frmConfermaResa* w = apri(bolla);
    ASSERT_EQ(w->righe->rowCount(), 0);

    risposte({});
    inExtra(w, [&](frmResa* e) {
        EXPECT_EQ(e->windowTitle(), "Resa Extra");
        EXPECT_EQ(e->IDBolla, bolla);
        EXPECT_EQ(e->IDDL, kDL);
        EXPECT_EQ(e->txtQta->text(), "1");
        // The reasons offered are the extra returns the note's grid and its closing know.
        QList<int> chiavi;
        for (int i = 0; i < e->CboCausali->count(); ++i)
            chiavi << e->CboCausali->itemData(i).toInt();
        EXPECT_EQ(chiavi, (QList<int>{16, 17, 18, 19}));
        EXPECT_EQ(e->CboCausali->currentIndex(), 0);

        // Nothing is chosen yet, so this save is refused with the first message of the list below.
        salva(e, "2");
        scansiona(e, "9771234567003");
        EXPECT_EQ(e->IDUscitaExtra, 101);
        EXPECT_EQ(e->txtTitolo->text(), "Corriere");
        EXPECT_EQ(e->txtUscita->text(), "1");
        EXPECT_EQ(e->txtGiacenza->text(), "4");
        EXPECT_EQ(e->txtFornito->text(), "10");
        // The price 1.23456 is shown rounded to three decimals, and the saved row carries the
        // rounded 1.235.
        EXPECT_EQ(e->txtPrezzoNetto->text(), "1,235");
        // Zero, a negative number and letters are refused alike, each with the same message, and
        // the chosen issue stays for the next try. The fourth save, 3 copies with the second
        // reason, goes through.
        salva(e, "0");
        salva(e, "-2");
        salva(e, "abc");
        salva(e, "3", 1);
        EXPECT_TRUE(e->ret);
        // Cleared for the next issue.
        EXPECT_EQ(e->IDUscitaExtra, 0);
        EXPECT_EQ(e->txtTitolo->text(), "");
        EXPECT_EQ(e->txtGiacenza->text(), "");
        EXPECT_EQ(e->txtQta->text(), "1");
        EXPECT_EQ(e->CboCausali->currentIndex(), 0);

        // The picker, then a barcode of nothing: the picked issue stays and is saved.
        scegliUscita("Quattro");
        // F6 works from the list of reasons, so the picker does not depend on the barcode box
        // having the focus.
        QTest::keyClick(e->CboCausali, Qt::Key_F6);
        EXPECT_EQ(e->IDUscitaExtra, 102);
        EXPECT_EQ(e->txtTitolo->text(), "Quattroruote");
        EXPECT_EQ(e->txtFornito->text(), "6");
        chiudiBarcodes();
        scansiona(e, "8000000000001");
        // A scan that finds nothing must not wipe the issue picked before, or the next save would
        // be refused.
        EXPECT_EQ(e->IDUscitaExtra, 102);
        EXPECT_EQ(e->txtTitolo->text(), "Quattroruote");
        EXPECT_EQ(e->txtBarcodeExtra->text(), "8000000000001");
        salva(e, "2");
        EXPECT_TRUE(e->isVisible());
    });
    // Without a title of their own the messages carry the program's.
    const QString t = ProgramTitle() + ": ";
    // One message for the missing issue, three for the quantities 0, -2 and abc, one for the
    // unknown barcode. The two good saves show none.
    EXPECT_EQ(messaggi(), (QStringList{t + "E' necessario selezionare un' Uscita", t + "E' necessario inserire un valore valido >0",
                                       t + "E' necessario inserire un valore valido >0", t + "E' necessario inserire un valore valido >0",
                                       t + " Barcode inesistente"}));
    // The first line reads: row 1, issue 101, 3 copies returned, 10 supplied, reason 17, ticked.
    // The description joins the title and the issue's number, giving Corriere 1.
    EXPECT_EQ(righeNota(bolla), (QStringList{"1|101|3|10|17|true|0|1|1.235|1.5|Corriere 1", "2|102|2|6|16|true|0|1|2.5|1.5|Quattroruote 2"}));
    EXPECT_EQ(LoadersProva::Valore(*admin, "SELECT count(DISTINCT IDDocumentoRiga) FROM DocumentiRighe WHERE IDDocumento = ?", {bolla}), "2");
    // The stock stays at 4 although 3 copies were returned, while Esaurito went from true to
    // false. For issue 102 the flag was null and remains so.
    EXPECT_EQ(uscitaStato(101), "4|false");
    EXPECT_EQ(uscitaStato(102), "3|-");
    // The grid took the saved rows.
    ASSERT_EQ(w->righe->rowCount(), 2);
    // Row 2 is the second save, made with the first reason in the list.
    EXPECT_EQ(w->righe->cella(2, "IDCausale"), "16");
    w->reject();
}

TEST_F(ResaExtraTest, ClosedWithoutSavingTheGridStaysAndWithoutANoteNothingOpens)
{
    uscita(101, "Corriere", 4, 10);
    importa({InfoRivGen::RigaBC(nota(4000000001LL)), riga("RR", nota(4000000001LL), 1, 101, 4)});
    frmConfermaResa* w = apri(notaResa(4000000001LL));
    ASSERT_EQ(w->righe->rowCount(), 1);
    // Nothing is loaded or saved, so closing the dialog needs no scripted answer.
    inExtra(w, [&](frmResa* e) { EXPECT_FALSE(e->ret); });
    EXPECT_EQ(w->righe->rowCount(), 1);
    w->reject();

    frmConfermaResa* senza = conferma();
    senza->IDBolla = 0;
    risposte({});
    // The handler is called directly, with no window shown and note 0, to reach the refusal that
    // comes before the dialog is opened.
    senza->CmdResaExtra_Click();
    EXPECT_EQ(messaggi(), QStringList{ProgramTitle() + ": E' necessario selezionare una bolla di riferimento"});
    EXPECT_FALSE(extra()->isVisible());
}

TEST_F(ResaExtraTest, WithoutReasonsToOfferNothingIsSaved)
{
    uscita(101, "Corriere", 4, 10, "1", "9771234567003");
    // Takes away the reasons the dialog offers, which the empty list below confirms.
    esegui("DELETE FROM Causali WHERE TipoInfoRiv = 'RR' AND CausaleInfoRiv BETWEEN 7 AND 10");
    importa({InfoRivGen::RigaBC(nota(4000000001LL))});
    const int bolla = notaResa(4000000001LL);
    frmConfermaResa* w = apri(bolla);
    risposte({});
    inExtra(w, [&](frmResa* e) {
        EXPECT_EQ(e->CboCausali->count(), 0);
        scansiona(e, "9771234567003");
        // Confirmed without salva, which would pick a reason by its position. The issue is loaded,
        // so the missing reason is the one thing left to refuse.
        QTest::mouseClick(e->CmdConfirm, Qt::LeftButton);
        EXPECT_FALSE(e->ret);
    });
    EXPECT_EQ(messaggi(), QStringList{ProgramTitle() + ": E' necessario selezionare il tipo di resa"});
    EXPECT_TRUE(righeNota(bolla).isEmpty());
    w->reject();
}

TEST_F(ResaExtraTest, TheRowNumberIsTakenUnderTheNotesLockAndAClosedNoteTakesNoRow)
{
    QList<QByteArray> righe{InfoRivGen::RigaBC(nota(4000000002LL))};
    // Twelve rows take the numbering past one digit: compared as text, 9 would come after 12 and
    // the next number would be wrong.
    for (int i = 1; i <= 12; ++i) {
        uscita(100 + i, QStringLiteral("Titolo %1").arg(i), 2, 2);
        righe << riga("RR", nota(4000000002LL), i, 100 + i, 2);
    }
    uscita(200, "Extra", 5, 0);
    importa(righe);
    const int bolla = notaResa(4000000002LL);
    ASSERT_EQ(LoadersProva::Valore(*admin, "SELECT max(NumeroRiga) FROM DocumentiRighe WHERE IDDocumento = ?", {bolla}), "12");

    Connection cn;
    // A connection of its own, since the save is called directly here, without window or dialog.
    cn.openOrThrow(DataConnectionString());
    Rese::ResaExtraDati d;
    d.IDBolla = bolla;
    d.IDUscita = 200;
    d.IDCausale = 19;
    d.Titolo = "Extra";
    d.Uscita = "0";
    d.Quantita = "4";
    // Prices come as text with a decimal comma; 0,800 is stored as 0.8.
    d.PrezzoNetto = "0,800";
    // Differs on purpose from the issue's own supplied count, which is 0. The stored row shows 0,
    // so the issue's figure goes before this one.
    d.Fornito = "5";
    d.IDOperatore = 1;
    const Rese::ResaExtraSalvata s = Rese::ResaExtraSalva(cn, d);
    EXPECT_TRUE(s.salvata);
    // One more than the highest number on the note, 12.
    EXPECT_EQ(s.NumeroRiga, 13);
    // No supplied copies of its own (0 is a figure): the copies supplied stay 0.
    EXPECT_EQ(righeNota(bolla).last(), "13|200|4|0|19|true|0|1|0.8|1.5|Extra 0");

    // Typed as 3x and confirmed straight away: no number, nothing written.
    d.Quantita = "3x";
    // A quantity that is no number throws, while the closed note below is reported by salvata
    // being false. A caller has to deal with both.
    EXPECT_THROW(Rese::ResaExtraSalva(cn, d), Failure);
    // Closed at another workstation meanwhile: nothing written.
    d.Quantita = "1";
    esegui("UPDATE Documenti SET FlagRegistrataResa = true WHERE IDDocumento = ?", {bolla});
    EXPECT_FALSE(Rese::ResaExtraSalva(cn, d).salvata);
    // Still the 12 imported rows and the one good save.
    EXPECT_EQ(righeNota(bolla).size(), 13);
}

TEST_F(ResaExtraTest, AQuantityTypedWithLettersFailsOnEnterAndCountsItsNumberOnceTheFocusMovesOn)
{
    uscita(101, "Corriere", 4, 10, "1", "9771234567003");
    importa({InfoRivGen::RigaBC(nota(4000000001LL))});
    const int bolla = notaResa(4000000001LL);
    frmConfermaResa* w = apri(bolla);
    risposte({});
    inExtra(w, [&](frmResa* e) {
        scansiona(e, "9771234567003");
        e->txtQta->setText("3x");
        // Return saves while the focus is still in the box, so the text has not been cut down to
        // its leading number and 3x reaches the save as it stands.
        QTest::keyClick(e->txtQta, Qt::Key_Return);
        EXPECT_FALSE(e->ret);
        // After the failure the issue and the typed text are still there, so the quantity can be
        // corrected without a new scan.
        EXPECT_EQ(e->IDUscitaExtra, 101);
        EXPECT_EQ(e->txtQta->text(), "3x");
        // Focus changes reach the box dependably only in an active window, so the test waits for
        // that before it presses Tab.
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        e->txtQta->setFocus();
        QTest::keyClick(e->txtQta, Qt::Key_Tab);
        // Leaving the box keeps the leading number, 3x becoming 3, and the next save succeeds.
        EXPECT_EQ(e->txtQta->text(), "3");
        QTest::mouseClick(e->CmdConfirm, Qt::LeftButton);
        EXPECT_TRUE(e->ret);
    });
    EXPECT_EQ(messaggi(), QStringList{"Resa Extra Salva: Impossibile completare l'operazione"});
    EXPECT_EQ(righeNota(bolla), QStringList{"1|101|3|10|16|true|0|1|1|1.5|Corriere 1"});
    w->reject();
}

TEST_F(ResaExtraTest, TheExtraReturnButtonRemovesOnlyAnExtraRowOfAnOpenNote)
{
    uscita(101, "Corriere", 4, 10);
    uscita(102, "Quattroruote", 3, 6);
    importa({InfoRivGen::RigaBC(nota(4000000001LL)), riga("RR", nota(4000000001LL), 1, 101, 4)});
    const int bolla = notaResa(4000000001LL);
    {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Both extra rows are saved before the window opens, so the grid loads them with the note.
        // Issue 101 then stands there twice, called back with reason 9 and as an extra return with
        // reason 16.
        Rese::ResaExtraDati d{bolla, 102, 18, "Quattroruote", "2", "2", "0,800", "6", 1};
        ASSERT_TRUE(Rese::ResaExtraSalva(cn, d).salvata);
        d.IDUscita = 101;
        d.IDCausale = 16;
        ASSERT_TRUE(Rese::ResaExtraSalva(cn, d).salvata);
    }
    frmConfermaResa* w = apri(bolla);
    ASSERT_EQ(w->righe->rowCount(), 3);
    // Without a reason the first row of the issue is taken. The next check makes sure it is the
    // called-back one, for which the button must be off.
    selezionaRiga(w, 101);
    EXPECT_EQ(w->righe->riga(w->RigaSel).IDCausaleMovimento, 9);
    EXPECT_FALSE(w->cmdResaExtraDelete->isEnabled());
    // Reason 18 is an extra return here, although its copies close into the excess.
    selezionaRiga(w, 102);
    EXPECT_TRUE(w->cmdResaExtraDelete->isEnabled());
    risposte({vbNo});
    QTest::mouseClick(w->cmdResaExtraDelete, Qt::LeftButton);
    // Answering No leaves all three rows; the same click answered with Yes removes one.
    EXPECT_EQ(righeNota(bolla).size(), 3);
    risposte({vbYes});
    QTest::mouseClick(w->cmdResaExtraDelete, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{"Elimina Resa Extra: Sei sicuro di voler procedere con l'operazione ?"});
    EXPECT_EQ(righeNota(bolla).size(), 2);
    EXPECT_EQ(w->righe->rowCount(), 2);

    // Closed at another workstation while shown: the row stays.
    selezionaRiga(w, 101, 16);
    ASSERT_TRUE(w->cmdResaExtraDelete->isEnabled());
    // Changed behind the window, whose button was switched on while the note was open. The refusal
    // therefore has to come from the deletion itself, after the question was answered.
    esegui("UPDATE Documenti SET FlagRegistrataResa = true WHERE IDDocumento = ?", {bolla});
    risposte({vbYes});
    QTest::mouseClick(w->cmdResaExtraDelete, Qt::LeftButton);
    EXPECT_EQ(messaggi(), (QStringList{"Elimina Resa Extra: Sei sicuro di voler procedere con l'operazione ?",
                                       "Elimina Resa Extra: Impossibile completare l'operazione"}));
    EXPECT_EQ(righeNota(bolla).size(), 2);
    // Nor does a called-back row go by this button.
    {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The note is opened again, so that the refusal below can only come from the row's reason
        // 9 and not from the note's state.
        esegui("UPDATE Documenti SET FlagRegistrataResa = false WHERE IDDocumento = ?", {bolla});
        const int chiamata = valore("SELECT IDDocumentoRiga FROM DocumentiRighe WHERE IDDocumento = ? AND IDCausaleMovimento = 9", {bolla}).toInt();
        EXPECT_FALSE(Rese::ResaExtraDelete(cn, bolla, chiamata));
    }
    EXPECT_EQ(righeNota(bolla).size(), 2);
    w->reject();
}

TEST_F(ResaExtraTest, RowRemovalOfTheDistributorWithCode999DeletesOnlyWhileTheNoteIsOpen)
{
    // Both issues belong to the distributor kDL999, under which the note is imported too, because
    // the removal of called-back rows is tested for that distributor.
    uscita(101, "Corriere", 4, 10, "0.80", QString(), kDL999);
    uscita(102, "Quattroruote", 3, 6, "0.80", QString(), kDL999);
    importa({InfoRivGen::RigaBC(nota(4000000003LL)), riga("RR", nota(4000000003LL), 1, 101, 4), riga("RR", nota(4000000003LL), 2, 102, 3)},
            kDL999);
    const int bolla = notaResa(4000000003LL, kDL999);
    frmConfermaResa* w = apri(bolla);
    ASSERT_EQ(w->righe->rowCount(), 2);
    EXPECT_TRUE(w->mnuEliminaRiga->isVisible());
    EXPECT_TRUE(w->mnuEliminaRiga->isEnabled());
    // Kept to compare after the deletion, when the label is expected to show the old figure still.
    const QString totale = w->LblTotCopie->text();

    selezionaRiga(w, 101);
    risposte({vbNo});
    w->mnuEliminaRiga->trigger();
    EXPECT_EQ(righeNota(bolla).size(), 2);
    risposte({vbYes});
    w->mnuEliminaRiga->trigger();
    EXPECT_EQ(messaggi(), QStringList{"Eliminazione richiamo resa:  Sei sicuro di elimiare questa riga?"});
    EXPECT_EQ(LoadersProva::Righe(*admin, "SELECT IDUscita FROM DocumentiRighe WHERE IDDocumento = ?", {bolla}), QStringList{"102"});
    ASSERT_EQ(w->righe->rowCount(), 1);
    EXPECT_EQ(w->righe->riga(1).IDUscita, 102);
    // The row, its key and the issue are all reset, so nothing selected still points to the
    // deleted row.
    EXPECT_EQ(w->RigaSel, 0);
    EXPECT_EQ(w->IDDocumentoRigaSel, 0);
    EXPECT_EQ(w->IDUscita, 0);
    // The totals wait for the next reload.
    EXPECT_EQ(w->LblTotCopie->text(), totale);

    // A note closed meanwhile keeps its rows.
    selezionaRiga(w, 102);
    // The window was loaded while the note was open and still offers the removal. The question is
    // asked as usual, and the failure comes only after Yes.
    esegui("UPDATE Documenti SET FlagRegistrataResa = true WHERE IDDocumento = ?", {bolla});
    risposte({vbYes});
    w->mnuEliminaRiga->trigger();
    EXPECT_EQ(messaggi(), (QStringList{"Eliminazione richiamo resa:  Sei sicuro di elimiare questa riga?",
                                       "Eliminazione richiamo resa: Impossibile completare l'operazione"}));
    EXPECT_EQ(righeNota(bolla).size(), 1);
    // The grid keeps the row too, so it still agrees with the database after the refusal.
    EXPECT_EQ(w->righe->rowCount(), 1);
    w->reject();
    // Shown closed, the item is there but off.
    w = apri(bolla);
    EXPECT_TRUE(w->mnuEliminaRiga->isVisible());
    EXPECT_FALSE(w->mnuEliminaRiga->isEnabled());
    w->reject();
}

}  // namespace
