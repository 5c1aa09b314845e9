/*
 * Gives the window registry one factory per window of the party register, under the window's name.
 * Registering builds no window: a factory creates a new one when it is called, so registration has
 * to come first.
 */
#include "parties/PartiesWindows.h"

#include "core/WindowRegistry.h"
#include "parties/frmMovimenti.h"
#include "parties/frmSoggetti.h"
#include "parties/frmSoggetto.h"
#include "parties/frmSoggettoSearch.h"
#include "parties/frmfidelity.h"

void PartiesWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmSoggetto"), [] { return new frmSoggetto; });
    WindowRegistry::add(QStringLiteral("frmSoggetti"), [] { return new frmSoggetti; });
    WindowRegistry::add(QStringLiteral("frmSoggettoSearch"), [] { return new frmSoggettoSearch; });
    WindowRegistry::add(QStringLiteral("frmMovimenti"), [] { return new frmMovimenti; });
    WindowRegistry::add(QStringLiteral("frmfidelity"), [] { return new frmfidelity; });
}
