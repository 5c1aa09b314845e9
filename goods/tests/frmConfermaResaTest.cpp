/*
 * Drives the returns confirmation window: notes and issues are stored, the window is opened and
 * worked with clicks and keys, then the grid, the messages and the stored rows are compared.
 * apri() sets the note and waits for the load that follows show(). conta() answers the count
 * dialog from a callback set up before the dialog opens, and scansiona() reaches it through the
 * barcode box. Answers to message boxes are scripted with risposte() before the action that asks
 * for them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmTitoloSearch.h"
#include "goods/ResaGriglia.h"
#include "goods/ResaWindows.h"
#include "goods/frmConfermaResa.h"
#include "goods/frmCopieRese.h"
#include "goods/tests/ResaProva.h"
#include "platform/MsgBox.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"

namespace {

class frmConfermaResaTest : public ResaProvaTest {
protected:
    void SetUp() override
    {
        ResaProvaTest::SetUp();
        ResaWindowsRegister();
        CatalogueWindowsRegister();
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // The windows are unloaded while the base fixture is still up; its own tear-down comes
        // last.
        WindowRegistry::unloadAll();
        ResaProvaTest::TearDown();
    }
    frmConfermaResa* finestra() { return WindowRegistry::get<frmConfermaResa>("frmConfermaResa"); }
    void risposte(const QList<MsgBoxResult>& r)
    {
        // The answers are replaced and the messages shown so far are dropped, so a later
        // shown()[0] belongs to the action that follows.
        MsgBoxScript::install(r);
        MsgBoxScript::clearShown();
    }
    frmCopieRese* copie() { return WindowRegistry::get<frmCopieRese>("frmCopieRese"); }

    frmConfermaResa* apri(int IDBolla, int IDUscita = 0)
    {
        frmConfermaResa* w = finestra();
        // The keys must be in place before show(), because the load that follows it reads them.
        w->IDBolla = IDBolla;
        w->IDUscita = IDUscita;
        w->DescBolla = QStringLiteral("Resa %1").arg(IDBolla);
        w->show();
        // The load starts from a timer after show(), so the window is ready only when the timer
        // has stopped and the grid is visible. A window that closes itself cannot be opened
        // through this helper.
        EXPECT_TRUE(aspetta([w] { return !w->tmrShow->isActive() && w->grdRighe->isVisible(); }));
        return w;
    }
    QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        return r;
    }
    // Types the copies into the count dialog once it opens and confirms (or closes) it; the
    // answers to its question come from the script. False when no dialog opened.
    bool conta(const std::function<void()>& apre, const QString& copieTesto, bool conferma = true, bool restaAperta = false)
    {
        // Both flags are shared and captured by value, so they stay valid even if the callback is
        // still pending when this method returns.
        auto chiesto = std::make_shared<bool>(false);
        auto attesa = std::make_shared<bool>(true);
        frmCopieRese* d = copie();
        quandoVisibile(d, [=] {
            *chiesto = true;
            d->txtCopieRese->setText(copieTesto);
            QTest::mouseClick(conferma ? d->cmdOk : d->cmdCancel, Qt::LeftButton);
            // For a count that is refused: the dialog must still be open with the typed text, and
            // is then cancelled so that the caller can go on.
            if (restaAperta) {
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(d->txtCopieRese->text(), copieTesto);
                QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
            }
        }, attesa);
        apre();
        // Gives the event loop a moment, so that a dialog opened slightly late is still noticed
        // before the result is read.
        QTest::qWait(20);
        *attesa = false;
        return *chiesto;
    }
    bool scansiona(frmConfermaResa* w, const QString& codice, const QString& copieTesto, bool conferma = true, bool restaAperta = false)
    {
        return conta([&] {
            w->txtBarcode->setText(codice);
            QTest::keyClick(w->txtBarcode, Qt::Key_Return);
        }, copieTesto, conferma, restaAperta);
    }
    bool conImmagine(frmConfermaResa* w, int riga, int colonna)
    {
        // Rows are counted from 1 in these helpers and in cella(), while the model's index()
        // starts from 0.
        return !w->righe->index(riga - 1, colonna).data(Qt::DecorationRole).isNull();
    }
    QColor sfondo(frmConfermaResa* w, int riga) { return w->righe->index(riga - 1, 2).data(Qt::BackgroundRole).value<QBrush>().color(); }

    // Four rows: two share a barcode, one of reason 17, one of reason 11.
    void notaTipica(int IDDL = 20)
    {
        uscita(1, "Alfa", 5, 5, 0, "9771234567003");
        uscita(2, "Beta", 3, 3, 0, "9771234567003");
        uscita(3, "Gamma", 4, 6, 0, "97700001");
        uscita(4, "Delta", 2, 2);
        resa(500, IDDL);
        // A stored count of -1 stands for a row not counted yet: the window shows 5 for this one.
        // Row 503 starts with a real count of 3.
        rigaResa(501, 500, 1, 1, -1, 5);
        rigaResa(502, 500, 2, 2, -1, 3);
        rigaResa(503, 500, 3, 3, 3, 4, 17);
        rigaResa(504, 500, 4, 4, -1, 2, 11);
    }
};

TEST_F(frmConfermaResaTest, AnOpenNoteShowsItsRowsColoursMarkersAndTotals)
{
    notaTipica();
    frmConfermaResa* w = apri(500);
    EXPECT_EQ(w->windowTitle(), "Conferma resa");
    ASSERT_EQ(w->righe->rowCount(), 4);
    EXPECT_EQ(w->lblTotRighe->text(), "Totale righe: 4");
    // Uncounted rows enter with the copies they show: 5 + 3 + 3 + 2 = 13, and 13 at 0,80 gives the
    // 10,4 below.
    EXPECT_EQ(w->LblTotCopie->text(), "13");
    EXPECT_EQ(w->LblTotValore->text(), "10,4");
    EXPECT_EQ(w->righe->cella(1, "Rese"), "5");
    // 5 copies at 0,80.
    EXPECT_EQ(w->righe->cella(1, "Sviluppo"), "4,000000");
    EXPECT_EQ(w->righe->cella(1, "IDuscita"), "1");
    EXPECT_EQ(w->righe->cella(3, "Prezzo netto"), "0,800000");
    // Row 3 has reason 17 and gets its own colour; reason 11 in row 4 leaves the background white.
    EXPECT_EQ(sfondo(w, 3), QColor(0xFF, 0xC0, 0x00));
    EXPECT_EQ(sfondo(w, 4), QColor(Qt::white));
    EXPECT_TRUE(conImmagine(w, 3, ResaGriglia::Rese));   // 3 returned, 4 in stock
    EXPECT_FALSE(conImmagine(w, 1, ResaGriglia::Rese));
    EXPECT_TRUE(conImmagine(w, 3, ResaGriglia::FP));     // 4 before, 6 supplied
    EXPECT_FALSE(w->grdRighe->isColumnHidden(ResaGriglia::Giac));
    // The division is between integers, so the expected width is 53 pixels; the closed layout has
    // 1000 / 15 = 66.
    EXPECT_EQ(w->grdRighe->columnWidth(ResaGriglia::Prezzo), 800 / 15);
    EXPECT_TRUE(w->grdRighe->isColumnHidden(ResaGriglia::IDDocumentoRiga));
    EXPECT_FALSE(w->CmdRegistra->isEnabled());
    EXPECT_FALSE(w->cmdAzzeraResa->isHidden());
    EXPECT_FALSE(w->mnuEliminaRiga->isVisible());
    EXPECT_EQ(w->IDDL, 20);

    // The filters reload.
    QTest::mouseClick(w->ChkResoZero, Qt::LeftButton);
    // All four issues still have stock, so the filter takes nothing away yet.
    EXPECT_EQ(w->righe->rowCount(), 4);
    esegui("UPDATE Uscite SET Giacenza = 0 WHERE IDUscita = 4");
    // Two clicks bring the box back to the state it had after the first one, with a fresh load.
    // Delta now has no stock and its row drops out.
    QTest::mouseClick(w->ChkResoZero, Qt::LeftButton);
    QTest::mouseClick(w->ChkResoZero, Qt::LeftButton);
    EXPECT_EQ(w->righe->rowCount(), 3);
    EXPECT_EQ(w->lblTotRighe->text(), "Totale righe: 3");
    // Legend twice: hidden again.
    QTest::mouseClick(w->cmdLegenda, Qt::LeftButton);
    EXPECT_TRUE(w->picLegendaBox->isVisible());
    QTest::mouseClick(w->cmdLegenda, Qt::LeftButton);
    EXPECT_FALSE(w->picLegendaBox->isVisible());
    w->reject();
}

TEST_F(frmConfermaResaTest, AClosedNoteUsesTheClosedLayoutAndTheRuleOfTheDistributorShowsRowRemoval)
{
    // Distributor 21 instead of the default 20: row removal is offered here, while the open note
    // of distributor 20 hides it.
    notaTipica(21);
    esegui("UPDATE Documenti SET FlagRegistrataResa = true WHERE IDDocumento = 500");
    frmConfermaResa* w = apri(500);
    EXPECT_TRUE(w->ResaRegistrata);
    EXPECT_TRUE(w->grdRighe->isColumnHidden(ResaGriglia::Giac));
    EXPECT_EQ(w->grdRighe->columnWidth(ResaGriglia::Prezzo), 1000 / 15);
    EXPECT_TRUE(w->cmdSpuntaRighe->isHidden());
    EXPECT_TRUE(w->CmdRegistra->isHidden());
    EXPECT_TRUE(w->cmdAzzeraResa->isHidden());
    EXPECT_FALSE(w->CmdResaExtra->isEnabled());
    EXPECT_TRUE(w->mnuEliminaRiga->isVisible());
    // Stock left: the marker, whatever the count.
    EXPECT_TRUE(conImmagine(w, 1, ResaGriglia::Rese));
    // No count on a closed note.
    EXPECT_FALSE(conta([&] { w->EditRowSelected(1); }, "1"));
    w->reject();
}

TEST_F(frmConfermaResaTest, OpenedForAnIssueItCountsItAndClosesOrTellsThereIsNone)
{
    notaTipica();
    frmConfermaResa* w = finestra();
    // The window closes by itself after the count, so it is shown inside conta() and not through
    // apri(), which would wait for a visible grid.
    EXPECT_TRUE(conta([&] {
        w->IDBolla = 500;
        w->IDUscita = 3;
        w->show();
        aspetta([&] { return !w->isVisible(); });
    }, "2"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(qta(503), 2);
    EXPECT_TRUE(spuntata(503));

    MsgBoxScript::clearShown();
    // Issue 99 is not on the note: the window tells so and stays open with an empty grid.
    w = apri(500, 99);
    EXPECT_EQ(messaggi(), QStringList{"Dalla ricerca non risulta nessuna resa."});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->righe->rowCount(), 0);
    w->reject();
}

TEST_F(frmConfermaResaTest, CountingByScanStoresTheCountAndRefusesWhatItCannotFind)
{
    notaTipica();
    frmConfermaResa* w = apri(500);
    // Two rows with one barcode: the upper one.
    ASSERT_TRUE(scansiona(w, "9771234567003", "4"));
    EXPECT_EQ(qta(501), 4);
    // The second row with the same barcode keeps its -1, so one scan counts one row.
    EXPECT_EQ(qta(502), -1);
    EXPECT_EQ(w->righe->cella(1, "Rese"), "4");
    EXPECT_TRUE(conImmagine(w, 1, ResaGriglia::Mod));
    EXPECT_TRUE(conImmagine(w, 1, ResaGriglia::Rese));
    // The first row went from 5 to 4: 4 + 3 + 3 + 2 = 12.
    EXPECT_EQ(w->LblTotCopie->text(), "12");
    EXPECT_TRUE(w->txtBarcode->text().isEmpty());

    MsgBoxScript::clearShown();
    // Two different refusals: this code has one digit less than the stored barcode and is not
    // valid, while the next one is accepted in form but belongs to no row.
    EXPECT_FALSE(scansiona(w, "977123456700", "1"));
    EXPECT_FALSE(scansiona(w, "97799999", "1"));
    EXPECT_EQ(messaggi(), (QStringList{"Barcode Non Valido", "Barcode Non Trovato"}));
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Barcode");

    // Over the stock, answered No: the dialog stays with the typed value; then Chiudi stores nothing.
    risposte({vbNo});
    // 9 is more than the 4 in stock, so the dialog asks. The last argument checks that it stays
    // open after No, then cancels it.
    EXPECT_TRUE(scansiona(w, "97700001", "9", true, true));
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Resa superiore alla Giacenza attuale vuoi proseguire? ");
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Controllo Giacenza");
    EXPECT_EQ(qta(503), 3);
    EXPECT_EQ(w->righe->cella(3, "Rese"), "3");
    // Answered Yes: stored.
    risposte({vbYes});
    EXPECT_TRUE(scansiona(w, "97700001", "9"));
    EXPECT_EQ(qta(503), 9);
    w->reject();
}

TEST_F(frmConfermaResaTest, ZeroingKeepsTicksAndRegisteringNeedsEveryRowTicked)
{
    notaTipica();
    frmConfermaResa* w = apri(500);
    EXPECT_FALSE(w->CmdRegistra->isEnabled());
    risposte({vbYes});
    QTest::mouseClick(w->cmdSpuntaRighe, Qt::LeftButton);
    EXPECT_TRUE(w->CmdRegistra->isEnabled());
    // With every row ticked the second view option has nothing left to show and is disabled.
    EXPECT_FALSE(w->ViewOption[1]->isEnabled());
    for (int k : {501, 502, 503, 504})
        EXPECT_TRUE(spuntata(k)) << k;
    EXPECT_EQ(qta(501), -1);  // ticking counts nothing

    risposte({vbYes});
    QTest::mouseClick(w->cmdAzzeraResa, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Sei sicuro di azzerare le copie di resa ?");
    for (int k : {501, 502, 503, 504}) {
        // Zero is a real count, unlike the -1 of an uncounted row, so the rows are now counted as
        // returning nothing.
        EXPECT_EQ(qta(k), 0) << k;
        EXPECT_TRUE(spuntata(k)) << k;
    }
    EXPECT_TRUE(conImmagine(w, 1, ResaGriglia::Mod));
    EXPECT_EQ(w->LblTotCopie->text(), "0");
    EXPECT_TRUE(w->CmdRegistra->isEnabled());
    w->reject();
}

TEST_F(frmConfermaResaTest, AFailedSaveIsToldAndTheRowKeepsItsStoredValues)
{
    notaTipica();
    frmConfermaResa* w = apri(500);
    // The failure is set up after the window has loaded, so it is the save that meets it.
    guasta("DocumentiRighe", "UPDATE");
    MsgBoxScript::clearShown();
    // True only says that the dialog opened and was answered; the save behind it fails, and the
    // checks below expect the old values in the grid and in the table.
    ASSERT_TRUE(scansiona(w, "9771234567003", "1"));
    EXPECT_EQ(messaggi(), QStringList{"Impossibile completare l'operazione."});
    EXPECT_EQ(w->righe->cella(1, "Rese"), "5");
    EXPECT_FALSE(conImmagine(w, 1, ResaGriglia::Mod));
    EXPECT_EQ(w->LblTotCopie->text(), "13");
    EXPECT_EQ(qta(501), -1);
    w->reject();
}

TEST_F(frmConfermaResaTest, RegisteringClosesTheNoteAndShowsItClosed)
{
    notaTipica();
    // Ticked directly in the table before opening, so the register button is enabled from the
    // start.
    esegui("UPDATE DocumentiRighe SET Spunta = true");
    frmConfermaResa* w = apri(500);
    // Switches to the other view first, so that the return to the full list, even after a No, can
    // be seen.
    QTest::mouseClick(w->ViewOption[1], Qt::LeftButton);
    ASSERT_TRUE(w->CmdRegistra->isEnabled());
    // No: nothing closes, but every row is shown again.
    risposte({vbNo});
    QTest::mouseClick(w->CmdRegistra, Qt::LeftButton);
    EXPECT_TRUE(w->ViewOption[0]->isChecked());
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Conferma chiusura Bolla");
    EXPECT_EQ(testo("SELECT FlagRegistrataResa::text FROM Documenti WHERE IDDocumento = 500"), "false");

    risposte({vbYes});
    QTest::mouseClick(w->CmdRegistra, Qt::LeftButton);
    EXPECT_EQ(testo("SELECT FlagRegistrataResa::text FROM Documenti WHERE IDDocumento = 500"), "true");
    EXPECT_TRUE(w->ResaRegistrata);
    EXPECT_TRUE(w->grdRighe->isColumnHidden(ResaGriglia::Giac));
    EXPECT_TRUE(w->CmdRegistra->isHidden());
    // The ledger takes the value of the whole note: 13 copies at 0,80 = 10.4, for distributor 20.
    EXPECT_EQ(estratto(), QStringList{"RR 500 10.4 0 20"});
    // The row was never counted by hand, still -1, yet closing returns its 5 copies: stock goes
    // from 5 to 0 and the returned copies become 5.
    EXPECT_EQ(uscitaResa(1, "Giacenza, CopieRese"), "0|5");
    w->reject();
}

TEST_F(frmConfermaResaTest, TheTitleSearchCountsTheFirstIssueOfTheChosenTitleAndTheBarcodeMenuIsStored)
{
    notaTipica();
    DatiProva::Uscita(*admin, 5, 1003, "99");  // a second issue of "Gamma" on the note
    esegui("UPDATE Uscite SET Giacenza = 1 WHERE IDUscita = 5");
    rigaResa(505, 500, 5, 5, -1, 1);
    frmConfermaResa* w = apri(500);
    auto* cerca = WindowRegistry::get<frmTitoloSearch>("frmTitoloSearch");
    // The search window is answered from a callback set up before F6 is pressed; the count dialog
    // that follows is handled by conta().
    quandoVisibile(cerca, [&] {
        QTest::keyClicks(cerca->txtComboBox, "Gam");
        // Offered once per row of the note: Enter goes on to the list, whose second entry is taken.
        QTest::keyClick(cerca->txtComboBox, Qt::Key_Return);
        EXPECT_EQ(cerca->lstComboBox->count(), 2);
        cerca->lstComboBox->setCurrentRow(1);
        QTest::keyClick(cerca->lstComboBox, Qt::Key_Return);
    });
    EXPECT_TRUE(conta([&] { QTest::keyClick(w->grdRighe, Qt::Key_F6); }, "1"));
    // Although the second entry was chosen, the count goes to the first row of the title, 503; row
    // 505 stays uncounted.
    EXPECT_EQ(qta(503), 1);
    EXPECT_EQ(qta(505), -1);

    EXPECT_FALSE(w->mnuBarcode->isChecked());
    w->mnuBarcode->trigger();
    EXPECT_TRUE(w->UsaBarcode);
    EXPECT_EQ(testo("SELECT Valore FROM Parametri WHERE IDParametro = 1"), "True");
    w->reject();
}

}  // namespace

TEST_F(frmConfermaResaTest, ADoubleClickOnARowOpensItsCountAsEnterDoes)
{
    notaTipica();
    frmConfermaResa* w = apri(500);
    // Centre of a cell in viewport coordinates, which is where the mouse event has to be sent; the
    // row is counted from 1.
    const auto centro = [w](int riga) { return w->grdRighe->visualRect(w->righe->index(riga - 1, 2)).center(); };
    // A double click on a row not yet chosen counts that row.
    EXPECT_TRUE(conta([&] { QTest::mouseDClick(w->grdRighe->viewport(), Qt::LeftButton, {}, centro(2)); }, "1"));
    EXPECT_EQ(w->RigaSel, 2);
    EXPECT_EQ(qta(502), 1);
    // The double click left row 2 selected, so Enter opens the count of the same row and its new
    // value replaces the 1.
    EXPECT_TRUE(conta([&] { QTest::keyClick(w->grdRighe, Qt::Key_Return); }, "2"));
    EXPECT_EQ(qta(502), 2);
    w->reject();
}
