/*
 * Moves the stock of issues and keeps it in step with shortage and excess claims, withdraws unsent
 * claims, restocking requests and messages, and writes the ledger rows of closed notes. Functions
 * that take a Connection run in the caller's transaction; the others open their own through
 * propria(), and those that write commit it as their last database step. Except in
 * EstrattoContoEdicolaAdd, which lets errors through to its caller, the work runs inside
 * Procedura, where a thrown Fallimento ends the steps and becomes the failure value. Deletions
 * enter the operations log only after their commit.
 */
#include "documents/engine/Giacenze.h"

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/lookups/LetturaChiamante.h"
#include "documents/engine/ControlloBollaScritture.h"
#include "documents/engine/Magazzino.h"
#include "core/lookups/Lookups.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// A send stamp is empty while it is NULL or the empty date.
const QString kNonSpedita = QStringLiteral("(InfoRivDataInvio IS NULL OR InfoRivDataInvio = '1900-01-01')");

// An issue without a row: the error line names the procedure.
Failure uscitaMancante(int IDUscita, const char* procedura)
{
    // Only builds the error; the caller throws it inside its own Procedura block.
    return Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), QString::fromLatin1(procedura));
}

// The connection lives as long as the caller's local variable. No transaction is open on it yet,
// so a writer must call beginOrThrow itself.
Connection propria()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

// Midnight of today, so that DataRegistrazione carries no time of day.
QDateTime oggi()
{
    return QDateTime(Clock::today(), QTime(0, 0));
}



// What a claim's row says. As constructed it stands for a missing claim: not found, 0 copies,
// empty type.
struct Richiesta {
    bool trovata = false;
    int copie = 0;
    QString tipo;
};

// Reads through the caller's connection, so it also sees a claim that the caller's transaction has
// written but not yet committed.
Richiesta richiestaLeggi(Connection& cn, int IDMancanzaEccedenza)
{
    return LetturaSulChiamante(cn, [&] {
        Query q(cn, QStringLiteral("SELECT CopieRichieste, TipoRichiesta FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ?"),
                {IDMancanzaEccedenza});
        q.execOrThrow();
        Richiesta r;
        if (q.next()) {
            r.trovata = true;
            r.copie = ColonnaIntero(q.value(0));
            r.tipo = ColonnaTesto(q.value(1));
        }
        return r;
    });
}

// The stock effect of a claim of the given type: a shortage takes copies out, anything else adds them.
int effetto(const QString& tipo, int copie)
{
    // Any type other than exactly "M" adds, an empty one too: "M" with 3 copies gives -3, "E" with
    // 3 copies gives 3.
    return tipo == QLatin1String("M") ? -copie : copie;
}

}  // namespace

bool GiacenzaUpdate(Connection& cn, int IDUscita, const Currency& quantita)
{
    return Procedura("GiacenzaUpdate", false, [&] {
        // The amount travels as decimal text, so no binary rounding enters the stock.
        // GiacenzaMuovi answers false when the issue has no row; the throw below turns that into
        // an error line and a false for the caller.
        if (GiacenzaMuovi(cn, IDUscita, quantita.toSql()))
            return true;
        throw uscitaMancante(IDUscita, "GiacenzaUpdate");
    });
}

bool ValoriFSUpdate(Connection& cn, int IDUscita, const Currency& valore)
{
    return Procedura("ValoriFSUpdate", false, [&] {
        // This replaces the values instead of adding to them: calling it twice with 5 leaves 5,
        // where GiacenzaUpdate would have added 10.
        if (GiacenzaValoriImposta(cn, IDUscita, valore.toSql()))
            return true;
        throw uscitaMancante(IDUscita, "ValoriFSUpdate");
    });
}

bool GiacenzaResetByME(Connection& cn, int IDUscita, int IDMancanzaEccedenza)
{
    return Procedura("GiacenzaResetByME", false, [&] {
        // The stored type and copies decide the amount, so this must run before the claim's row is
        // rewritten or deleted. A stored shortage of 3 has the effect -3 and puts 3 back; an
        // excess of 2 takes 2 out. A missing claim moves 0, yet the update still runs and an issue
        // without a row is still reported.
        const Richiesta r = richiestaLeggi(cn, IDMancanzaEccedenza);
        // Taking the effect back: a shortage gives its copies back to the stock.
        if (GiacenzaMuovi(cn, IDUscita, QString::number(-effetto(r.tipo, r.copie))))
            return true;
        throw uscitaMancante(IDUscita, "GiacenzaResetByME");
    });
}

int MancanzaEccedenzaGet(Connection& cn, int IDMancanzaEccedenza)
{
    return Procedura("MancanzaEccedenzaGet", 0, [&] {
        const Richiesta r = richiestaLeggi(cn, IDMancanzaEccedenza);
        return r.trovata ? effetto(r.tipo, r.copie) : 0;
    });
}

int MancanzaEccedenzaGetByIDDocumentoRiga(int IDDocumentoRiga)
{
    return Procedura("MancanzaEccedenzaGetByIDDocumentoRiga", 0, [&] {
        Connection cn = propria();
        const QVariant id = ScalarOrThrow(cn,
                                          QStringLiteral("SELECT IDMancanzaEccedenza FROM MancanzeEccedenze WHERE IDDocumentoRiga = ? "
                                                         "ORDER BY IDMancanzaEccedenza LIMIT 1"),
                                          {IDDocumentoRiga});
        return ColonnaIntero(id);
    });
}

int MancanzaEccedenzaAddNew(int IDDL, int IDMancanzaEccedenza, const QString& TipoRichiesta, int IDDocumento, int IDDocumentoRiga,
                            int CopieRichieste, int IDUscita, const QString& Nota)
{
    return Procedura("MancanzaEccedenzaAddNew", 0, [&] {
        Connection cn = propria();
        cn.beginOrThrow();
        // The claim and its stock effect stand or fall together.
        const int chiave = MancanzaEccedenzaScrivi(cn, IDDL, IDMancanzaEccedenza, TipoRichiesta, IDDocumento, IDDocumentoRiga, CopieRichieste,
                                                   IDUscita, Nota, IDUtenteCollegato());
        // The key is returned only once the commit has gone through; a throw from
        // MancanzaEccedenzaScrivi or from the commit gives 0 instead.
        cn.commitOrThrow();
        return chiave;
    });
}

namespace {

// One withdrawal of an unsent row: found (and deleted with what goes with it) or refused.
// The refusal message comes after the transaction has ended, so no lock waits on the user.
// elimina gets the row's value of the column to remember.
template <class Elimina>
bool ritira(const QString& nome, const QString& tabella, const QString& colonnaChiave, const QString& colonnaDaRicordare, int chiave,
            const QString& rifiuto, Elimina&& elimina)
{
    // Kept outside the lambda because it is needed after the transaction: a failure returns false
    // without the refusal message, while a completed run that found no row leads to it.
    bool trovata = false;
    if (!Procedura(nome, false, [&] {
        Connection cn = propria();
        cn.beginOrThrow();
        QVariant ricordato;
        {
            // The key and the unsent test form one condition, so a missing key and a sent row look
            // alike and get the same refusal. FOR UPDATE holds the row until the commit, so a send
            // run cannot stamp it between the test and the deletion. Table and column names go
            // into the statement's text and must be fixed names from the code; the key is bound.
            Query q(cn, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 FOR UPDATE").arg(colonnaDaRicordare, tabella, colonnaChiave, kNonSpedita),
                    {chiave});
            q.execOrThrow();
            trovata = q.next();
            if (trovata)
                ricordato = q.value(0);
        }
        // Runs in the same transaction, so a throw from elimina skips the commit and ritira
        // answers false. With no row found, the commit ends a transaction that changed nothing.
        if (trovata)
            elimina(cn, ricordato);
        cn.commitOrThrow();
        return true;
    }))
        return false;
    if (!trovata)
        MsgBox(rifiuto, vbCritical | vbOKOnly, QStringLiteral("Elimina"));
    // True covers the refusal too, so callers keep a flag of their own to tell a deletion from a
    // message.
    return true;
}

}  // namespace

bool MancanzaEccedenzaDelete(int IDMancanzaEccedenza, int IDUscita, int correzione)
{
    QString tipo;
    bool eliminata = false;
    const bool ok = ritira(QStringLiteral("MancanzaEccedenzaDelete"), QStringLiteral("MancanzeEccedenze"), QStringLiteral("IDMancanzaEccedenza"),
                           QStringLiteral("TipoRichiesta"), IDMancanzaEccedenza, QStringLiteral("Mancanza Già spedita impossibile da Eliminare"),
                           [&](Connection& cn, const QVariant& tipoRichiesta) {
                               // GiacenzaUpdate reports a failure as false, so it has to be turned
                               // into a throw here; otherwise ritira would commit the deletion
                               // without the correction. The correction is added with its sign:
                               // undoing a shortage of 3 takes +3.
                               ExecOrThrow(cn, QStringLiteral("DELETE FROM MancanzeEccedenze WHERE IDMancanzaEccedenza = ?"), {IDMancanzaEccedenza});
                               // The withdrawal and its stock correction stand or fall together.
                               if (!GiacenzaUpdate(cn, IDUscita, Currency(correzione)))
                                   throw Fallimento(QStringLiteral("Aggiornamento della giacenza non riuscito"), QStringLiteral("MancanzaEccedenzaDelete"));
                               tipo = ColonnaTesto(tipoRichiesta);
                               eliminata = true;
                           });
    // Both flags are needed: eliminata may be set although the commit then failed, and ok is also
    // true after a refusal. Types other than "M" and "E" leave no log entry.
    if (ok && eliminata) {
        if (tipo == QLatin1String("M"))
            OperazioneLogAdd(QStringLiteral("MANC_DEL"), QStringLiteral("Eliminata Mancanza ") + QString::number(IDMancanzaEccedenza));
        else if (tipo == QLatin1String("E"))
            OperazioneLogAdd(QStringLiteral("ECC_DEL"), QStringLiteral("Eliminata Eccedenza ") + QString::number(IDMancanzaEccedenza));
    }
    return ok;
}

bool RifornimentoDelete(int IDRifornimento)
{
    bool eliminata = false;
    // Nothing from the row is needed later, so the key itself is passed as the column to remember
    // and the lambda ignores it.
    const bool ok = ritira(QStringLiteral("RifornimentoDelete"), QStringLiteral("Rifornimenti"), QStringLiteral("IDRifornimento"),
                           QStringLiteral("IDRifornimento"), IDRifornimento, QStringLiteral("Rifornimento Già spedito impossibile da Eliminare"),
                           [&](Connection& cn, const QVariant&) {
                               ExecOrThrow(cn, QStringLiteral("DELETE FROM Rifornimenti WHERE IDRifornimento = ?"), {IDRifornimento});
                               eliminata = true;
                           });
    if (ok && eliminata)
        OperazioneLogAdd(QStringLiteral("RICRIF_DEL"), QStringLiteral("Eliminazione RichiestaRifornimento IDRifornimento=") + QString::number(IDRifornimento));
    return ok;
}

bool MessaggioDelete(int IDMessaggio)
{
    if (!Procedura("MessaggioDelete", false, [&] {
        Connection cn = propria();
        cn.beginOrThrow();
        // Only a pending message of the shop goes: the send run may have stamped it since the
        // list showed it, and a received message is never deleted.
        Query q(cn, QStringLiteral("SELECT TipoMessaggio, InfoRivDataInvio FROM Messaggi WHERE IDMessaggio = ? FOR UPDATE"), {IDMessaggio});
        q.execOrThrow();
        // The type is compared without regard to case, so "mr" passes as well. A key without a row
        // skips this test and goes on to a deletion of 0 rows.
        if (q.next() && (ColonnaTesto(q, QStringLiteral("TipoMessaggio")).compare(QLatin1String("MR"), Qt::CaseInsensitive) != 0 ||
                         !q.value(QStringLiteral("InfoRivDataInvio")).isNull()))
            throw Fallimento(QStringLiteral("Il messaggio %1 non è un messaggio da inviare").arg(IDMessaggio), QStringLiteral("MessaggioDelete"));
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Messaggi WHERE IDMessaggio = ?"), {IDMessaggio});
        cn.commitOrThrow();
        return true;
    }))
        return false;
    OperazioneLogAdd(QStringLiteral("MSG_DEL"), QStringLiteral("Eliminazione Messaggio ") + QString::number(IDMessaggio));
    return true;
}

bool EstrattoContoEdicolaAdd(Connection& cn, const QString& TipoRecord, int IDDocumento, const Currency& totaleCalcolato,
                             const Currency& totaleRiscontrato, const QDateTime& DataBolla, int IDDL)
{
    // A row that would break a unique index is dropped without an error, so the caller's
    // transaction stays usable; the number of rows inserted, 1 or 0, becomes the answer. Other
    // errors throw.
    return ExecOrThrow(cn,
                       QStringLiteral("INSERT INTO EstrattoContoEdicola (IDEstrattoContoEDRiga, TipoRecord, IDDocumentoRiferimento, "
                                      "TotaleDocCalcolato, TotaleDocRiscontrato, DataBolla, DataRegistrazione, IDDL) "
                                      "VALUES (?, ?, ?, ?::numeric, ?::numeric, ?, ?, ?) ON CONFLICT DO NOTHING"),
                       {ContatoreNextOrThrow(cn, QStringLiteral("IDEstrattoContoEDRiga")), TipoRecord, IDDocumento,
                        totaleCalcolato.toSql(), totaleRiscontrato.toSql(), DataBolla, oggi(), IDDL}) > 0;
}

void RegistraEstrattoContoEdicola(int IDDocumento, const QString& TipoRecord, const Currency& totaleCalcolato,
                                  const Currency& totaleRiscontrato, int IDDL)
{
    const QString nome = QStringLiteral("RegistraEstrattoContoEdicola");
    Procedura(nome, [&] {
        Connection cn = propria();
        cn.beginOrThrow();
        const QVariant data = ScalarOrThrow(cn, QStringLiteral("SELECT Data FROM Documenti WHERE IDDocumento = ?"), {IDDocumento});
        if (data.isNull())
            throw Fallimento(QStringLiteral("Data della bolla non trovata: ") + QString::number(IDDocumento), nome);
        // A repeated closing is found by this read before a ledger key is drawn; the insert must
        // still cope with a row committed in between.
        const QVariant registrata = ScalarOrThrow(
            cn, QStringLiteral("SELECT IDEstrattoContoEDRiga FROM EstrattoContoEdicola WHERE TipoRecord = ? AND IDDocumentoRiferimento = ?"),
            {TipoRecord, IDDocumento});
        if (registrata.isNull()) {
            // Two workstations closing the same note at once: the unique index keeps one row.
            if (!EstrattoContoEdicolaAdd(cn, TipoRecord, IDDocumento, totaleCalcolato, totaleRiscontrato, data.toDateTime(), IDDL)) {
                // Another row already stands for this note, which counts as done: the return is a
                // normal end, not a thrown failure.
                cn.rollback();
                return;
            }
        }
        cn.commitOrThrow();
    });
}
