/*
 * Hands the window registry one factory for each bar window, keyed by the window's class name, so
 * that a window can be built from its name alone.
 */
#include "bar/BarWindows.h"

#include "bar/FrmCreaListe.h"
#include "bar/FrmMappaTavoli.h"
#include "bar/frmBarColor.h"
#include "bar/frmBarInsProdotto.h"
#include "bar/frmBarResto.h"
#include "bar/frmListeBlocchi.h"
#include "bar/frmDettaglioBar.h"
#include "bar/frmNevariBar.h"
#include "core/WindowRegistry.h"

void BarWindowsRegister()
{
    // The key must match the class name letter for letter, mixed capitals included. Each factory
    // makes a new window without a parent whenever it is called.
    WindowRegistry::add(QStringLiteral("frmNevariBar"), [] { return new frmNevariBar; });
    WindowRegistry::add(QStringLiteral("frmDettaglioBar"), [] { return new frmDettaglioBar; });
    WindowRegistry::add(QStringLiteral("frmBarResto"), [] { return new frmBarResto; });
    WindowRegistry::add(QStringLiteral("frmListeBlocchi"), [] { return new frmListeBlocchi; });
    WindowRegistry::add(QStringLiteral("FrmCreaListe"), [] { return new FrmCreaListe; });
    WindowRegistry::add(QStringLiteral("frmBarColor"), [] { return new frmBarColor; });
    WindowRegistry::add(QStringLiteral("FrmMappaTavoli"), [] { return new FrmMappaTavoli; });
    WindowRegistry::add(QStringLiteral("frmBarInsProdotto"), [] { return new frmBarInsProdotto; });
}
