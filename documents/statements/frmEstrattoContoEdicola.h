#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Estratto Conto Edicola": the shop's own ledger with a distributor, its closed delivery notes
// in Dare and its closed returns notes in Avere over two ranges of dates, with the totals and
// their balance. Reads only.
class frmEstrattoContoEdicola : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmEstrattoContoEdicola(QWidget* parent = nullptr);

    QGroupBox* fraRicerca;
    QComboBox* cboDL;
    QDateEdit* dtpBolleDal;
    QDateEdit* dtpBolleAl;
    QDateEdit* dtpresadal;
    QDateEdit* dtpresaal;
    QPushButton* cmdRicereca;
    QTreeWidget* lvwRighe;
    QLineEdit* txtTotDare;
    QLineEdit* txtTotAvere;
    QLineEdit* txtSaldo;
    QPushButton* cmdChiudi;

    bool LoadEstrattoContoEdicola();

protected:
    void Caricamento() override;
};
