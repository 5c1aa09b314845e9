#pragma once

#include "goods/requests/ListaRichieste.h"

class QRadioButton;

// "Rifornimenti": the restocking requests and the distributor's answers. It opens empty and
// loads on "&Cerca"; "&Nuova" and "&Visualizza" open the request editor, "&Elimina" withdraws a
// request not sent yet, "Stampa" prints the last load.
class frmRifornimenti : public ListaRichieste {
    Q_OBJECT

public:
    explicit frmRifornimenti(QWidget* parent = nullptr);

    QTreeWidget* lvwRifornimenti;
    QLabel* LblCount;
    QRadioButton* chkEvase[3];  // "Tutte", "Evase", "Non Evase"

    void RifornimentiLoad();
    void ItemSelect(QTreeWidgetItem* item) override;
    void RifornimentiPrint();

protected:
    void Caricamento() override;
    void ListaLoad() override { RifornimentiLoad(); }
    void Cerca() override { RifornimentiLoad(); }
    void ListaPrint() override { RifornimentiPrint(); }
    bool EditorApri(int chiave) override;
    bool RecordDelete() override;
};
