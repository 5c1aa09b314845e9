#pragma once

#include "documents/frmFattureDifferite.h"

// "Estratto Conto Contabile Cliente": a customer's accounting documents of a range into one
// accounting statement, dated the day of the run.
class frmEstrattoContoContabileCliente : public frmRiepilogoCliente {
    Q_OBJECT
public:
    explicit frmEstrattoContoContabileCliente(QWidget* parent = nullptr);

    QListWidget* lstEstrattiConto;
    QListWidget* lstDDT;  // shown empty: nothing fills it

    bool EstrattoContoSave(int IDSoggetto) { return Genera(IDSoggetto); }

protected:
    QDate DataDocumento() const override;
};
