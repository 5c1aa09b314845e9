/*
 * Drives the event list, the event editor and the agent through real clicks and keys, then
 * compares what the windows show with the Eventi table and with the events loaded in gApp. The
 * windows are modal, so a test hands its steps to a helper as a callback, and the helper queues it
 * before opening the window. An editor callback runs nested inside a list callback. Message boxes
 * are answered from a script and recorded, and the clock is the fixture's adesso, which the tests
 * move by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include "core/CEvent.h"
#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/frmAgent.h"
#include "maintenance/frmEventi.h"
#include "maintenance/frmEvento.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/ModalDriver.h"

namespace {

class EventiFinestreTest : public AlLavoroTest {
protected:
    // Stores a hash made here for user 1, so that the login as admin goes through the real
    // password check. The message script starts with no answers and an empty record, so a test
    // reads just its own messages.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        MaintenanceWindowsRegister();
        esegui("UPDATE Utenti SET Password = ? WHERE IDUtente = 1", {PasswordHashMake("Pw-Admin-1")});
        ASSERT_TRUE(gApp->Login("admin", "Pw-Admin-1"));
        MsgBoxScript::install({});
        MsgBoxScript::clearShown();
    }
    // The loaded events and gInfoRivMaster are globals that outlive the fixture, so they are reset
    // here to keep one test from changing the next.
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        gApp->Events.clear();
        gInfoRivMaster = false;
        AlLavoroTest::TearDown();
    }
    // Writes the row directly, past the editor's checks, so a test can store spellings and times
    // that the editor itself would write differently.
    void evento(int id, const QString& descrizione, const QString& azione, const QString& ora, const QString& parametri = QString())
    {
        esegui("INSERT INTO Eventi (IDEvento, Descrizione, Azione, Ora, Ignorabile, Parametri) VALUES (?, ?, ?, ?, false, ?)",
               {id, descrizione, azione, ora, parametri});
    }
    void nonAmministratore()
    {
        esegui("INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) VALUES (5, 'mario', ?, '', false)",
               {PasswordHashMake("Pw-Mario-1")});
        ASSERT_TRUE(gApp->Login("mario", "Pw-Mario-1"));
        ASSERT_FALSE(gApp->User->Admin());
    }
    // The list, driven by azione while it is open; it is closed with "Chiudi" afterwards.
    frmEventi* elenco(const std::function<void(frmEventi*)>& azione)
    {
        auto* w = WindowRegistry::get<frmEventi>("frmEventi");
        // Must be queued before exec(), which does not return until the window closes.
        inAttesa(w, [=] {
            azione(w);
            // The callback may have closed the list itself, as the Escape and X cases do; the
            // click is then skipped.
            if (w->isVisible())
                QTest::mouseClick(w->cmdChiudi, Qt::LeftButton);
        });
        w->exec();
        return w;
    }
    // The editor opened by the button, driven by azione; closed with "Chiudi" when it stays open.
    void editor(QPushButton* button, const std::function<void(frmEvento*)>& azione)
    {
        auto* e = WindowRegistry::get<frmEvento>("frmEvento");
        // Proves that the button really opened the editor. Without it, a click that did nothing
        // would skip the checks inside azione and the test would still pass.
        bool aperto = false;
        inAttesa(e, [&] {
            aperto = true;
            azione(e);
            if (e->isVisible())
                QTest::mouseClick(e->cmdChiudi, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(aperto);
    }
    // Joins the four cells of a row with bars. An empty last cell leaves a trailing bar, as in
    // "Altro|BackUp|11.00.00|" for an event without a day.
    static QStringList righe(QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            QStringList celle;
            for (int c = 0; c < 4; ++c)
                celle << l->topLevelItem(i)->text(c);
            r << celle.join('|');
        }
        return r;
    }
    static QStringList voci(QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // Reading also empties the record, so a call returns just the messages shown since the
    // previous one. A second call straight after gives an empty list.
    QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text + " [" + m.title + "]";
        MsgBoxScript::clearShown();
        return r;
    }
};

TEST_F(EventiFinestreTest, AUserWhoIsNotAnAdministratorSeesNoAdministratorEvent)
{
    evento(1, "Pulizia uscite", "ClearUscite", "3.00.00", "d:900");
    evento(2, "Copia", "BackUp", "9.05.00", "n:a.bak");
    esegui("UPDATE Eventi SET DataScadenza = '2024-06-11' WHERE IDEvento = 2");

    elenco([&](frmEventi* w) {
        EXPECT_EQ(w->windowTitle(), ProgramTitle() + " - Gestione Eventi");
        EXPECT_EQ(righe(w->lvwEventi), QStringList({"Pulizia uscite|ClearUscite|3.00.00|", "Copia|BackUp|9.05.00|11/06/2024"}));
        EXPECT_EQ(w->LblCount->text(), "Totale Records : 2");
        // The current event is the first row listed: 1 here, and 2 further down, where the first
        // event is hidden from the other user.
        EXPECT_EQ(w->IDEvento, 1);
        editor(w->cmdNuovo, [](frmEvento* e) { EXPECT_EQ(voci(e->cboAzione).size(), 17); });
    });

    nonAmministratore();
    elenco([&](frmEventi* w) {
        EXPECT_EQ(righe(w->lvwEventi), QStringList({"Copia|BackUp|9.05.00|11/06/2024"}));
        EXPECT_EQ(w->LblCount->text(), "Totale Records : 1");
        EXPECT_EQ(w->IDEvento, 2);
        editor(w->cmdNuovo, [](frmEvento* e) {
            // These are the actions open to everybody, out of the 17 an administrator is offered.
            // None is preselected, so no parameter box shows yet.
            EXPECT_EQ(voci(e->cboAzione), QStringList({"InfoRivSendReceive", "BackUp", "AggiornamentoNevari"}));
            EXPECT_EQ(e->cboAzione->currentIndex(), -1);
            EXPECT_FALSE(e->txtParameter[0]->isVisible());
        });
    });
    // It stays in the table.
    EXPECT_EQ(valore("SELECT count(*) FROM Eventi").toInt(), 2);
}

TEST_F(EventiFinestreTest, TheEditorStoresTheTimeAndChecksTheParametersOnSave)
{
    // New keys continue from the counter, so the two events saved below become 21 and 22.
    esegui("SELECT contatore_imposta('IDEvento', 20)");
    elenco([&](frmEventi* w) {
        editor(w->cmdNuovo, [&](frmEvento* e) {
            EXPECT_EQ(e->windowTitle(), "Evento");
            EXPECT_EQ(e->dtpOra->time(), QTime(10, 30));  // the clock's time
            // The description is still empty, so the save is refused and the editor stays open for
            // the next steps.
            QTest::mouseClick(e->cmdSave, Qt::LeftButton);
            EXPECT_EQ(messaggi(), QStringList({"E' necessario completare l'inserimento dati [" + ProgramTitle() + "]"}));
            e->txtDescrizione->setText("Mezzanotte");
            e->dtpOra->setTime(QTime(0, 0));
            // A description is enough: an event without an action is accepted. Midnight must be
            // stored as a real time, "0.00.00", and not be taken for a missing one.
            QTest::mouseClick(e->cmdSave, Qt::LeftButton);
        });
        EXPECT_EQ(righe(w->lvwEventi), QStringList({"Mezzanotte||0.00.00|"}));

        editor(w->cmdNuovo, [&](frmEvento* e) {
            e->txtDescrizione->setText("Documenti");
            e->cboAzione->setCurrentText("ClearDocumenti");
            EXPECT_EQ(e->lblParameter[0]->text(), "Antecedenti il:");
            EXPECT_EQ(e->lblParameter[1]->text(), "Tipo documento:");
            EXPECT_TRUE(e->txtParameter[1]->isVisible());
            e->dtpOra->setTime(QTime(14, 30));
            // The boxes are then corrected one at a time, and a refused save shows a single
            // message and leaves the editor open. 30 is under this action's minimum of 90; once it
            // is 90, the second box is the one reported.
            e->txtParameter[0]->setText("30");
            e->txtParameter[1]->setText("bc");
            QTest::mouseClick(e->cmdSave, Qt::LeftButton);
            EXPECT_EQ(messaggi(), QStringList({"Il valore non può essere inferiore a 90 [" + ProgramTitle() + "]"}));
            e->txtParameter[0]->setText("90");
            e->txtParameter[1]->setText("XX");
            QTest::mouseClick(e->cmdSave, Qt::LeftButton);
            EXPECT_EQ(messaggi(), QStringList({"Sono ammessi solo i seguenti valori: BC,RR [" + ProgramTitle() + "]"}));
            // The blank is reported ahead of the list of admitted values, although "bc x" fails
            // both checks.
            e->txtParameter[1]->setText("bc x");
            QTest::mouseClick(e->cmdSave, Qt::LeftButton);
            EXPECT_EQ(messaggi(), QStringList({"Il valore non può contenere spazi [" + ProgramTitle() + "]"}));
            EXPECT_TRUE(e->isVisible());
            e->txtParameter[1]->setText("bc");
            QTest::mouseClick(e->cmdSave, Qt::LeftButton);
            EXPECT_FALSE(e->isVisible());
            EXPECT_TRUE(e->ret);
        });
    });
    // COALESCE is needed because joining a NULL with || makes the whole text NULL, and string_agg
    // would then drop the row. Event 21 has no action and no parameters, hence its double blanks.
    // The document type is stored as typed, in lower case.
    EXPECT_EQ(testo("SELECT string_agg(IDEvento || ' ' || COALESCE(Azione, '') || ' ' || Ora || ' ' || COALESCE(Parametri, '') || ' ' "
                    "|| Ignorabile, '|' ORDER BY IDEvento) FROM Eventi"),
              "21  0.00.00  false|22 ClearDocumenti 14.30.00 d:90 t:bc false");
}

TEST_F(EventiFinestreTest, AnImportedSurveyEventKeepsItsParameterAndTheFocusChecksTheBox)
{
    // The stored action is in capitals and the time has a leading blank. The editor must still
    // find the action, show it in its own spelling and read 9:00.
    evento(7, "Risposta Rilevamento 3", "RILEVAMENTO", " 9.00.00", "r:3");
    esegui("UPDATE Eventi SET DataScadenza = '2024-06-12' WHERE IDEvento = 7");
    elenco([&](frmEventi* w) {
        editor(w->cmdModify, [&](frmEvento* e) {
            EXPECT_EQ(e->cboAzione->currentText(), "Rilevamento");
            EXPECT_EQ(e->dtpOra->time(), QTime(9, 0));
            EXPECT_EQ(e->txtDataScadenza->text(), "12/06/2024");
            EXPECT_EQ(e->lblParameter[0]->text(), "IDRilevamento:");
            EXPECT_EQ(e->txtParameter[0]->text(), "3");
            EXPECT_FALSE(e->txtParameter[1]->isVisible());
            QTest::mouseClick(e->cmdSave, Qt::LeftButton);
        });
        // A save with nothing changed still rewrites the action in the list's spelling, keeps the
        // parameter and empties the day.
        EXPECT_EQ(testo("SELECT Azione || ' ' || Parametri || ' ' || COALESCE(DataScadenza::text, '-') FROM Eventi WHERE IDEvento = 7"),
                  "Rilevamento r:3 -");

        // The focus leaving a box for another field checks it, and keeps it there.
        editor(w->cmdModify, [&](frmEvento* e) {
            e->cboAzione->setCurrentText("ClearMessaggi");
            e->activateWindow();
            // Keyboard focus belongs to the active window, so the focus steps below mean nothing
            // until the editor has become active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(e));
            e->txtParameter[0]->setFocus(Qt::OtherFocusReason);
            e->txtParameter[0]->setText("10");
            // Shift+Tab leaves the box backwards. 10 is under the minimum of 30, so the message
            // must appear without any save.
            QTest::keyClick(e->txtParameter[0], Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(aspetta([] { return !MsgBoxScript::shown().isEmpty(); }));
            EXPECT_EQ(messaggi(), QStringList({"Il valore non può essere inferiore a 30 [" + ProgramTitle() + "]"}));
            // Waited for, since the focus may come back to the box a little after the message is
            // shown.
            EXPECT_TRUE(aspetta([&] { return e->txtParameter[0]->hasFocus(); }));
        });
    });
}

TEST_F(EventiFinestreTest, TheListPausesTheAgentAndItsCloseReloadsTheEvents)
{
    gInfoRivMaster = true;
    auto* agent = WindowRegistry::get<frmAgent>("frmAgent");
    evento(1, "Copia", "BackUp", "10.30.00", "n:a.bak");
    evento(2, "Altro", "BackUp", "11.00.00");
    adesso.setTime(QTime(9, 0));  // nothing due while the timer runs outside the list
    ASSERT_TRUE(gApp->EventsLoad());
    ASSERT_EQ(gApp->Events.size(), 2);
    // Keeps hold of event 1 as loaded, so its Scaduto flag can be read after the agent's pass
    // inside the list.
    const auto prima = gApp->Events[0];

    elenco([&](frmEventi* w) {
        EXPECT_FALSE(agent->tmrAgent->isActive());
        // This is event 1's own minute, so the agent would find it due if the open list did not
        // hold it back. The clock then returns to 9:00, before both events, so that nothing falls
        // due when the timer starts again.
        adesso.setTime(QTime(10, 30));
        agent->tmrAgent_Timer();  // a pass inside the list runs nothing
        EXPECT_FALSE(prima->Scaduto);
        adesso.setTime(QTime(9, 0));

        // Deleting asks first; "No" keeps the row.
        MsgBoxScript::install({vbNo, vbYes});
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        EXPECT_EQ(w->lvwEventi->topLevelItemCount(), 2);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        EXPECT_EQ(righe(w->lvwEventi), QStringList({"Altro|BackUp|11.00.00|"}));
        const QList<MsgBoxShown> chiesti = MsgBoxScript::shown();
        ASSERT_EQ(chiesti.size(), 2);
        EXPECT_EQ(chiesti[0].text, "Sei sicuro di voler procedere con l'operazione?");
        EXPECT_EQ(chiesti[0].title, "Elimina Evento");
        EXPECT_EQ(chiesti[0].buttons, vbYesNo);
        EXPECT_EQ(gApp->Events.size(), 2);  // not yet reloaded
    });
    // Closing the list does two things: the timer starts again and the events are read anew, which
    // leaves event 2 alone.
    EXPECT_TRUE(agent->tmrAgent->isActive());
    ASSERT_EQ(gApp->Events.size(), 1);
    EXPECT_EQ(gApp->Events[0]->IDEvent, 2);

    // Closed with Escape or the window's X instead of "Chiudi": the agent reloads all the same.
    const std::function<void(frmEventi*)> chiusure[] = {
        [](frmEventi* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](frmEventi* w) { w->close(); },
    };
    // Event 2 is still in the table, so after adding event 3 there are two events, and after event
    // 4 three: the size expected is id - 1.
    int id = 3;
    for (const auto& chiudi : chiusure) {
        SCOPED_TRACE(id);
        esegui("INSERT INTO Eventi (IDEvento, Descrizione, Azione, Ora, Ignorabile) VALUES (?, 'Nuovo', 'BackUp', '23.00.00', false)",
               {id});
        elenco([&](frmEventi* w) {
            chiudi(w);
            // The window must already be closed here, otherwise the helper would click "Chiudi"
            // and hide a way of closing that does not work.
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_TRUE(agent->tmrAgent->isActive());
        ASSERT_EQ(gApp->Events.size(), id - 1);
        EXPECT_TRUE(std::any_of(gApp->Events.begin(), gApp->Events.end(), [&](const auto& e) { return e->IDEvent == id; }));
        ++id;
    }
}

}  // namespace
