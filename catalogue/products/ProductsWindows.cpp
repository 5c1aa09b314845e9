#include "catalogue/products/ProductsWindows.h"

#include "catalogue/products/frmBarcode.h"
#include "catalogue/products/frmProdotti.h"
#include "catalogue/products/frmProdotto.h"
#include "core/WindowRegistry.h"

void ProductsWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmBarcode"), [] { return new frmBarcode; });
    WindowRegistry::add(QStringLiteral("frmProdotto"), [] { return new frmProdotto; });
    WindowRegistry::add(QStringLiteral("frmProdotti"), [] { return new frmProdotti; });
}
