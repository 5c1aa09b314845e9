/*
 * Ties the name of each cover photo window to a function that creates it, so that WindowRegistry
 * can build one on request; registering creates no window.
 */
#include "catalogue/products/FotoWindows.h"

#include "catalogue/products/FrmFotoAnteprima.h"
#include "catalogue/products/frmFoto.h"
#include "catalogue/products/frmFotoUltime.h"
#include "core/WindowRegistry.h"

void FotoWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmFoto"), [] { return new frmFoto; });
    WindowRegistry::add(QStringLiteral("frmFotoUltime"), [] { return new frmFotoUltime; });
    WindowRegistry::add(QStringLiteral("FrmFotoAnteprima"), [] { return new FrmFotoAnteprima; });
}
