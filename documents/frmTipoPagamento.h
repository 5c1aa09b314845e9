#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The editor of one payment term.
class frmTipoPagamento : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmTipoPagamento(QWidget* parent = nullptr);

    int IDTipoPagamento = 0;  // 0 for a new term
    bool ret = false;

    QLineEdit* txtDescrizione;
    QLineEdit* txtGiorni;
    QCheckBox* chkFineMese;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;
    QPushButton* cmdPrint;

    bool TipoPagamentiLoad();
    bool TipoPagamentiSave();

protected:
    void Caricamento() override;

private:
    void cmdSave_Click();

    int mGiorni = 0;  // the days read from their box by the save
};
