#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// " - Gestione Eventi": the scheduled events, to add, view and delete. A user who is not an
// administrator sees only the events of the actions open to everyone. The agent is paused while
// the list is open, and "Chiudi" reloads the due events, so that the agent works on the edited
// table.
class frmEventi : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmEventi(QWidget* parent = nullptr);

    QTreeWidget* lvwEventi;
    QLabel* LblCount;
    QPushButton* cmdNuovo;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdChiudi;

    int IDEvento = 0;  // the current event; 0 when the list is empty

    void EventiLoad();
    void EventoShow();
    bool EventoDelete();

protected:
    void Caricamento() override;
    void Chiusura() override;

private:
    void ItemSelect(QTreeWidgetItem* item);
    void EditorApri(int id);
    void cmdDelete_Click();
    void cmdChiudi_Click();
};
