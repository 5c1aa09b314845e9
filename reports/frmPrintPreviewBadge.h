#pragma once

#include "reports/frmPrintPreview.h"

// "Anteprima di stampa" of the card sheets: the print preview's controls and behaviour, a window
// of its own for its one caller (frmStampaTesserino), so that its pages are never another run's.
class frmPrintPreviewBadge : public frmPrintPreview {
    Q_OBJECT
public:
    explicit frmPrintPreviewBadge(QWidget* parent = nullptr);
};
