#pragma once

#include "sales/registers/RegistroVenditeFinestra.h"

class QDateTimeEdit;

// "Registro Vendite Annuo": the sales from the time chosen in dtpDal to the end of the day of
// dtpAl, with their totals, and their print.
class frmRegistroAnnuale : public RegistroVenditeFinestra {
    Q_OBJECT
public:
    explicit frmRegistroAnnuale(QWidget* parent = nullptr);

    QDateTimeEdit* dtpDal;
    QDateTimeEdit* dtpAl;
    QTreeWidget* lvwRegistroAnnuo;

    void RegistroAnnuoPrint();

protected:
    QDateTime Dal() const override;
    QDate Al() const override;
    void DateIniziali() override;
    void Stampa() override { RegistroAnnuoPrint(); }
};
