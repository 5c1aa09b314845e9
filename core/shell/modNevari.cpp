/*
 * Sets up and tears down the program's shared state. Main loads the configuration, creates gApp,
 * then shows the set-up window or checks the database; it returns 1 on failure, 0 when no login
 * window is registered, and Running otherwise.
 */
#include "core/shell/modNevari.h"

#include <QWidget>

#include "core/CNevari.h"
#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "maintenance/MaintenanceWindows.h"
#include "platform/MsgBox.h"

namespace modNevari {

int Main(const QString& commandLine)
{
    if (!commandLine.isEmpty())
        gCommandLine = commandLine;

    const QString path = ConfigFilePathGet();
    if (!ConfigLoad(path)) {
        DebugLog(QStringLiteral("Impossible caricare file di configurazione ") + path);
        MsgBox(QStringLiteral("Impossibile caricare file di configurazione ") + path, vbExclamation | vbOKOnly, ProgramTitle());
        return 1;
    }

    // Deleting first lets Main run again without leaking the previous session.
    delete gApp;
    gApp = new CNevari;
    gApp->Initialize();

    // Tested before the connection check, so a pending set-up does not depend on its result.
    if (SetupPending()) {
        if (QWidget* w = WindowRegistry::get(QStringLiteral("frmStartUp")))
            w->show();
        return Running;
    }

    if (!gApp->ConnectionCheck()) {
        MsgBox(QStringLiteral("Impossibile effettuare connessione al database server."), vbExclamation | vbOKOnly, ProgramTitle());
        return 1;
    }

    // The login and the main window follow here.
    if (!WindowRegistry::has(QStringLiteral("frmLogin"))) {
        DebugLog(QStringLiteral("Connessione al database server verificata"));
        return 0;
    }
    return Running;
}

void Shutdown()
{
    // Windows go first, while gApp still exists.
    WindowRegistry::unloadAll();
    delete gApp;
    gApp = nullptr;
}

}  // namespace modNevari
