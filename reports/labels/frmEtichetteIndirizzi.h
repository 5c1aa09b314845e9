#pragma once

#include "reports/labels/frmEtichetteSoggetti.h"

// "Etichette Indirizzi": one address label per ticked party, on sheets of 3 x 7, through
// frmPrintPreview.
class frmEtichetteIndirizzi : public frmEtichetteSoggetti {
    Q_OBJECT
public:
    explicit frmEtichetteIndirizzi(QWidget* parent = nullptr);
    QString LabelDatiLoad() override;

protected:
    void Cerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga) override;
    std::function<void(Caratteri& caratteri, QPainter* p)> Disegno(int x, int y, const QString& testo) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
