#pragma once

#include <QDialog>

class QLabel;

// "Fidelity Card": the picture of the customers' prepaid card, nothing else.
class frmfidelity : public QDialog {
    Q_OBJECT
public:
    explicit frmfidelity(QWidget* parent = nullptr);

    QLabel* Image1;
};
