/*
 * Drives the login dialog, the main window, the permission check and the start-up against a
 * database on the test server, and checks texts, globals and log rows. Tests set globals such as
 * gDataBaseName first, because Form_Load and Login take their values from them. A dialog that
 * blocks its caller is operated by a zero-delay timer queued beforehand, which fires inside the
 * dialog's own event loop. Message boxes are answered and recorded by MsgBoxScript, so their text
 * can be compared afterwards. Widgets are reached through WindowRegistry, so test and program work
 * on the same window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/CNevari.h"
#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "core/PasswordHash.h"
#include "core/Permessi.h"
#include "core/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "shell/frmLogin.h"
#include "shell/frmNevariMain.h"
#include "shell/modNevari.h"
#include "maintenance/MaintenanceWindows.h"
#include "platform/MsgBox.h"
#include "sales/SalesWindows.h"
#include "sales/VenditaPanel.h"
#include "tests/support/DatiProva.h"
#include "tests/support/TestServer.h"

namespace {
// The password goes through PasswordHashMake, so the tests log in with the plain text while the
// table holds the hash. The caller chooses the id, because some tests compare it with gIDUtente or
// refer to it in other tables.
void addUser(const TestDatabase& db, int id, const QString& name, const QString& password, bool admin)
{
    Connection cn(db.admin());
    ExecOrThrow(cn, "INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) VALUES (?, ?, ?, '', ?)",
                {id, name, PasswordHashMake(password), admin});
}

// Sorted by IDOperazioneLog, so a test can compare the whole list and thereby check both the order
// of the entries and that there are no extra ones. No entry gives an empty list.
QStringList logEntries(const TestDatabase& db, const QString& type)
{
    Connection cn(db.admin());
    Query q(cn, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = ? ORDER BY IDOperazioneLog", {type});
    q.execOrThrow();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}  // namespace

// Fixture with two users that the tests count on: Mario (10, "segreta") is an ordinary operator,
// Capo (11, "capo") an administrator.
class ShellTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base comes first: db and folder(), used below, belong to it.
        DbTest::SetUp();
        MaintenanceWindowsRegister();
        SalesWindowsRegister();
        modNevari::ShellWindowsRegister();
        WriteTestConfig(folder() + "/Nevari.XML");
        addUser(*db, 10, "Mario", "segreta", false);
        addUser(*db, 11, "Capo", "capo", true);
    }
    void TearDown() override
    {
        // Reverse of SetUp: registered windows and menu openers go before the base takes down what
        // they were used with.
        WindowRegistry::clear();
        MainMenu::openersClear();
        DbTest::TearDown();
    }
    // Timer callbacks call this too: they must reach the very window that the program is showing,
    // not a second one.
    frmLogin* login() { return WindowRegistry::get<frmLogin>("frmLogin"); }
};

TEST_F(ShellTest, LoginListsOnlyTheSystemsDatabasesAndPreselectsTheConfiguredOne)
{
    // The process id keeps the names apart when several test runs share one server.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QStringList extra = {"KambTest_" + pid, "altro_" + pid};
    {
        Connection cn(TestServer::master());
        for (const QString& name : extra)
            ExecOrThrow(cn, "CREATE DATABASE " + QuoteIdentifier(name));
    }
    struct Db { QString name; bool listed; };
    // Two databases that must be listed and two that must not, all on the same server, so the
    // filter is tested in both directions.
    const QList<Db> expected = {{db->name(), true}, {extra[0], true}, {extra[1], false}, {TestServer::templateName(), false}};

    // Set before Form_Load, which preselects the entry by this name.
    gDataBaseName = extra[0];
    frmLogin* w = login();
    w->Form_Load();
    for (const Db& d : expected) {
        // The item's data holds the exact name while its text is upper case: "KambTest_12" is
        // found by data and shown as "KAMBTEST_12". findData returns -1 for a database that isn't
        // listed.
        const int i = w->cboAziende->findData(d.name);
        EXPECT_EQ(i >= 0, d.listed) << d.name.toStdString();
        if (i >= 0) {
            EXPECT_EQ(w->cboAziende->itemText(i), d.name.toUpper());
        }
    }
    EXPECT_EQ(w->cboAziende->currentData().toString(), extra[0]);
    // Preselecting also sets the application's current database, without a click by the user.
    EXPECT_EQ(gApp->Name, extra[0]);
    EXPECT_TRUE(w->cmdOk->isEnabled());

    // A name that differs only by case is not the configured one: the first entry stays.
    gDataBaseName = extra[0].toUpper();
    w->Form_Load();
    EXPECT_EQ(w->cboAziende->currentIndex(), 0);

    // These databases lie outside the fixture's own, so the test drops them itself. The checks
    // above are all EXPECT, which lets a failed one still get here.
    Connection cn(TestServer::master());
    for (const QString& name : extra)
        ExecOrThrow(cn, "DROP DATABASE " + QuoteIdentifier(name));
}

TEST_F(ShellTest, WrongPasswordIsRefusedAndLogged)
{
    gDataBaseName = db->name();
    frmLogin* w = login();
    w->Form_Load();
    w->txtUserName->setText("Mario");
    w->txtPassword->setText("sbagliata");
    // The click returns although a message is raised: the box is recorded by MsgBoxScript instead
    // of waiting for a user.
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_FALSE(w->LoginSucceeded);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Nome utente o Password non valida. Riprovare.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Accesso");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, 0);
    // One login writes two rows, the attempt before the password is judged and then the outcome.
    EXPECT_EQ(logEntries(*db, "LOGIN"), QStringList({"Tentativo di login Username: Mario", "Fallito"}));
    // The name stays selected after the refusal, so typing replaces it.
    EXPECT_EQ(w->txtUserName->selectedText(), "Mario");
    // The program's log file is named by day, as in Nevari_2024_03_05.LOG. What was typed as
    // password must not appear in it.
    const QString logs = readLog("Nevari_" + QDate::currentDate().toString("yyyy_MM_dd") + ".LOG");
    EXPECT_FALSE(logs.contains("sbagliata"));
}

TEST_F(ShellTest, ARefusedDataAccountIsNotBlamedOnTheUser)
{
    gDataBaseName = db->name();
    // Breaks the program's own database account while Mario's password below is right, so the
    // refusal can't be the user's fault and the message must say so.
    gDBPassword = "non-la-password-del-programma";
    frmLogin* w = login();
    w->Form_Load();
    w->txtUserName->setText("Mario");
    w->txtPassword->setText("segreta");
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_FALSE(w->LoginSucceeded);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text,
              "Impossibile accedere al database \"" + db->name() + "\": il server non risponde oppure ha rifiutato l'account "
              "del programma (DBUsername e DBPassword di Nevari.XML).\nAvvisare chi ha installato il programma.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Accesso");
    const QString logs = readLog("Nevari_" + QDate::currentDate().toString("yyyy_MM_dd") + ".LOG");
    // Neither of the two passwords involved, the account's and the user's, may end up in the log.
    EXPECT_FALSE(logs.contains("non-la-password-del-programma"));
    EXPECT_FALSE(logs.contains("segreta"));
}

TEST_F(ShellTest, TheLoginShownAgainHasNoPasswordAndItsUserNameSelected)
{
    gDataBaseName = db->name();
    frmLogin* w = login();
    // First login, through the window as a user does it.
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(w->txtUserName, "Mario");
        w->txtPassword->setText("segreta");
        w->cmdOk->click();
    });
    // Blocks until the dialog closes. The timer has to be queued before this call, since its
    // callback runs in the event loop started here.
    w->exec();
    ASSERT_TRUE(w->LoginSucceeded);
    EXPECT_EQ(w->txtPassword->text(), "segreta");  // still in the hidden window
    auto* main = WindowRegistry::get<frmNevariMain>("frmNevariMain");
    main->Form_Load();
    // Set at the end of the callback. An ASSERT that fails in there leaves just the lambda, so the
    // test needs this flag to know that all its steps ran.
    bool controllato = false;
    QTimer::singleShot(0, [&] {
        // Focus is given to a widget once its window is active, so the focus checks must wait for
        // that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_TRUE(w->txtPassword->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), w->txtUserName);
        EXPECT_EQ(w->txtUserName->selectedText(), "Mario");
        // One Enter logs nobody in again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The flag was true after the first login, so false here shows that it was reset. Enter
        // with the password field empty brings up one message and no login.
        EXPECT_FALSE(w->LoginSucceeded);
        EXPECT_EQ(MsgBoxScript::shown().size(), 1);
        // What is typed replaces the old name.
        w->txtUserName->setFocus();
        w->txtUserName->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "Capo");
        EXPECT_EQ(w->txtUserName->text(), "Capo");
        w->txtPassword->setText("capo");
        w->cmdOk->click();
        controllato = true;
    });
    // Opens the login again and returns after the callback has logged Capo in, so what follows
    // sees the new user.
    main->LogOff();
    EXPECT_TRUE(controllato);
    ASSERT_TRUE(gApp->User);
    EXPECT_EQ(gApp->User->Name(), "Capo");
}

TEST_F(ShellTest, SuccessfulLoginStoresTheDatabaseNameAndTheUserAsTyped)
{
    {
        ConnectionParams p = db->admin();
        QFile f(folder() + "/Nevari.XML");
        f.open(QIODevice::ReadOnly);
        QByteArray xml = f.readAll();
        f.close();
        // Puts another database name in the file, so that finding the right one there later proves
        // the login wrote it.
        xml.replace("dataBaseName=\"\"", "dataBaseName=\"VECCHIO\"");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(xml);
    }
    frmLogin* w = login();
    w->Form_Load();
    // Selects by data, not by the upper-case text on display.
    w->cboAziende->setCurrentIndex(w->cboAziende->findData(db->name()));
    // Differs from the stored "Mario" in case alone: user 10 is still found, but the name is kept,
    // and logged, as typed.
    w->txtUserName->setText("mARIO");
    w->txtPassword->setText("segreta");
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(w->LoginSucceeded);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    ASSERT_TRUE(gApp->User);
    EXPECT_EQ(gApp->User->Name(), "mARIO");
    EXPECT_EQ(gIDUtente, 10);
    EXPECT_EQ(gDataBaseName, db->name());
    EXPECT_EQ(logEntries(*db, "LOGIN"), QStringList({"Tentativo di login Username: mARIO", "Completato"}));
    // Loads the file afresh, overwriting the global. Had the login changed just the memory,
    // gDataBaseName would become "VECCHIO" here.
    ASSERT_TRUE(ConfigLoad(folder() + "/Nevari.XML"));
    EXPECT_EQ(gDataBaseName, db->name());
}

TEST_F(ShellTest, PermissionsAsConfiguredAndRefusedWhenUnreadable)
{
    // The check works from this global, so no login is needed.
    gIDUtente = 10;
    {
        Connection cn(db->admin());
        // The last column decides: 0 refuses, 1 allows. The row of user 11 must have no effect on
        // user 10, for whom "Editori" stays allowed.
        ExecOrThrow(cn, "INSERT INTO UtentiLivelli VALUES (10, 'Clienti', 0), (10, 'Fornitori', 1), (11, 'Editori', 0)");
    }
    struct Case { const char* name; bool allowed; bool message; };
    // " clienti " is refused like "Clienti", so outer blanks and case don't count. "" and
    // "Documenti" have no row for this user, and a missing row allows.
    const Case cases[] = {{"Clienti", false, true}, {" clienti ", false, true}, {"Fornitori", true, false},
                          {"Editori", true, false}, {"", true, false}, {"Documenti", true, false}};
    for (const Case& c : cases) {
        // Emptied each round so that the size below counts the messages of one call.
        MsgBoxScript::clearShown();
        EXPECT_EQ(PermessoCheck(c.name), c.allowed) << c.name;
        ASSERT_EQ(MsgBoxScript::shown().size(), c.message ? 1 : 0) << c.name;
        if (c.message) {
            EXPECT_EQ(MsgBoxScript::shown()[0].text, "QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE");
            EXPECT_EQ(MsgBoxScript::shown()[0].title, "Nevari");
        }
    }
    {
        Connection cn(db->admin());
        // Makes the permissions unreadable. "Fornitori", allowed a moment ago, must now be
        // refused: an error counts as a no, with a message of its own.
        ExecOrThrow(cn, "DROP TABLE UtentiLivelli");
    }
    MsgBoxScript::clearShown();
    EXPECT_FALSE(PermessoCheck("Fornitori"));
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "problema Livello accessi Operatori");
}

TEST_F(ShellTest, MainWindowShowsWhoIsWorkingWhereAndHidesWhatTheyMayNotUse)
{
    // These three globals must be in place before Form_Load, which builds title, status bar and
    // toolbar from them.
    gTerminal = "Cassa 1";
    gInfoRivMaster = false;
    gToolbarShow = false;
    ASSERT_TRUE(gApp->Login("Mario", "segreta"));
    auto* w = WindowRegistry::get<frmNevariMain>("frmNevariMain");
    w->Form_Load();
    // The title shows the terminal in upper case, the status bar below as it was configured.
    EXPECT_EQ(w->windowTitle(), "CASSA 1 - Nevari " + QString(NEVARI_VERSION_TEXT));
    EXPECT_EQ(w->stbInfo->text(), "Pronto");
    EXPECT_EQ(w->stbUtente->text(), "Server:" + TestServer::server() + " Database:" + db->name() +
                                        " Utente:Mario Profilo:OPERATORE Terminale: Cassa 1");
    EXPECT_FALSE(w->mnuConfig->menuAction()->isVisible());
    EXPECT_EQ(w->mnuHlpAbout->text(), "Informazioni su Nevari...");
    EXPECT_EQ(w->mnuHlpWeb->text(), "Nevari sul web...");
    EXPECT_FALSE(w->actions.value("mnuDatiRiceviRicaricaDatiDL")->isEnabled());
    EXPECT_FALSE(w->actions.value("mnuEventi")->isEnabled());
    EXPECT_FALSE(w->OptSM[0][0]->isEnabled());
    // The window is never shown in this test, so isVisible() would be false for any child.
    // isHidden() tells whether the widget itself was hidden.
    EXPECT_TRUE(w->PicMenu->isHidden());
    EXPECT_EQ(w->PicMenu->maximumHeight(), 0);
    EXPECT_TRUE(w->picVendita->cmdRegistratore->isHidden());  // no register in use

    // A non-master workstation stops the indicator at its first tick.
    EXPECT_TRUE(w->tmrEvent->isActive());
    // The handler is called directly, which spares the test waiting for the timer's interval.
    w->tmrEvent_Timer();
    EXPECT_FALSE(w->tmrEvent->isActive());
    EXPECT_TRUE(w->picTick->isHidden());

    // Change of user to an administrator shows the configuration menu.
    QTimer::singleShot(0, [this] {
        frmLogin* l = login();
        l->cboAziende->setCurrentIndex(l->cboAziende->findData(db->name()));
        l->txtUserName->setText("Capo");
        l->txtPassword->setText("capo");
        l->cmdOk->click();
    });
    // The same main window is kept through the change of user, so its menus and status bar must be
    // refreshed in place.
    w->LogOff();
    EXPECT_EQ(gApp->User->Name(), "Capo");
    EXPECT_TRUE(w->mnuConfig->menuAction()->isVisible());
    EXPECT_TRUE(w->stbUtente->text().contains("Profilo:AMMINISTRATORE"));
}

TEST_F(ShellTest, CancelledChangeOfUserKeepsUserAndDatabase)
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString other = "nevaltro_" + pid;
    {
        Connection cn(TestServer::master());
        ExecOrThrow(cn, "CREATE DATABASE " + QuoteIdentifier(other));
    }
    gDataBaseName = db->name();
    ASSERT_TRUE(gApp->Login("Mario", "segreta"));
    auto* w = WindowRegistry::get<frmNevariMain>("frmNevariMain");
    w->Form_Load();
    // Kept to compare the whole status text after the cancel.
    const QString before = w->stbUtente->text();
    QTimer::singleShot(0, [&] {
        frmLogin* l = login();
        l->cboAziende->setCurrentIndex(l->cboAziende->findData(other));
        l->txtUserName->setText("Mario");
        l->txtPassword->setText("sbagliata");
        l->cmdOk->click();  // fails there: no such user in that database
        l->cmdCancel->click();
    });
    // The callback picks another database, fails there and cancels. Merely selecting it can change
    // gApp->Name, so the cancel has to bring back the earlier database along with the user.
    w->LogOff();
    EXPECT_EQ(gApp->Name, db->name());
    ASSERT_TRUE(gApp->User);
    EXPECT_EQ(gApp->User->Name(), "Mario");
    EXPECT_EQ(w->stbUtente->text(), before);
    // PostgreSQL won't drop a database that has open connections: idle pooled ones are closed
    // first, and FORCE ends those that remain.
    ConnectionPool::closeIdle(other);
    Connection cn(TestServer::master());
    ExecOrThrow(cn, "DROP DATABASE " + QuoteIdentifier(other) + " WITH (FORCE)");
}

TEST_F(ShellTest, DueEventIndicatorOnTheMaster)
{
    // Needed for the timer to survive: on a workstation that isn't the master the first tick stops
    // it.
    gInfoRivMaster = true;
    auto* w = WindowRegistry::get<frmNevariMain>("frmNevariMain");
    w->Form_Load();
    auto event = [](const char* name, double elapsed, bool done) {
        auto e = std::make_shared<CEvent>();
        e->Descrizione = name;
        e->Elapsed = elapsed;
        e->Scaduto = done;
        return e;
    };
    struct Case { QList<std::shared_ptr<CEvent>> events; QString tooltip; };
    // The tooltip names the first event in list order that isn't done and has more than 0 and less
    // than 10 minutes left. In the second case "Fatto" is done, so "Primo" wins with 9 although
    // "Secondo" has 3. In the third, 0, 10 and -2 all fall outside the range and the icon is
    // hidden.
    const QList<Case> cases = {
        {{event("Backup", 7, false)}, "Backup 7 min."},
        {{event("Fatto", 5, true), event("Primo", 9, false), event("Secondo", 3, false)}, "Primo 9 min."},
        {{event("Zero", 0, false), event("Dieci", 10, false), event("Passato", -2, false)}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        gApp->Events = c.events;
        w->tmrEvent_Timer();
        EXPECT_EQ(w->picEvent->toolTip(), c.tooltip);
        EXPECT_EQ(!w->picEvent->isHidden(), !c.tooltip.isEmpty()) << c.tooltip.toStdString();
        EXPECT_FALSE(w->picTick->isHidden());
        EXPECT_TRUE(w->tmrEvent->isActive());
    }
}

TEST_F(ShellTest, ClosingAsksAndWritesLogoff)
{
    ASSERT_TRUE(gApp->Login("Mario", "segreta"));
    auto* w = WindowRegistry::get<frmNevariMain>("frmNevariMain");
    w->Form_Load();
    // Shown for real, because the test tells a refused close from an accepted one by isVisible().
    w->show();
    QWidget* agent = WindowRegistry::get("frmAgent");
    ASSERT_NE(agent, nullptr);

    // Answering No must cancel the close with no side effect: window visible, no LOGOFF row, agent
    // still there.
    MsgBoxScript::install({vbNo});
    w->close();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro voler uscire da Nevari ?");
    EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbYesNo);
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
    EXPECT_TRUE(logEntries(*db, "LOGOFF").isEmpty());
    EXPECT_NE(WindowRegistry::existing("frmAgent"), nullptr);

    MsgBoxScript::install({vbYes});
    w->close();
    EXPECT_FALSE(w->isVisible());
    // One row with an empty message, not an empty list.
    EXPECT_EQ(logEntries(*db, "LOGOFF"), QStringList({""}));
    EXPECT_EQ(WindowRegistry::existing("frmAgent"), nullptr);
    // The accepted close hides the main window but leaves it registered, whereas the agent is gone
    // and gApp is null. Code that runs after this must not use gApp.
    EXPECT_EQ(WindowRegistry::existing("frmNevariMain"), w);
    EXPECT_EQ(gApp, nullptr);
}

TEST_F(ShellTest, StartUpRunsEndToEnd)
{
    {
        Connection cn(db->admin());
        DatiProva::ChiaveUnoLibera(cn);
        // Two parties of type DL, which start-up must count into gNumDL.
        ExecOrThrow(cn, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (1, 'DL', 'A'), (2, 'DL', 'B')");
        ExecOrThrow(cn, "INSERT INTO Eventi (IDEvento, Descrizione, Azione, Ora, Ignorabile) VALUES (1, 'Backup', 'BackUp', '9.00.00', false)");
    }
    WriteTestConfig(folder() + "/Nevari.XML", "dataBaseName=\"" + db->name() + "\"");
    // Main has to create the application object itself, so the fixture's one is removed and the
    // pointer nulled.
    delete gApp;
    gApp = nullptr;
    // Runs inside the login that Main opens. No database is chosen here: it comes preselected from
    // the configuration written above.
    QTimer::singleShot(0, [this] {
        frmLogin* l = login();
        l->txtUserName->setText("Mario");
        l->txtPassword->setText("segreta");
        l->cmdOk->click();
    });
    // Running means that start-up finished with the main window open. Main returns instead of
    // staying in an event loop, so the checks can follow.
    EXPECT_EQ(modNevari::Main(""), modNevari::Running);
    EXPECT_EQ(gNumDL, 2);
    ASSERT_NE(gApp, nullptr);
    EXPECT_EQ(gApp->Name, db->name());
    EXPECT_EQ(gApp->Events.size(), 1);  // master workstation: events and agent loaded
    EXPECT_NE(WindowRegistry::existing("frmAgent"), nullptr);
    EXPECT_EQ(WindowRegistry::existing("frmScannerSerial"), nullptr);
    auto* w = WindowRegistry::get<frmNevariMain>("frmNevariMain");
    EXPECT_TRUE(w->isVisible());
    // Closing asks for confirmation, so the answer has to be scripted before close().
    MsgBoxScript::install({vbYes});
    w->close();
}
