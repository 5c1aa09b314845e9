#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// The list of VAT codes. The publications' code (key 1) is not listed: it can be neither
// opened, changed nor deleted here.
class frmAliquoteIVA : public QDialog {
    Q_OBJECT
public:
    explicit frmAliquoteIVA(QWidget* parent = nullptr);

    QTreeWidget* lvwAliquote;
    QPushButton* cmdNuovo;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdChiudi;

    int Selezionato() const { return mSelezionato; }

    void AliquoteLoad();
    void AliquotaShow();
    bool AliquotaIsDeletable();
    bool AliquotaDelete();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdNuovo_Click();
    void cmdDelete_Click();
    void cmdChiudi_Click();

    int mSelezionato = 0;
};
