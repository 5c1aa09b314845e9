/*
 * Moves an issue between the database and the text boxes and dates of its editor. Reading goes
 * through Leggi, which turns one row of vUscite into fields; UscitaLoad, UscitaCarica and
 * CaricaDatiUscitaPrecedente differ in the row they choose and in what they set before and after
 * it. Saving goes the other way: UscitaSave turns each box into a column value with the small
 * converters at the top, and a box that cannot be converted throws, which ends the transaction
 * before its commit. UscitaSave does not run CheckDati or CheckValoriEdicola itself, so a caller
 * that wants a message naming the box must call them first.
 */
#include "catalogue/CUscita.h"

#include "core/CampiControllo.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

// Returns the failure instead of throwing it, so that the throw stays visible in each converter.
// Both placeholders are filled in one call, so a "%1" typed in the box is not taken for a
// placeholder. For the column Giacenza and the text abc the message is: Valore non numerico per
// Giacenza: "abc".
Failure nonNumerico(const QString& colonna, const QString& testo)
{
    return Failure(QStringLiteral("22P02"), QStringLiteral("Valore non numerico per %1: \"%2\"").arg(colonna, testo),
                   QStringLiteral("UscitaSave"));
}

// Only the verdict is wanted, hence no target for the SQL text. It uses the same parser as prezzo,
// so the checks and the save agree on what a price is.
bool eNumero(const QString& box)
{
    return NumeroLocaleLeggi(box, nullptr);
}

// A price box: a number in the workstation's format, kept exact.
QString prezzo(const QString& box, const QString& colonna)
{
    QString sql;
    if (!NumeroLocaleLeggi(box, &sql))
        throw nonNumerico(colonna, box);
    return sql;
}

// A copies box: the leading number of the text, rounded to a whole number.
int copie(const QString& box, const QString& colonna)
{
    // The result is bound as an int. A text without a usable leading number throws and so stops
    // the whole save; it is not stored as 0.
    int n = 0;
    if (!NumeroInizialeIntero(box, &n))
        throw nonNumerico(colonna, box);
    return n;
}

// Like copie, but the number stays SQL text instead of becoming an int, so it is not rounded here.
// The save uses it for the Christmas percentage and the distribution number.
QString numero(const QString& box, const QString& colonna)
{
    QString sql;
    if (!NumeroInizialeSql(box, &sql))
        throw nonNumerico(colonna, box);
    return sql;
}

// "S" for yes, "N" for no, empty otherwise; the forms the editor shows are accepted as well.
QString flag(const QString& box)
{
    // Trimmed and lowercased first, so " SI " and "s" both give "S".
    const QString t = box.trimmed().toLower();
    if (t == QLatin1String("si") || t == QLatin1String("s"))
        return QStringLiteral("S");
    if (t == QLatin1String("no") || t == QLatin1String("n"))
        return QStringLiteral("N");
    // Any other text ends here without an error: a flag box cannot make the save fail.
    return QString();
}

// The inverse of flag for a stored value: "S" shows as "Si", "N" as "No", anything else as empty.
// Leggi applies it to NumeroConInserti only and shows the other two flags as stored, so flag has
// to accept both the short and the long forms.
QString mostraFlag(const QVariant& v)
{
    const QString s = ColonnaTesto(v);
    return s == QLatin1String("S") ? QStringLiteral("Si") : s == QLatin1String("N") ? QStringLiteral("No") : QString();
}

// An invalid date is replaced by the empty date, so a new row gets a real value in each date
// column. Leggi does the opposite and treats that value as no date.
QDateTime data(const QDateTime& picker)
{
    return picker.isValid() ? picker : CUscita::DataVuota();
}

}  // namespace

// Midnight is part of the value: Leggi compares date and time together, so 1900-01-01 at any other
// hour would count as a real date.
QDateTime CUscita::DataVuota()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

// Sets only the fields that have a default other than empty text; UscitaCarica clears the
// remaining text boxes itself. CodiceBuono is a code, yet it starts as "0" too, the same value
// Leggi gives an issue that has no voucher code.
void CUscita::NuovaUscitaDefault()
{
    for (QString* c : {&CopieFornite, &Giacenza, &MaterialePubblicitario, &CopieArrivateInizialmenteInBolla, &NumeroDistribuzione,
                       &CopieRese, &CopieUltimaResa, &CopieUltimissimaResa, &CopieResaExtra, &CopieReseRiscontrate, &CopieEsu,
                       &CopieCCdep, &CopieResaBuono, &CodiceBuono})
        *c = QStringLiteral("0");
    for (QDateTime* d : {&DataUscita, &DataResa, &DataUltimaResa, &DataUltimissimaResa, &DataResaExtra, &DataEsu,
                         &DataPresuntaFattCD, &DataFattContoDeposito, &DataInizioPromozione, &DataResaBuono})
        *d = DataVuota();
    for (QString* p : {&PrezzoBuonoScontoEuro, &PrezzoCessione, &PrezzoCopertinaEuroDistributore, &PrezzoNetto, &ScorporoIVA,
                       &SovraprezzoEuro, &PercentualeSovrascontoNatale, &ScontoEdicola})
        *p = QStringLiteral("0,00");
}

// Overwrites the fields without looking at what they held, so whatever must survive has to be set
// after the call. IDProd is not touched: each caller decides whether the row's title or the chosen
// one applies. With precedente the fields after the early return keep the caller's values.
void CUscita::Leggi(const Query& q, bool precedente)
{
    auto t = [&](const char* c) { return ColonnaTesto(q, QString::fromLatin1(c)); };
    auto n = [&](const char* c) { return NumeroTestoRegionale(q.value(QString::fromLatin1(c))); };
    // A date never set is the empty date of the register; a new issue dates it today instead.
    const QDateTime vuota = precedente ? QDateTime(Clock::today(), QTime(0, 0)) : DataVuota();
    // The stored empty date counts as none.
    auto data = [&](const char* c) {
        const QDateTime v = ColonnaData(q, QString::fromLatin1(c));
        return v.isValid() && v != DataVuota() ? v : QDateTime();
    };
    // A stored 1900-01-01 or a null becomes today for a previous issue and stays the empty date
    // for the issue itself; a stored 2024-03-05 is kept in both cases.
    auto d = [&](const char* c) {
        const QDateTime v = data(c);
        return v.isValid() ? v : vuota;
    };
    IDProdotto = t("IDProdotto");
    CodiceInfoRete = t("CodiceInfoRete");
    Sottotitolo = t("Sottotitolo");
    DescrizioneInserti = t("DescrizioneInserti");
    notenumerodistributore = t("notenumerodistributore");
    NoteNumeroEdicola = t("NoteNumeroEdicola");
    BarcodeAddon = t("BarcodeAddon");
    NumeroConInserti = mostraFlag(q.value(QStringLiteral("NumeroConInserti")));
    SovrascontoNatale = t("SovrascontoNatale");
    NumeroFatt50 = t("NumeroFatt50");
    PrezzoCopertinaEuroDistributore = n("PrezzoCopertinaEuroDistributore");
    PrezzoCessione = n("PrezzoCessione");
    PrezzoNetto = n("PrezzoNetto");
    ScontoEdicola = n("ScontoEdicola");
    SovraprezzoEuro = n("SovraprezzoEuro");
    ScorporoIVA = n("ScorporoIVA");
    PercentualeSovrascontoNatale = n("PercentualeSovrascontoNatale");
    PrezzoBuonoScontoEuro = n("PrezzoBuonoScontoEuro");
    CopieFornite = n("CopieFornite");
    Giacenza = n("Giacenza");
    MaterialePubblicitario = n("MaterialePubblicitario");
    CopieArrivateInizialmenteInBolla = n("CopieArrivateInizialmenteInBolla");
    NumeroDistribuzione = n("NumeroDistribuzione");
    CopieRese = n("CopieRese");
    CopieUltimaResa = n("CopieUltimaResa");
    CopieUltimissimaResa = n("CopieUltimissimaResa");
    CopieResaExtra = n("CopieResaExtra");
    CopieReseRiscontrate = n("CopieReseRiscontrate");
    CopieEsu = n("CopieEsu");
    CopieCCdep = n("CopieCCdep");
    CopieResaBuono = n("CopieResaBuono");
    CodiceBuono = t("CodiceBuono");
    DescrizioneBuonoSconto = t("DescrizioneBuonoSconto");
    UltNum = t("UltNum");
    CodiceBanded = t("CodiceBanded");
    FascicoloGuidaPaccotti = t("FascicoloGuidaPaccotti");
    DataUscita = d("DataUscita");
    DataResa = d("DataResa");
    DataUltimaResa = d("DataUltimaResa");
    DataUltimissimaResa = d("DataUltimissimaResa");
    DataResaExtra = d("DataResaExtra");
    DataEsu = d("DataEsu");
    DataPresuntaFattCD = d("DataPresuntaFattCD");
    DataFattContoDeposito = d("DataFattContoDeposito");
    DataInizioPromozione = d("DataInizioPromozione");
    // From here to GiorniScadResa the fields are for display: UscitaSave writes none of them to
    // the issue.
    Testata = t("Testata");
    CodiceTestata = t("CodiceTestata");
    UscitaDLCodiceFIEG = t("UscitaDLCodiceFIEG");
    UscitaDL = t("UscitaDL");
    UscitaEditoreCodiceFIEG = t("UscitaEditoreCodiceFIEG");
    UscitaEditore = t("UscitaEditore");
    CodSottoEditore = t("IDSottoEditore");
    UscitaSottoEditore = t("UscitaSottoEditore");
    IDPeriodicita = t("IDPeriodicita");
    Periodicita = t("Periodicita");
    IDSegmentoMercato = t("IDSegmentoMercato");
    SegmentoMercato = t("SegmentoMercato");
    IDTipoProdotto = t("IDTipoProdotto");
    TipoProdotto = t("TipoProdotto");
    CodiceCollezione = t("CodiceCollezione");
    CodiceMultiedizione = t("CodiceMultiedizione");
    IDAssociazione = t("IDAssociazione");
    DescAssociazione = t("DescAssociazione");
    GiorniScadResa = n("GiorniScadResa");
    // A new issue must not inherit the cover number, the sold-out flag, the extra sale price, the
    // rejected return or the voucher return date of the previous one, so the copy stops here.
    if (precedente)
        return;
    // What only the issue itself shows.
    NumeroCopertina = t("NumeroCopertina");
    Esaurito = ColonnaFlag(q, QStringLiteral("Esaurito"));
    // A null shows as "0", the value UscitaSave also stores for an empty box.
    PrezzoVenditaExtra = q.value(QStringLiteral("PrezzoVenditaExtra")).isNull() ? QStringLiteral("0") : n("PrezzoVenditaExtra");
    ResaRespinta = n("ResaRespinta");
    DataResaRespinta = d("DataResaRespinta");
    DataResaBuono = d("DataResaBuono");
    if (CodiceBuono.isEmpty())
        CodiceBuono = QStringLiteral("0");
    // Read with data and not with d: d would turn a missing issue date into 1900-01-01, and the
    // deadline would be counted from there.
    const QDateTime uscita = data("DataUscita");
    const QVariant giorni = q.value(QStringLiteral("GiorniScadResa"));
    // An issue of 10/03/2024 with 30 days shows 09/04/2024. A count of 0 gives the issue date
    // itself, while a null count or a missing issue date leaves the box empty.
    DataScadenzaResa = uscita.isValid() && !giorni.isNull()
                           ? uscita.date().addDays(ColonnaIntero(giorni)).toString(QStringLiteral("dd/MM/yyyy"))
                           : QString();
}

// The plain load: it neither clears the fields first nor falls back on the title. When the issue
// has no row the fields therefore keep their earlier values, and only the false result tells the
// caller.
bool CUscita::UscitaLoad()
{
    return Procedura("UscitaLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT * FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        q.execOrThrow();
        if (!q.next())
            return false;
        // Taken from the row here because Leggi leaves it alone.
        IDProd = q.value(QStringLiteral("IDProd")).toInt();
        Leggi(q, false);
        return true;
    });
}

// Works in layers, each written over the one before: cleared boxes, defaults, then either the
// issue's row or the title's data followed by its newest issue. Clearing comes before the
// connection is opened, so a failed load does not leave the texts of the issue shown earlier.
bool CUscita::UscitaCarica()
{
    // These are the text fields that NuovaUscitaDefault does not set. A new text field belongs in
    // one of the two lists, or it keeps its old content when a new issue is opened.
    for (QString* s : {&Testata, &CodiceTestata, &UscitaDLCodiceFIEG, &UscitaDL, &UscitaEditoreCodiceFIEG, &UscitaEditore,
                       &CodSottoEditore, &UscitaSottoEditore, &IDPeriodicita, &Periodicita, &IDSegmentoMercato, &SegmentoMercato,
                       &IDTipoProdotto, &TipoProdotto, &CodiceCollezione, &CodiceMultiedizione, &IDAssociazione,
                       &DescAssociazione, &GiorniScadResa, &DataScadenzaResa, &IDProdotto, &CodiceInfoRete, &NumeroCopertina,
                       &Sottotitolo, &DescrizioneInserti, &notenumerodistributore, &NoteNumeroEdicola, &BarcodeAddon,
                       &NumeroConInserti, &SovrascontoNatale, &NumeroFatt50, &PrezzoVenditaExtra, &ResaRespinta, &CodiceBanded,
                       &FascicoloGuidaPaccotti, &DescrizioneBuonoSconto, &UltNum})
        s->clear();
    Esaurito = false;
    Esistente = false;
    // The one date that NuovaUscitaDefault does not reset.
    DataResaRespinta = DataVuota();
    // The defaults of a new issue come first; the title's and the previous issue's data go over them.
    if (IDUscita == 0)
        NuovaUscitaDefault();
    return Procedura("UscitaLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT * FROM vUscite WHERE IDUscita = ?"), {IDUscita});
        q.execOrThrow();
        if (q.next()) {
            Esistente = true;
            // With Nuovo the row is only a template, and the new issue stays with the title chosen
            // by the caller.
            if (!Nuovo)
                IDProd = q.value(QStringLiteral("IDProd")).toInt();
            Leggi(q, false);
            // CheckDati refuses an empty cover number, so the user has to type one instead of
            // repeating the template's.
            if (Nuovo)
                NumeroCopertina.clear();
            return true;
        }
        // Reached only when no issue has the key. The title's values are written first because
        // Leggi then replaces many of the same fields, such as Testata and NoteNumeroEdicola, with
        // those of the newest issue; they remain only for a title without issues. A missing title
        // is no error and leaves these fields cleared.
        Query t(cn, QStringLiteral("SELECT * FROM vProdotti WHERE IDProd = ?"), {IDProd});
        t.execOrThrow();
        if (t.next()) {
            auto c = [&](const char* nome) { return ColonnaTesto(t, QString::fromLatin1(nome)); };
            BarcodeAddon = c("BarcodeTitolo");
            CodiceBanded = c("CodiceBandedAssociato");
            IDSegmentoMercato = c("IDSegmentoMercato");
            SegmentoMercato = c("SegmentiMercato");
            CodiceCollezione = c("CodiceCollezione");
            UscitaEditoreCodiceFIEG = c("CodFIEGEditore");
            UscitaEditore = c("Editore");
            CodiceInfoRete = c("CodiceInfoRete");
            CodiceMultiedizione = c("CodiceMultiedizione");
            CodSottoEditore = c("CodFIEGSottoEditore");
            UscitaSottoEditore = c("SottoEditore");
            CodiceTestata = c("CodiceTestata");
            Testata = c("Testata");
            IDPeriodicita = c("IDPeriodicita");
            Periodicita = c("DescrizionePeriodicita");
            IDTipoProdotto = c("IDTipoProdotto");
            TipoProdotto = c("TipoProdotto");
            UscitaDLCodiceFIEG = c("CodFIEGDL");
            UscitaDL = c("DL");
            NoteNumeroEdicola = c("DescrizioneAggEdicola");
        }
        // The inner Procedura gives a failure of this step its own name in the report. It returns
        // false instead of passing the exception on, so the load ends here with the title's data
        // already in the fields.
        if (!Procedura("CaricaDatiUscitaPrecedente", false, [&] {
            CaricaDatiUscitaPrecedente(cn, IDProd);
            return true;
        }))
            return false;
        return true;
    });
}

// NULLS LAST keeps an undated issue from being taken as the newest, and the key settles equal
// dates. Of key 7 and key 9, both dated 1 March, and an undated key 12, the row read is key 9.
// Being without its own Procedura, it leaves the reporting to its caller.
void CUscita::CaricaDatiUscitaPrecedente(Connection& cn, int titolo)
{
    Query q(cn,
            QStringLiteral("SELECT * FROM vUscite WHERE IDProd = ? ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC LIMIT 1"),
            {titolo});
    q.execOrThrow();
    if (q.next())
        Leggi(q, true);
}

// A missing row and a failed read both end in the same false, so the result does not prove that
// the issue exists.
bool CUscita::IsInforiv(int IDUscita)
{
    return Procedura("IsInforiv", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT InfoRiv FROM Uscite WHERE IDUscita = ?"), {IDUscita});
        return ColonnaFlag(v);
    });
}

// Leaves its result in the three members for UscitaSave to write. It uses the caller's connection,
// so the read belongs to the save's transaction. A missing title still returns true, with zeros;
// false means that the read itself failed, and UscitaSave relies on that difference.
bool CUscita::GetData(Connection& cn, int titolo)
{
    return Procedura("GetData", false, [&] {
        Query q(cn, QStringLiteral("SELECT IDDL, IDEditore, IDSottoEditore FROM Prodotti WHERE IDProd = ?"), {titolo});
        q.execOrThrow();
        if (q.next()) {
            // A null key reads as 0, the same value as for a missing title.
            mIDDL = q.value(0).toInt();
            mIDEditore = q.value(1).toInt();
            mIDSottoEditore = q.value(2).toInt();
        } else {
            mIDDL = mIDEditore = mIDSottoEditore = 0;
        }
        return true;
    });
}

namespace {

// A box of the editor as the checks name it.
struct Casella {
    // A pointer to member, so that one table serves both to read the box of the issue being
    // checked and to tell the caller, through Controllo, which box to correct.
    QString CUscita::* campo;
    const char* nome;
};

// Always returns false, so that a check can record its reason and end in a single statement. A
// caller that wants only the verdict passes no esito.
bool respinta(CUscita::Controllo* esito, QString CUscita::* campo, const QString& messaggio)
{
    if (esito)
        *esito = {campo, messaggio};
    return false;
}

// A price in the workstation's format below zero.
bool negativo(const QString& box)
{
    // A text that cannot be parsed counts as not negative, so this test means something only after
    // eNumero has accepted the box. Zero passes.
    Currency n;
    return Currency::parse(box, &n) && n < Currency();
}

}  // namespace

// Stops at the first failure, so the order of the tests decides which box the user is sent to. All
// number tests come before the negative ones, because negativo says nothing about a text that is
// no number.
bool CUscita::CheckDati(Controllo* esito)
{
    if (!eNumero(PrezzoNetto))
        return respinta(esito, &CUscita::PrezzoNetto, CampoNonNumerico(QStringLiteral("Prezzo Netto")));
    // Must come before the loop, which tests this box too. The "0" stays in the field, where
    // UscitaSave later converts it.
    if (PrezzoBuonoScontoEuro.isEmpty())
        PrezzoBuonoScontoEuro = QStringLiteral("0");
    // The copies boxes and PercentualeSovrascontoNatale are not in this table: a bad text there is
    // found only by the converters in UscitaSave, which fail the save.
    const Casella numeri[] = {
        {&CUscita::PrezzoBuonoScontoEuro, "Prezzo (Dati Buoni Sconto)"}, {&CUscita::PrezzoCessione, "Cessione"},
        {&CUscita::PrezzoCopertinaEuroDistributore, "Copertina"}, {&CUscita::ScorporoIVA, "Scorporo IVA"},
        {&CUscita::ScontoEdicola, "Sconto Edicola"}, {&CUscita::SovraprezzoEuro, "Sovrapprezzo"},
    };
    for (const Casella& c : numeri)
        if (!eNumero(this->*c.campo))
            return respinta(esito, c.campo, CampoNonNumerico(QString::fromUtf8(c.nome)));
    if (NumeroCopertina.isEmpty())
        return respinta(esito, &CUscita::NumeroCopertina, CampoObbligatorio(QStringLiteral("Numero Copertina")));
    // A price below zero would be sold, returned and invoiced as such: nothing takes one.
    const Casella prezzi[] = {
        {&CUscita::PrezzoCopertinaEuroDistributore, "Copertina"}, {&CUscita::PrezzoCessione, "Cessione"},
        {&CUscita::PrezzoNetto, "Prezzo Netto"},
    };
    // Only these three prices are tested for their sign; a negative discount, surcharge, VAT or
    // voucher value passes.
    for (const Casella& c : prezzi)
        if (negativo(this->*c.campo))
            return respinta(esito, c.campo, CampoNegativo(QString::fromUtf8(c.nome)));
    return true;
}

// Leaves the field as it is: an empty box passes here and becomes "0" in UscitaSave. "abc" is
// refused as no number, "-1" as negative.
bool CUscita::CheckValoriEdicola(Controllo* esito)
{
    const QString nome = QStringLiteral("Prezzo Vendita Extra");
    if (!PrezzoVenditaExtra.isEmpty() && !eNumero(PrezzoVenditaExtra))
        return respinta(esito, &CUscita::PrezzoVenditaExtra, CampoNonNumerico(nome));
    if (negativo(PrezzoVenditaExtra))
        return respinta(esito, &CUscita::PrezzoVenditaExtra, CampoNegativo(nome));
    return true;
}

// An issue without a row is inserted in full and then gets the title's parties; the closing update
// of the shop's four values runs for new and existing issues alike. For an existing issue it is
// the only write, so changes to its other boxes are not stored.
bool CUscita::UscitaSave()
{
    // With Nuovo the key may be that of the template. Zero makes the lookup below find no row, so
    // a new issue is inserted and the template is not updated.
    if (Nuovo)
        IDUscita = 0;
    // The key is kept in a local variable until the commit has succeeded.
    int chiave = IDUscita;
    if (!Procedura("UscitaSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // The lock holds the row until the transaction ends, so it cannot be changed or deleted
        // between this lookup and the update. A key whose row no longer exists gives null as well,
        // and the issue is then inserted under a new key.
        const QVariant esiste = ScalarOrThrow(cn, QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita});
        if (esiste.isNull()) {
            chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDUscita"));
            // The values must follow the order of the columns. InfoRiv is the literal false and
            // takes no value, so the date of last change comes right after IDProd in the list. The
            // boxes are converted while the list is built, before the statement runs, so a bad box
            // throws without an insert. The shop's four values are missing here because the last
            // update writes them.
            ExecOrThrow(
                cn,
                QStringLiteral(
                    "INSERT INTO Uscite (IDUscita, IDProd, InfoRiv, DataUltimaModifica, IDProdotto, CodiceInfoRete, NumeroCopertina, "
                    "DescrizioneInserti, Sottotitolo, notenumerodistributore, CodiceBanded, CodiceBuono, DescrizioneBuonoSconto, UltNum, "
                    "PrezzoNetto, PrezzoCopertinaEuroDistributore, ScorporoIVA, ScontoEdicola, SovraprezzoEuro, PrezzoBuonoScontoEuro, "
                    "PrezzoCessione, CopieFornite, Giacenza, CopieRese, CopieReseRiscontrate, CopieUltimaResa, CopieUltimissimaResa, "
                    "CopieResaExtra, MaterialePubblicitario, PercentualeSovrascontoNatale, CopieArrivateInizialmenteInBolla, CopieEsu, "
                    "CopieResaBuono, CopieCCdep, NumeroDistribuzione, DataUscita, DataResa, DataUltimaResa, DataUltimissimaResa, "
                    "DataResaExtra, DataPresuntaFattCD, DataFattContoDeposito, DataEsu, DataInizioPromozione, DataResaBuono, "
                    "NumeroConInserti, SovrascontoNatale, NumeroFatt50) VALUES (?, ?, false, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {chiave, IDProd, QDateTime(Clock::today(), QTime(0, 0)), IDProdotto, CodiceInfoRete, NumeroCopertina,
                 DescrizioneInserti, Sottotitolo, notenumerodistributore, CodiceBanded, CodiceBuono, DescrizioneBuonoSconto, UltNum,
                 prezzo(PrezzoNetto, QStringLiteral("PrezzoNetto")),
                 prezzo(PrezzoCopertinaEuroDistributore, QStringLiteral("PrezzoCopertinaEuroDistributore")),
                 prezzo(ScorporoIVA, QStringLiteral("ScorporoIVA")), prezzo(ScontoEdicola, QStringLiteral("ScontoEdicola")),
                 prezzo(SovraprezzoEuro, QStringLiteral("SovraprezzoEuro")),
                 prezzo(PrezzoBuonoScontoEuro, QStringLiteral("PrezzoBuonoScontoEuro")),
                 prezzo(PrezzoCessione, QStringLiteral("PrezzoCessione")), copie(CopieFornite, QStringLiteral("CopieFornite")),
                 copie(Giacenza, QStringLiteral("Giacenza")), copie(CopieRese, QStringLiteral("CopieRese")),
                 copie(CopieReseRiscontrate, QStringLiteral("CopieReseRiscontrate")),
                 copie(CopieUltimaResa, QStringLiteral("CopieUltimaResa")),
                 copie(CopieUltimissimaResa, QStringLiteral("CopieUltimissimaResa")),
                 copie(CopieResaExtra, QStringLiteral("CopieResaExtra")),
                 copie(MaterialePubblicitario, QStringLiteral("MaterialePubblicitario")), numero(PercentualeSovrascontoNatale, QStringLiteral("PercentualeSovrascontoNatale")),
                 copie(CopieArrivateInizialmenteInBolla, QStringLiteral("CopieArrivateInizialmenteInBolla")),
                 copie(CopieEsu, QStringLiteral("CopieEsu")), copie(CopieResaBuono, QStringLiteral("CopieResaBuono")),
                 copie(CopieCCdep, QStringLiteral("CopieCCdep")), numero(NumeroDistribuzione, QStringLiteral("NumeroDistribuzione")), data(DataUscita), data(DataResa),
                 data(DataUltimaResa), data(DataUltimissimaResa), data(DataResaExtra), data(DataPresuntaFattCD),
                 data(DataFattContoDeposito), data(DataEsu), data(DataInizioPromozione), data(DataResaBuono), flag(NumeroConInserti),
                 flag(SovrascontoNatale), flag(NumeroFatt50)});
            // A failing read of the title leaves its parties unwritten, not the save undone.
            if (!cn.savepoint(QStringLiteral("uscita_titolo")))
                throw cn.lastFailure();
            // GetData handles its own error, so no exception reveals it here. In PostgreSQL a
            // failed statement blocks the rest of the transaction until a rollback to a savepoint;
            // without it the statements below would fail too and the new issue would be lost.
            const bool titolo = GetData(cn, IDProd);
            if (titolo)
                cn.releaseSavepoint(QStringLiteral("uscita_titolo"));
            else
                cn.rollbackToSavepoint(QStringLiteral("uscita_titolo"));
            if (titolo)
                ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET IDDL = ?, IDSottoEditore = ?, IDEditore = ? WHERE IDUscita = ?"),
                            {mIDDL, mIDSottoEditore, mIDEditore, chiave});
        }
        // Needed because prezzo would otherwise be given the empty text. The field itself changes,
        // so it holds "0" after the save.
        if (PrezzoVenditaExtra.isEmpty())
            PrezzoVenditaExtra = QStringLiteral("0");
        // chiave is the new key after an insert and IDUscita otherwise, so one statement serves
        // both cases.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Uscite SET NoteNumeroEdicola = ?, BarcodeAddon = ?, FascicoloGuidaPaccotti = ?, "
                                   "PrezzoVenditaExtra = ? WHERE IDUscita = ?"),
                    {NoteNumeroEdicola, BarcodeAddon, FascicoloGuidaPaccotti, prezzo(PrezzoVenditaExtra, QStringLiteral("PrezzoVenditaExtra")),
                     chiave});
        cn.commitOrThrow();
        return true;
    }))
        return false;
    // Assigned only now, so that a failed save never leaves the object with a key that was not
    // stored.
    IDUscita = chiave;
    return true;
}
