/*
 * Ties window names to functions that create the windows, so that a window can be made from its
 * name.
 */
#include "reports/ReportsWindows.h"

#include "core/WindowRegistry.h"
#include "reports/frmInventario.h"
#include "reports/frmPrintPreview.h"
#include "reports/frmPrintPreviewBadge.h"
#include "reports/frmQta.h"
#include "reports/frmSearchProdottiSottoScorta.h"
#include "reports/frmTitoliStampa.h"

void ReportsWindowsRegister()
{
    // Nothing is built here: a call of the stored function makes a new window. The name is plain
    // text the compiler can't check against the class, so the two must be changed together.
    WindowRegistry::add(QStringLiteral("frmPrintPreview"), [] { return new frmPrintPreview; });
    WindowRegistry::add(QStringLiteral("frmTitoliStampa"), [] { return new frmTitoliStampa; });
    WindowRegistry::add(QStringLiteral("frmSearchProdottiSottoScorta"), [] { return new frmSearchProdottiSottoScorta; });
    WindowRegistry::add(QStringLiteral("frmQta"), [] { return new frmQta; });
    WindowRegistry::add(QStringLiteral("frmInventario"), [] { return new frmInventario; });
    WindowRegistry::add(QStringLiteral("frmPrintPreviewBadge"), [] { return new frmPrintPreviewBadge; });
}
