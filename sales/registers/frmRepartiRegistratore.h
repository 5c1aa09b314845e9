#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Tabella Reparti Registratore": the register's department of each product type.
class frmRepartiRegistratore : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmRepartiRegistratore(QWidget* parent = nullptr);

    void RepartiRegistratoreLoad();
    void ModificaReparti();
    void EliminaReparti();

    QLabel* lblTitolo;
    QTreeWidget* lvwRepartiRegistratore;
    QLabel* LblCount;
    QPushButton* CmdInserisci;
    QPushButton* cmdModify;
    QPushButton* CmdElimina;
    QPushButton* cmdChiudi;

protected:
    void Caricamento() override;
};

// "Tipo Reparto": one department. The list sets IDRepartoRegistratori (0 for a new one) before
// showing it, and reads it when deleting.
class frmTipoReparto : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDRepartoRegistratori MEMBER IDRepartoRegistratori)
public:
    explicit frmTipoReparto(QWidget* parent = nullptr);

    int IDRepartoRegistratori = 0;

    void TipoRepartoLoad();
    bool TipoRepartoSave();
    void cmdSave_Click();

    QComboBox* cboTipoProdotti;
    QLineEdit* txtNumeroReparto;
    QLineEdit* txtNomeReparto;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;

protected:
    void Caricamento() override;
};
