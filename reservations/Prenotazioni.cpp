/*
 * Stores customers' reservations and turns reserved issues into sales documents. The editor's
 * values pass PrenotazioneControlla, then PrenotazioneScrivi opens a transaction in which scrivi
 * changes a reserved issue, writes reservations of coming issues by weekday, or writes a
 * back-issue reservation with its restocking request. VenditaRapida groups its rows by customer
 * and runs documentoCliente for each group in a separate transaction. Functions that receive a
 * Connection share the caller's transaction and row locks, so an exception undoes their work
 * together. Those that open a connection run inside Procedura, whose fallback value tells their
 * caller of a failure.
 */
#include "reservations/Prenotazioni.h"

#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <optional>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/DocumentiHelpers.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/Giacenze.h"
#include "platform/ChiaviArray.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"

const QString kMessaggioPeriodo = QStringLiteral(
    "Controllare le date Inserite!\nLa data di partenza sospensione della prenotazione \n"
    "è maggiore di quella di fine della sospensione\nImmettere date valide!");
const QString kDomandaCopie = QStringLiteral("Il numero di copie è molto elevato");

namespace {

constexpr int kCausaleVendita = 21;
constexpr int kTipoQuotidiano = 2;
constexpr int kCopieMassime = 30;

// A number as the editor's boxes take it (IsNumeric): the whole text must be a number.
bool numero(const QString& testo, int* valore)
{
    Currency c;
    if (!Currency::parse(testo.trimmed(), &c))
        return false;
    int n = 0;
    // A text that parses can still fail to become an int. The output is written only after both
    // steps, so on failure the caller's value stands.
    if (!DecimaleArrotondaIntero(c.toSql(), &n))
        return false;
    *valore = n;
    return true;
}

// Text that is not a number counts as 0. This matters for CopieEvase, which PrenotazioneControlla
// does not check before it is stored.
int intero(const QString& testo)
{
    int n = 0;
    return numero(testo, &n) ? n : 0;
}

// Midnight of the current day, so the dates written here carry no time of day.
QDateTime oggi()
{
    return Clock::today().startOfDay();
}

// Sunday 1 to Saturday 7.
int giornoSettimana(const QDate& d)
{
    // Qt numbers Monday 1 to Sunday 7: Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
    return d.dayOfWeek() % 7 + 1;
}

// The suspension columns of the row being written: "Sospesa" leaves the period as it is.
QString sospensioneSql()
{
    // Holds five placeholders, filled in this order by sospensione; change the two together.
    // Without a timed suspension each CASE assigns the column its own value.
    return QStringLiteral("Sospesa = ?, SospesaDa = CASE WHEN ?::boolean THEN ?::timestamp ELSE SospesaDa END, "
                          "SospesaA = CASE WHEN ?::boolean THEN ?::timestamp ELSE SospesaA END");
}

// A timed suspension also sets Sospesa, even when the plain flag is off. SospesaTempo appears
// twice because each of the two CASE expressions tests it.
QVariantList sospensione(const PrenotazioneDati& d)
{
    return {d.Sospesa || d.SospesaTempo, d.SospesaTempo, d.SospesaDa.startOfDay(), d.SospesaTempo, d.SospesaA.startOfDay()};
}

// Key 0 means a new record, so no query is run. The FOR UPDATE in the caller's statement keeps a
// found row locked until the transaction ends.
bool rigaEsiste(Connection& cn, const QString& sql, int chiave)
{
    if (chiave == 0)
        return false;
    Query q(cn, sql, {chiave});
    q.execOrThrow();
    return q.next();
}

// Writes one Prenotazioni row; true when it was added.
struct ScritturaPrenotazione {
    int IDPrenotazione = 0;
    bool creata = false;
};

// Adds or rewrites one reservation on the caller's transaction. With OnlyView just the note and
// the suspension change, and a missing row is an error. Otherwise a missing row is created, under
// a new key from the counter even if d.IDPrenotazione held one, so callers must go on with the
// returned key.
ScritturaPrenotazione prenotazioneScrivi(Connection& cn, const PrenotazioneDati& d, int IDProd, int numeroUscite, int IDUscita, int giorno)
{
    ScritturaPrenotazione s{d.IDPrenotazione, false};
    const bool esiste = rigaEsiste(cn, QStringLiteral("SELECT 1 FROM Prenotazioni WHERE IDPrenotazione = ? FOR UPDATE"), s.IDPrenotazione);
    QVariantList valori = sospensione(d);
    if (d.OnlyView) {
        if (!esiste)
            throw Fallimento(QStringLiteral("Prenotazione non trovata: ") + QString::number(d.IDPrenotazione), QStringLiteral("PrenotazioneSave"));
        valori.prepend(d.Note);
        valori.append(s.IDPrenotazione);
        ExecOrThrow(cn, QStringLiteral("UPDATE Prenotazioni SET Note = ?, %1 WHERE IDPrenotazione = ?").arg(sospensioneSql()), valori);
        return s;
    }
    if (!esiste) {
        s.IDPrenotazione = ContatoreNextOrThrow(cn, QStringLiteral("IDPrenotazione"));
        s.creata = true;
        // Only the key is inserted here; the UPDATE below fills the other columns for new and
        // existing rows alike.
        ExecOrThrow(cn, QStringLiteral("INSERT INTO Prenotazioni (IDPrenotazione) VALUES (?)"), {s.IDPrenotazione});
    }
    // The values follow the order of the UPDATE's placeholders: nine columns, the five of the
    // suspension, then the key. DataOrdine becomes today on each full save, also for an existing
    // reservation.
    QVariantList tutti{IDProd, d.IDCliente, oggi(), intero(d.CopiePrenotate), numeroUscite, IDUscita, giorno, intero(d.CopieEvase), d.Note};
    tutti << valori << s.IDPrenotazione;
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Prenotazioni SET IDProd = ?, IDCliente = ?, DataOrdine = ?, CopiePrenotate = ?, NumeroUscite = ?, "
                               "IDUscita = ?, GiornoSettimana = ?, CopieEvase = ?, Note = ?, %1 WHERE IDPrenotazione = ?")
                    .arg(sospensioneSql()),
                tutti);
    return s;
}

struct VoceLog {
    QString tipo;
    QString messaggio;
};

// Takes one of three paths and returns the log entries for the caller to write after the commit.
// In valued mode IDPrenotazione is a key of PrenotazioniUscite, and no entry is returned. With
// flgNuovoNumero one reservation is written per weekday in giorni; otherwise a single back-issue
// reservation is written.
QList<VoceLog> scrivi(Connection& cn, const PrenotazioneDati& d, int IDProdDaVendita)
{
    QList<VoceLog> log;
    if (d.flgValorizzata) {
        QVariantList valori = sospensione(d);
        valori.prepend(d.Note);
        valori.append(d.IDPrenotazione);
        // An UPDATE that matches no row is not an SQL error, so the count is tested and the throw
        // rolls the save back.
        if (ExecOrThrow(cn, QStringLiteral("UPDATE PrenotazioniUscite SET Note = ?, %1 WHERE IDPrenotazioneUscita = ?").arg(sospensioneSql()),
                        valori) == 0)
            throw Fallimento(QStringLiteral("Prenotazione non trovata: ") + QString::number(d.IDPrenotazione), QStringLiteral("PrenotazioneSave"));
        return log;
    }
    const int IDProd = IDProdDaVendita != 0 ? IDProdDaVendita : d.IDProd;
    if (d.flgNuovoNumero) {
        bool creazione = false;
        for (int giorno : d.giorni) {
            const ScritturaPrenotazione s = prenotazioneScrivi(cn, d, IDProd, intero(d.NumeroUscite), 0, giorno);
            creazione = creazione || s.creata;
            // Must follow prenotazioneScrivi, because for a daily the weekday is read back from
            // the stored row. An issue reserved at once uses up one of those ordered, so 999
            // becomes 998.
            if (s.creata && InputPrenotazioneUscita(cn, IDProd, s.IDPrenotazione, d.IDCliente, intero(d.CopiePrenotate), d.Sospesa))
                SetNumeroUscite(cn, s.IDPrenotazione, -1);
            log.append(creazione ? VoceLog{QStringLiteral("PREN_INS"), QStringLiteral("Creazione Prenotazione")}
                                 : VoceLog{QStringLiteral("PREN_UPD"), QStringLiteral("Modifica Prenotazione")});
        }
        return log;
    }
    // A back issue is one issue on no particular weekday, hence 1 and 0. The reservation is
    // written first, since the restocking request needs its key.
    const ScritturaPrenotazione s = prenotazioneScrivi(cn, d, IDProd, 1, d.IDUscita, 0);
    log.append(s.creata ? VoceLog{QStringLiteral("PRENU_INS"), QStringLiteral("Creazione Prenotazione Uscita")}
                        : VoceLog{QStringLiteral("PRENU_UPD"), QStringLiteral("Modifica Prenotazione Uscita")});
    AggiornaRifornimenti(cn, s.IDPrenotazione, d.IDUscita, intero(d.CopiePrenotate), d.Note);
    return log;
}

}  // namespace

std::optional<PrenotazioneLetta> PrenotazioneLeggi(Connection& cn, int chiave, bool valorizzata)
{
    // Both statements return the same eleven columns in the same order, because the reads below go
    // by position. A reserved issue has no issue count or weekday, so NULL and 0 fill their
    // places.
    Query q(cn,
            valorizzata ? QStringLiteral("SELECT NULL AS NumeroUscite, Note, IDProd, 0 AS GiornoSettimana, DataOrdine, CopiePrenotate, Sospesa, "
                                         "SospesaDa, SospesaA, IDCliente, IDUscita FROM vPrenotazioniUscite WHERE IDPrenotazioneUscita = ?")
                        : QStringLiteral("SELECT NumeroUscite, Note, IDProd, GiornoSettimana, DataOrdine, CopiePrenotate, Sospesa, SospesaDa, "
                                         "SospesaA, IDCliente, IDUscita FROM vPrenotazioni WHERE IDPrenotazione = ?"),
            {chiave});
    q.execOrThrow();
    if (!q.next())
        return std::nullopt;
    PrenotazioneLetta p;
    p.NumeroUscite = q.value(0);
    p.Note = q.value(1);
    p.IDProd = ColonnaIntero(q.value(2));
    p.GiornoSettimana = ColonnaIntero(q.value(3));
    p.DataOrdine = q.value(4);
    p.CopiePrenotate = q.value(5);
    p.Sospesa = ColonnaFlag(q.value(6));
    p.SospesaDa = q.value(7);
    p.SospesaA = q.value(8);
    p.IDCliente = ColonnaIntero(q.value(9));
    p.IDUscita = ColonnaIntero(q.value(10));
    return p;
}

// The checks run in order and the first failure is the one reported, with the box it concerns. A
// period that starts and ends on the same day passes, and so does 0 for issues or copies. The
// issue count is checked only for reservations of coming issues.
PrenotazioneControllo PrenotazioneControlla(const PrenotazioneDati& d)
{
    using C = PrenotazioneControllo;
    if (d.SospesaTempo && d.SospesaDa > d.SospesaA)
        return {kMessaggioPeriodo, C::Periodo};
    if (d.IDCliente == 0)
        return {QStringLiteral("E' necessario Selezionare un Cliente "), C::Cliente};
    // A back issue is requested from the distributor: without one the request would name issue 0.
    if (!d.flgValorizzata && !d.flgNuovoNumero && !d.OnlyView && d.IDUscita == 0)
        return {QStringLiteral("E' necessario selezionare una uscita"), C::Uscita};
    int n = 0;
    if (d.flgNuovoNumero && !d.flgValorizzata) {
        if (!numero(d.NumeroUscite, &n))
            return {QStringLiteral("E' necessario inserire un valore numerico "), C::NumeroUscite};
        if (n < 0)
            return {QStringLiteral("E' necessario inserire un numero di uscite prenotate "), C::NumeroUscite};
    }
    if (!numero(d.CopiePrenotate, &n))
        return {QStringLiteral("E' necessario inserire un valore numerico "), C::Copie};
    if (n < 0)
        return {QStringLiteral("E' necessario inserire un numero di copie prenotate "), C::Copie};
    C c;
    // Here n holds the copies, as the last numero call overwrote the issue count. 30 copies pass
    // without a question and 31 raise it; the message stays empty, so rifiutata() is still false.
    c.copieElevate = n > kCopieMassime;
    c.campo = c.copieElevate ? C::Copie : C::Nessuno;
    return c;
}

bool PrenotazioneScrivi(const PrenotazioneDati& d, int IDProdDaVendita)
{
    // The optional separates a failure from a save with nothing to log: valued mode commits with
    // an empty list, which must still return true.
    const std::optional<QList<VoceLog>> log = Procedura("PrenotazioneSave", std::nullopt, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return std::optional<QList<VoceLog>>(InTransazione(cn, [&] { return scrivi(cn, d, IDProdDaVendita); }));
    });
    if (!log)
        return false;
    // Logged once committed: a save rolled back leaves no entry behind.
    for (const VoceLog& v : *log)
        OperazioneLogAdd(v.tipo, v.messaggio);
    return true;
}

bool TestataIsQuotidiano(int IDProd)
{
    return ProdottoTipoProdottoGet(IDProd) == kTipoQuotidiano;
}

bool InputPrenotazioneUscita(Connection& cn, int IDProd, int IDPrenotazione, int IDCliente, int copie, bool sospesa)
{
    const QDate ultima = getDataUscita(cn, IDProd).date();
    const QDate oggiData = Clock::today();
    // Only an issue dated tomorrow or later is reserved; one dated today leaves the reservation
    // waiting, and its count is not lowered.
    if (!ultima.isValid() || ultima <= oggiData)
        return false;
    if (TestataIsQuotidiano(IDProd)) {
        Query q(cn, QStringLiteral("SELECT GiornoSettimana FROM Prenotazioni WHERE IDPrenotazione = ?"), {IDPrenotazione});
        q.execOrThrow();
        if (!q.next())
            return false;
        const int giorno = ColonnaIntero(q.value(0));
        // Weekday 0 accepts any day. Otherwise the days from tomorrow to the newest issue are
        // tried, seven at most, since by then each weekday has come up once. If today is Wednesday
        // and the newest issue is Friday's, only 5 and 6 match.
        bool idonea = giorno == 0;
        for (QDate g = oggiData.addDays(1); !idonea && g <= ultima && g <= oggiData.addDays(7); g = g.addDays(1))
            idonea = giornoSettimana(g) == giorno;
        if (!idonea)
            return false;
    }
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Data, Copie, Sospesa) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {ContatoreNextOrThrow(cn, QStringLiteral("IDPrenotazioneUscita")), IDPrenotazione,
                 UscitaGetIDByData(cn, IDProd, ultima.startOfDay()), IDCliente, oggi(), copie, sospesa});
    return true;
}

void SetNumeroUscite(Connection& cn, int IDPrenotazione, int passo)
{
    // Both right-hand sides read the row as it was before the UPDATE, so the step is bound twice.
    // With 1 issue left and a step of -1, NumeroUscite becomes 0 and CopieEvase 1; from 5 it
    // becomes 4 and CopieEvase is kept.
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Prenotazioni SET NumeroUscite = NumeroUscite + ?, "
                               "CopieEvase = CASE WHEN NumeroUscite + ? = 0 THEN 1 ELSE CopieEvase END WHERE IDPrenotazione = ?"),
                {passo, passo, IDPrenotazione});
}

void AggiornaRifornimenti(Connection& cn, int IDPrenotazione, int IDUscita, int copie, const QString& nota)
{
    // Takes the request with the lowest key if there are several, and locks it until the
    // transaction ends.
    Query q(cn, QStringLiteral("SELECT IDRifornimento FROM Rifornimenti WHERE IDPrenotazione = ? ORDER BY IDRifornimento LIMIT 1 FOR UPDATE"),
            {IDPrenotazione});
    q.execOrThrow();
    int id = 0;
    if (q.next()) {
        id = ColonnaIntero(q.value(0));
    } else {
        id = ContatoreNextOrThrow(cn, QStringLiteral("IDRifornimento"));
        ExecOrThrow(cn, QStringLiteral("INSERT INTO Rifornimenti (IDRifornimento, IDPrenotazione) VALUES (?, ?)"), {id, IDPrenotazione});
    }
    // A request just inserted holds only its two keys, so this statement completes it as well as
    // refreshing an old one.
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Rifornimenti SET IDPrenotazione = ?, IDUscita = ?, IDDL = ?, DataRichiesta = ?, CopieRichieste = ?, "
                               "TipoRichiesta = 'R', Nota = ? WHERE IDRifornimento = ?"),
                {IDPrenotazione, IDUscita, getDLUscita(cn, IDUscita), oggi(), copie, nota, id});
}

bool EvadiPrenotazione(Connection& cn, int IDPrenotazioneUscita)
{
    // The NULL test lets an issue be stamped only once: a second call matches no row and keeps the
    // first date. That case is reported and returned as false, not thrown, so the caller's
    // transaction can go on.
    if (ExecOrThrow(cn, QStringLiteral("UPDATE PrenotazioniUscite SET DataEvasione = ? WHERE IDPrenotazioneUscita = ? AND DataEvasione IS NULL"),
                    {oggi(), IDPrenotazioneUscita}) == 1)
        return true;
    const QString nome = QStringLiteral("EvadiPrenotazione");
    ErrorReport(nome, QString(), Fallimento(QStringLiteral("Prenotazione non trovata: ") + QString::number(IDPrenotazioneUscita), nome));
    return false;
}

bool EvaluateGiacenza(Connection& cn, int IDUscita, int quantita)
{
    // The quantity is passed with its sign reversed: selling 3 copies changes the stock by -3. The
    // caller decides whether false must undo the work, as documentoCliente does by throwing.
    if (GiacenzaUpdate(cn, IDUscita, Currency(-quantita)))
        return true;
    const QString nome = QStringLiteral("EvaluateGiacenza");
    ErrorReport(nome, QString(), Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), nome));
    return false;
}

// ---- The lists ----

QString RicercaPrenotazioni::sql(const QString& vista, const QString& ordine) const
{
    // "WHERE true" lets each condition start with AND, even the first. The view and the order
    // become part of the text, while the conditions' values stay in valori, in the order of their
    // "?".
    QString s = QStringLiteral("SELECT * FROM %1 WHERE true").arg(vista) + condizioni;
    if (!ordine.isEmpty())
        s += QStringLiteral(" ORDER BY ") + ordine;
    return s;
}

RicercaPrenotazioni PrenotazioniRicerca(int IDCliente, int IDProd)
{
    RicercaPrenotazioni r;
    // A negative customer also means all here, whereas PrenotazioniUsciteRicerca would look for it
    // as a key.
    if (IDCliente > 0) {
        r.condizioni += QStringLiteral(" AND IDCliente = ?");
        r.valori << IDCliente;
    }
    if (IDProd != 0) {
        r.condizioni += QStringLiteral(" AND IDProd = ?");
        r.valori << IDProd;
    }
    return r;
}

RicercaPrenotazioni PrenotazioniUsciteRicerca(int IDCliente, int IDUscita, int IDProd)
{
    RicercaPrenotazioni r;
    // Set before the optional filters, so served issues stay out of the list even when each key is
    // 0.
    r.condizioni = QStringLiteral(" AND DataEvasione IS NULL");
    if (IDCliente != 0) {
        r.condizioni += QStringLiteral(" AND IDCliente = ?");
        r.valori << IDCliente;
    }
    if (IDUscita != 0) {
        r.condizioni += QStringLiteral(" AND IDUscita = ?");
        r.valori << IDUscita;
    }
    if (IDProd != 0) {
        r.condizioni += QStringLiteral(" AND IDProd = ?");
        r.valori << IDProd;
    }
    return r;
}

bool PrenotazioneDelete(int IDPrenotazione)
{
    const bool fatto = Procedura("PrenotazioneDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        InTransazione(cn, [&] {
            // A key that matches no row is not a failure: nothing is deleted, and the call still
            // returns true and is logged.
            ExecOrThrow(cn, QStringLiteral("DELETE FROM Prenotazioni WHERE IDPrenotazione = ?"), {IDPrenotazione});
            // A request already sent is the distributor's business now: it stays on record.
            ExecOrThrow(cn,
                        QStringLiteral("DELETE FROM Rifornimenti WHERE IDPrenotazione = ? AND "
                                       "(InfoRivDataInvio IS NULL OR InfoRivDataInvio <= '1900-01-01')"),
                        {IDPrenotazione});
        });
        return true;
    });
    if (fatto)
        OperazioneLogAdd(QStringLiteral("PREN_DEL"), QStringLiteral("IDPrenotazione=") + QString::number(IDPrenotazione));
    return fatto;
}

int PrenotazioniUsciteDelete(const QList<int>& chiavi)
{
    if (chiavi.isEmpty())
        return 0;
    // The keys reach the statement as one bound array built from integers only.
    const QString elenco = ChiaviArray(chiavi);
    // The fallback is -1 because 0 is a valid count, returned when none of the issues is still
    // open.
    return Procedura("PrenotazioniDeleteDue", -1, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return InTransazione(cn, [&] {
            return ExecOrThrow(cn,
                               QStringLiteral("DELETE FROM PrenotazioniUscite WHERE IDPrenotazioneUscita = ANY (?::integer[]) AND DataEvasione IS NULL"),
                               {elenco});
        });
    });
}

void PrenotazioneUscitaAvvisata(Connection& cn, int IDPrenotazioneUscita)
{
    ExecOrThrow(cn, QStringLiteral("UPDATE PrenotazioniUscite SET SMS = 1 WHERE IDPrenotazioneUscita = ?"), {IDPrenotazioneUscita});
}

// ---- Quick sale ----

namespace {

// A lookup's number in the regional general form ("22,5") as exact SQL text.
QString prezzoSql(const QString& regionale)
{
    Currency c;
    // A price that does not parse counts as 0, which for the extra price means that the cover
    // price is used.
    return Currency::parse(regionale, &c) ? c.toSql() : QStringLiteral("0");
}

Currency cent(const Currency& c)
{
    return c.centesimi();
}

// The customer's document with its rows; 0 when none of its reserved issues is still open.
int documentoCliente(Connection& cn, int IDCliente, const QList<RigaVenditaRapida>& righe, int IDOperatore)
{
    // Locked until the document commits: a reserved issue is sold once.
    QList<RigaVenditaRapida> aperte;
    for (const RigaVenditaRapida& r : righe) {
        Query q(cn, QStringLiteral("SELECT 1 FROM PrenotazioniUscite WHERE IDPrenotazioneUscita = ? AND DataEvasione IS NULL FOR UPDATE"),
                {r.IDPrenotazioneUscita});
        q.execOrThrow();
        if (q.next())
            aperte.append(r);
    }
    // Leaves before the counter is used, so a customer with nothing open takes no document number.
    if (aperte.isEmpty())
        return 0;
    const int tipo = SoggettoDocumentoRiepilogoGet(IDCliente) == 1 ? TipoDocumentoFisso::DDT : TipoDocumentoFisso::Cassa;
    const int pagamento = SoggettoTipoPagamentoGet(IDCliente);
    const QDateTime data = oggi();
    Documento doc;
    doc.IDTipoDocumento = tipo;
    doc.Numero = ContatoreNextOrThrow(cn, TipoDocumentoNomeContatoreGet(tipo));
    doc.Data = data;
    doc.IDFornitore = IDCliente;
    doc.IDOperatore = IDOperatore;
    doc.Descrizione = TipoDocumentoDescrizioneGet(cn, tipo);
    doc.CondizionePagamento = TipoPagamentoDescrizioneGet(cn, pagamento);
    // The due date travels as text in both directions. The formats must agree, or fromString
    // returns an invalid date.
    doc.Scadenza = QDate::fromString(DataScadenzaGet(cn, pagamento, data.toString(QStringLiteral("dd/MM/yyyy"))), QStringLiteral("dd/MM/yyyy"))
                       .startOfDay();
    // The header comes first because the payment, the opened document and its rows all need its
    // key.
    const int IDDocumento = DocumentoTestataAdd(cn, doc);
    if (TipoPagamentoGiorniGet(cn, pagamento) == 0)
        DocumentoPagamentoSet(cn, IDDocumento, true, data, false);
    const DocumentoAperto aperto = DocumentoApri(cn, IDDocumento, QStringLiteral("cmdVenditaRapida_Click"));
    Currency imponibile, iva, totale;
    for (const RigaVenditaRapida& r : aperte) {
        DocumentoRiga riga;
        riga.IDDocumento = IDDocumento;
        riga.IDUscita = r.IDUscita;
        riga.IDCausaleMovimento = kCausaleVendita;
        riga.IDCliente = IDCliente;
        riga.Provenienza = QStringLiteral("P");
        riga.Descrizione = getUscitaDescrizioneEstesa(cn, r.IDUscita);
        riga.IVA = Currency(getIVA(cn, getIvaProdotto(cn, r.IDUscita)));
        riga.PrezzoNetto = prezzoSql(UscitaPrezzoNettoGet(cn, r.IDUscita));
        const QString extra = prezzoSql(UscitaPrezzoVenditaExtraGet(cn, r.IDUscita));
        // The extra sale price takes precedence; the cover price is read only when the extra one
        // is zero.
        riga.PrezzoCopertina = Currency::fromString(extra).isZero() ? prezzoSql(UscitaPrezzoCopertinaGet(cn, r.IDUscita)) : extra;
        riga.Qta = Currency(r.Copie);
        riga.QtaRec = Currency(r.Copie);
        riga.IDOperatore = IDOperatore;
        riga.UM = GetUMV(cn, r.IDUscita);
        DocumentoRigaAdd(cn, aperto, riga);
        // A customer document's type lowers the stock with each row; one that does not is lowered here.
        if (aperto.Movimento == MovimentoGiacenza::Nessuno && !EvaluateGiacenza(cn, r.IDUscita, r.Copie))
            throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(r.IDUscita), QStringLiteral("cmdVenditaRapida_Click"));
        // The lock taken at the top keeps another connection from serving this issue before it is
        // stamped here.
        EvadiPrenotazione(cn, r.IDPrenotazioneUscita);
        // The total adds up cover prices, while taxable amount and tax come from net prices and
        // only from rows with a rate above 0. Three copies at net 1.25 and cover 1.50 with rate 4
        // add 4.50 to totale, 3.75 to imponibile and 0.15 to iva.
        const Currency netto = cent(Currency::fromString(riga.PrezzoNetto) * r.Copie);
        totale += cent(Currency::fromString(riga.PrezzoCopertina) * r.Copie);
        if (riga.IVA > Currency()) {
            imponibile += netto;
            iva += cent(riga.IVA * netto / 100);
        }
    }
    DocumentoTotaliSet(cn, IDDocumento, imponibile.toSql(), iva.toSql(), totale.toSql());
    return IDDocumento;
}

}  // namespace

EsitoVenditaRapida VenditaRapida(const QList<RigaVenditaRapida>& righe, int IDOperatore)
{
    EsitoVenditaRapida esito;
    QList<RigaVenditaRapida> ordinate = righe;
    // Sorting brings each customer's rows together, and its stability keeps them in the order the
    // caller gave.
    std::stable_sort(ordinate.begin(), ordinate.end(), [](const auto& a, const auto& b) { return a.IDCliente < b.IDCliente; });
    for (qsizetype i = 0; i < ordinate.size();) {
        const int cliente = ordinate[i].IDCliente;
        QList<RigaVenditaRapida> gruppo;
        // This loop moves the outer index on and takes at least one row, so the outer loop ends.
        // Customers 7, 3, 7 are sorted to 3, 7, 7 and give two groups, of one row and of two.
        for (; i < ordinate.size() && ordinate[i].IDCliente == cliente; ++i)
            gruppo.append(ordinate[i]);
        const int IDDocumento = Procedura("cmdVenditaRapida_Click", -1, [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            return InTransazione(cn, [&] { return documentoCliente(cn, cliente, gruppo, IDOperatore); });
        });
        // Stops with completata still false, but documenti keeps the documents of earlier
        // customers, whose transactions are already committed. A result of 0 is no failure: that
        // customer had nothing open, and the run goes on.
        if (IDDocumento < 0)
            return esito;
        if (IDDocumento > 0)
            esito.documenti.append(QString::number(cliente) + QLatin1Char('#') + QString::number(IDDocumento));
    }
    esito.completata = true;
    return esito;
}
