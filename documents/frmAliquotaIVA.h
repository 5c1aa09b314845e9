#pragma once

#include "core/FinestraDialogo.h"
#include "platform/Currency.h"

class QLineEdit;
class QPushButton;

// The editor of one VAT code.
class frmAliquotaIVA : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmAliquotaIVA(QWidget* parent = nullptr);

    int IDAliquota = 0;  // 0 for a new code
    bool ret = false;

    QLineEdit* txtDescrizione;
    QLineEdit* txtAliquota;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;

    bool AliquotaLoad();
    bool AliquotaSave();

protected:
    void Caricamento() override;

private:
    void cmdSave_Click();

    Currency mAliquota;  // the rate read from its box by the save
};
