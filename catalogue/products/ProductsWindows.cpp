#include "catalogue/products/ProductsWindows.h"

#include "catalogue/products/frmProdotto.h"
#include "core/WindowRegistry.h"

void ProductsWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmProdotto"), [] { return new frmProdotto; });
}
