#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Vendita": one row of the open sale, to correct its quantity, its VAT-inclusive price and the
// VAT rate its net price is derived with. The opener sets IDDocumentoRiga; ret tells whether
// the row was saved.
class frmDocumentoVenditaRiga : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDDocumentoRiga MEMBER IDDocumentoRiga)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmDocumentoVenditaRiga(QWidget* parent = nullptr);

    bool ret = false;
    int IDDocumentoRiga = 0;

    void DocumentoVenditaRigaLoad(int id);
    bool DocumentoVenditaRigaUpdate(int id);

    QLineEdit* txtDescrizione;
    QLineEdit* txtUM;
    QLineEdit* txtQta;
    QSpinBox* UD1;
    QLineEdit* txtPrezzoIvato;
    QComboBox* cboIva;
    QLineEdit* txtPrezzoNetto;
    QLineEdit* txtTotRiga;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

protected:
    void Caricamento() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TotaleRiga(const char* procedura);
    // The quantity box's one check, on leaving it and on saving: false, after telling the
    // cashier and putting the focus back, when its text is no quantity.
    bool QuantitaValida(bool inUscita = false);
};
