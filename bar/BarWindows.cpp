#include "bar/BarWindows.h"

#include "bar/frmDettaglioBar.h"
#include "bar/frmNevariBar.h"
#include "core/WindowRegistry.h"

void BarWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmNevariBar"), [] { return new frmNevariBar; });
    WindowRegistry::add(QStringLiteral("frmDettaglioBar"), [] { return new frmDettaglioBar; });
}
