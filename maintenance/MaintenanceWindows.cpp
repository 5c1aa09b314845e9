/*
 * Gives the window registry a factory for each maintenance window under its class name, and tells
 * whether the first-run marker is still on disk.
 */
#include "maintenance/MaintenanceWindows.h"

#include <QFileInfo>

#include "core/WindowRegistry.h"
#include "maintenance/frmAgent.h"
#include "maintenance/frmBackUpRestore.h"
#include "maintenance/frmClearData.h"
#include "maintenance/frmCompattaFU.h"
#include "maintenance/frmEventi.h"
#include "maintenance/frmEvento.h"
#include "maintenance/frmStartUp.h"
#include "maintenance/frmSupportRequest.h"
#include "maintenance/frmUpdates.h"
#include "platform/ProgramFolder.h"

void MaintenanceWindowsRegister()
{
    // The lambda builds its window when called, so registering creates no widget. The name must
    // match the text other code passes to WindowRegistry, such as "frmClearData" in the agent.
    WindowRegistry::add(QStringLiteral("frmStartUp"), [] { return new frmStartUp; });
    WindowRegistry::add(QStringLiteral("frmClearData"), [] { return new frmClearData; });
    WindowRegistry::add(QStringLiteral("frmCompattaFU"), [] { return new frmCompattaFU; });
    WindowRegistry::add(QStringLiteral("frmSupportRequest"), [] { return new frmSupportRequest; });
    WindowRegistry::add(QStringLiteral("frmAgent"), [] { return new frmAgent; });
    WindowRegistry::add(QStringLiteral("frmBackUpRestore"), [] { return new frmBackUpRestore; });
    WindowRegistry::add(QStringLiteral("frmEventi"), [] { return new frmEventi; });
    WindowRegistry::add(QStringLiteral("frmEvento"), [] { return new frmEvento; });
    WindowRegistry::add(QStringLiteral("frmUpdates"), [] { return new frmUpdates; });
}

bool SetupPending()
{
    // Nothing is cached: the disk is asked at each call, so the answer changes as soon as the
    // marker is gone.
    return QFileInfo::exists(ProgramFolder() + QStringLiteral("/PrimoAvvio"));
}
