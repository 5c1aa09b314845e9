#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Whether one document has been paid, and when. A deferred invoice carries its delivery notes
// with it: they take the same mark and date in the same transaction.
class frmDocumentoPagamento : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmDocumentoPagamento(QWidget* parent = nullptr);

    int IDDocumento = 0;

    QLabel* lblDataScadenza;
    QLineEdit* txtCondizioniDiPagamento;
    QCheckBox* chkPagato;
    QLabel* lblDataPagamento;
    QDateEdit* dtpDataPagamento;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

    bool DocumentoPagamentoLoad();
    bool DocumentoPagamentoSave();

protected:
    void Caricamento() override;

private:
    void chkPagato_Click();
    void cmdOk_Click();
};
