#pragma once

#include "sales/frmResto.h"

class frmNevariBar;

// The bar's change window: the counter's change window over the bar's bill. Its receipt closes
// the bill through the bar window; it records nothing itself.
class frmBarResto : public frmResto {
    Q_OBJECT
    Q_PROPERTY(QString Totale MEMBER Totale)
    Q_PROPERTY(bool Registratore MEMBER Registratore)

public:
    explicit frmBarResto(QWidget* parent = nullptr);

    frmNevariBar* bar = nullptr;
    QString Totale;             // the bill's total as the bar shows it
    bool Registratore = false;  // a cash register is in use: its button shows

protected:
    QString TotaleDaMostrare() const override;
    void ScontrinoManda() override;
    void Caricamento() override;
};
