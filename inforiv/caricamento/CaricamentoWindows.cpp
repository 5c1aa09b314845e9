/*
 * Ties the load window's name to a factory that builds a new parentless window.
 */
#include "inforiv/caricamento/CaricamentoWindows.h"

#include "core/WindowRegistry.h"
#include "inforiv/caricamento/frmInfoRivFSInitialize.h"

void CaricamentoWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmInfoRivFSInitialize"), [] { return new frmInfoRivFSInitialize; });
}
