#include "sales/SalesWindows.h"

#include "core/WindowRegistry.h"
#include "sales/frmDocumentoVenditaRiga.h"
#include "sales/frmResto.h"
#include "sales/frmScannerSerial.h"

void SalesWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmScannerSerial"), [] { return new frmScannerSerial; });
    WindowRegistry::add(QStringLiteral("frmResto"), [] { return new frmResto; });
    WindowRegistry::add(QStringLiteral("frmDocumentoVenditaRiga"), [] { return new frmDocumentoVenditaRiga; });
}
