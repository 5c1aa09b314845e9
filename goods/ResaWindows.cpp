/*
 * Registers the five returns windows under their class names, each with a function that creates a
 * new instance when called, so registering builds no window and a name can be turned into one
 * later.
 */
#include "goods/ResaWindows.h"

#include "core/WindowRegistry.h"
#include "goods/frmConfermaResa.h"
#include "goods/frmCopieRese.h"
#include "goods/frmResa.h"
#include "goods/frmResaRespinta.h"
#include "goods/frmResaRiscontrata.h"

void ResaWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmConfermaResa"), [] { return new frmConfermaResa; });
    WindowRegistry::add(QStringLiteral("frmCopieRese"), [] { return new frmCopieRese; });
    WindowRegistry::add(QStringLiteral("frmResa"), [] { return new frmResa; });
    WindowRegistry::add(QStringLiteral("frmResaRespinta"), [] { return new frmResaRespinta; });
    WindowRegistry::add(QStringLiteral("frmResaRiscontrata"), [] { return new frmResaRiscontrata; });
}
