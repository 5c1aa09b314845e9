#include "reservations/PrenotazioniWindows.h"

#include "core/WindowRegistry.h"
#include "reservations/frmPrenotazione.h"
#include "reservations/frmPrenotazioni.h"
#include "reservations/frmPrenotazioniValorizzate.h"

void PrenotazioniWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmPrenotazione"), [] { return new frmPrenotazione; });
    WindowRegistry::add(QStringLiteral("frmPrenotazioni"), [] { return new frmPrenotazioni; });
    WindowRegistry::add(QStringLiteral("frmPrenotazioniValorizzate"), [] { return new frmPrenotazioniValorizzate; });
}
