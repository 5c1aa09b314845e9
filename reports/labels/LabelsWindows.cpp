#include "reports/labels/LabelsWindows.h"

#include "core/WindowRegistry.h"
#include "reports/labels/frmEtichetteProdotti.h"

void LabelsWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmEtichetteProdotti"), [] { return new frmEtichetteProdotti; });
}
