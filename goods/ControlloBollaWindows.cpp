/*
 * Ties five window names to functions that create the windows. Registering builds no window: each
 * call of a function makes a new one, and a name can be resolved only after
 * ControlloBollaWindowsRegister has run.
 */
#include "goods/ControlloBollaWindows.h"

#include "core/WindowRegistry.h"
#include "goods/frmAbbinaBanded.h"
#include "goods/frmBolle.h"
#include "goods/frmControlloBolla.h"
#include "goods/frmFornituraExtra.h"
#include "goods/frmMancanzaEccedenzaCopie.h"

void ControlloBollaWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmAbbinaBanded"), [] { return new frmAbbinaBanded; });
    WindowRegistry::add(QStringLiteral("frmBolle"), [] { return new frmBolle; });
    WindowRegistry::add(QStringLiteral("frmControlloBolla"), [] { return new frmControlloBolla; });
    WindowRegistry::add(QStringLiteral("frmFornituraExtra"), [] { return new frmFornituraExtra; });
    WindowRegistry::add(QStringLiteral("frmMancanzaEccedenzaCopie"), [] { return new frmMancanzaEccedenzaCopie; });
}
