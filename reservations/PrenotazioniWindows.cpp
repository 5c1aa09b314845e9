/*
 * Gives the window registry a name and a factory for each of the reservations windows.
 */
#include "reservations/PrenotazioniWindows.h"

#include "core/WindowRegistry.h"
#include "reservations/frmInvioSMS.h"
#include "reservations/frmPrenotazione.h"
#include "reservations/frmPrenotazioni.h"
#include "reservations/frmPrenotazioniValorizzate.h"
#include "reservations/frmSmsprenotazioni.h"

void PrenotazioniWindowsRegister()
{
    // Each lambda returns a new window without a parent. The name is plain text, so the compiler
    // does not notice when it differs from the one a caller asks for.
    WindowRegistry::add(QStringLiteral("frmPrenotazione"), [] { return new frmPrenotazione; });
    WindowRegistry::add(QStringLiteral("frmPrenotazioni"), [] { return new frmPrenotazioni; });
    WindowRegistry::add(QStringLiteral("frmPrenotazioniValorizzate"), [] { return new frmPrenotazioniValorizzate; });
    WindowRegistry::add(QStringLiteral("frmInvioSMS"), [] { return new frmInvioSMS; });
    WindowRegistry::add(QStringLiteral("frmSmsprenotazioni"), [] { return new frmSmsprenotazioni; });
}
