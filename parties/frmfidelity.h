#pragma once

#include "core/FinestraDialogo.h"

class QLabel;

// "Fidelity Card": the picture of the customers' prepaid card, nothing else.
class frmfidelity : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmfidelity(QWidget* parent = nullptr);

    QLabel* Image1;
};
