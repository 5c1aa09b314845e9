#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The list of payment terms.
class frmTipiPagamento : public QDialog {
    Q_OBJECT
public:
    explicit frmTipiPagamento(QWidget* parent = nullptr);

    QTreeWidget* lvwTipiPagamento;
    QLabel* LblCount;
    QPushButton* cmdNuovo;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdChiudi;

    int Selezionato() const { return mSelezionato; }

    void TipiPagamentoLoad();
    void ItemSelect(QTreeWidgetItem* item);
    void TipoPagamentoShow();
    bool TipoPagamentoDelete();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdNuovo_Click();
    void cmdDelete_Click();

    int mSelezionato = 0;
};
