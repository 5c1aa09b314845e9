#pragma once

#include "core/lookups/ListaTabella.h"

// The list of VAT codes. The publications' code (key 1) is not listed: it can be neither
// opened, changed nor deleted here.
class frmAliquoteIVA : public ListaTabella {
    Q_OBJECT
public:
    explicit frmAliquoteIVA(QWidget* parent = nullptr);

    QTreeWidget* lvwAliquote;

    void AliquoteLoad();
    void AliquotaShow() { RecordShow(); }
    bool AliquotaIsDeletable();
    bool AliquotaDelete();

protected:
    void ListaLoad() override { AliquoteLoad(); }
    bool EditorApri(int chiave) override;
    bool RecordIsDeletable() override { return AliquotaIsDeletable(); }
    bool RecordDelete() override { return AliquotaDelete(); }
};
