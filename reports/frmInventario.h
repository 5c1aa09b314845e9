#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "INVENTARIO": the stock of the other goods by product type and sign of the stock, with three
// totals, and its export appended to "inventario.txt" in the program folder (reports/Inventario.h).
class frmInventario : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmInventario(QWidget* parent = nullptr);

    QComboBox* cboTipoProdotto;
    QCheckBox* chkFiltroInv[3];
    QPushButton *cmdCerca, *Command1, *CmdClose;
    QProgressBar* ProgressBar1;
    QTableWidget* grdRighe;
    QLabel *lblTotaleLordo, *lblTotaleAcquisto, *lblNumeroProdotti;

    void Initialize();
    bool inventarioLoad();
    void SelectRow();
    void Command1_Click();

protected:
    void Caricamento() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
