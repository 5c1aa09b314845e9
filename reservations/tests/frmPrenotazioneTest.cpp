/*
 * Drives the reservation window through its widgets and checks both the boxes on screen and the
 * rows written to the database. The fixture seeds one customer, two titles and one issue, and the
 * tests open the window with apri, which sets the public mode fields before the window is shown.
 * The tests cover a new entry started from a sale, a change to a stored reservation, and a request
 * for a back issue. Message boxes are answered from a script that has to be loaded before the
 * click that raises them. Two globals and the window registry outlive a test, so teardown resets
 * them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmUscitaSearch.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "reservations/PrenotazioniWindows.h"
#include "reservations/frmPrenotazione.h"
#include "sales/VenditaPanel.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ModalDriver.h"

namespace {

// Customer 12; the daily 100 and the weekly 200, whose newest issues are past.
class frmPrenotazioneTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        PrenotazioniWindowsRegister();
        CatalogueWindowsRegister();
        MsgBoxScript::install();
        DatiProva::Soggetto(*admin, 12, "CL", "Rossi Mario");
        DatiProva::Titolo(*admin, 100, "Corriere", 2);
        DatiProva::Titolo(*admin, 200, "Settimanale", 4);
        DatiProva::Uscita(*admin, 2000, 200, "23", QDate(2024, 6, 1).startOfDay());
    }
    void TearDown() override
    {
        // These globals are set by the sale test and would otherwise reach the next test's window.
        // The windows are unloaded before the base fixture takes down its own state.
        gPrenotazioneDaVendita = false;
        gIDProdPrenotazione = 0;
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }
    // Sets all five fields on each opening, so that a second opening in the same test does not
    // depend on what the first one left. They go in before show, while the window has not yet
    // filled its boxes.
    frmPrenotazione* apri(int id, bool nuovoNumero, bool onlyView, int cliente = 0)
    {
        auto* w = WindowRegistry::get<frmPrenotazione>("frmPrenotazione");
        w->IDPrenotazione = id;
        w->flgNuovoNumero = nuovoNumero;
        w->flgValorizzata = false;
        w->OnlyView = onlyView;
        w->IDCliente = cliente;
        w->show();
        // EXPECT and not ASSERT: a gtest ASSERT can stand only in a function returning void, and
        // this one returns the window.
        EXPECT_TRUE(aspetta([w] { return w->isVisible(); }));
        return w;
    }
    // Turns a one-column query into one string, rows joined by "|". The alias t(r) names the
    // column whatever the query calls it, and COALESCE gives an empty string for no rows, where
    // string_agg alone gives NULL. The rows are sorted as text, so "12 ..." comes before "5 ...".
    QString righe(const QString& sql) { return testo("SELECT COALESCE(string_agg(r, '|' ORDER BY r), '') FROM (" + sql + ") t(r)"); }
};

TEST_F(frmPrenotazioneTest, ANewEntryFromASaleRowKeepsTheCustomerAndClearsForTheNext)
{
    // Set before the window opens, as the sale would. The row saved further down is expected to
    // carry product 200.
    gPrenotazioneDaVendita = true;
    gIDProdPrenotazione = 200;
    frmPrenotazione* w = apri(0, true, false, 12);
    w->txtDescrizioneTitolo->setText("Settimanale");
    EXPECT_EQ(w->windowTitle(), "Prenotazione Nuovo Numero");
    EXPECT_EQ(w->txtCliente->text(), "Rossi Mario");
    EXPECT_EQ(w->txtCopiePrenotate->text(), "1");
    EXPECT_EQ(w->txtNumeroUscite->text(), "999");
    EXPECT_FALSE(w->FrameUscita->isVisible());
    // Row 0 stands for all days and rows 1 to 7 run from Sunday to Saturday, so the row index is
    // also the weekday number stored in GiornoSettimana.
    ASSERT_EQ(w->lstDays->count(), 8);
    EXPECT_EQ(w->lstDays->item(0)->text(), "Tutti");
    EXPECT_EQ(w->lstDays->item(1)->text(), "domenica");
    EXPECT_EQ(w->lstDays->item(7)->text(), "sabato");

    // Above 30 copies asks first; No saves nothing.
    w->txtCopiePrenotate->setText("31");
    // The answer is queued first because the box opens inside the click on cmdOk.
    MsgBoxScript::install({vbNo});
    w->cmdOk->click();
    // ASSERT stops the test here if no box came, before shown()[0] reads past the end.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Il numero di copie è molto elevato");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Vuoi continuare?");
    EXPECT_EQ(valore("SELECT count(*) FROM Prenotazioni").toInt(), 0);
    // ret stays false after the refusal and turns true with the save below.
    EXPECT_FALSE(w->ret);

    w->txtCopiePrenotate->setText("2");
    w->txtNote->setText("sempre");
    w->cmdOk->click();
    EXPECT_EQ(righe("SELECT IDProd || ' ' || IDCliente || ' ' || CopiePrenotate || ' ' || NumeroUscite || ' ' || Note FROM Prenotazioni"),
              "200 12 2 999 sempre");
    EXPECT_TRUE(w->ret);
    // A save keeps the window open for another entry: the customer stays, the counts return to
    // their opening 1 and 999, and the title and note are blanked.
    EXPECT_EQ(w->txtCliente->text(), "Rossi Mario");
    EXPECT_EQ(w->txtCopiePrenotate->text(), "1");
    EXPECT_EQ(w->txtNumeroUscite->text(), "999");
    EXPECT_TRUE(w->txtDescrizioneTitolo->text().isEmpty());
    EXPECT_TRUE(w->txtNote->text().isEmpty());
    w->close();
}

TEST_F(frmPrenotazioneTest, AnExistingReservationLeavesOnlyTheNoteTheSuspensionAndTheButtons)
{
    // GiornoSettimana is 3, so row 3 of the day list has to come up ticked and row 0 unticked.
    esegui("INSERT INTO Prenotazioni (IDPrenotazione, IDCliente, IDProd, CopiePrenotate, NumeroUscite, GiornoSettimana, DataOrdine, Note) "
           "VALUES (7, 12, 100, 2, 10, 3, '2024-06-01', 'vecchia')");
    frmPrenotazione* w = apri(7, true, true);
    EXPECT_EQ(w->txtCliente->text(), "Rossi Mario");
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Corriere");
    EXPECT_EQ(w->txtDataOrdine->text(), "01/06/2024");
    EXPECT_EQ(w->txtCopiePrenotate->text(), "2");
    EXPECT_EQ(w->txtNumeroUscite->text(), "10");
    EXPECT_TRUE(w->fraDays->isVisible());
    EXPECT_FALSE(w->fraDays->isEnabled());
    EXPECT_EQ(w->lstDays->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(w->lstDays->item(0)->checkState(), Qt::Unchecked);
    // The object name is added to the message because a failure inside the loop would not tell
    // which widget it was.
    for (QWidget* c : QList<QWidget*>{w->txtNote, w->chkSospesa, w->chksospesatempo, w->cmdOk, w->cmdCancel})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : QList<QWidget*>{w->txtCliente, w->txtDescrizioneTitolo, w->txtCopiePrenotate, w->txtNumeroUscite, w->txtCopieEvase})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w->dtpda->isEnabled());

    // A period that ends before it starts is refused before anything is written.
    w->chksospesatempo->click();
    EXPECT_TRUE(w->dtpda->isEnabled());
    // From 20 June to 19 June: the end is one day before the start.
    w->dtpda->setDate(QDate(2024, 6, 20));
    w->dtpa->setDate(QDate(2024, 6, 19));
    w->cmdOk->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith("Controllare le date Inserite!"));
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Attenzione");

    // The two suspension boxes exclude each other. Ticking this one clears the period box and
    // locks its date again, so the next OK is no longer stopped by the reversed dates.
    w->chkSospesa->click();
    EXPECT_FALSE(w->chksospesatempo->isChecked());
    EXPECT_FALSE(w->dtpda->isEnabled());
    w->txtNote->setText("nuova");
    w->cmdOk->click();
    // The copies stay at 2: what changes in this mode is the note and the suspension.
    EXPECT_EQ(righe("SELECT CopiePrenotate || ' ' || Note || ' ' || Sospesa FROM Prenotazioni"), "2 nuova true");
    // string_agg would repeat the word for a second log row, so a single PREN_UPD also shows that
    // the refused attempt logged nothing.
    EXPECT_EQ(testo("SELECT string_agg(IDTipoOperazione::text, ' ') FROM OperazioniLog"), "PREN_UPD");
    EXPECT_EQ(w->txtNote->text(), "nuova");
    w->cmdCancel->click();
    EXPECT_TRUE(w->ret);
    EXPECT_EQ(w->IDPrenotazione, 0);

    // Shown again for a new entry, every box is free again.
    w = apri(0, true, false, 12);
    EXPECT_TRUE(w->txtCopiePrenotate->isEnabled());
    EXPECT_TRUE(w->txtDescrizioneTitolo->isEnabled());
    EXPECT_EQ(w->lstDays->item(0)->checkState(), Qt::Checked);
    w->close();
}

TEST_F(frmPrenotazioneTest, ABackIssueIsPickedWithItsStockAndSavedWithItsRequest)
{
    // The stock of 4 and the 6 supplied are the figures the window has to show once the issue is
    // picked.
    esegui("UPDATE Uscite SET Giacenza = 4, CopieFornite = 6, IDDL = 0 WHERE IDUscita = 2000");
    frmPrenotazione* w = apri(0, false, false, 12);
    EXPECT_EQ(w->windowTitle(), "Prenotazione Vecchio Numero");
    EXPECT_TRUE(w->FrameUscita->isVisible());
    // Without an issue nothing is saved: the request would name none.
    w->cmdOk->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "E' necessario selezionare una uscita");

    auto* cerca = WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch");
    // The keys are prepared before F6 is pressed, because the search runs inside that key press
    // and the boxes are read right after it. They type part of the title, move to the list, take
    // the title, then take its issue.
    quandoVisibile(cerca, [cerca] {
        QTest::keyClicks(cerca->txtComboBox, "Sett");
        QTest::keyClick(cerca->txtComboBox, Qt::Key_Return);
        QTest::keyClick(cerca->lstComboBox, Qt::Key_Return);
        QTest::keyClick(cerca->cboUscite, Qt::Key_Return);
    });
    w->activateWindow();
    // Qt shortcuts act in the active window, so F6 waits for the activation.
    ASSERT_TRUE(aspetta([w] { return w->isActiveWindow(); }));
    QTest::keyClick(w->txtNote, Qt::Key_F6);
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Settimanale");
    EXPECT_EQ(w->txtUscita->text(), "23");
    EXPECT_EQ(w->txtGiacenza->text(), "4");
    EXPECT_EQ(w->txtFornito->text(), "6");
    EXPECT_FALSE(w->fraDays->isVisible());
    w->cmdOk->click();
    // A back issue is stored as exactly one issue, so NumeroUscite is 1 and not the default 999.
    // The same save writes the request for issue 2000 to Rifornimenti.
    EXPECT_EQ(righe("SELECT IDUscita || ' ' || NumeroUscite || ' ' || IDCliente FROM Prenotazioni"), "2000 1 12");
    EXPECT_EQ(righe("SELECT IDUscita || ' ' || TipoRichiesta FROM Rifornimenti"), "2000 R");
    EXPECT_EQ(w->txtNumeroUscite->text(), "999");
    EXPECT_TRUE(w->txtUscita->text().isEmpty());
    w->close();
}

}  // namespace
