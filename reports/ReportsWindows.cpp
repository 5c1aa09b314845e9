#include "reports/ReportsWindows.h"

#include "core/WindowRegistry.h"
#include "reports/frmPrintPreview.h"
#include "reports/frmTitoliStampa.h"

void ReportsWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmPrintPreview"), [] { return new frmPrintPreview; });
    WindowRegistry::add(QStringLiteral("frmTitoliStampa"), [] { return new frmTitoliStampa; });
}
