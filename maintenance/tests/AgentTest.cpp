/*
 * Tests the agent that runs scheduled events: when an event falls due, which window its action
 * opens and with what fields, what the prompt's choices write, and what holds a pass back. The
 * fixture registers FinestraAzione under the names of the action windows, stops the agent's timer
 * and moves the clock adesso by hand, so a test runs a pass by calling tmrAgent_Timer. The effects
 * are then read from three places: the events in gApp, the Eventi and OperazioniLog tables, and
 * the openings each window recorded in aperture.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/CEvent.h"
#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/frmAgent.h"
#include "platform/Clock.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

// A stand-in for an action window that later work builds: it records the fields the agent set
// as it is shown, and closes.
class FinestraAzione : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool flgSendReceive MEMBER flgSendReceive)
    Q_PROPERTY(bool flgInteractive MEMBER flgInteractive)
    Q_PROPERTY(bool flgBackUp MEMBER flgBackUp)
    Q_PROPERTY(bool flgUpdates MEMBER flgUpdates)
    Q_PROPERTY(QString Parameters MEMBER Parameters)
public:
    FinestraAzione()
    {
        // The fourteen boxes chkData_0 to chkData_13 give the agent something to tick by object
        // name; the ClearDocumenti event is expected to tick chkData_4.
        for (int i = 0; i <= 13; ++i)
            (new QCheckBox(this))->setObjectName(QStringLiteral("chkData_%1").arg(i));
    }
    bool flgSendReceive = false;
    // Starts true, so a recorded 0 proves that the agent switched it off for an unattended run.
    bool flgInteractive = true;
    bool flgBackUp = false;
    bool flgUpdates = false;
    QString Parameters;
    QStringList aperture;

protected:
    // Records one string for each showing: optional words for sending and updates, then
    // interactive, backup, parameters and ticked boxes. An unattended backup gives "0 1
    // n:/tmp/x.bak ", whose last space stays because no box is ticked.
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        QStringList aree;
        for (QCheckBox* c : findChildren<QCheckBox*>())
            if (c->isChecked())
                aree << c->objectName();
        aperture << (flgSendReceive ? QStringLiteral("send ") : QString()) + (flgUpdates ? QStringLiteral("updates ") : QString()) +
                        QStringLiteral("%1 %2 %3 %4").arg(flgInteractive).arg(flgBackUp).arg(Parameters, aree.join(','));
        // Only a modal showing closes itself; one opened with show() stays up, which the waiting
        // test relies on. The close is queued because at this point the modal wait has not begun,
        // and accepting now would come too early to end it.
        if (isModal() || QApplication::activeModalWidget() == this)
            QTimer::singleShot(0, this, &QDialog::accept);
    }
};

namespace {

class AgentTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        gInfoRivMaster = true;
        MaintenanceWindowsRegister();
        // Added after the program's own windows, so that these four names lead to the recording
        // window and no real backup, deletion or download starts.
        for (const char* nome : {"frmBackUpRestore", "frmInfoRiv", "frmClearData", "frmUpdates"})
            WindowRegistry::add(nome, [] { return new FinestraAzione; });
        agent = WindowRegistry::get<frmAgent>("frmAgent");
        agent->tmrAgent->stop();  // the passes are run by the test
    }
    void TearDown() override
    {
        // gApp outlives the test, so events left in it would be seen by the next one.
        gApp->Events.clear();
        gInfoRivMaster = false;
        AlLavoroTest::TearDown();
    }
    // Changes the time and keeps the date; a test that needs another day moves adesso itself.
    void alle(int ora, int minuti, int secondi = 0) { adesso = QDateTime(adesso.date(), QTime(ora, minuti, secondi)); }
    void evento(int id, const QString& descrizione, const QString& azione, const QString& ora, bool ignorabile,
                const QString& parametri = QString())
    {
        esegui("INSERT INTO Eventi (IDEvento, Descrizione, Azione, Ora, Ignorabile, Parametri) VALUES (?, ?, ?, ?, ?, ?)",
               {id, descrizione, azione, ora, ignorabile, parametri});
    }
    // The cast holds only for the four names registered in SetUp; another name would give a window
    // of a different type.
    FinestraAzione* finestra(const char* nome) { return static_cast<FinestraAzione*>(WindowRegistry::get(nome)); }
    QString registro()
    {
        // Only the EVENT entries count, in the order they were logged and joined by a bar, so one
        // comparison checks both their text and their sequence.
        return testo("SELECT string_agg(IDTipoOperazione || ' ' || Messaggio, '|' ORDER BY IDOperazioneLog) FROM OperazioniLog "
                     "WHERE IDTipoOperazione LIKE 'EVENT%'");
    }
    // The prompt of the pass, answered by risposta; whether it showed.
    bool prompt(const std::function<void()>& risposta)
    {
        bool mostrato = false;
        // The answer has to be arranged before the pass starts, because tmrAgent_Timer does not
        // return until the prompt is closed. If no prompt appears, mostrato stays false.
        inAttesa(agent, [&] {
            mostrato = agent->isVisible();
            // The timer must stand still while the prompt is open, or another pass could start
            // inside this one.
            EXPECT_FALSE(agent->tmrAgent->isActive());
            risposta();
        });
        agent->tmrAgent_Timer();
        return mostrato;
    }
    frmAgent* agent = nullptr;
};

TEST_F(AgentTest, AnEventFallsDueInItsMinuteAndTheNextOnly)
{
    struct Caso {
        QTime adesso;
        bool eseguito;
        double elapsed;
    };
    // The event is set for 14.30.45, but its seconds do not count: it is due from 14:30:00 to
    // 14:31:59. Elapsed is the minutes still to go, so 14:29 gives 1 and 9:00 gives 330 (five and
    // a half hours); within the two due minutes it is 0, and at 14:32 it is -2.
    const Caso casi[] = {{QTime(14, 29, 59), false, 1}, {QTime(14, 30, 0), true, 0}, {QTime(14, 31, 59), true, 0},
                         {QTime(14, 32, 0), false, -2}, {QTime(9, 0), false, 330}};
    for (const Caso& c : casi) {
        // A new event for each case, since one that has run stays marked as Scaduto.
        auto e = std::make_shared<CEvent>();
        e->Ora = "14.30.45";
        e->Azione = "Nulla";
        gApp->Events = {e};
        adesso = QDateTime(adesso.date(), c.adesso);
        agent->tmrAgent_Timer();
        EXPECT_EQ(e->Scaduto, c.eseguito) << c.adesso.toString().toStdString();
        EXPECT_EQ(e->Elapsed, c.elapsed) << c.adesso.toString().toStdString();
        EXPECT_EQ(agent->lblDisplay->text(), c.adesso.toString("HH:mm:ss"));
    }
    // A time that cannot be read never falls due.
    auto e = std::make_shared<CEvent>();
    e->Ora = "";
    gApp->Events = {e};
    agent->tmrAgent_Timer();
    EXPECT_FALSE(e->Scaduto);
}

TEST_F(AgentTest, AnUnattendedBackupRunsIsStampedAndAReloadLeavesItOut)
{
    // None of the four events can be put off, so the pass runs them without a prompt. They differ
    // in the action's spelling: letter case does not matter, while a leading space makes the name
    // unknown.
    evento(1, "Copia", "backup", "14.30.00", false, "n:/tmp/x.bak");
    evento(2, "Spazio", " BackUp", "14.30.00", false);
    evento(3, "Pulizia", "ClearDocumenti", "14.31.00", false, "d:90 t:BC");
    evento(4, "Aggiorna", "AggiornamentoNevari", "14.30.00", false);
    ASSERT_TRUE(gApp->EventsLoad());
    ASSERT_EQ(gApp->Events.size(), 4);
    // 14:31 is the second minute of the events set for 14.30 and the first of the one set for
    // 14.31, so a single pass takes all four.
    alle(14, 31);
    const int errori = ErrorLogCount();
    agent->tmrAgent_Timer();

    // "backup" opens the backup window once, unattended; " BackUp" runs nothing.
    EXPECT_EQ(finestra("frmBackUpRestore")->aperture, QStringList({"0 1 n:/tmp/x.bak "}));
    EXPECT_EQ(finestra("frmClearData")->aperture, QStringList({"0 0 d:90 t:BC chkData_4"}));
    // The update window starts its run as it loads.
    EXPECT_EQ(finestra("frmUpdates")->aperture, QStringList({"updates 1 0  "}));
    EXPECT_EQ(ErrorLogCount(), errori);
    // The event with the unknown action is used up as well; otherwise it would come back at each
    // pass of its two minutes.
    for (const auto& e : gApp->Events)
        EXPECT_TRUE(e->Scaduto) << e->IDEvent;
    // The stamp holds the day without a time. It is what keeps an event out of a reload on the
    // same day and lets it in on the next.
    EXPECT_EQ(testo("SELECT string_agg(DataScadenza::text, ',' ORDER BY IDEvento) FROM Eventi"),
              "2024-06-12 00:00:00,2024-06-12 00:00:00,2024-06-12 00:00:00,2024-06-12 00:00:00");
    EXPECT_TRUE(agent->tmrAgent->isActive());
    EXPECT_FALSE(agent->isVisible());
    EXPECT_EQ(registro(), "");

    alle(15, 0);
    ASSERT_TRUE(gApp->EventsLoad());
    EXPECT_TRUE(gApp->Events.isEmpty());
    // The next day it is due again.
    adesso = adesso.addDays(1);
    ASSERT_TRUE(gApp->EventsLoad());
    EXPECT_EQ(gApp->Events.size(), 4);
}

TEST_F(AgentTest, ThePromptRunsPostponesOrCancelsAndLogsEach)
{
    // Ignorabile is true here, and that is what makes the pass ask before it runs the action.
    evento(1, "Copia", "BackUp", "14.30.00", true, "n:a.bak");
    ASSERT_TRUE(gApp->EventsLoad());
    alle(14, 30, 10);
    EXPECT_TRUE(prompt([&] {
        EXPECT_EQ(agent->lblEventDescription->text(), "Copia");
        EXPECT_EQ(registro(), "");  // nothing logged while the prompt is open
        agent->cboMinuti->setCurrentText("5");
        QTest::mouseClick(agent->cmdRimanda, Qt::LeftButton);
    }));
    const auto e = gApp->Events[0];
    // Five minutes on from 14.30 gives 14.35.00, both in memory and in the table. The day stamp
    // stays null, so a reload would still bring the event in.
    EXPECT_EQ(e->Ora, "14.35.00");
    EXPECT_FALSE(e->Scaduto);
    EXPECT_EQ(testo("SELECT Ora FROM Eventi WHERE IDEvento = 1"), "14.35.00");
    EXPECT_TRUE(valore("SELECT DataScadenza FROM Eventi WHERE IDEvento = 1").isNull());
    EXPECT_EQ(registro(), "EVENT_POST Evento 1 Copia rimandato all'ora 14.35.00");
    EXPECT_TRUE(agent->tmrAgent->isActive());

    // Not due in between; due again at its new time, and the choice of minutes stays.
    alle(14, 33);
    agent->tmrAgent_Timer();
    // From 14:33 to the new time of 14.35 there are two minutes left.
    EXPECT_EQ(e->Elapsed, 2);
    alle(14, 35);
    EXPECT_TRUE(prompt([&] {
        EXPECT_EQ(agent->cboMinuti->currentText(), "5");
        QTest::mouseClick(agent->cmdExecute, Qt::LeftButton);
    }));
    EXPECT_TRUE(e->Scaduto);
    // Started from the prompt, the backup window is interactive (first digit 1), unlike the
    // unattended run in the test above.
    EXPECT_EQ(finestra("frmBackUpRestore")->aperture, QStringList({"1 1 n:a.bak "}));
    EXPECT_EQ(registro(), "EVENT_POST Evento 1 Copia rimandato all'ora 14.35.00|EVENT_EXEC Evento 1 Copia attivato dall'utente");
    EXPECT_EQ(testo("SELECT DataScadenza::date FROM Eventi WHERE IDEvento = 1"), "2024-06-12");

    // Cancelled: stamped, logged, and the action does not run.
    evento(2, "Invio", "InfoRivSendReceive", "14.40.00", true);
    // The first event is stamped for today and stays out of this reload, so the new one is at
    // position 0.
    ASSERT_TRUE(gApp->EventsLoad());
    alle(14, 41);
    EXPECT_TRUE(prompt([&] { QTest::mouseClick(agent->cmdCancel, Qt::LeftButton); }));
    EXPECT_TRUE(finestra("frmInfoRiv")->aperture.isEmpty());
    EXPECT_TRUE(gApp->Events[0]->Scaduto);
    EXPECT_TRUE(registro().endsWith("|EVENT_CANC Evento 2 Invio annullato dall'utente"));
    EXPECT_EQ(testo("SELECT DataScadenza::date FROM Eventi WHERE IDEvento = 2"), "2024-06-12");
    EXPECT_TRUE(agent->tmrAgent->isActive());
}

TEST_F(AgentTest, AnEventWaitsWhileAnotherWindowIsModalOrItsOwnIsOpen)
{
    evento(1, "Invio", "InfoRivSendReceive", "14.30.00", false);
    ASSERT_TRUE(gApp->EventsLoad());
    alle(14, 30);

    // The send/receive window already open (a run started by the user).
    FinestraAzione* inforiv = finestra("frmInfoRiv");
    // Shown without being modal, the window does not close itself and stands for a run already in
    // progress.
    inforiv->show();
    agent->tmrAgent_Timer();
    EXPECT_FALSE(gApp->Events[0]->Scaduto);
    inforiv->hide();
    // Showing it by hand was recorded too; clearing the list leaves only what the agent opens.
    inforiv->aperture.clear();

    // Another window's modal wait: the pass starts nothing inside it.
    QDialog altra;
    altra.setModal(true);
    // The pass is run from inside the modal wait of altra, which is why it is arranged before
    // exec.
    inAttesa(&altra, [&] {
        agent->tmrAgent_Timer();
        EXPECT_FALSE(gApp->Events[0]->Scaduto);
        altra.accept();
    });
    altra.exec();
    EXPECT_TRUE(inforiv->aperture.isEmpty());

    // Later in its two minutes it runs.
    alle(14, 31, 30);
    // 14:31:30 is still within the event's two minutes, and nothing is open any more, so the held
    // event can run.
    agent->tmrAgent_Timer();
    EXPECT_TRUE(gApp->Events[0]->Scaduto);
    ASSERT_EQ(inforiv->aperture.size(), 1);
    EXPECT_TRUE(inforiv->aperture[0].startsWith("send "));
    EXPECT_FALSE(inforiv->flgSendReceive);  // not left set for the next opening from the menu
}

TEST_F(AgentTest, AnEventKeptWaitingPastItsMinutesRunsWhenTheWindowClosesTheSameDay)
{
    evento(1, "BackUp notturno", "BackUp", "14.30.00", false, "n:notte.bak");
    ASSERT_TRUE(gApp->EventsLoad());

    // A list left open by the cashier from 14:29 to 14:40: the event falls due inside it.
    QDialog lista;
    lista.setModal(true);
    inAttesa(&lista, [&] {
        // One pass at each of these minutes. At 14:30 and 14:31 the event is due but blocked; at
        // 14:35 and 14:40 its minutes are over, and it must still be neither run nor marked.
        for (int minuti : {29, 30, 31, 35, 40}) {
            alle(14, minuti);
            agent->tmrAgent_Timer();
            EXPECT_FALSE(gApp->Events[0]->Scaduto) << minuti;
        }
        lista.accept();
    });
    lista.exec();
    EXPECT_TRUE(finestra("frmBackUpRestore")->aperture.isEmpty());

    // The first pass after the list closes runs it.
    alle(14, 41);
    // Eleven minutes late the event still runs, because it fell due on this same day while a
    // window was in the way.
    agent->tmrAgent_Timer();
    EXPECT_TRUE(gApp->Events[0]->Scaduto);
    ASSERT_EQ(finestra("frmBackUpRestore")->aperture.size(), 1);
    EXPECT_EQ(finestra("frmBackUpRestore")->aperture[0], "0 1 n:notte.bak ");

    // One kept waiting yesterday is not run today past its minutes.
    evento(2, "Invio", "InfoRivSendReceive", "16.00.00", false);
    ASSERT_TRUE(gApp->EventsLoad());
    // The position is found by id, so the test does not depend on what else the reload returned or
    // in which order.
    const int indice = gApp->Events[0]->IDEvent == 2 ? 0 : 1;
    QDialog altra;
    altra.setModal(true);
    inAttesa(&altra, [&] {
        // This blocked pass at 16:00 is what puts the event on hold; without it the check on the
        // next day would prove nothing about held events.
        alle(16, 0);
        agent->tmrAgent_Timer();
        altra.accept();
    });
    altra.exec();
    adesso = adesso.addDays(1);
    // On the next day at 16:05 the event is past its minutes again, and a wait that began
    // yesterday no longer entitles it to run.
    alle(16, 5);
    agent->tmrAgent_Timer();
    EXPECT_FALSE(gApp->Events[indice]->Scaduto);
    EXPECT_TRUE(finestra("frmInfoRiv")->aperture.isEmpty());
}

TEST_F(AgentTest, TheTimerPausesOnTheMasterOnlyAndASurveyEventGoes)
{
    // SetUp stopped the timer, so it is started again to see it pause.
    agent->tmrAgent->start();
    TimerPause();
    EXPECT_FALSE(agent->tmrAgent->isActive());
    TimerPlay();
    EXPECT_TRUE(agent->tmrAgent->isActive());
    gInfoRivMaster = false;
    // On a workstation that is not the master the call changes nothing, so the timer is still
    // running afterwards.
    TimerPause();
    EXPECT_TRUE(agent->tmrAgent->isActive());
    gInfoRivMaster = true;

    // The real timer runs the pass by itself.
    esegui("INSERT INTO Rilevamenti (IDRilevamento, IDUscita, DataRichiestaRilevamento) VALUES (7, 0, '2024-06-12')");
    evento(1, "Risposta Rilevamento 7", "RILEVAMENTO", " 10.30.00", false, "r:7");
    ASSERT_TRUE(gApp->EventsLoad());
    // No pass is called by hand here: aspetta waits until the agent's own timer has run one. The
    // space before the time does not stop the event from being read.
    EXPECT_TRUE(aspetta([&] { return gApp->Events[0]->Scaduto; }));
    // A survey event is deleted from the table once done, not stamped for the day, and the survey
    // receives its date.
    EXPECT_TRUE(valore("SELECT IDEvento FROM Eventi WHERE IDEvento = 1").isNull());
    EXPECT_FALSE(valore("SELECT DataRilevamento FROM Rilevamenti WHERE IDRilevamento = 7").isNull());
}

}  // namespace

#include "AgentTest.moc"
