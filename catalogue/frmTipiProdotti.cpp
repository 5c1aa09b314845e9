/*
 * Supplies the generic table window with what is particular to product types: captions, the list
 * query, the editor and the two statements used for deletion. The base class runs the flow and
 * reaches this code through its virtual hooks. The same list widget is shared by both under two
 * names, and the selected entry's key links list, editor and deletion.
 */
#include "catalogue/frmTipiProdotti.h"

#include <QKeyEvent>
#include <QTreeWidget>

#include "catalogue/frmTipoProdotto.h"
#include "core/lookups/ListaReport.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

frmTipiProdotti::frmTipiProdotti(QWidget* parent)
    : ListaTabella(parent, {.titolo = QStringLiteral("Tabella Tipi Prodotti"),
                            .help = 282,
                            .etichetta = QStringLiteral("Tipi prodotto:"),
                            .nomeLista = QStringLiteral("lvwTipiProdotti"),
                            .colonne = {QStringLiteral("Descrizione")},
                            .larghezzeTwips = {3000},
                            .titoloElimina = QStringLiteral("Elimina TipoProdotto"),
                            .domandaElimina = QStringLiteral("Sei sicuro di voler procedere con l'operazione?"),
                            .pulsantiSeguonoSelezione = true,
                            .eventiAllaChiusura = true})
{
    // Another pointer to the list the base class holds, so it is set once the base part is
    // constructed.
    lvwTipiProdotti = lista();
}

void frmTipiProdotti::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Chiudi"; the close box only closes.
    if (event->key() == Qt::Key_Escape) {
        // Returns without calling the base handler, so Esc is not acted on a second time.
        ChiudiClick();
        return;
    }
    ListaTabella::keyPressEvent(event);
}

void frmTipiProdotti::TipiProdottiLoad()
{
    // The filter keeps types whose TipoProdottoInfoRiv is null. The first column becomes the
    // entry's key and is not displayed; only Descrizione is.
    ListaRiempi(QStringLiteral("TipiProdottiLoad"),
                QStringLiteral("SELECT IDTipoProdotto, Descrizione FROM TipiProdotto WHERE TipoProdottoInfoRiv IS NULL "
                               "ORDER BY IDTipoProdotto"),
                [this](Query& q) {
                    ListaReportAggiungi(lvwTipiProdotti, q.value(0).toString(),
                                        {ColonnaTesto(q.value(1))});
                    return true;
                });
    // Selected even after a failed fill: the emptied list then leaves nothing to open or delete.
    PrimoSeleziona();
}

bool frmTipiProdotti::EditorApri(int chiave)
{
    // The member pointer names the editor field that receives chiave before the editor loads its
    // record.
    return EditorEsegui(QStringLiteral("frmTipoProdotto"), &frmTipoProdotto::IDTipoProdotto, chiave);
}

bool frmTipiProdotti::TipoProdottoIsDeletable()
{
    // One product of this type is enough to block deletion, hence LIMIT 1. The key for the
    // placeholder is not passed here; the base class has to provide it.
    return RecordInutilizzato(QStringLiteral("TipoProdottoIsDeletable"),
                              QStringLiteral("SELECT 1 FROM Prodotti WHERE IDTipoProdotto = ? LIMIT 1"));
}

bool frmTipiProdotti::TipoProdottoDelete()
{
    return RecordElimina(QStringLiteral("TipoProdottoDelete"), QStringLiteral("DELETE FROM TipiProdotto WHERE IDTipoProdotto = ?"));
}
