/*
 * Applies a distributor's records to notes, issues, claims and restocking requests.
 * RigaDistributoreAdd writes a note row and moves stock with it in a single statement. The closing
 * functions first pick and lock one open, sent claim or request, then adjust the issue where
 * copies are involved, and finally stamp the answer date, which takes the record out of later
 * searches. An answer that finds nothing to close gives false, and the two RispostaAdd functions
 * can store it as a row of its own. Amounts stay text until PostgreSQL casts them.
 */
#include "documents/engine/DocumentiDistributore.h"

#include <QList>
#include <QPair>

#include "core/Contatori.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// Blank text would make the numeric cast fail, so it counts as zero: "  " becomes "0", while
// "12.50" passes unchanged. Other text is not checked and fails in the database if it is no
// number.
QString decimale(const QString& testo)
{
    return testo.trimmed().isEmpty() ? QStringLiteral("0") : testo;
}

QVariant oggi()
{
    return QDateTime(Clock::today(), QTime(0, 0));
}

// The empty date stands for a date that is not there.
const char* kAperta = "(DataRisposta IS NULL OR DataRisposta = '1900-01-01')";
// Testing for null first makes the result false, not null, when there is no stamp, so it can be
// selected as a plain boolean column.
const char* kSpedita = "(InfoRivDataInvio IS NOT NULL AND InfoRivDataInvio <> '1900-01-01')";

// In the statement %1 becomes the open condition and %2 the sent one, whatever order they appear
// in. Both are written without a table alias, so they suit a query on one table.
QString conCondizioni(const char* sql)
{
    return QString::fromLatin1(sql).arg(QLatin1String(kAperta), QLatin1String(kSpedita));
}

}  // namespace

int RigaDistributoreAdd(Connection& cn, const RigaDistributore& r)
{
    // Whether Giacenza is given matters apart from its amount: "0" records GiacenzaMossa as 0,
    // while no value leaves it null. With "5" and Fornite, stock 10 and supplied 20 become 15 and
    // 25; without Fornite the supplied copies stay 20.
    const bool muove = r.Giacenza.has_value();
    const QString mossa = muove ? decimale(*r.Giacenza) : QStringLiteral("0");
    // The row and the stock it brings in one statement: one stands or falls with the other.
    Query q(
        cn,
        QStringLiteral("WITH r AS (INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDDL, IDUscita, NumeroRiga, IDCausaleMovimento, "
                       "Descrizione, Qta, QtaRec, IVA, PrezzoCopertina, PrezzoNetto, PrezzoCessione, Sconto, CompensoCompiegamento, "
                       "SviluppoNetto, ContoDepositoNonFatturato, Buono, Note, TipoRecord, IDOperatore, Spunta, GiacenzaMossa) "
                       "VALUES (%1, ?, ?, ?, ?, ?, left(CAST(? AS text), 50), trim_scale(CAST(? AS numeric)), "
                       "trim_scale(CAST(? AS numeric)), 0, CAST(? AS numeric), CAST(? AS numeric), CAST(? AS numeric), CAST(? AS numeric), "
                       "CAST(? AS numeric), CAST(? AS numeric), ?, ?, ?, ?, ?, false, "
                       "CASE WHEN ? THEN trim_scale(CAST(? AS numeric)) END) RETURNING IDDocumentoRiga), "
                       "u AS (UPDATE Uscite SET Giacenza = trim_scale(Giacenza + CAST(? AS numeric)), "
                       "CopieFornite = trim_scale(CopieFornite + CASE WHEN ? THEN CAST(? AS numeric) ELSE 0 END) "
                       "WHERE IDUscita = ? AND ? AND CAST(? AS numeric) <> 0 RETURNING IDUscita) "
                       "SELECT (SELECT IDDocumentoRiga FROM r), (SELECT count(*) FROM u)")
            .arg(ContatoreNextSql()),
        {QStringLiteral("IDDocumentoRiga"), r.IDDocumento, r.IDDL, r.IDUscita, r.NumeroRiga, r.IDCausaleMovimento,
         r.Descrizione.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.Descrizione, decimale(r.Qta), decimale(r.QtaRec),
         decimale(r.PrezzoCopertina), decimale(r.PrezzoNetto), decimale(r.PrezzoCessione), decimale(r.Sconto),
         decimale(r.CompensoCompiegamento), decimale(r.SviluppoNetto),
         r.ContoDepositoNonFatturato.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.ContoDepositoNonFatturato,
         r.Buono.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.Buono,
         r.Note.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.Note, r.TipoRecord,
         r.IDOperatore == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(r.IDOperatore), muove, mossa, mossa, r.Fornite, mossa,
         r.IDUscita, muove, mossa});
    q.execOrThrow();
    // The second column counts the issues updated. It is also 0 when the amount is zero, because
    // the UPDATE skips that case, so the check below asks the database whether the text is
    // non-zero; "0.00" then passes without a failure.
    const int chiave = q.next() ? q.value(0).toInt() : 0;
    if (chiave == 0)
        throw Fallimento(QStringLiteral("Riga non scritta"), QStringLiteral("RigaDistributoreAdd"));
    // Stock that has no issue to go to: the row would claim to have moved it.
    if (muove && q.value(1).toInt() == 0 && ScalarOrThrow(cn, QStringLiteral("SELECT CAST(? AS numeric) <> 0"), {mossa}).toBool())
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(r.IDUscita), QStringLiteral("RigaDistributoreAdd"));
    return chiave;
}

// Blank totals are stored as 0 and an empty TipoRecord clears the column. The number of affected
// rows is not examined, so the caller must know that the note exists.
void DocumentoRiscontroSet(Connection& cn, int IDDocumento, const TestataRiscontro& t)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Documenti SET TotaleCopie = CAST(? AS numeric), TotaleBolla = CAST(? AS numeric), "
                               "ValoreBolla = CAST(? AS numeric), TotaleFIEG = CAST(? AS numeric), TotaleAltri = CAST(? AS numeric), "
                               "NumeroPacchi = ?, NumeroCeste = ?, TipoRecord = ? WHERE IDDocumento = ?"),
                {decimale(t.TotaleCopie), decimale(t.TotaleBolla), decimale(t.ValoreBolla), decimale(t.TotaleFIEG),
                 decimale(t.TotaleAltri), t.NumeroPacchi, t.NumeroCeste,
                 t.TipoRecord.isEmpty() ? QVariant() : QVariant(t.TipoRecord), IDDocumento});
}

namespace {

// The key of the one open claim of the issue (of the kind, or of either kind when none is given),
// when it has been sent; 0 when there is not exactly one open or it is not sent. Locked until the
// caller's transaction ends.
int reclamoUnicoSpedito(Connection& cn, int IDUscita, const QString& tipo)
{
    // Two rows are enough to tell a single claim from several, hence the limit. Unsent claims are
    // selected too, because they also make the choice ambiguous.
    Query q(cn,
            conCondizioni("SELECT IDMancanzaEccedenza, %2 FROM MancanzeEccedenze WHERE IDUscita = ? AND (? = '' OR TipoRichiesta = ?) "
                          "AND %1 ORDER BY IDMancanzaEccedenza LIMIT 2 FOR UPDATE"),
            {IDUscita, tipo, tipo});
    q.execOrThrow();
    if (!q.next())
        return 0;
    const int chiave = q.value(0).toInt();
    const bool spedita = q.value(1).toBool();
    // Key and stamp were copied out beforehand because this next() leaves the first row. One sent
    // claim gives its key; one unsent claim, or a sent one beside another open one, gives 0.
    return q.next() || !spedita ? 0 : chiave;
}

}  // namespace

// Copie is signed and added as it stands: -3 on 20 supplied copies looks for an "M" claim and
// leaves 17. A value of 0 also looks for "M".
bool MancanzaEccedenzaChiudi(Connection& cn, int IDUscita, qint64 Copie)
{
    const int chiave = reclamoUnicoSpedito(cn, IDUscita, Copie > 0 ? QStringLiteral("E") : QStringLiteral("M"));
    if (chiave == 0)
        return false;
    if (ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET CopieFornite = trim_scale(CopieFornite + ?) WHERE IDUscita = ?"),
                    {Copie, IDUscita}) == 0)
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), QStringLiteral("MancanzaEccedenzaClose"));
    // The answer date closes the claim, so a repeated call no longer finds it and cannot add the
    // copies twice.
    ExecOrThrow(cn, QStringLiteral("UPDATE MancanzeEccedenze SET DataRisposta = ?, Copie = ? WHERE IDMancanzaEccedenza = ?"),
                {oggi(), Copie, chiave});
    return true;
}

bool MancanzaEccedenzaChiudiCausale(Connection& cn, int IDUscita, int Causale)
{
    const int chiave = reclamoUnicoSpedito(cn, IDUscita, QStringLiteral(""));
    if (chiave == 0)
        return false;
    // Only the date and the reason are written; the claim's Copie column keeps what it had.
    ExecOrThrow(cn, QStringLiteral("UPDATE MancanzeEccedenze SET DataRisposta = ?, CausaleMancataEvasione = ? WHERE IDMancanzaEccedenza = ?"),
                {oggi(), Causale, chiave});
    return true;
}

bool RifornimentoChiudi(Connection& cn, int IDUscita, qint64 Copie)
{
    // Unlike the search for claims, this one filters out unsent requests, so they do not count as
    // rivals of a sent one.
    Query q(cn,
            conCondizioni("SELECT IDRifornimento, CopieRichieste FROM Rifornimenti WHERE IDUscita = ? AND %1 AND %2 "
                          "ORDER BY IDRifornimento FOR UPDATE"),
            {IDUscita});
    q.execOrThrow();
    QList<QPair<int, qint64>> aperte;
    while (q.next())
        aperte.append({q.value(0).toInt(), q.value(1).toLongLong()});
    int chiave = 0;
    // A single request is taken whatever number it asked for, so 4 copies close a request for 10.
    // Among several the number must match: with keys 7, 9 and 12 asking for 5, 3 and 3, an answer
    // of 3 picks 9 and an answer of 4 picks none.
    if (aperte.size() == 1) {
        chiave = aperte.first().first;
    } else {
        for (const auto& a : aperte)
            if (a.second == Copie) {
                chiave = a.first;
                break;
            }
    }
    if (chiave == 0)
        return false;
    // Stock rises together with the supplied copies here, whereas closing a claim changes the
    // supplied copies alone.
    if (ExecOrThrow(cn,
                    QStringLiteral("UPDATE Uscite SET CopieFornite = trim_scale(CopieFornite + ?), Giacenza = trim_scale(Giacenza + ?) "
                                   "WHERE IDUscita = ?"),
                    {Copie, Copie, IDUscita}) == 0)
        throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), QStringLiteral("RifornimentoClose"));
    ExecOrThrow(cn, QStringLiteral("UPDATE Rifornimenti SET DataRisposta = ?, Copie = ? WHERE IDRifornimento = ?"),
                {oggi(), Copie, chiave});
    return true;
}

void MancanzaEccedenzaRispostaAdd(Connection& cn, int IDMancanzaEccedenza, int IDDL, int IDUscita, qint64 Copie, int IDUtente)
{
    // Only the answer row is inserted and no issue is updated, so any movement of copies is up to
    // the caller. A user of 0 is stored as null.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, DataRisposta, IDRichiesta, "
                               "CausaleMancataEvasione, TipoMovimento, IDUscita, IDUtente, Copie) VALUES (?, ?, ?, 0, 0, ?, ?, ?, ?)"),
                {IDMancanzaEccedenza, IDDL, oggi(), Copie > 0 ? QStringLiteral("E") : QStringLiteral("M"), IDUscita,
                 IDUtente == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(IDUtente), Copie});
}

void RifornimentoRispostaAdd(Connection& cn, int IDRifornimento, int IDDL, int IDUscita, int TipoMovimento, qint64 Copie,
                             int IDUtente)
{
    // Movement types other than 3 and 4 are not refused: they leave the text null in both columns.
    const QString tipo = TipoMovimento == 3 ? QStringLiteral("R") : TipoMovimento == 4 ? QStringLiteral("A") : QString();
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDRichiesta, CausaleMancataEvasione, TipoMovimento, "
                               "TipoRichiesta, IDUscita, IDUtente, DataRisposta, Copie) VALUES (?, ?, 0, 0, ?, ?, ?, ?, ?, ?)"),
                {IDRifornimento, IDDL, tipo, tipo, IDUscita, IDUtente == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(IDUtente),
                 oggi(), Copie});
}
