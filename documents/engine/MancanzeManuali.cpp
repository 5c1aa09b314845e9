/*
 * Stores a hand-entered shortage or excess claim and keeps the issue's stock in step, inside the
 * caller's transaction. A pending claim is locked and its old effect taken out through
 * GiacenzaResetByME; then the new copies move the stock, the resulting stock is read back, and the
 * row is updated or inserted with it. A refusal or a failed stock move throws, and the caller must
 * then roll back.
 */
#include "documents/engine/MancanzeManuali.h"

#include <QDate>
#include <QDateTime>

#include "core/Contatori.h"
#include "documents/engine/Giacenze.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

const QString kNome = QStringLiteral("MancanzaManualeScrivi");

// The stock functions answer false instead of throwing; this makes a false stop the writing.
void giacenza(bool riuscita)
{
    if (!riuscita)
        throw Fallimento(QStringLiteral("Aggiornamento della giacenza non riuscito"), kNome);
}

}  // namespace

int MancanzaManualeScrivi(Connection& cn, const MancanzaManuale& m)
{
    if (m.copie == 0)
        throw Fallimento(QStringLiteral("Numero di copie nullo"), kNome);
    int chiave = m.IDMancanzaEccedenza;
    bool esiste = false;
    if (chiave != 0) {
        Query q(cn, QStringLiteral("SELECT IDUscita, InfoRivDataInvio, DataRisposta FROM MancanzeEccedenze "
                                   "WHERE IDMancanzaEccedenza = ? FOR UPDATE"),
                {chiave});
        q.execOrThrow();
        if (q.next()) {
            if (!q.value(1).isNull() || !q.value(2).isNull())
                throw Fallimento(QStringLiteral("La richiesta %1 è già stata spedita").arg(chiave), kNome);
            esiste = true;
            // Uses the stored issue, which may differ from m.IDUscita, and must precede the
            // UPDATE, because the reset reads the old type and copies. Stock 7 with a stored
            // shortage of 3 returns to 10; a new excess of 2 then makes 12, the value kept in
            // dopo.
            giacenza(GiacenzaResetByME(cn, ColonnaIntero(q.value(0)), chiave));
        }
    }
    // A given key without a row is replaced by a new one.
    if (!esiste)
        chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDMancanzaEccedenza"));
    giacenza(GiacenzaUpdate(cn, m.IDUscita, Currency(m.copie)));
    const int dopo = ColonnaIntero(ScalarOrThrow(cn, QStringLiteral("SELECT Giacenza FROM Uscite WHERE IDUscita = ?"), {m.IDUscita}));
    // Both statements bind this list, so their columns must keep its order; the key comes last to
    // fit the UPDATE's WHERE.
    const QVariantList valori{m.IDDL,
                              m.IDDocumento,
                              m.IDDocumentoRiga,
                              m.copie < 0 ? -m.copie : m.copie,
                              m.Nota,
                              m.IDUscita,
                              QDateTime(Clock::today(), QTime(0, 0)),
                              dopo,
                              m.FornitoTotale,
                              m.copie < 0 ? QStringLiteral("M") : QStringLiteral("E"),
                              chiave};
    if (esiste)
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE MancanzeEccedenze SET IDDL = ?, IDDocumento = ?, IDDocumentoRiga = ?, CopieRichieste = ?, "
                                   "Nota = ?, IDUscita = ?, DataRichiesta = ?, GiacenzaAttuale = ?, FornitoTotale = ?, TipoRichiesta = ? "
                                   "WHERE IDMancanzaEccedenza = ?"),
                    valori);
    else
        ExecOrThrow(cn,
                    QStringLiteral("INSERT INTO MancanzeEccedenze (IDDL, IDDocumento, IDDocumentoRiga, CopieRichieste, Nota, IDUscita, "
                                   "DataRichiesta, GiacenzaAttuale, FornitoTotale, TipoRichiesta, IDMancanzaEccedenza) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    valori);
    return chiave;
}
