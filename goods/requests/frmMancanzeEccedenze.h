#pragma once

#include "goods/requests/ListaRichieste.h"

class QRadioButton;

// "Manc.\Ecc.": the shortage and excess claims with their answers. With IDDocumento 0 the search
// starts empty and loads on "&Cerca"; with a delivery note's key the frame is hidden and the
// note's claims are listed at once. ret tells the opener that a claim was deleted or added.
class frmMancanzeEccedenze : public ListaRichieste {
    Q_OBJECT
    Q_PROPERTY(int IDDocumento MEMBER IDDocumento)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmMancanzeEccedenze(QWidget* parent = nullptr);

    int IDDocumento = 0;
    bool ret = false;

    QTreeWidget* lvwMancRif;
    QLabel* lblTotaleRecord;
    QRadioButton* chkEvase[3];

    void MancanzeEccedenzeLoad(int IDDocumento);
    void ItemSelect(QTreeWidgetItem* item) override;
    void MancanzeEccedenzePrint();

protected:
    void Caricamento() override;
    void ListaLoad() override { MancanzeEccedenzeLoad(IDDocumento); }
    void Cerca() override { MancanzeEccedenzeLoad(0); }
    void ListaPrint() override { MancanzeEccedenzePrint(); }
    bool EditorApri(int chiave) override;
    bool RecordDelete() override;
};
