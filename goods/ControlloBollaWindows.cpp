#include "goods/ControlloBollaWindows.h"

#include "core/WindowRegistry.h"
#include "goods/frmBolle.h"
#include "goods/frmControlloBolla.h"
#include "goods/frmMancanzaEccedenzaCopie.h"

void ControlloBollaWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmBolle"), [] { return new frmBolle; });
    WindowRegistry::add(QStringLiteral("frmControlloBolla"), [] { return new frmControlloBolla; });
    WindowRegistry::add(QStringLiteral("frmMancanzaEccedenzaCopie"), [] { return new frmMancanzaEccedenzaCopie; });
}
