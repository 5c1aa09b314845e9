/*
 * Moves the stock of the issues that documents refer to, at a moment chosen by the document's
 * type. Closing runs in its own transaction and moves all rows of a document together, while the
 * row movement works inside a transaction that its caller has open. Both paths read the type's
 * flags through tipoDi and take opposite branches on perClienti, so the same document is not moved
 * by both. Exceptions stop here: they are reported and turned into a false result.
 */
#include "documents/DocumentoChiusura.h"

#include <QDateTime>
#include <QRegularExpression>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "platform/Clock.h"
#include "platform/Connection.h"

namespace {

// The defaults stand for a document that was not found. The documento flag tells that case apart
// from a document whose other flags are simply off.
struct Tipo {
    bool documento = false;
    bool chiuso = false;
    QString tipiSoggetto;
    bool aggiorna = false;
    QString segno;
    bool perClienti() const { return tipiSoggetto == QLatin1String("CL"); }
};

Tipo tipoDi(Connection& cn, int IDDocumento, bool perAggiornare)
{
    // The left join keeps the document when its type is missing, so it still counts as found but
    // moves no stock. The lock names d alone because PostgreSQL refuses FOR UPDATE on the nullable
    // side of an outer join.
    Query q(cn,
            QStringLiteral("SELECT d.FlagRegistrata, t.IDTipiSoggetto, t.AggiornaGiacenza, t.ValorizzazioneMagazzino FROM Documenti d "
                           "LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento WHERE d.IDDocumento = ?") +
                (perAggiornare ? QStringLiteral(" FOR UPDATE OF d") : QString()),
            {IDDocumento});
    q.execOrThrow();
    Tipo t;
    if (q.next()) {
        t.documento = true;
        t.chiuso = !q.value(0).isNull() && q.value(0).toBool();
        t.tipiSoggetto = q.value(1).isNull() ? QString() : q.value(1).toString();
        t.aggiorna = !q.value(2).isNull() && q.value(2).toBool();
        t.segno = q.value(3).isNull() ? QString() : q.value(3).toString();
    }
    return t;
}

// A quantity text above zero: no minus sign and some digit other than 0.
bool positiva(const QString& quantita)
{
    static const QRegularExpression cifra(QStringLiteral("[1-9]"));
    return !quantita.trimmed().startsWith(QLatin1Char('-')) && quantita.contains(cifra);
}

}  // namespace

bool DocumentoRegistra(int IDDocumento)
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // The row is locked by the same statement that reads the closed flag. A second workstation
        // closing the same document waits here until the first transaction ends, then meets the
        // flag as committed.
        const Tipo t = tipoDi(cn, IDDocumento, true);
        if (!t.documento)
            throw Failure(QStringLiteral("-1"), QStringLiteral("Documento non trovato: ") + QString::number(IDDocumento),
                          QStringLiteral("DocumentoRegistra"));
        // A document closed before (by another workstation meanwhile) has moved its stock then.
        if (t.chiuso) {
            // Nothing was written, but the commit ends the transaction and releases the row lock.
            cn.commitOrThrow();
            return true;
        }
        // The flag is set for customer documents too; their stock is not touched here, since
        // SetGiacenza has the row movements.
        ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = ?"), {IDDocumento});
        if (!t.perClienti() && t.aggiorna) {
            // These rows must go before the movements are read: with sign "+", a row of quantity 0
            // would still date its issue today and set its supplied copies to 0.
            ExecOrThrow(cn, QStringLiteral("DELETE FROM DocumentiRighe WHERE IDDocumento = ? AND Qta = 0"), {IDDocumento});
            // The quantity in stock units is computed by the server on exact numbers; a factor of 0
            // fails the division and with it the whole closing.
            struct Movimento {
                int IDUscita;
                // Held as decimal text and cast back to numeric in the updates, so the value never
                // passes through binary floating point.
                QString q;
            };
            QList<Movimento> movimenti;
            {
                // A missing factor counts as 1, and a quantity of 30 with a factor of 12 gives
                // 2.5. Rows without an issue are left out. The rows and issues are locked until
                // the commit; p cannot be, being on the nullable side of the join. The block ends
                // the query before the updates start on the same connection.
                Query q(cn,
                        QStringLiteral("SELECT r.IDUscita, trim_scale(CASE WHEN COALESCE(p.CoeffConv, 1) = 1 THEN r.Qta ELSE r.Qta / p.CoeffConv END) "
                                       "FROM DocumentiRighe r JOIN Uscite u ON u.IDUscita = r.IDUscita "
                                       "LEFT JOIN Prodotti p ON p.IDProd = u.IDProd "
                                       "WHERE r.IDDocumento = ? AND r.IDUscita <> 0 ORDER BY r.NumeroRiga, r.IDDocumentoRiga FOR UPDATE OF r, u"),
                        {IDDocumento});
                q.execOrThrow();
                while (q.next())
                    movimenti.append({q.value(0).toInt(), q.value(1).toString()});
            }
            const QDateTime oggi(Clock::today(), QTime(0, 0));
            for (const Movimento& m : movimenti) {
                // With a stock of 10 and a quantity of 2.5, "+" leaves 12.5 and any other sign, a
                // null one included, leaves 7.5. Each update starts from the stored stock, so an
                // issue found on two rows is moved by both.
                if (t.segno == QLatin1String("+"))
                    ExecOrThrow(cn,
                                QStringLiteral("UPDATE Uscite SET DataUscita = ?, CopieFornite = ?::numeric, "
                                               "Giacenza = trim_scale(Giacenza + ?::numeric) WHERE IDUscita = ?"),
                                {oggi, m.q, m.q, m.IDUscita});
                else
                    ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Giacenza = trim_scale(Giacenza - ?::numeric) WHERE IDUscita = ?"),
                                {m.q, m.IDUscita});
            }
        }
        cn.commitOrThrow();
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("DocumentoRegistra"), QString(), Failure::from(e));
        return false;
    }
}

bool DocModifyGiacenza(int IDDocumento)
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Read without a lock or an explicit transaction. A missing document gives the default
        // Tipo, hence false.
        return tipoDi(cn, IDDocumento, false).aggiorna;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("DocModifyGiacenza"), QString(), Failure::from(e));
        return false;
    }
}

bool SetGiacenza(Connection& cn, int IDDocumento, int IDDocumentoRiga, const QString& segno, const QString& QtaPrecedente,
                 RigaRimossa* rimossa, int* IDUscitaCorrente)
{
    try {
        const Tipo t = tipoDi(cn, IDDocumento, false);
        // Having nothing to move is a success. IDUscitaCorrente is not written on this path and
        // keeps the caller's value.
        if (!t.perClienti() || !t.aggiorna)
            return true;
        QString quantita = QStringLiteral("0");
        int uscita = 0;
        {
            // Running on the caller's connection lets this query see the row as just written,
            // before any commit.
            Query q(cn, QStringLiteral("SELECT Qta, IDUscita FROM DocumentiRighe WHERE IDDocumentoRiga = ?"), {IDDocumentoRiga});
            q.execOrThrow();
            if (q.next()) {
                quantita = q.value(0).toString();
                uscita = q.value(1).toInt();
            } else if (rimossa) {
                // The row has just been removed: what the removal remembered, used once.
                if (positiva(rimossa->Qta)) {
                    // The remembered quantity is set to "0" once taken, so a second call with the
                    // same record moves nothing for it.
                    quantita = rimossa->Qta;
                    rimossa->Qta = QStringLiteral("0");
                }
                uscita = rimossa->IDUscita;
            }
        }
        if (IDUscitaCorrente)
            *IDUscitaCorrente = uscita;
        // An operator cannot be bound as a parameter and has to go into the SQL text, so the sign
        // is first reduced to one of two fixed literals.
        const QString verso = segno == QLatin1String("+") ? QStringLiteral("+") : QStringLiteral("-");
        // Only the difference is moved. A row changed from 3 to 5 with sign "-" takes out 2, so a
        // stock of 10 becomes 8; a removed row of 5 with sign "+" and no previous quantity gives
        // back 5.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Uscite SET Giacenza = trim_scale(Giacenza %1 (?::numeric - ?::numeric)) WHERE IDUscita = ?").arg(verso),
                    {quantita, QtaPrecedente.isEmpty() ? QStringLiteral("0") : QtaPrecedente, uscita});
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("SetGiacenza"), QString(), Failure::from(e));
        return false;
    }
}
