/*
 * Checks a hand-typed title with its first issue and stores both. CheckDati looks at the boxes in
 * a fixed order and returns the first failure; InserisciUscitaSalva then turns the texts into SQL
 * values and writes the title, then the issue that refers to it, in one transaction. CheckDati
 * should run first on the same data, because it fills in an empty coupon price that the save
 * reads. The title code is looked up in both, since another workstation can take it between the
 * two.
 */
#include "catalogue/InserisciUscita.h"

#include "core/Contatori.h"
#include "core/OperazioniLog.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

// The procedure name that a Failure from decimale or iniziale carries.
const char* kSalva = "UscitaSave";

// Passing no target makes this a test only; decimale uses the same reader to get the value, so
// check and save accept the same texts.
bool numero(const QString& testo)
{
    return NumeroLocaleLeggi(testo, nullptr);
}

// A box read as a decimal number: it must be one.
QString decimale(const QString& box, const char* campo)
{
    QString sql;
    if (!NumeroLocaleLeggi(box, &sql))
        throw Fallimento(QStringLiteral("Valore non numerico per %1: \"%2\"").arg(QLatin1String(campo), box), QString::fromLatin1(kSalva));
    return sql;
}

// A box read as its leading number, 0 when it begins with none.
QString iniziale(const QString& box, const char* campo)
{
    QString sql;
    if (!NumeroInizialeSql(box, &sql))
        throw Fallimento(QStringLiteral("Valore troppo grande per %1: \"%2\"").arg(QLatin1String(campo), box), QString::fromLatin1(kSalva));
    return sql;
}

// For the title's code and expiry columns, where an empty box is stored as "0" and not as an empty
// text.
QVariant testoOZero(const QString& box)
{
    return box.isEmpty() ? QVariant(QStringLiteral("0")) : QVariant(box);
}

// An invalid date and 1 January 1900 both become a null that still has the date-time type, so the
// column is left without a date. The time of day plays no part in the comparison.
QVariant data(const QDateTime& d)
{
    if (!d.isValid() || d.date() == QDate(1900, 1, 1))
        return QVariant(QMetaType(QMetaType::QDateTime));
    return d;
}

// A list without entries (its table is empty) gives no key: 0, the key of nothing.
QVariant chiave(const std::optional<int>& k)
{
    return k.value_or(0);
}

// The query selects the constant 1, so a null result can only mean that no title has the code.
bool codiceEsiste(Connection& cn, const QString& codice)
{
    return !ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Prodotti WHERE CodiceTestata = ? LIMIT 1"), {codice}).isNull();
}

}  // namespace

// Only proposes a code and reserves nothing: two workstations asking together can get the same
// one. The lock and the second lookup in InserisciUscitaSalva settle which of them keeps it.
QString GeneraCodiceTitolo(Connection& cn)
{
    // With no matching row max gives null, and the numbering starts at its first code. With
    // "100000041" as the greatest, the result is "100000042".
    const QVariant massimo = ScalarOrThrow(cn, QStringLiteral("SELECT max(CodiceTestata) FROM Prodotti WHERE CodiceTestata LIKE '1%'"));
    if (massimo.isNull())
        return QStringLiteral("100000000");
    bool ok = false;
    // The greatest code must fit an int and leave room for one more, as adding 1 to the largest
    // int would overflow.
    const int n = massimo.toString().toInt(&ok);
    if (!ok || n == std::numeric_limits<int>::max())
        throw Fallimento(QStringLiteral("Codice titolo non numerico: ") + massimo.toString(), QStringLiteral("GeneraCodiceTitolo"));
    return QString::number(n + 1);
}

// The order of the checks decides which message the user sees when several boxes are wrong, and
// passo identifies the check. Numbers 1 to 5 are the required boxes, and no failure carries 8, the
// place where the empty coupon price is filled in. Apart from that default, d is left as typed.
CheckDatiEsito CheckDati(Connection& cn, InserisciUscitaDati& d)
{
    struct Obbligo {
        const QString* testo;
        const char* messaggio;
        const char* campo;
    };
    // Position in this table gives the number, so an empty Barcode, third here, returns passo 3.
    // Moving or inserting a row renumbers the checks after it.
    const Obbligo obblighi[] = {
        {&d.Testata, "Campo TESTATA Obbligatorio", "txtTestata"},
        {&d.NumeroCopertina, "Campo NUMERO COPERTINA Obbligatorio", "txtNumeroCopertina"},
        {&d.Barcode, "Campo BARCODE Obbligatorio", "txtBarcode"},
        {&d.CopieFornite, "Campo COPIE Obbligatorio", "txtCopieFornite"},
        {&d.PrezzoCopertina, "Campo PREZZO COPERTINA Obbligatorio", "txtPrezzoCopertina"},
    };
    int passo = 0;
    for (const Obbligo& o : obblighi) {
        ++passo;
        if (o.testo->isEmpty())
            return {passo, QString::fromUtf8(o.messaggio), QString::fromLatin1(o.campo)};
    }
    // The net price may be empty at this point; only a text that is present has to be a number.
    if (!d.PrezzoNetto.isEmpty() && !numero(d.PrezzoNetto))
        return {6, QStringLiteral("Campo PREZZO NETTO non valido"), QStringLiteral("txtPrezzoNetto")};
    // An early answer for the user without any lock; the save repeats the lookup under one.
    if (codiceEsiste(cn, d.CodTitolo))
        return {7, QStringLiteral("Codice Titolo Già Esistente"), QStringLiteral("txtCodTitolo")};
    // Must come before the number check below, which would otherwise be given an empty text. The
    // caller's data changes, so the save sees the "0" as well.
    if (d.PrezzoBuonoSconto.isEmpty())
        d.PrezzoBuonoSconto = QStringLiteral("0");
    if (!numero(d.PrezzoBuonoSconto))
        return {9, QStringLiteral("Campo PREZZO BUONO SCONTO non valido"), QStringLiteral("txtPrezzoBuonoSconto")};
    if (!d.PrezzoCessione.isEmpty() && !numero(d.PrezzoCessione))
        return {10, QStringLiteral("Campo PREZZO CESSIONE non valido"), QStringLiteral("txtPrezzoCessione")};
    // The cover price is known to be filled in since the required boxes were checked, so it needs
    // no test for empty.
    if (!numero(d.PrezzoCopertina))
        return {11, QStringLiteral("Campo PREZZO COPERTINA non valido"), QStringLiteral("txtPrezzoCopertina")};
    struct Facoltativo {
        const QString* testo;
        const char* messaggio;
        const char* campo;
    };
    const Facoltativo facoltativi[] = {
        {&d.ScorporoIVA, "Campo SCORPORO IVA non valido", "txtScorporoIVA"},
        {&d.ScontoEdicola, "Campo SCONTO EDICOLA non valido", "txtScontoEdicola"},
        {&d.Sovrapprezzo, "Campo SOVRAPPREZZO non valido", "txtSovrapprezzo"},
    };
    // The counter goes up before each test, so these three boxes are 12, 13 and 14.
    passo = 11;
    for (const Facoltativo& f : facoltativi) {
        ++passo;
        if (!f.testo->isEmpty() && !numero(*f.testo))
            return {passo, QString::fromUtf8(f.messaggio), QString::fromLatin1(f.campo)};
    }
    if (!d.PrezzoVenditaExtra.isEmpty() && !numero(d.PrezzoVenditaExtra))
        return {15, QStringLiteral("Campo PREZZO VENDITA EXTRA non valido"), QStringLiteral("txtPrezzoVenditaExtra")};
    // A price below zero would be sold, returned and invoiced as such: nothing takes one.
    const Facoltativo prezzi[] = {
        {&d.PrezzoCopertina, "Campo PREZZO COPERTINA non può essere negativo", "txtPrezzoCopertina"},
        {&d.PrezzoCessione, "Campo PREZZO CESSIONE non può essere negativo", "txtPrezzoCessione"},
        {&d.PrezzoNetto, "Campo PREZZO NETTO non può essere negativo", "txtPrezzoNetto"},
        {&d.PrezzoVenditaExtra, "Campo PREZZO VENDITA EXTRA non può essere negativo", "txtPrezzoVenditaExtra"},
    };
    // Continues the numbering at 16: a cover price of "-1" returns 16, a negative extra sale price
    // 19.
    passo = 15;
    for (const Facoltativo& f : prezzi) {
        ++passo;
        Currency n;
        // A text that does not parse, such as one left empty, is passed over here, because its
        // format was dealt with by the checks above. Zero is accepted.
        if (Currency::parse(*f.testo, &n) && n < Currency())
            return {passo, QString::fromUtf8(f.messaggio), QString::fromLatin1(f.campo)};
    }
    return {};
}

// The comparison is exact, so "Si" or "SI" gives the empty text just as an empty box does.
QString SovrascontoNataleFlag(const QString& testo)
{
    if (testo == QLatin1String("si"))
        return QStringLiteral("S");
    if (testo == QLatin1String("no"))
        return QStringLiteral("N");
    // An empty text, not a null.
    return QStringLiteral("");
}

// Code "100000042", cover number "15" and 3 March 2024 give "0004215 030324". A code shorter than
// five characters is used whole.
QString IDProdottoDi(const QString& codiceTitolo, const QString& numeroCopertina, const QDateTime& dataUscita)
{
    // Without a valid date the code ends in "010100", from 1 January 1900.
    const QDate d = dataUscita.isValid() ? dataUscita.date() : QDate(1900, 1, 1);
    return codiceTitolo.right(5) + numeroCopertina + QLatin1Char(' ') + d.toString(QStringLiteral("ddMMyy"));
}

// On a code already taken the result has CodiceEsistente set and both keys still 0, so the caller
// must look at that flag before using the keys. Any other obstacle comes out as a Failure.
InserisciUscitaEsito InserisciUscitaSalva(Connection& cn, const InserisciUscitaDati& d)
{
    InserisciUscitaEsito e;
    // The decimal boxes are read before the transaction opens, so a text that is no number stops
    // the save before it takes the lock or draws a key.
    const QString netto = decimale(d.PrezzoNetto, "PrezzoNetto");
    const QString copertina = decimale(d.PrezzoCopertina, "PrezzoCopertina");
    const QString scorporo = decimale(d.ScorporoIVA, "ScorporoIVA");
    const QString sconto = decimale(d.ScontoEdicola, "ScontoEdicola");
    const QString sovrapprezzo = decimale(d.Sovrapprezzo, "Sovrapprezzo");
    const QString buono = decimale(d.PrezzoBuonoSconto, "PrezzoBuonoSconto");
    const QString cessione = decimale(d.PrezzoCessione, "PrezzoCessione");
    // An empty extra sale price counts as zero; the field itself is left alone, as d is const.
    const QString venditaExtra = decimale(d.PrezzoVenditaExtra.isEmpty() ? QStringLiteral("0") : d.PrezzoVenditaExtra, "PrezzoVenditaExtra");

    cn.beginOrThrow();
    // Every workstation saving this code waits here, and then sees the title of the one before.
    ExecOrThrow(cn, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('CodiceTestata'), hashtext(?))"), {d.CodTitolo});
    // The lookup has to follow the lock: only then is a title committed by the workstation that
    // held it visible. The rollback ends the transaction and with it releases the lock.
    if (codiceEsiste(cn, d.CodTitolo)) {
        cn.rollback();
        e.CodiceEsistente = true;
        return e;
    }
    // Drawn first because the issue row below stores it as its IDProd.
    e.IDProd = ContatoreNextOrThrow(cn, QStringLiteral("IDProd"));
    // The values follow the order of the question marks; false and the two zeros for IDEditore and
    // IDDL stand in the SQL and take no value. The title keeps at most 13 characters of the
    // barcode, while the issue's BarcodeAddon keeps up to 18.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, BarcodeTitolo, InfoRiv, GiorniScadenzaResa, Sottotitolo, "
                               "CodiceBandedAssociato, CodiceCollezione, CodiceInfoRete, CodiceMultiedizione, CodiceTestata, IDEditore, "
                               "IDSottoEditore, IDSegmentoMercato, IDPeriodicita, IDTipoProdotto, IDDL) "
                               "VALUES (?, ?, ?, false, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0)"),
                {e.IDProd, d.Titolo, d.Barcode.left(13), testoOZero(d.ScadenzaResa), d.Sottotitolo, testoOZero(d.CodBanded),
                 testoOZero(d.CodCollezione), testoOZero(d.CodInforete), testoOZero(d.CodMultied), testoOZero(d.CodTitolo),
                 chiave(d.IDSottoEditore), chiave(d.IDSegmentoMercato),
                 chiave(d.IDPeriodicita), chiave(d.IDTipoProdotto)});
    // The issue has its own counter. In its INSERT, prices and percentages are cast to numeric and
    // keep their decimals, whereas the copy counts and NumeroDistribuzione are also rounded to
    // whole numbers, so a typed count of 2.5 is stored as 3. A column added there needs its
    // placeholder and its value at the same position.
    e.IDUscita = ContatoreNextOrThrow(cn, QStringLiteral("IDUscita"));
    // The title was made just now with no distributor and no publisher.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO Uscite (IDUscita, InfoRiv, IDProd, DataUltimaModifica, IDProdotto, CodiceInfoRete, NumeroCopertina, "
                               "DataUscita, PrezzoNetto, PrezzoCopertinaEuroDistributore, ScorporoIVA, ScontoEdicola, SovraprezzoEuro, "
                               "Sottotitolo, notenumerodistributore, CopieFornite, Giacenza, MaterialePubblicitario, SovrascontoNatale, "
                               "PercentualeSovrascontoNatale, CodiceBanded, DataPresuntaFattCD, DataFattContoDeposito, CodiceBuono, "
                               "DescrizioneBuonoSconto, PrezzoBuonoScontoEuro, CopieArrivateInizialmenteInBolla, DataInizioPromozione, "
                               "UltNum, CopieResaBuono, DataResaBuono, PrezzoCessione, CopieCCdep, NumeroDistribuzione, IDDL, "
                               "IDSottoEditore, IDEditore, NoteNumeroEdicola, BarcodeAddon, FascicoloGuidaPaccotti, PrezzoVenditaExtra) "
                               "VALUES (?, false, ?, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?, ?, "
                               "round(?::numeric), round(?::numeric), round(?::numeric), ?, ?::numeric, ?, ?, ?, ?, ?, ?::numeric, "
                               "round(?::numeric), ?, ?, round(?::numeric), ?, ?::numeric, round(?::numeric), ?::numeric, 0, ?, 0, ?, ?, ?, ?::numeric)"),
                {e.IDUscita, e.IDProd, QDateTime(Clock::today(), QTime(0, 0)), IDProdottoDi(d.CodTitolo, d.NumeroCopertina, d.DataUscita),
                 d.CodInforete, d.NumeroCopertina, data(d.DataUscita), netto, copertina, scorporo, sconto, sovrapprezzo, d.Sottotitolo,
                 d.NoteNumDL, iniziale(d.CopieFornite, "CopieFornite"), iniziale(d.Giacenza, "Giacenza"),
                 iniziale(d.MaterialePubblicitario, "MaterialePubblicitario"), SovrascontoNataleFlag(d.SovrascontoNatale),
                 iniziale(d.PercentualeSovrascontoNatale, "PercentualeSovrascontoNatale"), d.CodBanded, data(d.DatapresFattContoDeposito),
                 data(d.DataFattContoDeposito), d.CodiceBuono, d.DescrizioneBuonoSconto, buono,
                 iniziale(d.CopieArrivateIniziali, "CopieArrivateInizialmenteInBolla"), data(d.DataInizioPromozione), d.UltimoNumero,
                 iniziale(d.CopieReseBuono, "CopieResaBuono"), data(d.DataResaBuono), cessione, iniziale(d.CopieContoDeposito, "CopieCCdep"),
                 iniziale(d.NumeroDistribuzione, "NumeroDistribuzione"), chiave(d.IDSottoEditore),
                 d.NoteNumEdicola, d.Barcode.left(18), d.FascicoloGuidaPaccotto, venditaExtra});
    // Title and issue become visible to others together here, and the lock on the code is released
    // at the same moment.
    cn.commitOrThrow();
    // Written once both are stored, never for a save that did not happen.
    OperazioneLogAdd(QStringLiteral("PROD_UPD"), QStringLiteral("Aggiornamento Titolo IDTitolo=") + QString::number(e.IDProd));
    OperazioneLogAdd(QStringLiteral("PROD_UPD"), QStringLiteral("Creazione Titolo IDTitolo=") + QString::number(e.IDProd));
    return e;
}
