#include "goods/ResaWindows.h"

#include "core/WindowRegistry.h"
#include "goods/frmConfermaResa.h"
#include "goods/frmCopieRese.h"

void ResaWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmConfermaResa"), [] { return new frmConfermaResa; });
    WindowRegistry::add(QStringLiteral("frmCopieRese"), [] { return new frmCopieRese; });
}
