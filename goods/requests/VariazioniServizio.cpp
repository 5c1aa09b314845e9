/*
 * Builds the list of service variations, prints and deletes them, and supports their entry:
 * finding an issue, checking the figures and saving. The list and the print have separate column
 * lists but share the conditions and order from VariazioniCondizioniDi. The issue lookups go
 * through one helper, use the caller's connection and let failures throw, while delete, save and
 * the duplicate check open their own connection inside Procedura. A variation counts as sent once
 * InfoRivDataInvio holds a date other than 1 January 1900, a rule applied both to the list rows
 * and in the DELETE.
 */
#include "goods/requests/VariazioniServizio.h"

#include <QDateTime>

#include "core/Contatori.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/DocumentiLookups.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "goods/requests/StampaRichieste.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"

namespace {

// The closing blank matters: the lookups append their WHERE directly to this text. uscitaDi reads
// these columns by name, so the two have to change together.
const QString kColonneUscita = QStringLiteral("SELECT IDUscita, IDDL, IDProd, Testata, NumeroCopertina, Giacenza, CopieFornite, BarcodeAddon FROM vUscite ");

VariazioneUscita uscitaDi(const Query& q)
{
    VariazioneUscita u;
    u.IDUscita = ColonnaIntero(q, QStringLiteral("IDUscita"));
    u.IDDL = ColonnaIntero(q, QStringLiteral("IDDL"));
    u.IDProd = ColonnaIntero(q, QStringLiteral("IDProd"));
    u.Testata = ColonnaTesto(q, QStringLiteral("Testata"));
    u.NumeroCopertina = ColonnaTesto(q, QStringLiteral("NumeroCopertina"));
    u.Giacenza = ColonnaTesto(q, QStringLiteral("Giacenza"));
    u.CopieFornite = ColonnaTesto(q, QStringLiteral("CopieFornite"));
    u.BarcodeAddon = ColonnaTesto(q, QStringLiteral("BarcodeAddon"));
    return u;
}

// Shared by the three issue lookups, which differ only in the tail after the column list and the
// values bound to it. No match gives an empty list, not an error.
QList<VariazioneUscita> uscite(Connection& cn, const QString& sql, const QVariantList& valori)
{
    Query q(cn, kColonneUscita + sql, valori);
    q.execOrThrow();
    QList<VariazioneUscita> r;
    while (q.next())
        r << uscitaDi(q);
    return r;
}

}  // namespace

CondizioniRichieste VariazioniCondizioniDi(const RicercaRichieste& r)
{
    QStringList parti;
    QVariantList valori;
    RicercaCondizioniAggiungi(r, QStringLiteral("DataInizioVariazione"), parti, valori);
    // Newest start date first; the key gives variations that start on the same day a fixed order.
    return CondizioniDi(parti, valori, QStringLiteral("DataInizioVariazione DESC, IDVariazioneServizio"));
}

QString VariazioniSql(const CondizioniRichieste& c)
{
    return QStringLiteral("SELECT IDVariazioneServizio, Testata, DataInizioVariazione, DataFineVariazione, InfoRivDataInvio, "
                           "NumeroInizioVariazione, NumeroFineVariazione, FornitoUltimoNumero, CopieRichieste, RagioneSociale "
                           "FROM vVariazioniServizio") +
           c.where + c.ordine;
}

VariazioneVoce VariazioneVoceDi(const Query& q)
{
    VariazioneVoce v;
    v.IDVariazioneServizio = ColonnaIntero(q, QStringLiteral("IDVariazioneServizio"));
    const QDateTime invio = ColonnaData(q, QStringLiteral("InfoRivDataInvio"));
    // Same test as in the DELETE of VariazioneDelete, so a row shown as sent is one that the
    // delete will not touch.
    v.inviata = invio.isValid() && invio.date() != QDate(1900, 1, 1);
    // An invalid date formats to an empty text, so a variation without an end date gets an empty
    // cell there.
    v.celle << ColonnaTesto(q, QStringLiteral("Testata"))
            << ColonnaData(q, QStringLiteral("DataInizioVariazione")).date().toString(QStringLiteral("dd/MM/yyyy"))
            << ColonnaData(q, QStringLiteral("DataFineVariazione")).date().toString(QStringLiteral("dd/MM/yyyy"))
            << (v.inviata ? invio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString())
            << ColonnaTesto(q, QStringLiteral("NumeroInizioVariazione")) << ColonnaTesto(q, QStringLiteral("NumeroFineVariazione"))
            << ColonnaTesto(q, QStringLiteral("FornitoUltimoNumero")) << ColonnaTesto(q, QStringLiteral("CopieRichieste"))
            << ColonnaTesto(q, QStringLiteral("RagioneSociale"));
    return v;
}

bool VariazioneDelete(int IDVariazioneServizio, bool& eliminata)
{
    // Set before anything can fail, so a reported failure never leaves the caller's old value
    // standing.
    eliminata = false;
    const bool ok = Procedura("VariazioneDelete", false, [&] {
        Connection cn = ConnessioneRichieste();
        eliminata = InTransazione(cn, [&] {
            // The unsent condition is part of the DELETE itself, so a variation sent since the
            // list was loaded is kept. No row deleted is not a failure: the function then returns
            // true with eliminata false.
            return ExecOrThrow(cn,
                               QStringLiteral("DELETE FROM VariazioniServizio WHERE IDVariazioneServizio = ? "
                                              "AND (InfoRivDataInvio IS NULL OR InfoRivDataInvio = '1900-01-01')"),
                               {IDVariazioneServizio}) > 0;
        });
        return true;
    });
    if (ok && eliminata)
        OperazioneLogAdd(QStringLiteral("VARSER_DEL"), QStringLiteral("Eliminazione IDVariazioneServizio ") + QString::number(IDVariazioneServizio));
    return ok;
}

bool VariazioniPrint(const CondizioniRichieste& c, std::unique_ptr<ReportEngine>& engine)
{
    StampaRichieste s;
    s.procedura = "VariazioniPrint";
    // Wider than the list's statement: it adds the keys and the name, address and tax columns for
    // the template. The conditions' values bind in the same order, as c.where is the same text.
    s.sql = QStringLiteral("SELECT Testata, DataInizioVariazione, DataFineVariazione, NumeroInizioVariazione, NumeroFineVariazione, "
                           "FornitoUltimoNumero, CopieRichieste, RagioneSociale, InfoRivDataInvio, IDDL, IDProd, IDVariazioneServizio, "
                           "EdRagione, Indirizzo, Cap, Citta, Prov, Telefono, CodiceFiscale, PartitaIva FROM vVariazioniServizio") +
            c.where + c.ordine;
    s.valori = c.valori;
    s.modello = QStringLiteral("RptVariazioniServizio.rpt");
    s.campi = QStringLiteral("VariazioniServizio.ttx");
    s.titolo = QStringLiteral("Variazioni Servizio");
    // Filling logTipo is what asks for an operations-log entry; RilevamentiPrint leaves it empty.
    s.logTipo = QStringLiteral("VARSER_PRN");
    s.logMessaggio = QStringLiteral("Stampa Lista VariazioniServizio");
    return StampaRichiesteEsegui(s, engine);
}

std::optional<VariazioneUscita> VariazioneUltimaUscita(Connection& cn, int IDProd)
{
    // PostgreSQL puts NULL first in a descending order, so without NULLS LAST an issue with no
    // date would be taken as the newest. Among issues of the same day the highest IDUscita wins.
    const QList<VariazioneUscita> r = uscite(cn, QStringLiteral("WHERE IDProd = ? ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC LIMIT 1"), {IDProd});
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

QList<VariazioneUscita> VariazioneUsciteBarcode(Connection& cn, const QString& barcode)
{
    // Several issues may carry one barcode, so the whole list is returned, in key order, and the
    // choice is left to the caller.
    return uscite(cn, QStringLiteral("WHERE BarcodeAddon = ? ORDER BY IDUscita"), {SenzaBlankFinali(barcode)});
}

std::optional<VariazioneUscita> VariazioneUscitaLeggi(Connection& cn, int IDUscita)
{
    const QList<VariazioneUscita> r = uscite(cn, QStringLiteral("WHERE IDUscita = ?"), {IDUscita});
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

bool VariazioneBarcodeValido(const QString& barcode)
{
    // Only the length is tested, blanks included: an 8-character code typed with a blank behind it
    // counts 9 and is refused. The content is left to the lookup.
    const qsizetype n = barcode.size();
    return n == 13 || n == 18 || n == 8;
}

Currency NumeroCasellaRichiesta(const QString& testo, const char* campo, const char* procedura)
{
    // Trimmed first, so a box holding only blanks counts as empty and gives 0 instead of a
    // failure.
    const QString t = testo.trimmed();
    Currency c;
    if (!t.isEmpty() && !Currency::parse(t, &c))
        throw Fallimento(QStringLiteral("Valore non numerico in %1: %2").arg(QLatin1String(campo), t), QString::fromLatin1(procedura));
    return c;
}

bool VariazioneExist(int IDUscita, int copie, int IDProd)
{
    return Procedura("VariazioneExist", false, [&] {
        Connection cn = ConnessioneRichieste();
        const QVariant v = ScalarOrThrow(cn,
                                         QStringLiteral("SELECT 1 FROM VariazioniServizio WHERE IDUscita = ? AND CopieRichieste = ? "
                                                        "AND IDProd = ? LIMIT 1"),
                                         {IDUscita, copie, IDProd});
        // The query gives NULL when no row matches, so true means no duplicate. The fallback of
        // false therefore makes a failed check look like a duplicate, and the caller asks rather
        // than saving unasked.
        return v.isNull();
    });
}

bool VariazioneSave(const VariazioneScrittura& v)
{
    const bool ok = Procedura("VariazioneSave", false, [&] {
        // The checks and the reading of both figures come before the connection is opened, so a
        // refused entry takes no number from the counter.
        if (v.IDProd == 0)
            throw Fallimento(QStringLiteral("Nessun titolo scelto"), QStringLiteral("VariazioneSave"));
        if (v.IDDL == 0)
            throw Fallimento(QStringLiteral("Nessun distributore scelto"), QStringLiteral("VariazioneSave"));
        const Currency giacenza = NumeroCasellaRichiesta(v.GiacenzaUltimoNumero, "GiacenzaUltimoNumero", "VariazioneSave");
        const int fornito = int(NumeroCasellaRichiesta(v.FornitoUltimoNumero, "FornitoUltimoNumero", "VariazioneSave").toIntegerEven());
        const QDateTime oggi(Clock::today(), QTime(0, 0));
        Connection cn = ConnessioneRichieste();
        InTransazione(cn, [&] {
            // The key is taken on the same connection and in the same transaction as the INSERT
            // that uses it.
            const int chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDVariazioniServizio"));
            // The values follow the column order exactly. The cast makes PostgreSQL take the stock
            // as numeric, and a missing end date is bound as a null of date-time type, which
            // stores NULL. InfoRivDataInvio is not among the columns, so the save writes no send
            // stamp.
            ExecOrThrow(cn,
                        QStringLiteral("INSERT INTO VariazioniServizio (IDVariazioneServizio, IDDL, IDProd, DataInizioVariazione, "
                                       "DataUltimoAggiornamento, NumeroInizioVariazione, NumeroFineVariazione, DataFineVariazione, "
                                       "CopieRichieste, Note, GiacenzaUltimoNumero, FornitoUltimoNumero) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?::numeric, ?)"),
                        {chiave, v.IDDL, v.IDProd, oggi, oggi.date(), v.NumeroInizioVariazione, v.NumeroFineVariazione,
                         v.DataFineVariazione ? QVariant(QDateTime(*v.DataFineVariazione, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime)),
                         v.CopieRichieste, v.Note, giacenza.toSql(), fornito});
        });
        return true;
    });
    if (ok)
        OperazioneLogAdd(QStringLiteral("VARSER_INS"), QStringLiteral("Inserimento VariazioneServizio"));
    return ok;
}
