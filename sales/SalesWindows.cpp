#include "sales/SalesWindows.h"

#include "core/WindowRegistry.h"
#include "sales/frmScannerSerial.h"

void SalesWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmScannerSerial"), [] { return new frmScannerSerial; });
}
