/*
 * Writes the changes of a returns note: setting a row's copies, adding and removing rows, closing
 * the note, and recording a rejected return on an issue. The functions work on the caller's
 * connection and leave begin and commit to it, so locks last until the caller ends its
 * transaction. A closing starts with BollaResaBlocca, whose answer gives BollaResaRegistra the
 * closed flag, the date and IDDL. BollaResaRegistra then writes the note, its rows with the
 * issues' return columns and stock, and last the ledger row.
 */
#include "documents/engine/ResaScritture.h"

#include "core/Contatori.h"
#include "core/lookups/Lookups.h"
#include "documents/engine/Giacenze.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// Midnight of today, so that DataResa gets a date without a time of day.
QDateTime oggi()
{
    return QDateTime(Clock::today(), QTime(0, 0));
}

// One statement for every reason: the reason chooses which return columns take the note's date
// and the copies; an empty DataResa (NULL or the empty date) is filled by the reasons that say so.
const char* kUscitaResa =
    "WITH v AS (SELECT ?::integer AS c, ?::integer AS n, ?::timestamp AS d) "
    "UPDATE Uscite u SET "
    " CopieRese = CASE WHEN v.c = 9 THEN v.n ELSE COALESCE(u.CopieRese, 0) + v.n END, "
    " Giacenza = COALESCE(u.Giacenza, 0) - v.n, "
    " Esaurito = (COALESCE(u.CopieRese, 0) + v.n = 0), "
    " DataResa = CASE WHEN v.c = 9 THEN v.d "
    "   WHEN v.c IN (12, 13, 16, 17, 19, 20) AND (u.DataResa IS NULL OR u.DataResa = '1900-01-01') THEN v.d "
    "   ELSE u.DataResa END, "
    " DataUltimaResa = CASE WHEN v.c = 12 THEN v.d ELSE u.DataUltimaResa END, "
    " CopieUltimaResa = CASE WHEN v.c = 12 THEN v.n ELSE u.CopieUltimaResa END, "
    " DataUltimissimaResa = CASE WHEN v.c = 13 THEN v.d ELSE u.DataUltimissimaResa END, "
    " CopieUltimissimaResa = CASE WHEN v.c = 13 THEN v.n ELSE u.CopieUltimissimaResa END, "
    " DataEsu = CASE WHEN v.c IN (10, 18) THEN v.d ELSE u.DataEsu END, "
    " CopieEsu = CASE WHEN v.c IN (10, 18) THEN v.n ELSE u.CopieEsu END, "
    " DataResaExtra = CASE WHEN v.c IN (16, 17, 19, 20) THEN v.d ELSE u.DataResaExtra END, "
    " CopieResaExtra = CASE WHEN v.c IN (16, 17, 19, 20) THEN v.n ELSE u.CopieResaExtra END "
    "FROM v WHERE u.IDUscita = ?";

}  // namespace

BollaResaBloccata BollaResaBlocca(Connection& cn, int IDDocumento, const char* procedura)
{
    // FOR UPDATE keeps the row locked until the caller's transaction ends, so another workstation
    // cannot change the flag read here in the meantime. A second caller waits at this query and
    // then reads the flag as the first one left it.
    Query q(cn, QStringLiteral("SELECT IDFornitore, FlagRegistrataResa, Data FROM Documenti WHERE IDDocumento = ? FOR UPDATE"), {IDDocumento});
    q.execOrThrow();
    if (!q.next())
        throw Fallimento(QStringLiteral("Documento non trovato: ") + QString::number(IDDocumento), QString::fromLatin1(procedura));
    BollaResaBloccata b;
    b.IDDocumento = IDDocumento;
    b.IDDL = ColonnaIntero(q.value(0));
    b.Registrata = ColonnaFlag(q.value(1));
    b.Data = ColonnaData(q.value(2));
    return b;
}

bool RigaResaCopieImposta(Connection& cn, int IDDocumento, int IDDocumentoRiga, int copie, bool spunta)
{
    // Matching IDDocumento as well keeps a row of another note from being changed; that case
    // answers false. With spunta false the stored Spunta stays as it is and is not cleared.
    // RETURNING supplies the issue for ControlEsaurito without a second read.
    Query q(cn,
            spunta ? QStringLiteral("UPDATE DocumentiRighe SET Qta = ?, Spunta = true WHERE IDDocumentoRiga = ? AND IDDocumento = ? RETURNING IDUscita")
                   : QStringLiteral("UPDATE DocumentiRighe SET Qta = ? WHERE IDDocumentoRiga = ? AND IDDocumento = ? RETURNING IDUscita"),
            {copie, IDDocumentoRiga, IDDocumento});
    q.execOrThrow();
    if (!q.next())
        return false;
    const int IDUscita = ColonnaIntero(q.value(0));
    ControlEsaurito(cn, IDUscita);
    return true;
}

void BollaResaRegistra(Connection& cn, const BollaResaBloccata& bolla, const QList<RigaResaChiusura>& righe,
                       const Currency& totaleCopie, const Currency& totaleValore)
{
    const QString nome = QStringLiteral("BollaResaRegistra");
    // The flag was read by BollaResaBlocca, so it can be relied on only if that call was made in
    // this same transaction. Without this stop a second closing would take the copies out of stock
    // again.
    if (bolla.Registrata)
        throw Fallimento(QStringLiteral("Bolla già registrata: ") + QString::number(bolla.IDDocumento), nome);
    ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET FlagRegistrataResa = true, TotaleCopie = ?::numeric, TotaleBolla = ?::numeric "
                                   "WHERE IDDocumento = ?"),
                {totaleCopie.toSql(), totaleValore.toSql(), bolla.IDDocumento});
    const QString riga = QStringLiteral("UPDATE DocumentiRighe SET Qta = ? WHERE IDDocumentoRiga = ? AND IDDocumento = ?");
    const QString uscita = QString::fromLatin1(kUscitaResa);
    for (const RigaResaChiusura& r : righe) {
        // A row that is not applied is stored with 0 copies and its issue is left untouched.
        const int copie = r.applica ? r.copie : 0;
        // No row updated means that the row is gone or belongs to another note. The note is
        // already marked closed at this point, so the caller must roll back after the throw.
        if (ExecOrThrow(cn, riga, {copie, r.IDDocumentoRiga, bolla.IDDocumento}) == 0)
            throw Fallimento(QStringLiteral("Riga della bolla non trovata: ") + QString::number(r.IDDocumentoRiga), nome);
        // The values follow the statement's order: reason, copies, date, issue. With reason 12, 4
        // copies, CopieRese 2 and Giacenza 10, CopieRese becomes 6, Giacenza 6 and CopieUltimaResa
        // 4; reason 9 would set CopieRese to 4 instead of adding.
        if (r.applica)
            ExecOrThrow(cn, uscita, {r.IDCausaleMovimento, copie, bolla.Data, r.IDUscita});
    }
    // A note enters the ledger once; the unique index keeps it so.
    EstrattoContoEdicolaAdd(cn, QStringLiteral("RR"), bolla.IDDocumento, totaleValore, Currency(0), bolla.Data, bolla.IDDL);
}

void ProdottiNonFornitiCorreggi(Connection& cn, int IDDocumento)
{
    // Rows whose QtaRec is NULL do not match and keep their quantity.
    Query q(cn, QStringLiteral("UPDATE DocumentiRighe SET Qta = 0 WHERE IDDocumento = ? AND QtaRec = 0 RETURNING IDUscita"), {IDDocumento});
    q.execOrThrow();
    // The issues are collected first, so the result is read to its end before other statements use
    // the connection. An issue on two rows is listed twice and simply gets the same date again.
    QList<int> uscite;
    while (q.next())
        uscite.append(ColonnaIntero(q.value(0)));
    for (int IDUscita : uscite)
        if (ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET DataResa = ? WHERE IDUscita = ?"), {oggi(), IDUscita}) == 0)
            throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), QStringLiteral("ProdottiNonFornitiCorreggi"));
}

RigaResaExtraAggiunta RigaResaExtraAggiungi(Connection& cn, const RigaResaExtra& riga)
{
    RigaResaExtraAggiunta e;
    // The lock keeps two workstations from taking the same row number, and a closing out.
    if (BollaResaBlocca(cn, riga.IDDocumento, "ResaSave").Registrata)
        return e;
    // Rows numbered up to 7 give 8, and a note without rows gives 1; gaps below the highest number
    // are not filled.
    e.NumeroRiga = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(max(NumeroRiga), 0) + 1 FROM DocumentiRighe WHERE IDDocumento = ?"),
                                 {riga.IDDocumento})
                       .toInt();
    e.IDDocumentoRiga = ContatoreNextOrThrow(cn, QStringLiteral("IDDocumentoRiga"));
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, IDCausaleMovimento, Descrizione, "
                               "Qta, QtaRec, PrezzoNetto, PrezzoCopertina, IVA, Spunta, IDOperatore) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric, 0, true, ?)"),
                {e.IDDocumentoRiga, riga.IDDocumento, e.NumeroRiga, riga.IDUscita, riga.IDCausaleMovimento, riga.Descrizione, riga.Qta,
                 riga.QtaRec, riga.PrezzoNetto.toSql(), riga.PrezzoCopertina.toSql(), riga.IDOperatore});
    ControlEsaurito(cn, riga.IDUscita);
    // Set only once the row is in; the early return for a closed note hands e back without it.
    e.aggiunta = true;
    return e;
}

// A NULL FlagRegistrataResa counts as open. With soloExtra true only rows with reasons 16 to 20
// can go; with false the reason does not matter. False means that nothing was deleted: the note is
// closed or missing, the row is not on it, or its reason is outside that range.
bool RigaResaElimina(Connection& cn, int IDDocumento, int IDDocumentoRiga, bool soloExtra)
{
    // The note's row is locked first: a closing at another workstation either waits for the
    // removal or, once committed, leaves nothing to remove.
    return ExecOrThrow(cn,
                       QStringLiteral("WITH n AS (SELECT IDDocumento FROM Documenti WHERE IDDocumento = ? "
                                      "AND COALESCE(FlagRegistrataResa, false) = false FOR UPDATE) "
                                      "DELETE FROM DocumentiRighe r USING n WHERE r.IDDocumento = n.IDDocumento AND r.IDDocumentoRiga = ? "
                                      "AND (NOT ? OR r.IDCausaleMovimento BETWEEN 16 AND 20)"),
                       {IDDocumento, IDDocumentoRiga, soloExtra})
           > 0;
}

// Rejected copies go back into the stock: Giacenza 5 and 2 copies give 7. ResaRespinta and its
// date are overwritten while the stock is added to, so one rejection must be recorded only once.
// False when the issue has no row.
bool UscitaResaRespintaRegistra(Connection& cn, int IDUscita, int copie, const QDate& giorno)
{
    // One relative update: a sale at another workstation in between keeps its own change.
    return ExecOrThrow(cn,
                       QStringLiteral("UPDATE Uscite SET ResaRespinta = ?, DataResaRespinta = ?, Giacenza = COALESCE(Giacenza, 0) + ? "
                                      "WHERE IDUscita = ?"),
                       {copie, QDateTime(giorno, QTime(0, 0)), copie, IDUscita})
           > 0;
}
