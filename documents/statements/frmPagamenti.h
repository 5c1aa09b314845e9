#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Pagamenti": the payments made against one statement of one distributor, the way to a new one
// and the deletion of one not yet sent. Choosing a distributor or a statement does not search:
// "&Cerca" does.
class frmPagamenti : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmPagamenti(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QComboBox* cboDL;
    QComboBox* cboEstrattiConto;
    QPushButton* cmdSearch;
    QPushButton* cmdNuovo;
    QTreeWidget* lvwPagamenti;
    QLabel* LblCount;
    QPushButton* cmdDelete;
    QPushButton* CmdEsci;

    void PagamentiLoad(int IDEstrattoConto, int IDDL);
    bool PagamentoDelete(int IDPagamento);
    void ItemSelect(QTreeWidgetItem* item);
    int PagamentoSelezionato() const { return mIDPagamento; }

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cboDL_Click();
    void cboEstrattiConto_Click();
    void cmdDelete_Click();
    void cmdNuovo_Click();

    int mIDDL = 0;
    int mIDEstrattoConto = 0;
    int mIDPagamento = 0;
};
