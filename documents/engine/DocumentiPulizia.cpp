/*
 * Removes old documents in stages driven by the caller. One filter yields the list of keys, the
 * rows and messages hanging on those keys go in batches, and the documents themselves go last by
 * the same filter. The list has to be taken while the documents still exist, since their
 * dependents are found only by key.
 */
#include "documents/engine/DocumentiPulizia.h"

#include "core/Comando.h"
#include "platform/ChiaviArray.h"
#include "platform/Connection.h"

namespace {
// The listing and the final delete share this condition; Valori must supply its four values in
// placeholder order.
const QString kCondizione = QStringLiteral(" FROM Documenti WHERE IDTipoDocumento BETWEEN ? AND ? AND Data BETWEEN ? AND ?");

QVariantList Valori(const DocumentiVecchi& f) { return {f.tipoDal, f.tipoAl, f.dal, f.al}; }
}  // namespace

QList<int> DocumentiVecchiElenco(Connection& cn, const DocumentiVecchi& filtro)
{
    QList<int> elenco;
    Query q(cn, QStringLiteral("SELECT IDDocumento") + kCondizione + QStringLiteral(" ORDER BY IDDocumento"), Valori(filtro));
    q.execOrThrow();
    while (q.next())
        elenco.append(q.value(0).toInt());
    return elenco;
}

void DocumentiVecchiDipendentiElimina(Connection& cn, const QList<int>& documenti, int passo,
                                      const std::function<void(int fatti)>& fatti)
{
    // With a step of 0 the loop below would never advance.
    if (passo < 1)
        passo = 1;
    // The dependent rows of a batch of documents in one statement.
    Comando elimina(cn, QStringLiteral("WITH righe AS (DELETE FROM DocumentiRighe WHERE IDDocumento = ANY(CAST(? AS integer[]))) "
                                       "DELETE FROM Messaggi WHERE IDBolla = ANY(CAST(? AS integer[]))"));
    // With 5 documents and passo 2 the batches start at 0, 2 and 4; mid cuts the last to one key,
    // so fatti receives 2, 4, 5.
    for (qsizetype da = 0; da < documenti.size(); da += passo) {
        const QList<int> gruppo = documenti.mid(da, passo);
        const QString elenco = ChiaviArray(gruppo);
        elimina.esegui({elenco, elenco});
        if (fatti)
            fatti(int(da + gruppo.size()));
    }
}

int DocumentiVecchiElimina(Connection& cn, const DocumentiVecchi& filtro)
{
    return ExecOrThrow(cn, QStringLiteral("DELETE") + kCondizione, Valori(filtro));
}
