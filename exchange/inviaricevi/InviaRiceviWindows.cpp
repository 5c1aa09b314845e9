/*
 * Enters a factory under the name frmInfoRiv; each call makes a new window.
 */
#include "exchange/inviaricevi/InviaRiceviWindows.h"

#include "core/WindowRegistry.h"
#include "exchange/inviaricevi/frmInfoRiv.h"

void InviaRiceviWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmInfoRiv"), [] { return new frmInfoRiv; });
}
