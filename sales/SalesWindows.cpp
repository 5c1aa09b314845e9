/*
 * Ties window names to functions that build the windows, so that code such as the sale panel can
 * open one by its name without constructing it itself.
 */
#include "sales/SalesWindows.h"

#include "core/WindowRegistry.h"
#include "sales/frmDocumentoVendita.h"
#include "sales/frmDocumentoVenditaRiga.h"
#include "sales/frmResto.h"
#include "sales/frmScaricaVenditaTerminale.h"
#include "sales/frmSelezioneDocumenti.h"
#include "sales/frmScannerSerial.h"
#include "sales/registers/frmConfigRegistratori.h"
#include "sales/registers/frmRegistroAnnuale.h"
#include "sales/registers/frmRegistroGiornaliero.h"
#include "sales/registers/frmRepartiRegistratore.h"

void SalesWindowsRegister()
{
    // The lambda captures nothing and makes a new window at each call, passing it no parent.
    WindowRegistry::add(QStringLiteral("frmScannerSerial"), [] { return new frmScannerSerial; });
    WindowRegistry::add(QStringLiteral("frmScaricaVenditaTerminale"), [] { return new frmScaricaVenditaTerminale; });
    WindowRegistry::add(QStringLiteral("frmSelezioneDocumenti"), [] { return new frmSelezioneDocumenti; });
    // The sale panel finds this window by name and casts it to frmResto to read the cash typed for
    // the receipt, so the name and the class must stay paired.
    WindowRegistry::add(QStringLiteral("frmResto"), [] { return new frmResto; });
    // The sale panel checks for this exact name first; if it is not registered, its document
    // command returns without opening anything.
    WindowRegistry::add(QStringLiteral("frmDocumentoVendita"), [] { return new frmDocumentoVendita; });
    WindowRegistry::add(QStringLiteral("frmDocumentoVenditaRiga"), [] { return new frmDocumentoVenditaRiga; });
    WindowRegistry::add(QStringLiteral("frmConfigRegistratori"), [] { return new frmConfigRegistratori; });
    WindowRegistry::add(QStringLiteral("frmRepartiRegistratore"), [] { return new frmRepartiRegistratore; });
    // This class has no include of its own above: its declaration arrives through one of the other
    // headers.
    WindowRegistry::add(QStringLiteral("frmTipoReparto"), [] { return new frmTipoReparto; });
    WindowRegistry::add(QStringLiteral("frmRegistroGiornaliero"), [] { return new frmRegistroGiornaliero; });
    WindowRegistry::add(QStringLiteral("frmRegistroAnnuale"), [] { return new frmRegistroAnnuale; });
}
