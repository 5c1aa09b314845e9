#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Pagamento": a new payment against a statement, proposing the stated balance. Its opener sets
// IDEstrattoConto and IDDL; ret is true when a payment was stored.
class frmPagamento : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDEstrattoConto MEMBER IDEstrattoConto)
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmPagamento(QWidget* parent = nullptr);

    int IDEstrattoConto = 0;
    int IDDL = 0;
    bool ret = false;

    QGroupBox* Frame1;
    QLabel* lblNumero;
    QLabel* lblData;
    QLineEdit* txtTotale;
    QGroupBox* Frame2;
    QDateEdit* dtpDataPagamento;
    QComboBox* cboTipoPagamento;
    QCheckBox* chkAcconto;
    QCheckBox* chkSaldo;
    QLineEdit* txtDescPagamento;
    QLineEdit* txtNote;
    QPushButton* cmdSave;
    QPushButton* CmdEsci;

    void DatiEstrattoContoLoad(int IDEstrattoConto);
    bool PagamentiSave();

protected:
    void Caricamento() override;
};
