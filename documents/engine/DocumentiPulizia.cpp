#include "documents/engine/DocumentiPulizia.h"

#include "core/Comando.h"
#include "platform/Connection.h"

namespace {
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
    if (passo < 1)
        passo = 1;
    // One statement a document, sent in batches through the pipeline: a round trip per batch
    // instead of two per document.
    Comando elimina(cn, QStringLiteral("WITH righe AS (DELETE FROM DocumentiRighe WHERE IDDocumento = ?) "
                                       "DELETE FROM Messaggi WHERE IDBolla = ?"));
    int fatte = 0;
    for (int id : documenti) {
        elimina.accoda({id, id});
        ++fatte;
        if (fatte % passo == 0 || fatte == documenti.size()) {
            const Comando::Esiti esiti = elimina.raccogli();
            if (esiti.errore)
                throw *esiti.errore;
            if (fatti)
                fatti(fatte);
        }
    }
}

int DocumentiVecchiElimina(Connection& cn, const DocumentiVecchi& filtro)
{
    return ExecOrThrow(cn, QStringLiteral("DELETE") + kCondizione, Valori(filtro));
}
