#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Assegna Barcode": gives one issue its barcode. The opener sets IDUscita; after the window has
// closed, ret tells whether a code was saved and BarCode holds it (empty after a failed save).
// The window keeps its fields between uses.
class frmBarcode : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(QString BarCode MEMBER BarCode)
public:
    explicit frmBarcode(QWidget* parent = nullptr);

    int IDUscita = 0;
    bool ret = false;
    QString BarCode;

    QLabel *LblProdotto, *LblDescTestata, *LblNum;
    QLineEdit* txtBarcode;
    QPushButton *CmdAssegna, *cmdChiudi;

    void UscitaLoad(int IDUscita);
    void CmdAssegna_Click();

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;
};
