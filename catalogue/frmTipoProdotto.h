#pragma once

#include "core/FinestraDialogo.h"

class QLineEdit;
class QPushButton;

// The editor of one of the shop's own product types.
class frmTipoProdotto : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmTipoProdotto(QWidget* parent = nullptr);

    int IDTipoProdotto = 0;  // 0 for a new type
    bool ret = false;        // true after a successful save

    QLineEdit* txtDescrizione;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;

    bool TipoProdottoLoad();
    bool TipoProdottoSave();

protected:
    void Caricamento() override;

private:
    void cmdSave_Click();
    void cmdChiudi_Click();
};
