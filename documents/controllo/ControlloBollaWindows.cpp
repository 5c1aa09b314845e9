/*
 * Adds three window factories to WindowRegistry under text keys; a factory builds a new window
 * whenever it is called, and nothing is constructed at registration itself.
 */
#include "documents/controllo/ControlloBollaWindows.h"

#include "core/WindowRegistry.h"
#include "documents/controllo/frmBolle.h"
#include "documents/controllo/frmControlloBolla.h"
#include "documents/controllo/frmMancanzaEccedenzaCopie.h"

void ControlloBollaWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmBolle"), [] { return new frmBolle; });
    WindowRegistry::add(QStringLiteral("frmControlloBolla"), [] { return new frmControlloBolla; });
    WindowRegistry::add(QStringLiteral("frmMancanzaEccedenzaCopie"), [] { return new frmMancanzaEccedenzaCopie; });
}
