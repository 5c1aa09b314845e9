/*
 * Ties each label window's name to a factory, so registering builds no window; one is created with
 * new when its factory is called.
 */
#include "reports/labels/LabelsWindows.h"

#include "core/WindowRegistry.h"
#include "reports/labels/frmEtichetteIndirizzi.h"
#include "reports/labels/frmEtichetteProdotti.h"
#include "reports/labels/frmStampaTesserino.h"

void LabelsWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmEtichetteProdotti"), [] { return new frmEtichetteProdotti; });
    WindowRegistry::add(QStringLiteral("frmEtichetteIndirizzi"), [] { return new frmEtichetteIndirizzi; });
    WindowRegistry::add(QStringLiteral("frmStampaTesserino"), [] { return new frmStampaTesserino; });
}
