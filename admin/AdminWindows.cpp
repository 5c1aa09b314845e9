/*
 * Maps each administration window's text name to a function that builds it, so a window can be
 * opened by name alone.
 */
#include "admin/AdminWindows.h"

#include "admin/frmAppConfig.h"
#include "admin/frmOperazioneLog.h"
#include "admin/frmOperazioniLog.h"
#include "admin/frmUtente.h"
#include "admin/frmUtenteConfig.h"
#include "admin/frmUtenti.h"
#include "core/WindowRegistry.h"

void AdminWindowsRegister()
{
    // The lambda runs new only when it is called: registering builds no window, and each call
    // makes a fresh one.
    WindowRegistry::add(QStringLiteral("frmUtenti"), [] { return new frmUtenti; });
    WindowRegistry::add(QStringLiteral("frmUtente"), [] { return new frmUtente; });
    WindowRegistry::add(QStringLiteral("frmUtenteConfig"), [] { return new frmUtenteConfig; });
    WindowRegistry::add(QStringLiteral("frmAppConfig"), [] { return new frmAppConfig; });
    WindowRegistry::add(QStringLiteral("frmOperazioniLog"), [] { return new frmOperazioniLog; });
    WindowRegistry::add(QStringLiteral("frmOperazioneLog"), [] { return new frmOperazioneLog; });
}
