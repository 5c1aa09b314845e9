/*
 * Hands rows from one document to another by rewriting their document key, so each row keeps its
 * own key and its stock record. Both functions work on documents already opened by the caller: the
 * rows are moved first, and a source left empty can then be deleted. A thrown failure relies on
 * the caller's transaction to undo the rows already moved.
 */
#include "documents/engine/DocumentiRigheSposta.h"

#include "platform/Confine.h"
#include "platform/Connection.h"

void DocumentoRigheSposta(Connection& cn, const DocumentoAperto& da, const DocumentoAperto& a, const QList<int>& righe,
                          int IDOperatore, int IDCliente)
{
    const QString procedura = QStringLiteral("DocumentoRigheSposta");
    // Rows written before rows recorded what they moved had moved their quantity out of stock.
    if (da.Movimento == MovimentoGiacenza::PerRiga)
        ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET GiacenzaMossa = -Qta WHERE IDDocumento = ? AND IDUscita <> 0 "
                                       "AND GiacenzaMossa IS NULL"),
                    {da.IDDocumento});
    // An empty target gives 0, so its first row becomes 1; if its highest number is 4, the first
    // moved row becomes 5.
    int numero = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(NumeroRiga), 0) FROM DocumentiRighe WHERE IDDocumento = ?"),
                               {a.IDDocumento})
                     .toInt();
    for (int riga : righe) {
        ++numero;
        const int fatte = ExecOrThrow(cn,
                                      QStringLiteral("UPDATE DocumentiRighe SET IDDocumento = ?, NumeroRiga = ?, IDOperatore = ?, IDCliente = ? "
                                                     "WHERE IDDocumentoRiga = ? AND IDDocumento = ?"),
                                      {a.IDDocumento, numero, IDOperatore, IDCliente, riga, da.IDDocumento});
        // The update matches on the source document as well as the row key, so a row of another
        // document, or one listed twice and already moved by its first mention, changes nothing
        // and stops the move.
        if (fatte != 1)
            throw Fallimento(QStringLiteral("Riga non trovata: ") + QString::number(riga), procedura);
    }
}

void DocumentoVuotoElimina(Connection& cn, const DocumentoAperto& d)
{
    const int rimaste =
        ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ?"), {d.IDDocumento}).toInt();
    // Counted in the database at this moment, so rows that were not in the moved list also hold
    // the deletion back.
    if (rimaste > 0)
        throw Fallimento(QStringLiteral("Il documento ha ancora ") + QString::number(rimaste) + QStringLiteral(" righe: ") +
                             QString::number(d.IDDocumento),
                         QStringLiteral("DocumentoVuotoElimina"));
    DocumentoElimina(cn, d);
}
