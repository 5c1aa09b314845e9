/*
 * Ties the name of each product window to a small factory, so that code holding only the name can
 * get the window through WindowRegistry without including its header.
 */
#include "catalogue/products/ProductsWindows.h"

#include "catalogue/products/frmAumentaPrezzi.h"
#include "catalogue/products/frmBarcode.h"
#include "catalogue/products/frmBarcodeAlternativi.h"
#include "catalogue/products/frmBarcodeAlternativo.h"
#include "catalogue/products/frmProdotti.h"
#include "catalogue/products/frmProdotto.h"
#include "catalogue/products/frmTabacchiCarica.h"
#include "catalogue/products/frmTipologia.h"
#include "core/WindowRegistry.h"

void ProductsWindowsRegister()
{
    // Registering builds no window: each factory runs new when it is called and passes no parent.
    // The text is the lookup key, so a renamed class needs its text changed here and wherever the
    // window is asked for by name.
    WindowRegistry::add(QStringLiteral("frmAumentaPrezzi"), [] { return new frmAumentaPrezzi; });
    WindowRegistry::add(QStringLiteral("frmBarcode"), [] { return new frmBarcode; });
    WindowRegistry::add(QStringLiteral("frmBarcodeAlternativi"), [] { return new frmBarcodeAlternativi; });
    WindowRegistry::add(QStringLiteral("frmBarcodeAlternativo"), [] { return new frmBarcodeAlternativo; });
    WindowRegistry::add(QStringLiteral("frmProdotto"), [] { return new frmProdotto; });
    WindowRegistry::add(QStringLiteral("frmProdotti"), [] { return new frmProdotti; });
    WindowRegistry::add(QStringLiteral("frmTabacchiCarica"), [] { return new frmTabacchiCarica; });
    WindowRegistry::add(QStringLiteral("frmTipologia"), [] { return new frmTipologia; });
}
