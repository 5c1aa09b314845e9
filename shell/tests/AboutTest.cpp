/*
 * Drives the about window by mouse clicks and checks its texts, the system information button and
 * the history button. Each test runs in a program folder prepared by the fixture and gets the
 * window from the registry. Effects outside the window are observed indirectly: message boxes
 * through MsgBoxScript, a started program through the marker file its script writes, and opened
 * addresses through UrlAperti.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "core/Help.h"
#include "core/Versione.h"
#include "core/WindowRegistry.h"
#include "shell/Impostazioni.h"
#include "shell/frmAbout.h"
#include "shell/modNevari.h"
#include "shell/tests/Sostituti.h"
#include "platform/MsgBox.h"
#include "tests/support/TestServer.h"

class AboutTest : public ProgramFolderTest {
protected:
    // The base prepares the program folder first; the window can be requested only after
    // registration.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        modNevari::ShellWindowsRegister();
    }
    void TearDown() override
    {
        // Windows are dropped before the base class takes its own set-up down.
        WindowRegistry::clear();
        ProgramFolderTest::TearDown();
    }
    frmAbout* about() { return WindowRegistry::get<frmAbout>("frmAbout"); }
    // The local QSettings writes its values out when it is destroyed, so the file is up to date
    // before the next click.
    void impostazioni(const QString& programma, const QStringList& argomenti = {})
    {
        QSettings s(ImpostazioniPathGet(), QSettings::IniFormat);
        s.setValue("Programmi/InfoSistema", programma);
        s.setValue("Programmi/InfoSistemaArgomenti", argomenti);
    }
};

TEST_F(AboutTest, ShowsTitleAndVersion)
{
    frmAbout* w = about();
    EXPECT_EQ(w->windowTitle(), "Informazioni su Nevari");
    EXPECT_EQ(w->lblTitle->text(), "Nevari");
    EXPECT_EQ(w->lblVersion->text(), "Versione " + QString(NEVARI_VERSION_TEXT));
    EXPECT_EQ(VersioneGet(), NEVARI_VERSION_TEXT);
    EXPECT_TRUE(w->lblDisclaimer->text().isEmpty());
    EXPECT_EQ(w->cmdSysInfo->text(), "&System Info...");
    EXPECT_EQ(w->cmdHistory->text(), "&History...");
    EXPECT_EQ(HelpContextGet(w), 3);
}

TEST_F(AboutTest, SystemInformationIsTheConfiguredProgramOrNotAvailable)
{
    const QString marcatore = folder() + "/info.avviato";
    ScriptMarcatoreScrivi(folder() + "/infosistema", marcatore);
    struct Caso { const char* nome; QString programma; QStringList argomenti; bool avviato; };
    // The relative path names a script that does exist in the program folder, and is still
    // refused. The argument $(id) must arrive as typed, which shows that no shell expands it.
    const QList<Caso> casi = {
        {"not configured", "", {}, false},
        {"missing program", folder() + "/manca", {}, false},
        {"not a program", folder() + "/Nevari.ini", {}, false},
        {"relative path", "./infosistema", {}, false},
        {"configured", folder() + "/infosistema", {"--riepilogo", "$(id)"}, true},
    };
    frmAbout* w = about();
    w->show();
    for (const Caso& c : casi) {
        impostazioni(c.programma, c.argomenti);
        MsgBoxScript::clearShown();
        QTest::mouseClick(w->cmdSysInfo, Qt::LeftButton);
        if (c.avviato) {
            // The marker holds the working directory and then each argument, each followed by a
            // bar.
            EXPECT_EQ(MarcatoreAttendi(marcatore), folder() + "|--riepilogo|$(id)|") << c.nome;
            EXPECT_TRUE(MsgBoxScript::shown().isEmpty()) << c.nome;
        } else {
            // ASSERT stops here when no box was shown, since the next lines index the first one.
            ASSERT_EQ(MsgBoxScript::shown().size(), 1) << c.nome;
            EXPECT_EQ(MsgBoxScript::shown()[0].text, "Le informazioni sul sistema non sono attualmente disponibili.");
            EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbOKOnly);
            EXPECT_EQ(MsgBoxScript::shown()[0].icon, 0);
            EXPECT_EQ(MsgBoxScript::shown()[0].title, "Nevari");
        }
        EXPECT_TRUE(w->isVisible()) << c.nome;
    }
}

TEST_F(AboutTest, HistoryOpensTheHistoryFileOfTheProgramFolder)
{
    frmAbout* w = about();
    {
        // The inner scope ends this collector before the second one is created, so the two clicks
        // are counted apart.
        UrlAperti aperti;
        QTest::mouseClick(w->cmdHistory, Qt::LeftButton);
        EXPECT_TRUE(aperti.urls.isEmpty());  // no history file
    }
    QFile f(folder() + "/HISTORY.TXT");
    f.open(QIODevice::WriteOnly);
    f.write("1.0.0\n");
    f.close();
    UrlAperti aperti;
    QTest::mouseClick(w->cmdHistory, Qt::LeftButton);
    // The same click now opens exactly one address, because the file exists.
    ASSERT_EQ(aperti.urls.size(), 1);
    EXPECT_EQ(aperti.urls[0].toLocalFile(), folder() + "/HISTORY.TXT");
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}
