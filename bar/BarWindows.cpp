#include "bar/BarWindows.h"

#include "bar/frmBarResto.h"
#include "bar/frmDettaglioBar.h"
#include "bar/frmNevariBar.h"
#include "core/WindowRegistry.h"

void BarWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmNevariBar"), [] { return new frmNevariBar; });
    WindowRegistry::add(QStringLiteral("frmDettaglioBar"), [] { return new frmDettaglioBar; });
    WindowRegistry::add(QStringLiteral("frmBarResto"), [] { return new frmBarResto; });
}
