/*
 * Shows the rows of TipiPagamento in a list ordered by key, with a line below for their number.
 * ListaTabella supplies the common behaviour; this class gives it the window settings, the two SQL
 * statements and the editor to open. Each row carries its IDTipoPagamento as key, which is how a
 * highlighted row turns back into a record.
 */
#include "documents/frmTipiPagamento.h"

#include <QEvent>
#include <QLabel>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"
#include "documents/frmTipoPagamento.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

frmTipiPagamento::frmTipiPagamento(QWidget* parent)
    : ListaTabella(parent, {.titolo = QStringLiteral("Tabella Tipi Pagamento"),
                            .help = 280,
                            .etichetta = QStringLiteral("Tipi Pagamento:"),
                            .nomeLista = QStringLiteral("lvwTipiPagamento"),
                            .colonne = {QStringLiteral("Descrizione")},
                            .larghezzeTwips = {6000},
                            .titoloElimina = QStringLiteral("Elimina TipoPagamento"),
                            .domandaElimina = QStringLiteral("Sei sicuro di voler procedre con l'operazione?"),
                            .pulsantiSeguonoSelezione = true,
                            .eventiAllaChiusura = false})
{
    lvwTipiPagamento = lista();
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    SottoListaAggiungi(LblCount);
    // Needs lvwTipiPagamento set above, since eventFilter compares the watched object with it.
    lvwTipiPagamento->installEventFilter(this);
}

// With an empty list there is no current item and mSelezionato keeps its value. The event goes on
// to the base in either case, so the list still handles its focus as usual.
bool frmTipiPagamento::eventFilter(QObject* watched, QEvent* event)
{
    // The list taking the focus: its highlighted row becomes the selected term.
    if (watched == lvwTipiPagamento && event->type() == QEvent::FocusIn && lvwTipiPagamento->currentItem())
        mSelezionato = ListaReportChiave(lvwTipiPagamento->currentItem()).toInt();
    return ListaTabella::eventFilter(watched, event);
}

void frmTipiPagamento::TipiPagamentoLoad()
{
    const bool riempita =
        ListaRiempi(QStringLiteral("TipiPagamentoLoad"),
                    QStringLiteral("SELECT IDTipoPagamento, Descrizione FROM TipiPagamento ORDER BY IDTipoPagamento"), [this](Query& q) {
                        ListaReportAggiungi(lvwTipiPagamento, q.value(0).toString(),
                                            {ColonnaTesto(q.value(1))});
                        return true;
                    });
    // After a failed fill neither the selection nor the count label is touched.
    if (!riempita)
        return;
    PrimoSeleziona();
    LblCount->setText(QStringLiteral("Totale Records : ") + QString::number(lvwTipiPagamento->topLevelItemCount()));
}

bool frmTipiPagamento::EditorApri(int chiave)
{
    // The member pointer names the editor field that takes the key.
    return EditorEsegui(QStringLiteral("frmTipoPagamento"), &frmTipoPagamento::IDTipoPagamento, chiave);
}

bool frmTipiPagamento::TipoPagamentoDelete()
{
    // The single placeholder stands for the key, which is left to RecordElimina to supply.
    return RecordElimina(QStringLiteral("TipoPagamentoDelete"),
                         QStringLiteral("DELETE FROM TipiPagamento WHERE IDTipoPagamento = ?"));
}
