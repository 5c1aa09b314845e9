#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The list of the shop's own product types (those without a distributor's code).
class frmTipiProdotti : public QDialog {
    Q_OBJECT
public:
    explicit frmTipiProdotti(QWidget* parent = nullptr);

    QTreeWidget* lvwTipiProdotti;
    QPushButton* cmdNuovo;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdChiudi;

    int Selezionato() const { return mSelezionato; }

    void TipiProdottiLoad();
    void ItemSelect(QTreeWidgetItem* item);
    void TipoProdottoShow();
    bool TipoProdottoIsDeletable();
    bool TipoProdottoDelete();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdNuovo_Click();
    void cmdDelete_Click();
    void cmdChiudi_Click();

    int mSelezionato = 0;
};
