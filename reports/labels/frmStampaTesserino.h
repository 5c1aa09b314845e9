#pragma once

#include "reports/labels/frmEtichetteSoggetti.h"

// "StampaTesserino Badge": one card per ticked prepaid card, with its barcode and its holder's
// name, two across and five down, through frmPrintPreviewBadge.
class frmStampaTesserino : public frmEtichetteSoggetti {
    Q_OBJECT
public:
    explicit frmStampaTesserino(QWidget* parent = nullptr);
    QString LabelDatiLoad() override;

protected:
    void Cerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga) override;
    std::function<void(Caratteri& caratteri, QPainter* p)> Disegno(int x, int y, const QString& testo) const override;
    void keyPressEvent(QKeyEvent* event) override;
};
