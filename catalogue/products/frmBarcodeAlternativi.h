#pragma once

#include <QList>
#include <functional>

#include "core/FinestraDialogo.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class frmPrintPreview;

// "Barcode alternativi": the in-store codes of the products and the fixed command codes; makes
// the codes of chosen types and titles, deletes the marked ones (never a fixed one) and prints
// their label sheet through the print preview, which calls MyPrint.
class frmBarcodeAlternativi : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(QString lista MEMBER lista)
    Q_PROPERTY(QString BARIDPod MEMBER BARIDPod)
public:
    explicit frmBarcodeAlternativi(QWidget* parent = nullptr);

    // The choice of the type picker as key lists ("9,5,2,").
    QString lista;
    QString BARIDPod;
    QList<int> Tipi;  // the chosen types, read from lista

    // Whether the system has a printer; tests give one.
    static std::function<bool()> StampanteDisponibile;

    QTreeWidget* lvwBarcode;
    QLabel *Label1, *LblCount;
    QPushButton *cmdFindAll, *cmdPrintF, *cmdTipologia, *cmdBarcodeSelectAll, *cmdDeseleziona, *cmdAll, *cmdDelete,
        *cmdPrint, *cmdDuplicate, *cmdNew, *cmdOpen, *cmdChiudi;

    void BarcodeLoad(bool fissi);
    bool TipiProdottoToGenerate();
    int BarcodesTotalSelected() const;
    void cmdTipologia_Click();
    void cmdAll_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    Q_INVOKABLE void MyPrint();

protected:
    void Caricamento() override;

private:
    void Spunta(const std::function<bool(int)>& quale);
    bool mFissi = false;
    frmPrintPreview* mAnteprima = nullptr;
};
