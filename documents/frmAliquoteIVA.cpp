/*
 * Lists the VAT codes and gives the generic table window the queries it needs to open, check and
 * delete one. ListaTabella runs the shared steps and calls back through the overrides, which
 * supply the SQL and the editor. The reserved key limit is applied when the list is filled and
 * again in the DELETE statement.
 */
#include "documents/frmAliquoteIVA.h"

#include <QTreeWidget>

#include "core/lookups/ListaReport.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/frmAliquotaIVA.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

namespace {
// Codes up to this key are the publications' and stay out of the list's reach.
constexpr int kUltimaChiaveRiservata = 1;
}

frmAliquoteIVA::frmAliquoteIVA(QWidget* parent)
    : ListaTabella(parent, {.titolo = QStringLiteral("Tabella Aliquote IVA"),
                            .help = 282,
                            .etichetta = QStringLiteral("Aliquote IVA:"),
                            .nomeLista = QStringLiteral("lvwAliquote"),
                            .colonne = {QStringLiteral("Descrizione"), QStringLiteral("Aliquota")},
                            .larghezzeTwips = {3000, 3000},
                            .titoloElimina = QStringLiteral("Elimina Aliquota IVA"),
                            .domandaElimina = QStringLiteral("Sei sicuro di voler procedere con l'operazione?"),
                            .pulsantiSeguonoSelezione = false,
                            .eventiAllaChiusura = true})
{
    // The base class owns the list; this is a second pointer to it, and it must be set before
    // AliquoteLoad adds rows through it.
    lvwAliquote = lista();
}

void frmAliquoteIVA::AliquoteLoad()
{
    const bool riempita = ListaRiempi(QStringLiteral("AliquoteLoad"), QStringLiteral("SELECT IDIva, Descrizione, Aliquota FROM IVA ORDER BY IDIva"),
                                      [this](Query& q) {
                                          // Leaving here skips the row before it is added: with
                                          // the limit at 1, key 2 is the lowest that can appear.
                                          if (q.value(0).toInt() <= kUltimaChiaveRiservata)
                                              return false;
                                          ListaReportAggiungi(lvwAliquote, q.value(0).toString(),
                                                              {ColonnaTesto(q.value(1)),
                                                               NumeroTestoRegionale(q.value(2))});
                                          return true;
                                      });
    if (riempita)
        PrimoSeleziona();
}

bool frmAliquoteIVA::EditorApri(int chiave)
{
    // The member pointer tells the shared routine which editor field receives the key.
    return EditorEsegui(QStringLiteral("frmAliquotaIVA"), &frmAliquotaIVA::IDAliquota, chiave);
}

bool frmAliquoteIVA::AliquotaIsDeletable()
{
    // One row of Uscite using the code is enough to count it as used, so the search stops at the
    // first match.
    return RecordInutilizzato(QStringLiteral("AliquotaIsDeletable"), QStringLiteral("SELECT 1 FROM Uscite WHERE IDIva = ? LIMIT 1"));
}

bool frmAliquoteIVA::AliquotaDelete()
{
    // The limit passed here fills the second placeholder, after the key. For key 1 the test 1 > 1
    // fails, so the statement removes nothing.
    return RecordElimina(QStringLiteral("AliquotaDelete"), QStringLiteral("DELETE FROM IVA WHERE IDIva = ? AND IDIva > ?"),
                         {kUltimaChiaveRiservata});
}
