#include "goods/requests/RichiesteWindows.h"

#include "core/WindowRegistry.h"
#include "goods/requests/frmMancanzaEccedenza.h"
#include "goods/requests/frmMancanzeEccedenze.h"
#include "goods/requests/frmVariazioneServizio.h"
#include "goods/requests/frmVariazioniServizio.h"

void RichiesteWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmMancanzeEccedenze"), [] { return new frmMancanzeEccedenze; });
    WindowRegistry::add(QStringLiteral("frmMancanzaEccedenza"), [] { return new frmMancanzaEccedenza; });
    WindowRegistry::add(QStringLiteral("frmVariazioniServizio"), [] { return new frmVariazioniServizio; });
    WindowRegistry::add(QStringLiteral("frmVariazioneServizio"), [] { return new frmVariazioneServizio; });
}
