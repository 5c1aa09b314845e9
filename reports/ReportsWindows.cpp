#include "reports/ReportsWindows.h"

#include "core/WindowRegistry.h"
#include "reports/frmPrintPreview.h"

void ReportsWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmPrintPreview"), [] { return new frmPrintPreview; });
}
