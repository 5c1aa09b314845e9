/*
 * Takes the program from its command line to an open main window through configuration,
 * application object, database connection and login, any of which can end the start. A failure
 * shown in a message box gives exit code 1, a login that did not succeed gives 0, and Running
 * means that windows carry on. Main gets its windows by name and uses the login and main window
 * unchecked, so ShellWindowsRegister must run first.
 */
#include "shell/modNevari.h"

#include <QWidget>

#include "core/CNevari.h"
#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/DbStartup.h"
#include "core/WindowRegistry.h"
#include "shell/frmAbout.h"
#include "shell/frmLogin.h"
#include "shell/frmNevariMain.h"
#include "shell/Impostazioni.h"
#include "core/Traduzione.h"
#include "maintenance/DataBaseAdmin.h"
#include "maintenance/MaintenanceWindows.h"
#include "platform/MsgBox.h"

namespace modNevari {

int Main(const QString& commandLine)
{
    // An empty argument leaves the earlier gCommandLine in place.
    if (!commandLine.isEmpty())
        gCommandLine = commandLine;
    TraduzioneQtCarica();
    HelpF1Install();

    const QString path = ConfigFilePathGet();
    if (!ConfigLoad(path)) {
        DebugLog(QStringLiteral("Impossible caricare file di configurazione ") + path);
        MsgBox(QStringLiteral("Impossibile caricare file di configurazione ") + path, vbExclamation | vbOKOnly, ProgramTitle());
        return 1;
    }
    DispositiviImpostazioniApplica();
    // Nevari.ini [Foto] ServerUrl: the cover-photo service's address; none switches the online
    // photos off. Read once: it does not change while the program runs.
    gFotoServerUrl = ImpostazioneGet(QStringLiteral("Foto/ServerUrl"));

    // Deleting the previous object first lets Main run again in one process.
    delete gApp;
    gApp = new CNevari;
    gApp->Initialize();

    // While setup is pending, neither connection nor login is tried.
    if (SetupPending()) {
        if (QWidget* w = WindowRegistry::get(QStringLiteral("frmStartUp")))
            w->show();
        return Running;
    }

    if (!gApp->ConnectionCheck()) {
        MsgBox(QStringLiteral("Impossibile effettuare connessione al database server."), vbExclamation | vbOKOnly, ProgramTitle());
        return 1;
    }
    // What a restore killed last time left on the server: dropped, each named in the log.
    RestoreResiduiPulisci(gDBServerName, gDBAdminUsername, gDBAdminPassword);

    // exec blocks until the dialog closes, so LoginSucceeded is final when read.
    auto* login = WindowRegistry::get<frmLogin>(QStringLiteral("frmLogin"));
    login->exec();
    if (!login->LoginSucceeded)
        return 0;

    SQLHeating();
    gNumDL = GetNumDL();

    auto* main = WindowRegistry::get<frmNevariMain>(QStringLiteral("frmNevariMain"));
    main->Form_Load();
    main->show();

    // The events are loaded before the agent window is requested; that window is not shown here.
    if (gInfoRivMaster) {
        gApp->EventsLoad();
        WindowRegistry::get(QStringLiteral("frmAgent"));
    }
    if (gBarcodeScannerPort != 0)
        WindowRegistry::get(QStringLiteral("frmScannerSerial"));
    return Running;
}

void ShellWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmLogin"), [] { return new frmLogin; });
    WindowRegistry::add(QStringLiteral("frmNevariMain"), [] { return new frmNevariMain; });
    WindowRegistry::add(QStringLiteral("frmAbout"), [] { return new frmAbout; });
}

void Shutdown()
{
    // Windows go first, while gApp still exists for their closing code.
    WindowRegistry::unloadAll();
    delete gApp;
    gApp = nullptr;
}

}  // namespace modNevari
