#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The editor of one payment term.
class frmTipoPagamento : public QDialog {
    Q_OBJECT
public:
    explicit frmTipoPagamento(QWidget* parent = nullptr);

    int IDTipoPagamento = 0;  // 0 for a new term
    bool ret = false;

    QLineEdit* txtDescrizione;
    QLineEdit* txtGiorni;
    QCheckBox* chkFineMese;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;
    QPushButton* cmdPrint;

    bool TipoPagamentiLoad();
    bool TipoPagamentiSave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdSave_Click();
};
