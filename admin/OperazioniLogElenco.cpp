/*
 * Reads the operations log for its list and its detail window, and deletes single entries. Each
 * function opens its own connection and lets failures through to the caller. Dates leave here
 * already formatted as text by one shared function, so both windows show them alike. Deletion
 * checks the user's right itself and does not rely on the window having done so.
 */
#include "admin/OperazioniLogElenco.h"

#include <QDateTime>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

QString DataOraGenerale(const QVariant& v)
{
    if (v.isNull())
        return QString();
    const QDateTime d = v.toDateTime();
    if (!d.isValid())
        return QString();
    // A time of exactly midnight is taken as a date without a time. Half a second past midnight is
    // not equal, and prints as 00:00:00.
    if (d.time() == QTime(0, 0))
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The left join keeps entries whose type has no row in TipiOperazioniLog; their description is
// empty. PostgreSQL would put null dates first in descending order, hence NULLS LAST, and the key
// settles equal dates.
void OperazioniLogLeggi(const std::function<void(const OperazioneLogRiga&)>& riga)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    // Read without the rejected-record columns: the list shows none of them.
    Query q(cn, QStringLiteral("SELECT o.IDOperazioneLog, t.Descrizione, o.Messaggio, o.DataOra FROM OperazioniLog o "
                               "LEFT JOIN TipiOperazioniLog t ON t.IDTipoOperazione = o.IDTipoOperazione "
                               "ORDER BY o.DataOra DESC NULLS LAST, o.IDOperazioneLog DESC"));
    q.execOrThrow();
    // One object is reused for all rows, so the callback must copy what it wants to keep. It runs
    // while the query is still open, and an exception from it ends the reading.
    OperazioneLogRiga r;
    while (q.next()) {
        r.IDOperazioneLog = q.value(0).toInt();
        r.Descrizione = q.value(1).toString();
        r.Messaggio = q.value(2).toString();
        r.DataOra = DataOraGenerale(q.value(3));
        riga(r);
    }
}

bool OperazioneLogLeggi(int idOperazioneLog, OperazioneLogDettaglio* d)
{
    *d = OperazioneLogDettaglio();
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    Query q(cn, QStringLiteral("SELECT Descrizione, Messaggio, DataOra, TipoRecordErrato, NumFieldErr, DatiRecord "
                               "FROM vOperazioniLog WHERE IDOperazioneLog = ?"),
            {idOperazioneLog});
    q.execOrThrow();
    if (!q.next())
        return false;
    d->Descrizione = q.value(0).toString();
    d->Messaggio = q.value(1).toString();
    d->DataOra = DataOraGenerale(q.value(2));
    d->TipoRecordErrato = q.value(3).toString();
    d->NumFieldErr = q.value(4).toString();
    d->DatiRecord = q.value(5).toString();
    return true;
}

bool OperazioniLogEliminabili()
{
    // With no application object or no logged-in user the answer is no.
    return gApp && gApp->User && gApp->User->Admin();
}

void OperazioneLogElimina(int idOperazioneLog)
{
    // Checked before connecting, so a refused call never touches the database. Deleting a key that
    // is no longer there is not an error.
    if (!OperazioniLogEliminabili())
        throw Fallimento(QStringLiteral("Le voci del log le elimina solo un amministratore"), QStringLiteral("OperazioneLogElimina"));
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    InTransazione(cn, [&] {
        ExecOrThrow(cn, QStringLiteral("DELETE FROM OperazioniLog WHERE IDOperazioneLog = ?"), {idOperazioneLog});
    });
}
