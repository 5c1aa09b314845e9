#pragma once

#include "sales/registers/RegistroVenditeFinestra.h"

class QDateTimeEdit;

// "Registro Vendite Giornaliero": the sales of one day, from the time chosen in dtpData to the
// day's end, with their totals, and their print.
class frmRegistroGiornaliero : public RegistroVenditeFinestra {
    Q_OBJECT
public:
    explicit frmRegistroGiornaliero(QWidget* parent = nullptr);

    QDateTimeEdit* dtpData;
    QTreeWidget* lvwRegistroGiornaliero;

    void RegistroGiornalieroPrint();

protected:
    QDateTime Dal() const override;
    QDate Al() const override;
    void DateIniziali() override;
    void Stampa() override { RegistroGiornalieroPrint(); }
};
