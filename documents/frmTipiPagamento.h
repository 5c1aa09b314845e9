/*
 * Declares the payment terms list as a ListaTabella, whose load, edit and delete hooks are
 * overridden to lead to the methods of this table.
 */
#pragma once

#include "core/lookups/ListaTabella.h"

class QLabel;

// The list of payment terms.
class frmTipiPagamento : public ListaTabella {
    Q_OBJECT
public:
    explicit frmTipiPagamento(QWidget* parent = nullptr);

    QTreeWidget* lvwTipiPagamento;
    QLabel* LblCount;

    void TipiPagamentoLoad();
    using ListaTabella::ItemSelect;
    void TipoPagamentoShow() { RecordShow(); }
    bool TipoPagamentoDelete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The base reaches the table's own load through this hook.
    void ListaLoad() override { TipiPagamentoLoad(); }
    bool EditorApri(int chiave) override;
    bool RecordDelete() override { return TipoPagamentoDelete(); }
};
