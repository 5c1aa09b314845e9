#pragma once

#include <QList>

#include "core/FinestraDialogo.h"

class QLineEdit;
class QPushButton;

// "Resto": the sale's total, the cash handed over (typed or from the keypad) and the change;
// it can send the receipt to the cash register. It writes nothing.
class frmResto : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmResto(QWidget* parent = nullptr);

    double Resto = 0;  // cash given less the total, while the window is open

    QLineEdit* txtTotale;
    QLineEdit* txtContante;
    QLineEdit* txtResto;
    QList<QPushButton*> CmdNum;
    QPushButton* CmdVirgola;
    QPushButton* CmdCancTesto;
    QPushButton* cmdINVIO;
    QPushButton* cmdRegistratore;
    QPushButton* cmdChiudi;

protected:
    // What the window changes for another till (the bar): the total shown at each opening and
    // the receipt's sending; by default the counter sale's.
    virtual QString TotaleDaMostrare() const;
    virtual void ScontrinoManda();

    void Caricamento() override;
    QWidget* PrimoCampo() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RestoCalcola(const char* procedura);
    void Scontrino();
    void RegistratoreEChiudi();
};
