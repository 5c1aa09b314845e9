#include "reservations/PrenotazioniWindows.h"

#include "core/WindowRegistry.h"
#include "reservations/frmPrenotazione.h"

void PrenotazioniWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmPrenotazione"), [] { return new frmPrenotazione; });
}
