/*
 * Ties each window name to a function that creates the window on request, without a parent. Other
 * code opens windows by these exact strings, as frmEstrattiConto does with
 * "frmEstrattoContoVerifica", so a name changed here must change there too.
 */
#include "documents/statements/StatementsWindows.h"

#include "core/WindowRegistry.h"
#include "documents/statements/frmEstrattiConto.h"
#include "documents/statements/frmEstrattoContoEdicola.h"
#include "documents/statements/frmEstrattoContoVerifica.h"
#include "documents/statements/frmPagamenti.h"
#include "documents/statements/frmPagamento.h"

void StatementsWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmEstrattiConto"), [] { return new frmEstrattiConto; });
    WindowRegistry::add(QStringLiteral("frmEstrattoContoVerifica"), [] { return new frmEstrattoContoVerifica; });
    WindowRegistry::add(QStringLiteral("frmEstrattoContoEdicola"), [] { return new frmEstrattoContoEdicola; });
    WindowRegistry::add(QStringLiteral("frmPagamenti"), [] { return new frmPagamenti; });
    WindowRegistry::add(QStringLiteral("frmPagamento"), [] { return new frmPagamento; });
}
