/*
 * Runs modNevari::Main with different configuration files and checks how far start-up gets: its
 * return value, the message shown and the number of connections attempted. The cases follow the
 * order of start-up, from the configuration file to the server check and then the login, or the
 * wizard when set-up is pending. Here 1 means ended by an error, 0 a cancelled login and Running a
 * window left open. The password "non-questa" is wrong on purpose and stops Main at the server.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "shell/frmLogin.h"
#include "shell/modNevari.h"
#include "maintenance/MaintenanceWindows.h"
#include "platform/MsgBox.h"
#include "tests/support/TestServer.h"

// Builds on the program folder alone: these tests create no users and need no database of their
// own.
class StartupTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        MaintenanceWindowsRegister();
        modNevari::ShellWindowsRegister();
    }
    void TearDown() override
    {
        // Windows left open by a test, such as the wizard, are cleared before the base is torn
        // down.
        WindowRegistry::clear();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(StartupTest, ConfigurationThatCannotBeLoadedEndsBeforeAnyConnection)
{
    struct Case { const char* name; const char* commandLine; const char* file; const char* content; };
    // The order matters, because files stay in the folder from one round to the next. "missing"
    // runs while there is none, and the last case writes nothing: the Nevari.XML of the round
    // before is still there, and Main must not fall back on it when Cassa2.xml is named.
    const Case cases[] = {
        {"missing", "", nullptr, nullptr},
        {"not XML", "", "Nevari.XML", "<Nevari debug="},
        {"incomplete", "", "Nevari.XML", "<Nevari debug=\"0\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"0\"/>"},
        {"other file named but missing", "Cassa2.xml", "Nevari.XML", nullptr},
    };
    for (const Case& c : cases) {
        // Clears what the previous round of Main left in the globals.
        GlobalsReset();
        MsgBoxScript::clearShown();
        if (c.file && c.content) {
            QFile f(folder() + "/" + c.file);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(c.content);
        }
        // The counter runs on across tests, so it is compared with its value just before the call.
        const int opens = ConnectionPool::opensAttempted();
        EXPECT_EQ(modNevari::Main(c.commandLine), 1) << c.name;
        EXPECT_EQ(ConnectionPool::opensAttempted(), opens) << c.name;
        // An empty command line stands for the default name, Nevari.XML.
        const QString file = QString::fromLatin1(*c.commandLine ? c.commandLine : "Nevari.XML");
        ASSERT_EQ(MsgBoxScript::shown().size(), 1) << c.name;
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile caricare file di configurazione " + folder() + "/" + file) << c.name;
        EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
        EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbOKOnly);
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "Nevari");
    }
}

TEST_F(StartupTest, WrongAdministratorAccountEndsWithTheServerMessage)
{
    WriteTestConfig(folder() + "/Nevari.XML", QString(), "non-questa");
    EXPECT_EQ(modNevari::Main(""), 1);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile effettuare connessione al database server.");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Nevari");
    // The application object exists by the time the server is tried, so it is there even after
    // this failure.
    ASSERT_NE(gApp, nullptr);
}

TEST_F(StartupTest, RightAccountPassesTheServerCheckFromTheNamedFile)
{
    WriteTestConfig(folder() + "/Cassa2.xml", "dataBaseName=\"NEVARI\"");
    // A database a killed restore left (no running restore holds its key) goes before the login.
    const QString lasciato = QStringLiteral("ripristino_nuovo_%1").arg(QCoreApplication::applicationPid(), 16, 16, QLatin1Char('0'));
    {
        // The name needs no quotes in the SQL: it has lower-case letters, digits and underscores,
        // ending in the process id as 16 hex digits, so 4660 gives 0000000000001234.
        Connection cn(TestServer::master());
        ExecOrThrow(cn, "CREATE DATABASE " + lasciato);
    }
    // The server answered: the login opens; cancelling it ends the program.
    QTimer::singleShot(0, [] { WindowRegistry::get<frmLogin>("frmLogin")->cmdCancel->click(); });
    // Blocks in the login until the queued click cancels it, hence 0 and no message.
    EXPECT_EQ(modNevari::Main("Cassa2.xml"), 0);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(gCommandLine, "Cassa2.xml");
    EXPECT_EQ(gDataBaseName, "NEVARI");
    // Asks the server itself whether the leftover is gone, since Main says nothing about it.
    Connection cn(TestServer::master());
    EXPECT_FALSE(ScalarOrThrow(cn, "SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = ?)", {lasciato}).toBool());
}

TEST_F(StartupTest, PendingSetUpShowsTheWizardInstead)
{
    WriteTestConfig(folder() + "/Nevari.XML", QString(), "non-questa");
    // An empty file is enough: its presence in the folder marks the set-up as pending.
    QFile(folder() + "/PrimoAvvio").open(QIODevice::WriteOnly);
    const int opens = ConnectionPool::opensAttempted();
    EXPECT_EQ(modNevari::Main(""), modNevari::Running);
    // The start-up itself asks nothing of the server: the one attempt is the wizard's first page,
    // which lists the server's databases (refused here: the administrator's password is wrong).
    EXPECT_EQ(ConnectionPool::opensAttempted(), opens + 1);
    // existing() creates nothing, so a result proves that Main opened the wizard.
    QWidget* wizard = WindowRegistry::existing("frmStartUp");
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Impossibile recuperare la lista dei database");
}

TEST_F(StartupTest, ThePhotoServiceAddressComesFromTheWorkstationSettings)
{
    WriteTestConfig(folder() + "/Nevari.XML", QString(), "non-questa");
    // A leftover value with no Nevari.ini in the folder: start-up must empty it rather than keep
    // it.
    gFotoServerUrl = "http://rimasto.example";
    // Ends with 1 because of the wrong password, yet the address has changed: the settings are
    // read before the server check.
    EXPECT_EQ(modNevari::Main(""), 1);
    EXPECT_TRUE(gFotoServerUrl.isEmpty());

    QFile ini(folder() + "/Nevari.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Foto]\nServerUrl=http://foto.example/copertine\n");
    // Closed so that the text is on disk when Main reads it.
    ini.close();
    EXPECT_EQ(modNevari::Main(""), 1);
    EXPECT_EQ(gFotoServerUrl, "http://foto.example/copertine");
    // Global state, emptied so that later tests don't inherit the address.
    gFotoServerUrl.clear();
}
