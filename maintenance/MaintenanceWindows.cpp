#include "maintenance/MaintenanceWindows.h"

#include <QFileInfo>

#include "core/WindowRegistry.h"
#include "maintenance/frmAgent.h"
#include "maintenance/frmStartUp.h"
#include "platform/ProgramFolder.h"

void MaintenanceWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmStartUp"), [] { return new frmStartUp; });
    WindowRegistry::add(QStringLiteral("frmAgent"), [] { return new frmAgent; });
}

bool SetupPending()
{
    return QFileInfo::exists(ProgramFolder() + QStringLiteral("/PrimoAvvio"));
}
