/*
 * Ties window names to functions that create the windows, so that code can open one through
 * WindowRegistry by its name alone. CatalogueWindowsRegister only hands over the names and
 * functions and creates no window itself. It has to run before the first of these names is asked
 * for.
 */
#include "catalogue/CatalogueWindows.h"

#include "catalogue/frmBarcodes.h"
#include "catalogue/frmEditorialeInfo.h"
#include "catalogue/frmInserisciUscita.h"
#include "catalogue/frmPubbDisponibili.h"
#include "catalogue/frmSottoTitoloSearch.h"
#include "catalogue/frmTipiProdotti.h"
#include "catalogue/frmTipoProdotto.h"
#include "catalogue/frmTitoli.h"
#include "catalogue/frmTitolo.h"
#include "catalogue/frmTitoloSearch.h"
#include "catalogue/frmUscita.h"
#include "catalogue/frmUscitaSearch.h"
#include "catalogue/frmUscite.h"
#include "core/WindowRegistry.h"

void CatalogueWindowsRegister()
{
    // The name is plain text that the compiler does not compare with the class beside it, so a
    // misspelt one still builds. Each call of a lambda makes a new window, and as the lambdas
    // capture nothing they can be kept and called long after this function returns.
    WindowRegistry::add(QStringLiteral("frmTipiProdotti"), [] { return new frmTipiProdotti; });
    WindowRegistry::add(QStringLiteral("frmTipoProdotto"), [] { return new frmTipoProdotto; });
    WindowRegistry::add(QStringLiteral("frmTitoli"), [] { return new frmTitoli; });
    WindowRegistry::add(QStringLiteral("frmTitolo"), [] { return new frmTitolo; });
    WindowRegistry::add(QStringLiteral("frmTitoloSearch"), [] { return new frmTitoloSearch; });
    WindowRegistry::add(QStringLiteral("frmUscitaSearch"), [] { return new frmUscitaSearch; });
    WindowRegistry::add(QStringLiteral("frmSottoTitoloSearch"), [] { return new frmSottoTitoloSearch; });
    WindowRegistry::add(QStringLiteral("frmBarcodes"), [] { return new frmBarcodes; });
    WindowRegistry::add(QStringLiteral("frmInserisciUscita"), [] { return new frmInserisciUscita; });
    WindowRegistry::add(QStringLiteral("frmPubbDisponibili"), [] { return new frmPubbDisponibili; });
    WindowRegistry::add(QStringLiteral("frmUscite"), [] { return new frmUscite; });
    WindowRegistry::add(QStringLiteral("frmUscita"), [] { return new frmUscita; });
    WindowRegistry::add(QStringLiteral("frmEditorialeInfo"), [] { return new frmEditorialeInfo; });
}
