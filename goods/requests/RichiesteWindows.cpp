/*
 * Gives the window registry, under each window's class name, a function that creates that window.
 */
#include "goods/requests/RichiesteWindows.h"

#include "core/WindowRegistry.h"
#include "goods/requests/frmMancanzaEccedenza.h"
#include "goods/requests/frmMancanzeEccedenze.h"
#include "goods/requests/frmRifornimenti.h"
#include "goods/requests/frmRifornimento.h"
#include "goods/requests/frmRilevamenti.h"
#include "goods/requests/frmRilevamento.h"
#include "goods/requests/frmVariazioneServizio.h"
#include "goods/requests/frmVariazioniServizio.h"

void RichiesteWindowsRegister()
{
    // What is handed over is a function, not a window, so every call of it creates a fresh
    // instance with new, and whoever calls it receives the pointer. The text is the lookup key:
    // renaming a class does not change it, and code that asks for the window must use the same
    // spelling.
    WindowRegistry::add(QStringLiteral("frmMancanzeEccedenze"), [] { return new frmMancanzeEccedenze; });
    WindowRegistry::add(QStringLiteral("frmMancanzaEccedenza"), [] { return new frmMancanzaEccedenza; });
    WindowRegistry::add(QStringLiteral("frmVariazioniServizio"), [] { return new frmVariazioniServizio; });
    WindowRegistry::add(QStringLiteral("frmVariazioneServizio"), [] { return new frmVariazioneServizio; });
    WindowRegistry::add(QStringLiteral("frmRifornimenti"), [] { return new frmRifornimenti; });
    WindowRegistry::add(QStringLiteral("frmRifornimento"), [] { return new frmRifornimento; });
    WindowRegistry::add(QStringLiteral("frmRilevamenti"), [] { return new frmRilevamenti; });
    WindowRegistry::add(QStringLiteral("frmRilevamento"), [] { return new frmRilevamento; });
}
