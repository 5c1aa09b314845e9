/*
 * Ties the generic hooks of ListaTabella to methods named after product types: loading, the
 * deletion check and deletion are one-line forwards, so a change in the named method also changes
 * what the base class runs.
 */
#pragma once

#include "core/lookups/ListaTabella.h"

// The list of the shop's own product types (those without a distributor's code).
class frmTipiProdotti : public ListaTabella {
    Q_OBJECT
public:
    explicit frmTipiProdotti(QWidget* parent = nullptr);

    QTreeWidget* lvwTipiProdotti;

    void TipiProdottiLoad();
    using ListaTabella::ItemSelect;
    void TipoProdottoShow() { RecordShow(); }
    bool TipoProdottoIsDeletable();
    bool TipoProdottoDelete();

protected:
    void keyPressEvent(QKeyEvent* event) override;

    void ListaLoad() override { TipiProdottiLoad(); }
    bool EditorApri(int chiave) override;
    bool RecordIsDeletable() override { return TipoProdottoIsDeletable(); }
    bool RecordDelete() override { return TipoProdottoDelete(); }
};
