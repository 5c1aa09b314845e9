#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Barcode alternativo": one in-store EAN-13 code and its product. For a new code (NewBarcode)
// the user types twelve digits and the window adds the check digit; an existing code is shown
// locked and only its product changes. The opener sets IDBarcode (0 for a new code), IDProd,
// BarcodeValue and NewBarcode, and reads ret and IDBarcode (the key of a new row).
class frmBarcodeAlternativo : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDBarcode MEMBER IDBarcode)
    Q_PROPERTY(int IDProd MEMBER IDProd)
    Q_PROPERTY(QString BarcodeValue MEMBER BarcodeValue)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(bool NewBarcode MEMBER NewBarcode)
public:
    explicit frmBarcodeAlternativo(QWidget* parent = nullptr);

    int IDBarcode = 0;
    int IDProd = 0;
    QString BarcodeValue;
    bool ret = false;
    bool NewBarcode = false;

    QLineEdit* txtBarcode;
    QComboBox* cboTitoli;
    QPushButton *cmdSave, *cmdChiudi;

    // The 13-digit code of twelve digits; empty, with the digits message for a character that
    // is not a digit, or silently when CODE is not twelve characters.
    QString BarcodeGenerate(const QString& CODE);
    void cmdSave_Click();

protected:
    void Caricamento() override;
    void Chiusura() override;
    QWidget* PrimoCampo() const override;
};
