#pragma once

#include "core/FinestraDialogo.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Gestione Utenti": the users of the shop's database, to add, view and delete.
class frmUtenti : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmUtenti(QWidget* parent = nullptr);

    QTreeWidget* lvwUtenti;
    QPushButton* cmdNuovo;
    QPushButton* cmdVisualizza;
    QPushButton* cmdElimina;
    QPushButton* cmdChiudi;

    int IDUtente = 0;  // the selected user; 0 when none

    void UtentiLoad();
    void ItemSelect(QTreeWidgetItem* item);
    void UtenteShow();
    bool UtenteDelete();

protected:
    void Caricamento() override;

private:
    void UtenteApri(int idUtente);
    void cmdElimina_Click();
};
