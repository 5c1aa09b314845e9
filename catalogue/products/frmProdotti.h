#pragma once

#include <memory>

#include "catalogue/products/ProdottiElenco.h"
#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportEngine;

// "Altri Prodotti": the register of the shop's other products. It opens empty and reads
// nothing until asked; it creates, shows, copies and deletes products through the product
// window (opened by name), prints the list, and suggests orders for products under their
// minimum stock.
class frmProdotti : public FinestraDialogo {
    Q_OBJECT

public:
    explicit frmProdotti(QWidget* parent = nullptr);
    ~frmProdotti() override;

    QLineEdit* txtBarcode;
    QLineEdit* txtDescrizioneProdotto;
    QLineEdit* txtSoggetto;
    QComboBox* cboTipoProdotto;
    QCheckBox* chkScorta;
    QCheckBox* chktolleranzascorta;
    QLineEdit* txtQta;
    QTreeWidget* lvwPIVA;
    QLabel* lblTotaleRecord;
    QLabel* lbtotgiacenze;
    QPushButton* CmdLista;
    QPushButton* cmdNuovo;
    QPushButton* cmdModify;
    QPushButton* cmdCopia;
    QPushButton* CmdElimina;
    QPushButton* cmdPrint;
    QPushButton* cmdPrezzi;
    QPushButton* CmdTabacchi;
    QPushButton* cmdCancel;

    bool ProdottiLoad();
    bool ProdottoDelete();
    bool ProdottiIvaPrint();
    // The preview of the last print, while the window keeps it.
    ReportEngine* Stampa() const { return mStampa.get(); }
    int ProdottoCorrente() const { return mIDUscita; }

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool BarcodeTrova();
    void ItemSelect(QTreeWidgetItem* riga);
    bool ProdIVARelazionati(int IDUscita);
    void ProdottoSearch();
    void ProdottoNuovoShow(const QString& barcode);
    void ProdottoShow();
    bool prodottoApri(int IDUscita, bool copia, const QString& barcode);
    void txtBarcode_Invio();
    void CmdElimina_Click();
    void FornitoreScegli();
    void chkScorta_Click();
    void chktolleranzascorta_Click();
    void finestraApri(const char* nome, bool ricarica);
    void pulsantiAbilita();

    int mIDUscita = 0;
    int mIDFornitore = 0;
    bool mCopia = false;
    std::unique_ptr<ReportEngine> mStampa;
    ProdottiFiltro mUltimo;  // the filters of the last load, for the print
    bool mUltimoValido = false;
};
