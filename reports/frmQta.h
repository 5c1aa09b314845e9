#pragma once

#include "core/FinestraDialogo.h"

class QLineEdit;
class QPushButton;
class QToolButton;

// "Quantità": edits the quantity of the under-stock list's selected row. The opener fills txtQta
// and reads ret; QtaConfirm writes the typed text into the list's quantity cell.
class frmQta : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
public:
    explicit frmQta(QWidget* parent = nullptr);

    bool ret = false;
    QLineEdit* txtQta;
    QToolButton *UpDownQtaSu, *UpDownQtaGiu;  // the up-down control beside the box
    QPushButton *cmdConfirm, *cmdChiudi;

    void QtaConfirm();

protected:
    void Caricamento() override;
};
