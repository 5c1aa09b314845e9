/*
 * Lists a distributor's documents, loads one note with its rows, and writes what the user decides
 * about it: counts, ticks, closing, deletion. BollaCarica is the centre of the reading: the
 * heading comes first, because the distributor and the "999" rule it yields shape the query for
 * the rows, then the totals, either summed along with the rows or read again from the view. A
 * claim is carried as a signed number throughout, negative for type "M" and positive otherwise, so
 * that copies on the note plus claim give the copies in the shop. ConteggioRegistra and
 * BollaChiudi lock the note and look at its closed state before they write, so a closed note comes
 * back untouched. Sums are rounded with halves to even.
 */
#include "goods/ControlloBolla.h"

#include <QRegularExpression>
#include <limits>

#include "core/CNevari.h"
#include "core/Comando.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Parametri.h"
#include "documents/engine/DocumentiHelpers.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/Lookups.h"
#include "documents/engine/ControlloBollaScritture.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/Giacenze.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/SommaEsatta.h"
#include "platform/Transazione.h"

namespace {

// Rows of the note left out of the totals: deposit copies not invoiced.
const char* kNelTotale = "(ContoDepositoNonFatturato IS NULL OR ContoDepositoNonFatturato <> 'S')";

// Used when a count is recorded, where only the distributor's key is at hand. BollaCarica does not
// pass through here: testataLeggi takes the same code in its own statement, so a change to the
// "999" rule has to be made in both places.
bool regola999(int IDDL)
{
    return DLCodiceFIEGGet(IDDL) == QLatin1String("999");
}

}  // namespace

// ---- The document picker ----

QString GruppoInforivDi(int TipoBolla)
{
    switch (TipoBolla) {
    case 1: return QStringLiteral("BC");
    case 2: return QStringLiteral("RI");
    case 3: return QStringLiteral("RD");
    default: return QString();
    }
}

QList<BollaVoce> BolleElenco(Connection& cn, int TipoBolla, int IDDL, bool tutte, bool soloNonRegistrate)
{
    // The group serves twice: as the filter of the statement and, below, to choose which of the
    // two closed flags the entry shows.
    const QString gruppo = GruppoInforivDi(TipoBolla);
    QString sql = QStringLiteral("SELECT IDDocumento, DescrizioneTipoDoc, Numero, Data, IDFornitore, FlagRegistrata, FlagRegistrataResa "
                                 "FROM vDocumenti WHERE IDFornitore = ? AND GruppoInforiv = ?");
    if (soloNonRegistrate)
        sql += QStringLiteral(" AND NOT FlagRegistrata");
    // The key comes last to settle ties: without it, documents of the same date and type could
    // swap places between two readings, and the limit of 15 could keep a different one each time.
    sql += QStringLiteral(" ORDER BY Data DESC, DescrizioneTipoDoc, IDDocumento DESC");
    if (!tutte)
        sql += QStringLiteral(" LIMIT 15");
    Query q(cn, sql, {IDDL, gruppo});
    q.execOrThrow();
    QList<BollaVoce> voci;
    while (q.next()) {
        BollaVoce v;
        v.IDDocumento = q.value(0).toInt();
        v.DescrizioneTipoDoc = ColonnaTesto(q.value(1));
        v.Numero = q.value(2).toLongLong();
        v.Data = q.value(3).toDateTime();
        v.IDFornitore = q.value(4).toInt();
        // Column 6 is FlagRegistrataResa and column 5 FlagRegistrata, so the order of the selected
        // columns must not change without these indexes.
        v.Chiusa = gruppo == QLatin1String("RI") ? q.value(6).toBool() : q.value(5).toBool();
        voci << v;
    }
    return voci;
}

QString BollaVoceDataTesto(const BollaVoce& v)
{
    return DataTesto(v.Data);
}

QString BollaVoceDescrizione(const BollaVoce& v)
{
    return v.DescrizioneTipoDoc + QStringLiteral(" N. ") + QString::number(v.Numero) + QStringLiteral(" del ") + BollaVoceDataTesto(v);
}

// ---- The rows of a note ----

ColoreRiga ColoreRigaDi(const QString& TipoRecord, const QString& ContoDepositoNonFatturato, int IDTipoProdotto, int IDCausaleMovimento)
{
    // The order of the tests decides for a row that meets several of them: the deposit mark wins
    // over the product type. An "FO" row with "S" and product type 9 is ContoDepositoConsegna, not
    // Banded. The movement reason plays no part for "FO".
    if (TipoRecord.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0) {
        if (ContoDepositoNonFatturato.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            return ColoreRiga::ContoDepositoConsegna;
        if (IDTipoProdotto == 9)
            return ColoreRiga::Banded;
        if (IDTipoProdotto == 5)
            return ColoreRiga::Paccotti;
        return ColoreRiga::FornituraGiornaliera;
    }
    // Here only the reason counts; the deposit mark and the product type are ignored. A reason
    // outside 1 to 7 falls through to Predefinito, as does any record type other than "FO" and
    // "FB".
    if (TipoRecord.compare(QLatin1String("FB"), Qt::CaseInsensitive) == 0) {
        switch (IDCausaleMovimento) {
        case 1:
        case 2: return ColoreRiga::AccreditoFornitura;
        case 3:
        case 4:
        case 7: return ColoreRiga::Rifornimenti;
        case 5: return ColoreRiga::PrezzoNettoErrato;
        case 6: return ColoreRiga::AccreditoContoDeposito;
        default: break;
        }
    }
    return ColoreRiga::Predefinito;
}

// Values are written as 0xRRGGBB and are never negative, so -1 cannot be mistaken for a colour.
// White for the daily supply is a real colour, distinct from the -1 that leaves the background to
// the grid.
int ColoreRigaRgb(ColoreRiga colore)
{
    switch (colore) {
    case ColoreRiga::ContoDepositoConsegna: return 0xFF8000;
    case ColoreRiga::Banded: return 0xFF80FF;
    case ColoreRiga::Paccotti: return 0xFFFF80;
    case ColoreRiga::FornituraGiornaliera: return 0xFFFFFF;
    case ColoreRiga::AccreditoFornitura: return 0xFF0000;
    case ColoreRiga::Rifornimenti: return 0xE0E0E0;
    case ColoreRiga::PrezzoNettoErrato: return 0x00FFFF;
    case ColoreRiga::AccreditoContoDeposito: return 0x00FF00;
    case ColoreRiga::Predefinito: break;
    }
    return -1;
}

QString ColoreRigaLegenda(ColoreRiga colore)
{
    switch (colore) {
    case ColoreRiga::ContoDepositoConsegna: return QStringLiteral("C/d cons.");
    case ColoreRiga::Banded: return QStringLiteral("Banded");
    case ColoreRiga::Paccotti: return QStringLiteral("Paccotti");
    case ColoreRiga::FornituraGiornaliera: return QStringLiteral("Fornit. giorn.");
    case ColoreRiga::AccreditoFornitura: return QStringLiteral("Accr./Add. di fornit.");
    case ColoreRiga::Rifornimenti: return QStringLiteral("Rifornimenti");
    case ColoreRiga::PrezzoNettoErrato: return QStringLiteral("Acc./Add. prz. netto err.");
    case ColoreRiga::AccreditoContoDeposito: return QStringLiteral("Acc./Add. c/d");
    case ColoreRiga::Predefinito: break;
    }
    return QString();
}

namespace {

// Turns a sum of copies into 32 bits. SUM over no rows is null and reads as 0. The range is
// checked on the 64-bit value before narrowing, so a total that does not fit is thrown instead of
// wrapping round to a wrong number.
qint32 copieTotali(const QVariant& v)
{
    if (v.isNull())
        return 0;
    const qint64 n = Currency::fromVariant(v).toIntegerEven();
    if (n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min())
        throw Fallimento(QStringLiteral("Totale copie fuori misura: ") + QString::number(n), QStringLiteral("TotCopieBollaFornite"));
    return qint32(n);
}

// Has to run before righeLeggi, which needs Regola999 to choose its view, and before
// getIDBollaResa, which needs IDDL. The outer join keeps a note whose distributor is missing: its
// code is then null, which does not match "999", and the note follows the ordinary rule.
void testataLeggi(Connection& cn, BollaControllo& b)
{
    // The distributor's FIEG code with it: what DLCodiceFIEGGet reads on a connection of its own.
    Query q(cn,
            QStringLiteral("SELECT d.IDFornitore, d.FlagRegistrata, d.Data, d.TotaleBolla, d.TotaleFIEG, d.TotaleAltri, s.CodiceFIEG "
                           "FROM Documenti d LEFT JOIN Soggetti s ON s.IDSoggetto = COALESCE(d.IDFornitore, 0) WHERE d.IDDocumento = ?"),
            {b.IDDocumento});
    q.execOrThrow();
    if (!q.next())
        throw Fallimento(QStringLiteral("Documento non trovato: ") + QString::number(b.IDDocumento), QStringLiteral("BollaCarica"));
    b.IDDL = ColonnaIntero(q.value(0));
    b.Registrata = ColonnaFlag(q.value(1));
    b.Data = q.value(2).toDateTime();
    b.TotaleBolla = q.value(3);
    b.TotaleFIEG = q.value(4);
    b.TotaleAltri = q.value(5);
    b.Regola999 = ColonnaTesto(q.value(6)) == QLatin1String("999");
}

// Every value the grid shows in one reading: the row, its claim (the first by key), its issue's
// reserved copies and the issue of its title on the note's returns document.
// True when the note's totals came with its rows.
bool righeLeggi(Connection& cn, BollaControllo& b, bool tutteLeRighe, int IDResa, QList<int>& daSpuntare)
{
    // The view is read once, joined in the statement rather than kept aside: the claims and the
    // reservations are narrowed to the note's rows by the rows table itself.
    QString sql = QStringLiteral(
        "WITH pu AS (SELECT IDUscita, SUM(Copie) AS Copie FROM PrenotazioniUscite "
        " WHERE IDUscita IN (SELECT IDUscita FROM DocumentiRighe WHERE IDDocumento = ?) GROUP BY IDUscita), "
        "cr AS (SELECT DISTINCT ON (IDProd) IDProd, IDUscita FROM vDettaglioCopieRese WHERE IDDocumento = ? "
        " ORDER BY IDProd, NumeroRiga, IDDocumentoRiga), "
        "me AS (SELECT DISTINCT ON (m.IDDocumentoRiga) m.IDDocumentoRiga, m.TipoRichiesta, m.CopieRichieste FROM MancanzeEccedenze m "
        " JOIN DocumentiRighe dr ON dr.IDDocumentoRiga = m.IDDocumentoRiga WHERE dr.IDDocumento = ? "
        " ORDER BY m.IDDocumentoRiga, m.IDMancanzaEccedenza) "
        "SELECT v.IDDocumentoRiga, v.NumeroRiga, v.IDUscita, v.IDProd, v.Testata, v.NumeroCopertina, v.Sottotitolo, v.BarcodeAddOn, "
        "v.PrezzoCopertina, v.PrezzoNetto, v.SovraprezzoEuro, v.QTA, v.TipoRecord, v.ContoDepositoNonFatturato, v.IDTipoProdotto, "
        "v.IDCausaleMovimento, v.Spunta, v.Giacenza, v.CopieFornite, v.CopieRese, me.TipoRichiesta, me.CopieRichieste, "
        "COALESCE(pu.Copie, 0), cr.IDUscita%3 "
        "FROM %1 v LEFT JOIN me ON me.IDDocumentoRiga = v.IDDocumentoRiga LEFT JOIN pu ON pu.IDUscita = v.IDUscita "
        "LEFT JOIN cr ON cr.IDProd = v.IDProd "
        "WHERE v.IDDocumento = ?%2 "
        "ORDER BY v.NumeroRiga, v.IDDocumentoRiga");
    // One of two fixed view names, never a text from outside.
    // With every row read, each row's share of the note's totals comes with it, summed here.
    sql = sql.arg(b.Regola999 ? QStringLiteral("vDettaglioRigaDocumento999") : QStringLiteral("vDettaglioRigaDocumento"),
                  tutteLeRighe ? QString() : QStringLiteral(" AND v.Spunta = false"),
                  // The view's Copie is the row's claim, which the statement has joined already.
                  tutteLeRighe ? QStringLiteral(", CASE WHEN %1 THEN (v.QTA + %2) * v.PrezzoNetto END, CASE WHEN %1 THEN v.QTA + %2 END")
                                     .arg(QStringLiteral("(v.ContoDepositoNonFatturato IS NULL OR v.ContoDepositoNonFatturato <> 'S')"),
                                          QStringLiteral("COALESCE(CASE WHEN me.TipoRichiesta = 'M' THEN -me.CopieRichieste ELSE me.CopieRichieste END, 0)"))
                               : QString());
    // Kept on the connection: the window reads its note again after every change.
    Comando q(cn, sql, Comando::PerConnessione);
    // The values follow the order of the question marks in the text: the note for the
    // reservations, the returns document for cr, the note for the claims and the note again for
    // the final WHERE. Moving a WITH part means moving its value too.
    q.esegui({b.IDDocumento, IDResa, b.IDDocumento, b.IDDocumento});
    // Counts only ticks that are stored as false. A null tick is not counted, in line with
    // DocumentoIsRegistrable.
    int nonSpuntate = 0;
    // Each exact as the server sums it; the server's own sums are read when either cannot be.
    SommaEsattaServer totale, copie;
    while (q.next()) {
        RigaControllo r;
        r.IDDocumentoRiga = q.value(0).toInt();
        r.NumeroRiga = ColonnaIntero(q.value(1));
        r.IDUscita = ColonnaIntero(q.value(2));
        r.IDProd = ColonnaIntero(q.value(3));
        r.Testata = ColonnaTesto(q.value(4));
        r.NumeroCopertina = ColonnaTesto(q.value(5));
        r.Sottotitolo = ColonnaTesto(q.value(6));
        r.Barcode = ColonnaTesto(q.value(7));
        r.PrezzoCopertina = Currency::fromVariant(q.value(8));
        r.PrezzoNetto = Currency::fromVariant(q.value(9));
        r.SovraprezzoEuro = Currency::fromVariant(q.value(10));
        r.CopieDL = ColonnaIntero(q.value(11));
        r.TipoRecord = ColonnaTesto(q.value(12));
        r.ContoDepositoNonFatturato = ColonnaTesto(q.value(13));
        r.IDTipoProdotto = ColonnaIntero(q.value(14));
        r.IDCausaleMovimento = ColonnaIntero(q.value(15));
        // Kept as read, because a null tick and a false one show alike in Spuntata but are treated
        // differently below.
        const QVariant spunta = q.value(16);
        r.Spuntata = ColonnaFlag(spunta);
        // Without a claim both columns are null and the value stays 0. A claim "M" of 2 copies
        // gives -2, an "E" of 3 gives 3.
        if (!q.value(20).isNull() || !q.value(21).isNull())
            r.ValoreRichiesta = ColonnaTesto(q.value(20)) == QLatin1String("M") ? -ColonnaIntero(q.value(21)) : ColonnaIntero(q.value(21));
        // With 10 copies on the note and a shortage of 2, this gives 10 - 2 = 8 copies in the
        // shop.
        r.CopiePV = r.CopieDL + r.ValoreRichiesta;
        // Supplied less stock less returned: 20 supplied, 5 in stock and 3 returned give 12, and a
        // claim of -2 brings the sold copies to 10. The subtraction is done on the decimal values
        // and rounded once at the end.
        const Currency venduto = Currency::fromVariant(q.value(18)) - Currency::fromVariant(q.value(17)) - Currency::fromVariant(q.value(19));
        r.Venduto = int(venduto.toIntegerEven()) + r.ValoreRichiesta;
        r.Prenotate = ColonnaIntero(q.value(22));
        r.IDUscitaResa = ColonnaIntero(q.value(23));
        // Must come after the four fields it reads and before the test below, which recognises a
        // deposit adjustment by its colour.
        r.Colore = ColoreRigaDi(r.TipoRecord, r.ContoDepositoNonFatturato, r.IDTipoProdotto, r.IDCausaleMovimento);
        // Deposit adjustments are never counted: ticked as soon as they are seen.
        if (r.Colore == ColoreRiga::AccreditoContoDeposito && !spunta.isNull() && !spunta.toBool()) {
            // Only the copy in memory changes here. The key is set aside and BollaCarica stores
            // the tick once the whole result has been read.
            r.Spuntata = true;
            daSpuntare << r.IDDocumentoRiga;
        } else if (!spunta.isNull() && !spunta.toBool()) {
            ++nonSpuntate;
        }
        // Columns 24 and 25 are in the statement only when all the rows are asked for. They are
        // null for a row left out of the totals.
        if (tutteLeRighe) {
            totale.aggiungi(q.value(24));
            copie.aggiungi(q.value(25));
        }
        b.Righe << r;
    }
    // With part of the rows neither the totals nor Registrabile can be known from here: the false
    // sends BollaCarica to totaliLeggi for both.
    if (!tutteLeRighe)
        return false;
    // The rows left unticked once the deposit adjustments are ticked.
    b.Registrabile = nonSpuntate == 0;
    if (!totale.valida() || !copie.valida())
        return false;
    // As totaliLeggi reads them.
    const QVariant t = totale.valore();
    // Rounded only after summing, never row by row: 10.125 becomes 10.12 and 10.135 becomes 10.14.
    b.TotaleCalcolato = t.isNull() ? Currency() : Currency::fromVariant(t).roundedEven(2);
    b.TotaleCopie = copieTotali(copie.valore());
    return true;
}

// The note's totals and whether it can be registered in one reading of its rows: what
// TotBollaCalcolato, TotCopieBollaFornite and DocumentoIsRegistrable read one by one. Apart from
// the rows' reading: a sum over the whole result there would hold every row back until the last.
void totaliLeggi(Connection& cn, BollaControllo& b, bool registrabile)
{
    // An aggregate without GROUP BY gives one row even for a note with no rows, which is why the
    // result of next() is not tested. The sums are then null and bool_or is turned from null to
    // false, so an empty note counts as registrable.
    Query q(cn,
            QStringLiteral("SELECT SUM((QTA + Copie) * PrezzoNetto) FILTER (WHERE %1), SUM(QTA + Copie) FILTER (WHERE %1), "
                           "COALESCE(bool_or(Spunta = false), false) FROM vDettaglioRigaDocumento WHERE IDDocumento = ?")
                .arg(QLatin1String(kNelTotale)),
            {b.IDDocumento});
    q.execOrThrow();
    q.next();
    b.TotaleCalcolato = q.value(0).isNull() ? Currency() : Currency::fromVariant(q.value(0)).roundedEven(2);
    b.TotaleCopie = copieTotali(q.value(1));
    // Asked for only when the rows were read in part. It counts on the deposit adjustments having
    // been ticked in the database already.
    if (registrabile)
        b.Registrabile = !q.value(2).toBool();
}

}  // namespace

// A load can also write: deposit adjustments found unticked are stored as ticked. The order
// matters: heading, rows, ticks, then the totals if they are still missing, since totaliLeggi
// reads the ticks from the database and would otherwise find the note not registrable because of
// those same rows.
BollaControllo BollaCarica(Connection& cn, int IDDocumento, bool tutteLeRighe)
{
    BollaControllo b;
    b.IDDocumento = IDDocumento;
    testataLeggi(cn, b);
    QList<int> daSpuntare;
    const bool totaliLetti = righeLeggi(cn, b, tutteLeRighe, getIDBollaResa(cn, IDDocumento, b.IDDL), daSpuntare);
    if (!daSpuntare.isEmpty())
        DocumentoRigaSpunta(cn, daSpuntare, true);
    if (!totaliLetti)
        totaliLeggi(cn, b, !tutteLeRighe);
    {
        Query q(cn, QStringLiteral("SELECT Testo FROM vMessaggi WHERE IDBolla = ? ORDER BY IDMessaggio"), {IDDocumento});
        q.execOrThrow();
        // The number is the position in the list, starting at 1, not the message's key. Each
        // message ends with a line break, the last one included.
        for (int n = 1; q.next(); ++n)
            b.Messaggi += QStringLiteral("N° ") + QString::number(n) + QLatin1Char(' ') + ColonnaTesto(q.value(0)) + QStringLiteral("\r\n");
    }
    return b;
}

Currency TotBollaCalcolato(Connection& cn, int IDDocumento)
{
    // Copie is the signed claim, so the shop pays for what arrived: 10 copies on the note, a claim
    // of -2 and a net price of 1.50 give 12.00. With no row to sum the result is null and reads as
    // zero.
    const QVariant v = ScalarOrThrow(
        cn, QStringLiteral("SELECT SUM((QTA + Copie) * PrezzoNetto) FROM vDettaglioRigaDocumento WHERE IDDocumento = ? AND %1").arg(QLatin1String(kNelTotale)),
        {IDDocumento});
    return v.isNull() ? Currency() : Currency::fromVariant(v).roundedEven(2);
}

qint32 TotCopieBollaFornite(Connection& cn, int IDDocumento)
{
    const QVariant v = ScalarOrThrow(
        cn, QStringLiteral("SELECT SUM(QTA + Copie) FROM vDettaglioRigaDocumento WHERE IDDocumento = ? AND %1").arg(QLatin1String(kNelTotale)),
        {IDDocumento});
    // Goes through the same conversion as BollaCarica, so a total beyond 32 bits throws here too.
    return copieTotali(v);
}

bool DocumentoIsRegistrable(Connection& cn, int IDDocumento)
{
    // A null tick compared with false gives null, not true, so such a row does not hold the note
    // back.
    return !ScalarOrThrow(cn, QStringLiteral("SELECT EXISTS (SELECT 1 FROM vDettaglioRigaDocumento WHERE IDDocumento = ? AND Spunta = false)"),
                          {IDDocumento})
                .toBool();
}

QList<int> RigheDelTitolo(Connection& cn, int IDDocumento, int IDProd)
{
    // Keep this ORDER BY equal to the one in righeLeggi, or the keys would no longer follow the
    // rows as shown. A title not on the note gives an empty list.
    Query q(cn, QStringLiteral("SELECT IDDocumentoRiga FROM vDettaglioRigaDocumento WHERE IDDocumento = ? AND IDProd = ? "
                               "ORDER BY NumeroRiga, IDDocumentoRiga"),
            {IDDocumento, IDProd});
    q.execOrThrow();
    QList<int> r;
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

// ---- Counting ----

bool RigaDaContare(int IDCausaleMovimento, int CopieDL)
{
    if (IDCausaleMovimento == 6)
        return false;
    // With reason 1 and 0 copies there is nothing to count and the answer is false; a row of
    // reason 3 with 0 copies is still asked about.
    if (IDCausaleMovimento == 1 || IDCausaleMovimento == 2 || IDCausaleMovimento == 5)
        return CopieDL > 0;
    return true;
}

QtaLettura QtaLeggi(const QString& testoDigitato)
{
    // The workstation's format: a comma before the decimals, full stops only between groups of three.
    static const QRegularExpression forma(QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d*)?$|^[-+]?,\\d+$"));
    QString t = testoDigitato.trimmed();
    QtaLettura l;
    Currency c;
    // The pattern has to be checked before the full stops go, or "1.5" would pass as 15. The stops
    // are removed before the comma becomes a decimal point, otherwise that point would go with
    // them: "1.234,5" becomes "1234.5". A refused text returns with the initial NonNumerica and 0
    // copies.
    if (!forma.match(t).hasMatch() || !Currency::parse(t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')), &c))
        return l;
    // Tested before rounding, so "-0,4" is refused as negative although it would round to 0, while
    // "-0" passes.
    if (c < Currency()) {
        l.esito = QtaEsito::Negativa;
        return l;
    }
    const qint64 n = c.toIntegerEven();
    // A number too large for an int is reported as NonNumerica, before the conversion could cut
    // it.
    if (n > std::numeric_limits<int>::max())
        return l;
    l.copie = int(n);
    // The limit is compared with the typed value, not the rounded one: "1000" is Valida, "1000,4"
    // is MoltoGrande with 1000 copies. The copies are filled in for both, so the caller can go on
    // once the user agrees.
    l.esito = c > Currency(1000) ? QtaEsito::MoltoGrande : QtaEsito::Valida;
    return l;
}

QString QtaMessaggio(QtaEsito esito)
{
    switch (esito) {
    case QtaEsito::NonNumerica: return QStringLiteral("Inserire un valore Numerico!");
    case QtaEsito::Negativa: return QStringLiteral("Inserire un valore positivo!");
    case QtaEsito::MoltoGrande: return QStringLiteral("Il Valore inserito è molto grande Proseguire?");
    case QtaEsito::Valida: break;
    }
    return QString();
}

ConteggioEsito ConteggioRegistra(Connection& cn, int IDBolla, int IDDocumentoRiga, int copie)
{
    const char* nome = "ConteggioRegistra";
    // The outcome is built inside the transaction and handed out. The early returns leave both
    // claim types empty, so the logging further down writes nothing for a closed note or a missing
    // row.
    const ConteggioEsito esito = InTransazione(cn, [&] {
        ConteggioEsito e;
        const DocumentoAperto d = DocumentoBlocca(cn, IDBolla, QString::fromLatin1(nome));
        if (d.Chiuso) {
            e.stato = ConteggioEsito::BollaChiusa;
            return e;
        }
        DocumentoRiga riga;
        if (!DocumentoRigaBlocca(cn, IDBolla, IDDocumentoRiga, &riga)) {
            e.stato = ConteggioEsito::RigaMancante;
            return e;
        }
        const int copieDL = int(riga.Qta.toIntegerEven());
        // Here richiesta is the key of the row's first claim, 0 for none, and effettoPrima its
        // signed copies. FOR UPDATE holds the claim until the transaction ends, so it cannot
        // change between this reading and its withdrawal or rewriting.
        int richiesta = 0;
        int effettoPrima = 0;
        {
            Query q(cn,
                    QStringLiteral("SELECT IDMancanzaEccedenza, TipoRichiesta, CopieRichieste FROM MancanzeEccedenze WHERE IDDocumentoRiga = ? "
                                   "ORDER BY IDMancanzaEccedenza LIMIT 1 FOR UPDATE"),
                    {IDDocumentoRiga});
            q.execOrThrow();
            if (q.next()) {
                richiesta = q.value(0).toInt();
                effettoPrima = ColonnaTesto(q.value(1)) == QLatin1String("M") ? -ColonnaIntero(q.value(2)) : ColonnaIntero(q.value(2));
            }
        }
        // For these distributors the count goes to the issue and not into a claim. An existing
        // claim is left alone and its value is returned as it was.
        if (regola999(d.IDFornitore)) {
            UscitaContateImposta(cn, riga.IDUscita, copie);
            e.CopiePV = copie;
            e.ValoreRichiesta = effettoPrima;
        } else if (copie == copieDL) {
            e.ValoreRichiesta = 0;
            if (richiesta != 0) {
                if (MancanzaEccedenzaRitira(cn, richiesta, riga.IDUscita, &e.TipoRitirato)) {
                    e.IDRitirata = richiesta;
                } else {
                    // The claim stays, so the figures must still include it: with 10 copies on the
                    // note, a shortage of 2 that cannot be withdrawn and a count of 10, CopiePV is
                    // 8 and not 10.
                    e.RitiroRifiutato = true;
                    e.ValoreRichiesta = effettoPrima;
                }
            }
            e.CopiePV = copieDL + e.ValoreRichiesta;
        } else {
            // The stock effect of the old claim must go before the new one is written, otherwise
            // the issue would carry both.
            if (richiesta != 0 && !GiacenzaResetByME(cn, riga.IDUscita, richiesta))
                throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(riga.IDUscita), nome);
            // The type holds the direction and the copies are stored without sign: against 10 on
            // the note, a count of 12 writes "E" with 2, and a count of 7 writes "M" with 3 and
            // returns -3.
            e.TipoRichiesta = copie > copieDL ? QStringLiteral("E") : QStringLiteral("M");
            MancanzaEccedenzaScrivi(cn, d.IDFornitore, richiesta, e.TipoRichiesta, IDBolla, IDDocumentoRiga, qAbs(copie - copieDL), riga.IDUscita,
                                    QString(), IDUtenteCollegato());
            e.CopiePV = copie;
            e.ValoreRichiesta = copie - copieDL;
        }
        // Reached by each of the branches above, so a row whose claim could not be withdrawn is
        // ticked as well.
        if (!DocumentoRigaSpuntaImposta(cn, IDDocumentoRiga, true))
            throw Fallimento(QStringLiteral("Riga non trovata: ") + QString::number(IDDocumentoRiga), nome);
        return e;
    });
    // Logged after the transaction has returned, so a count that failed with an exception leaves
    // no trace in the log.
    if (esito.TipoRichiesta == QLatin1String("M"))
        OperazioneLogAdd(QStringLiteral("MANC_INS"), QStringLiteral("Nuova Mancanza"));
    else if (esito.TipoRichiesta == QLatin1String("E"))
        OperazioneLogAdd(QStringLiteral("ECC_INS"), QStringLiteral("Nuova Eccedenza"));
    // As every withdrawal of a claim is logged.
    if (esito.TipoRitirato == QLatin1String("M"))
        OperazioneLogAdd(QStringLiteral("MANC_DEL"), QStringLiteral("Eliminata Mancanza ") + QString::number(esito.IDRitirata));
    else if (esito.TipoRitirato == QLatin1String("E"))
        OperazioneLogAdd(QStringLiteral("ECC_DEL"), QStringLiteral("Eliminata Eccedenza ") + QString::number(esito.IDRitirata));
    return esito;
}

void DocumentoRigaSpunta(Connection& cn, const QList<int>& IDDocumentoRighe, bool spunta)
{
    // The result for each row is not looked at: a key without a row does not stop the others,
    // unlike in ConteggioRegistra, which throws.
    InTransazione(cn, [&] {
        for (int id : IDDocumentoRighe)
            DocumentoRigaSpuntaImposta(cn, id, spunta);
    });
}

// ---- Closing and deleting ----

ChiusuraEsito BollaChiudi(Connection& cn, int IDBolla)
{
    return InTransazione(cn, [&] {
        ChiusuraEsito e;
        // The note is locked before the totals are read. If it is closed already, the result keeps
        // chiusa false and both totals at zero. The ticks are not examined here: that question
        // belongs to DocumentoIsRegistrable.
        const DocumentoAperto d = DocumentoBlocca(cn, IDBolla, QStringLiteral("BollaChiudi"));
        if (d.Chiuso)
            return e;
        e.TotaleCalcolato = TotBollaCalcolato(cn, IDBolla);
        // Read again inside the transaction, so the ledger gets the stored total and not one a
        // window loaded earlier.
        const QVariant totale = ScalarOrThrow(cn, QStringLiteral("SELECT TotaleBolla FROM Documenti WHERE IDDocumento = ?"), {IDBolla});
        e.TotaleRiscontrato = totale.isNull() ? Currency() : Currency::fromVariant(totale);
        e.chiusa = BollaRicevutaRegistra(cn, IDBolla, e.TotaleCalcolato, e.TotaleRiscontrato);
        return e;
    });
}

QString RigaRichiestaTipo(Connection& cn, int IDBolla, int IDDocumentoRiga)
{
    // Takes the claim with the lowest key, the same choice ConteggioRegistra makes when it looks
    // for the claim to withdraw or rewrite.
    Query q(cn, QStringLiteral("SELECT TipoRichiesta FROM MancanzeEccedenze WHERE IDDocumentoRiga = ? AND IDDocumento = ? "
                               "ORDER BY IDMancanzaEccedenza LIMIT 1"),
            {IDDocumentoRiga, IDBolla});
    q.execOrThrow();
    if (!q.next())
        return QString();
    // A claim without a type reads as an excess, as the question says.
    const QString tipo = ColonnaTesto(q.value(0));
    return tipo == QLatin1String("M") ? tipo : QStringLiteral("E");
}

bool FornitoDelete(Connection& cn, int IDBolla, int IDDocumentoRiga)
{
    // The false for a missing row comes from RigaBollaElimina and is passed on as it is, not
    // thrown.
    return InTransazione(cn, [&] { return RigaBollaElimina(cn, IDBolla, IDDocumentoRiga); });
}

// ---- The barcode setting ----

bool BarcodeControlloGet()
{
    // Blanks around the value and the case of its letters do not matter: " TRUE " reads as true,
    // while "1" reads as false.
    return GetParametro(1, QString()).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool BarcodeControlloSet(bool attivo)
{
    return SetParametro(0, QStringLiteral("barcode controllo"), attivo ? QStringLiteral("True") : QStringLiteral("False"));
}
