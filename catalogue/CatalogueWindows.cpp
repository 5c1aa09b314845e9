#include "catalogue/CatalogueWindows.h"

#include "catalogue/frmTipiProdotti.h"
#include "catalogue/frmTipoProdotto.h"
#include "core/WindowRegistry.h"

void CatalogueWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmTipiProdotti"), [] { return new frmTipiProdotti; });
    WindowRegistry::add(QStringLiteral("frmTipoProdotto"), [] { return new frmTipoProdotto; });
}
