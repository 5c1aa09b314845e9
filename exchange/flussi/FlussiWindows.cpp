/*
 * Gives the window registry a function that creates the preview window by name.
 */
#include "exchange/flussi/FlussiWindows.h"

#include "core/WindowRegistry.h"
#include "exchange/flussi/frmInfoRivPreview.h"

void FlussiWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmInfoRivPreview"), [] { return new frmInfoRivPreview; });
}
