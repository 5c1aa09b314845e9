#pragma once

#include "core/FinestraDialogo.h"

class QLineEdit;
class QPushButton;

// "Nuovo Prodotto Bar": the title, type and price of the issue gBarIDProdotto, and a new
// description typed for it; "&Salva" sets gBarSalva and gBarDescrizione, "Chiudi" leaves them.
class frmBarInsProdotto : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmBarInsProdotto(QWidget* parent = nullptr);

    QLineEdit* txtDescrizione;
    QLineEdit* txtTipoProdotto;
    QLineEdit* txtPrezzo;
    QLineEdit* TxtNuovaDescrizione;
    QPushButton* cmdSave;
    QPushButton* cmdESC;

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;
};
