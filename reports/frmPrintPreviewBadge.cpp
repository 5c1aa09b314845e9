/*
 * Names the badge preview; all else comes from frmPrintPreview's constructor.
 */
#include "reports/frmPrintPreviewBadge.h"

frmPrintPreviewBadge::frmPrintPreviewBadge(QWidget* parent) : frmPrintPreview(parent)
{
    setObjectName(QStringLiteral("frmPrintPreviewBadge"));
}
