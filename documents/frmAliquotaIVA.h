#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The editor of one VAT code.
class frmAliquotaIVA : public QDialog {
    Q_OBJECT
public:
    explicit frmAliquotaIVA(QWidget* parent = nullptr);

    int IDAliquota = 0;  // 0 for a new code
    bool ret = false;

    QLineEdit* txtDescrizione;
    QLineEdit* txtAliquota;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;

    bool AliquotaLoad();
    bool AliquotaSave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdSave_Click();
};
