#pragma once

#include "goods/requests/ListaRichieste.h"

// "Variazioni Servizio": the service variations asked of the distributors. It opens empty and
// loads on "Cerca"; "&Nuova" opens the entry window, "&Elimina" deletes a variation not sent
// yet, "&Stampa" prints the last load.
class frmVariazioniServizio : public ListaRichieste {
    Q_OBJECT
    Q_PROPERTY(int IDVariazione MEMBER IDVariazione)

public:
    explicit frmVariazioniServizio(QWidget* parent = nullptr);

    int IDVariazione = 0;

    QTreeWidget* lvwVariazioni;
    QLabel* LblCount;

    void VariazioniLoad();
    void ItemSelect(QTreeWidgetItem* item) override;
    void VariazioniPrint();

protected:
    void Caricamento() override;
    void ListaLoad() override { VariazioniLoad(); }
    void Cerca() override { VariazioniLoad(); }
    void ListaPrint() override { VariazioniPrint(); }
    bool EditorApri(int chiave) override;
    bool RecordDelete() override;
};
