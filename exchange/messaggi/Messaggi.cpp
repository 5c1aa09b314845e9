/*
 * Turns the choices of the message windows into SQL and carries out the reading, saving and
 * printing behind them. A search becomes a WHERE text with its bound values, and that one pair
 * feeds both the list query and the list print, so both views must offer the columns it names.
 * List rows are handed to a callback, with the reference letter resolved to readable text through
 * separate lookups. Saving checks and writes within one transaction and logs the operation only
 * afterwards. Saving, printing and the lookups open their own connection inside Procedura, while
 * the list and single-message reads use the caller's connection and let failures through.
 */
#include "exchange/messaggi/Messaggi.h"

#include <QStringList>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/DocumentiLookups.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

namespace {

// Opens a connection that belongs to the caller and closes with its scope. A failed open throws,
// so the callers here invoke it inside a Procedura block, where it ends the same way as a failed
// query.
Connection propria()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

// The reference kinds of the editor, by position, and the letter each one stores.
const char* const kRiferiti[] = {"N", "P", "B", "E"};

// Maps the priority shown in the editor to its stored letter. Other text falls back to its first
// letter in upper case, so a value that is already a letter passes through ("m" gives "M") and
// empty text stays empty.
QString PrioritaLettera(const QString& priorita)
{
    if (priorita == QLatin1String("Alta"))
        return QStringLiteral("A");
    if (priorita == QLatin1String("Media"))
        return QStringLiteral("M");
    if (priorita == QLatin1String("Bassa"))
        return QStringLiteral("B");
    return priorita.left(1).toUpper();
}

// The text of one looked-up row on a connection of its own; empty when missing or failing.
QString Ricerca(const char* procedura, const QString& sql, int chiave, const std::function<QString(Query&)>& testo)
{
    return Procedura(procedura, QString(), [&] {
        Connection cn = propria();
        Query q(cn, sql, {chiave});
        q.execOrThrow();
        // Only the first row counts. The formatter runs only when a row exists, so a missing row
        // gives wholly empty text, without even a prefix such as "Bolla: ".
        return q.next() ? testo(q) : QString();
    });
}

// Shared path of both prints: runs the query, gathers the rows into a record set and hands them to
// the report engine together with the log entry. The connection lives only inside the lambda,
// whereas the engine is held by the caller and remains after the call.
bool Stampa(const char* procedura, const QString& sql, const QVariantList& valori, const QString& modello, const QString& campi,
            const QString& titolo, const QString& log, std::unique_ptr<ReportEngine>& engine)
{
    return Procedura(procedura, false, [&] {
        Connection cn = propria();
        Query q(cn, sql, valori);
        q.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(q);
        ReportPrintJob job;
        job.templateName = modello;
        job.fieldFileName = campi;
        job.title = titolo;
        job.logTipo = QStringLiteral("MSG_PRN");
        job.logMessaggio = log;
        job.logAdd = OperazioneLogAdd;
        Failure failure;
        // ReportPrint signals trouble by its return value; throwing the filled failure makes it
        // end like a query error, with false from Procedura.
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
        return true;
    });
}

}  // namespace

// Collects the conditions in parti and their values in c.valori. The placeholders are positional,
// so each block must append its values in the same order as its question marks. For example tipo
// 2, IDDL 7, riferimento 3 and IDRiferimento 12 give "TipoMessaggio = 'MR' AND InfoRivDataInvio IS
// NULL AND IDDL = ? AND Riferito = 'B' AND IDBolla = ?" with the values 7 and 12.
MessaggiCondizioni MessaggiCondizioniDi(const MessaggiRicerca& r)
{
    QStringList parti;
    MessaggiCondizioni c;
    switch (r.tipo) {
    case 0: parti << QStringLiteral("TipoMessaggio = 'MB'"); break;
    case 1: parti << QStringLiteral("TipoMessaggio = 'MR' AND InfoRivDataInvio IS NOT NULL"); break;
    case 2: parti << QStringLiteral("TipoMessaggio = 'MR' AND InfoRivDataInvio IS NULL"); break;
    // A kind outside 0 to 2 adds no condition, so messages of every kind match.
    default: break;
    }
    if (r.perData) {
        parti << QStringLiteral("Data >= ? AND Data <= ?");
        // The upper limit is a day without a time; extending it to 23:59:59 keeps that day's
        // messages in. With both limits on the same day, and the lower one at midnight, the range
        // covers that day.
        c.valori << r.dal << QDateTime(r.al, QTime(23, 59, 59));
    }
    if (r.IDDL != 0) {
        parti << QStringLiteral("IDDL = ?");
        c.valori << r.IDDL;
    }
    // Indexed by riferimento itself, so it runs one place ahead of kRiferiti, which has no entry
    // for "any". The null slots are the kinds without a key column. A new kind needs an entry in
    // both arrays and a wider range check below.
    static const char* const chiavi[] = {nullptr, nullptr, "IDUscita", "IDBolla", "IDEstrattoConto"};
    if (r.riferimento >= 1 && r.riferimento <= 4) {
        // The letter comes from the fixed table, so it is written into the text and adds no bound
        // value.
        parti << QStringLiteral("Riferito = '%1'").arg(QLatin1String(kRiferiti[r.riferimento - 1]));
        if (chiavi[r.riferimento] && r.IDRiferimento != 0) {
            parti << QStringLiteral("%1 = ?").arg(QLatin1String(chiavi[r.riferimento]));
            c.valori << r.IDRiferimento;
        }
    }
    // Without conditions the text stays empty, so the callers can append it to their SELECT in
    // either case.
    if (!parti.isEmpty())
        c.where = QStringLiteral(" WHERE ") + parti.join(QStringLiteral(" AND "));
    return c;
}

// Picks the lookup by letter and passes it only the key belonging to that letter; the other two
// keys are ignored. "N" is answered without touching the database, and an unknown or empty letter
// gives empty text.
QString MessaggioRiferimentoTesto(const QString& riferito, int IDUscita, int IDBolla, int IDEstrattoConto)
{
    const QString r = riferito.toUpper();
    if (r == QLatin1String("N"))
        return QStringLiteral("Nessuna");
    if (r == QLatin1String("P"))
        return Ricerca("UscitaLoad", QStringLiteral("SELECT p.Testata FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd WHERE u.IDUscita = ?"),
                       IDUscita, [](Query& q) { return ColonnaTesto(q, QStringLiteral("Testata")); });
    if (r == QLatin1String("B"))
        return Ricerca("BollaLoad", QStringLiteral("SELECT Descrizione, Data FROM Documenti WHERE IDDocumento = ?"), IDBolla, [](Query& q) {
            return QStringLiteral("Bolla: ") + ColonnaTesto(q, QStringLiteral("Descrizione")) + QStringLiteral("  ") +
                   DataTesto(ColonnaData(q, QStringLiteral("Data")));
        });
    if (r == QLatin1String("E"))
        return Ricerca("EstrattoCLoad", QStringLiteral("SELECT IDEstrattoConto, Data FROM EstrattiConto WHERE IDEstrattoConto = ?"), IDEstrattoConto,
                       [](Query& q) {
                           return QStringLiteral("Estratto: ") + ColonnaTesto(q, QStringLiteral("IDEstrattoConto")) + QStringLiteral("  ") +
                                  DataTesto(ColonnaData(q, QStringLiteral("Data")));
                       });
    return QString();
}

// Works on the text of the list columns, so an empty send date means not sent. Unlike
// Messaggio::pendente, it accepts any kind other than "MB" instead of requiring "MR".
bool MessaggioEliminabile(const QString& TipoMessaggio, const QString& InfoRivDataInvio)
{
    return TipoMessaggio.compare(QLatin1String("MB"), Qt::CaseInsensitive) != 0 && InfoRivDataInvio.isEmpty();
}

// The WHERE text and its values must come from the same MessaggiCondizioni, since the placeholders
// match by position. The order by key fixes the sequence in which the callback receives the rows.
void MessaggiElenco(Connection& cn, const MessaggiCondizioni& c, const std::function<void(const MessaggioVoce&)>& aggiungi)
{
    Query q(cn, QStringLiteral("SELECT * FROM vMessaggi") + c.where + QStringLiteral(" ORDER BY IDMessaggio"), c.valori);
    q.execOrThrow();
    while (q.next()) {
        MessaggioVoce v;
        v.IDMessaggio = ColonnaIntero(q, QStringLiteral("IDMessaggio"));
        v.RagioneSociale = ColonnaTesto(q, QStringLiteral("RagioneSociale"));
        v.Oggetto = ColonnaTesto(q, QStringLiteral("Oggetto"));
        v.Data = DataTesto(ColonnaData(q, QStringLiteral("Data")));
        v.InfoRivDataInvio = DataTesto(ColonnaData(q, QStringLiteral("InfoRivDataInvio")));
        v.TipoMessaggio = ColonnaTesto(q, QStringLiteral("TipoMessaggio"));
        // This runs while q is still being read. The lookup uses a connection of its own, so the
        // open result on cn is left alone, and a failed lookup blanks this one text without ending
        // the list.
        v.Riferito = MessaggioRiferimentoTesto(ColonnaTesto(q, QStringLiteral("Riferito")), ColonnaIntero(q, QStringLiteral("IDUscita")),
                                               ColonnaIntero(q, QStringLiteral("IDBolla")), ColonnaIntero(q, QStringLiteral("IDEstrattoConto")));
        aggiungi(v);
    }
}

bool Messaggio::pendente() const
{
    return TipoMessaggio.compare(QLatin1String("MR"), Qt::CaseInsensitive) == 0 && !inviato;
}

std::optional<Messaggio> MessaggioLeggi(Connection& cn, int IDMessaggio)
{
    Query q(cn, QStringLiteral("SELECT * FROM vMessaggi WHERE IDMessaggio = ?"), {IDMessaggio});
    q.execOrThrow();
    if (!q.next())
        return std::nullopt;
    Messaggio m;
    m.IDMessaggio = IDMessaggio;
    m.TipoMessaggio = ColonnaTesto(q, QStringLiteral("TipoMessaggio"));
    m.IDDL = ColonnaIntero(q, QStringLiteral("IDDL"));
    m.Data = ColonnaData(q, QStringLiteral("Data"));
    m.Oggetto = ColonnaTesto(q, QStringLiteral("Oggetto"));
    m.Testo = ColonnaTesto(q, QStringLiteral("Testo"));
    m.Riferito = ColonnaTesto(q, QStringLiteral("Riferito"));
    m.Priorita = ColonnaTesto(q, QStringLiteral("Priorita"));
    m.IDUscita = ColonnaIntero(q, QStringLiteral("IDUscita"));
    m.IDBolla = ColonnaIntero(q, QStringLiteral("IDBolla"));
    m.IDEstrattoConto = ColonnaIntero(q, QStringLiteral("IDEstrattoConto"));
    // The sent state is taken from whether the column is null, not from a formatted date.
    m.inviato = !q.value(QStringLiteral("InfoRivDataInvio")).isNull();
    return m;
}

// Checks the input, locks and re-checks the stored row, then inserts or updates. Throwing inside
// the lambda is how each refusal leaves the transaction and becomes a false result.
bool MessaggioSave(MessaggioScrittura& m)
{
    // Declared outside the lambdas because the choice of log entry after the transaction depends
    // on it.
    bool nuovo = false;
    const bool ok = Procedura("MessaggioSave", false, [&] {
        if (m.IDDL == 0)
            throw Fallimento(QStringLiteral("Nessun distributore scelto"), QStringLiteral("MessaggioSave"));
        // Guards the index into kRiferiti further down. This kind counts from 0, while the
        // search's riferimento keeps 0 for "any": a delivery note is 2 here and 3 there.
        if (m.tipoRiferimento < 0 || m.tipoRiferimento > 3)
            throw Fallimento(QStringLiteral("Riferimento non valido"), QStringLiteral("MessaggioSave"));
        Connection cn = propria();
        return InTransazione(cn, [&] {
            // FOR UPDATE keeps an existing row locked until the transaction ends, so its state
            // cannot change between the check below and the UPDATE.
            Query q(cn, QStringLiteral("SELECT TipoMessaggio, InfoRivDataInvio FROM Messaggi WHERE IDMessaggio = ? FOR UPDATE"), {m.IDMessaggio});
            q.execOrThrow();
            // The stored row decides, not the value of the key: any key without a row, such as 0,
            // leads to an insert under a newly drawn number.
            nuovo = !q.next();
            // Only a message of the shop that has not been sent may change: the send run or
            // another workstation may have stamped it since the editor loaded it.
            if (!nuovo && (ColonnaTesto(q, QStringLiteral("TipoMessaggio")).compare(QLatin1String("MR"), Qt::CaseInsensitive) != 0 ||
                           !q.value(QStringLiteral("InfoRivDataInvio")).isNull()))
                throw Fallimento(QStringLiteral("Il messaggio %1 non è più modificabile").arg(m.IDMessaggio), QStringLiteral("MessaggioSave"));
            if (nuovo)
                m.IDMessaggio = ContatoreNextOrThrow(cn, QStringLiteral("IDMessaggio"));
            const int chiave = m.chiaveRiferimento;
            // One value list serves both statements, so their placeholders must keep the same
            // order, with the message key last: the final bound column of the INSERT and the WHERE
            // of the UPDATE. At most one reference column receives the key and the others are set
            // to 0, which also clears an earlier reference on update. Kind 2 with key 45 stores
            // 'B', IDUscita 0, IDBolla 45 and IDEstrattoConto 0.
            const QVariantList valori = {IDUtenteCollegato(), m.IDDL, m.Data, m.Oggetto, m.Testo, QDate(Clock::today()),
                                         QString::fromLatin1(kRiferiti[m.tipoRiferimento]), m.tipoRiferimento == 1 ? chiave : 0,
                                         m.tipoRiferimento == 2 ? chiave : 0, m.tipoRiferimento == 3 ? chiave : 0,
                                         PrioritaLettera(m.priorita), m.IDMessaggio};
            if (nuovo)
                ExecOrThrow(cn, QStringLiteral("INSERT INTO Messaggi (IDUtente, IDDL, Data, Oggetto, Testo, DataUltimoAggiornamento, Riferito, "
                                               "IDUscita, IDBolla, IDEstrattoConto, Priorita, IDMessaggio, TipoMessaggio) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'MR')"),
                            valori);
            else
                ExecOrThrow(cn, QStringLiteral("UPDATE Messaggi SET IDUtente = ?, IDDL = ?, Data = ?, Oggetto = ?, Testo = ?, "
                                               "DataUltimoAggiornamento = ?, Riferito = ?, IDUscita = ?, IDBolla = ?, IDEstrattoConto = ?, "
                                               "Priorita = ?, TipoMessaggio = 'MR' WHERE IDMessaggio = ?"),
                            valori);
            return true;
        });
    });
    if (!ok)
        return false;
    // Reached only after the transaction has succeeded, so a refused or failed save leaves no
    // entry in the operations log.
    if (nuovo)
        OperazioneLogAdd(QStringLiteral("MSG_INS"), QStringLiteral("Inserimento Messaggio "));
    else
        OperazioneLogAdd(QStringLiteral("MSG_UPD"), QStringLiteral("Modifica Messaggio ") + QString::number(m.IDMessaggio));
    return true;
}

// Applies the search conditions to vStampaMessaggi instead of vMessaggi. That view therefore has
// to expose every column MessaggiCondizioniDi can name, including ones not selected here, such as
// IDDL and IDBolla.
bool MessaggiPrint(const MessaggiCondizioni& c, std::unique_ptr<ReportEngine>& engine)
{
    return Stampa("MessaggiPrint",
                  QStringLiteral("SELECT Testata, NumeroBolla, NumeroEstrattoconto, Riferito, DL, Oggetto, Data, TipoMessaggio, "
                                 "InforivDataInvio, EDRagioneSociale, Citta, Prov, Indirizzo, Cap, Telefono, CodiceFiscale, PartitaIVA "
                                 "FROM vStampaMessaggi") +
                      c.where + QStringLiteral(" ORDER BY IDMessaggio"),
                  c.valori, QStringLiteral("ReportMessaggi.rpt"), QStringLiteral("ReportMessaggi.ttx"), QStringLiteral("Messaggi"),
                  QStringLiteral("Stampa Lista Messaggi"), engine);
}

// Builds one row for the message from scalar subqueries. One that finds nothing gives NULL, so a
// message without a product, delivery note or statement still yields its row, which an inner join
// would drop.
bool MessaggioPrint(int IDMessaggio, std::unique_ptr<ReportEngine>& engine)
{
    // The looked-up values take names of their own, for the template to read them by.
    static const QString ed = QStringLiteral("(SELECT %1 FROM Soggetti WHERE IdTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1) AS %2");
    QStringList colonne;
    for (const auto& [colonna, nome] : {std::pair{"RagioneSociale", "EDRagioneSociale"}, {"Citta", "EDCitta"}, {"Prov", "EDProv"},
                                        {"Indirizzo", "EDIndirizzo"}, {"Cap", "EDCap"}, {"CodiceFiscale", "EDCodiceFiscale"},
                                        {"PartitaIva", "EDPartitaIva"}})
        colonne << ed.arg(QLatin1String(colonna), QLatin1String(nome));
    colonne << QStringLiteral("(SELECT p.Testata FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd WHERE u.IDUscita = m.IdUscita) AS Testata")
            << QStringLiteral("(SELECT Numero FROM Documenti WHERE IDDocumento = m.IdBolla) AS NumeroBolla")
            << QStringLiteral("(SELECT Numero FROM EstrattiConto WHERE IDEstrattoConto = m.IdEstrattoConto) AS NumeroEstrattoConto")
            << QStringLiteral("m.Riferito")
            << QStringLiteral("(SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = m.IDDL) AS DL")
            << QStringLiteral("m.Oggetto, m.Data, m.TipoMessaggio, m.InfoRivDataInvio, m.DataInizioValidita, m.DataFineValidita, m.Priorita, "
                              "m.Testo, m.DataCreazione, m.DataUltimoAggiornamento, m.IdMessaggio");
    return Stampa("MessaggioPrint", QStringLiteral("SELECT %1 FROM Messaggi m WHERE m.IDMessaggio = ?").arg(colonne.join(QStringLiteral(", "))),
                  {IDMessaggio}, QStringLiteral("ReportMessaggio.rpt"), QStringLiteral("ReportMessaggio.ttx"), QStringLiteral("Messaggio"),
                  QStringLiteral("Stampa Dettaglio Messaggio"), engine);
}
