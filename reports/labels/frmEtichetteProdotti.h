#pragma once

#include <QString>
#include <functional>

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportPages;
class frmPrintPreview;

// "Etichette Prodotti": searches the other products that carry a barcode, lists them with check
// boxes and prints the checked ones as shelf labels or shelf-edge strips through the print
// preview, which calls MyPrint. The sheets are laid out by FoglioEtichette and drawn by
// EtichetteFoglioDisegna (reports/labels/EtichetteProdotti.h).
class frmEtichetteProdotti : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmEtichetteProdotti(QWidget* parent = nullptr);

    // Whether the system has a printer; tests give one.
    static std::function<bool()> StampanteDisponibile;

    int SelectedIDUscita = 0;
    QString SelectedBarcode;
    int IDFornitoreFiltro = 0;
    bool PrintColumn1 = true, PrintColumn2 = true, PrintColumn3 = true;
    QString LabelText1, LabelText2;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *LblCount;
    QComboBox* cboTipoProdotto;
    QLineEdit* txtFornitore;
    QCheckBox* chkData;
    QDateTimeEdit *dtpDal, *dtpAl;
    QTreeWidget* lvwEtichette;
    QCheckBox *CheckFrontalino, *chkCol1, *chkCol2, *chkCol3;
    QPushButton *cmdCerca, *cmdBarcodeSelectAll, *cmdPrint, *cmdNew, *cmdOpen, *cmdChiudi;

    void LabelLoad();
    int LabelsTotalSelected() const;
    void ItemSelect(QTreeWidgetItem* item);
    void CheckColumns();
    void cmdPrint_Click();
    void FornitoreFind();
    Q_INVOKABLE void MyPrint();
    void LabelBarcodesPrint(QTreeWidget* lvwBarcodes, QPrinter* MyPrinter, ReportPages& PrintPicture, int Xpos, int Ypos);
    void LabelBarcodesPrint1(QTreeWidget* lvwBarcodes, QPrinter* MyPrinter, ReportPages& PrintPicture, int Xpos, int Ypos);
    QString LabelDatiLoad();
    QString LabelDatiLoad1();

    // The staging tables, each on its own connection; no control calls them.
    void BarcodeWrite();
    void SaveBarcode(const QString& codice);
    QString SelectBarcode();

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Stampa(const char* formato, QTreeWidget* lvwBarcodes, ReportPages& PrintPicture, int Xpos, int Ypos);
    QString DatiLoad(const char* procedura, bool frontalino);
    frmPrintPreview* mAnteprima = nullptr;
};
