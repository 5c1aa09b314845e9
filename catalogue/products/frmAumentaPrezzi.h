#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// "Variazione Prezzi": the sale prices of the ticked other products raised by an amount or a
// percentage, in one run, with the net and purchase prices recomputed on request. ret tells
// the opener that a run changed the prices.
class frmAumentaPrezzi : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
public:
    explicit frmAumentaPrezzi(QWidget* parent = nullptr);

    bool ret = false;

    QLineEdit* txtFornitore;
    QComboBox* cboTipoProdotto;
    QPushButton* cmdCerca;
    QTreeWidget* lvwPrezziProdotti;
    QLabel* lblTotaleRecord;
    QPushButton* cmdSelectAll;
    QRadioButton* OptPercento;
    QLineEdit* txtPercento;
    QRadioButton* OptEuro;
    QLineEdit* txtEuro;
    QPushButton* cmdExecute;
    QPushButton* cmdChiudi;

    void ProdottiPrezziLoad();
    bool RowIsSelected() const;
    bool ProdottiPrezziExecute();
    // The answer to the first question of the last run.
    bool Ricalcolo() const { return mRicalcolo; }
    int Fornitore() const { return mIDFornitore; }

protected:
    void Caricamento() override;
    void Chiusura() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ModoScelto();
    void FornitoreScegli();
    void cmdSelectAll_Click();
    void cmdExecute_Click();

    int mIDFornitore = 0;
    bool mRicalcolo = false;
};
