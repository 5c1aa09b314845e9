#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "MOVIMENTI": the movements and the balance of a customer's prepaid card, and its top-up.
// The party editor sets IDSoggetto (the customer it has open) before showing it.
class frmMovimenti : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDSoggetto MEMBER IDSoggetto)
public:
    explicit frmMovimenti(QWidget* parent = nullptr);

    int IDSoggetto = 0;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* TxtCredito;
    QTableWidget* grdMovimenti;
    QLabel* Picture1;
    QPushButton* CmdInserisci;
    QPushButton* CmdEsci;

    void InizializzaGriglia();
    void Cerca();
    void CmdInserisci_Click();

protected:
    void Caricamento() override;
};
