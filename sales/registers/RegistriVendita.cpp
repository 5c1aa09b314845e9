/*
 * Builds the sales register of a period, one row per sale line or summed by issue and price, and
 * gives its rows, totals and printed report. A search becomes a statement with its bound values,
 * and the same statement serves both the reading and the printing. While reading, each row is put
 * in one of three groups, its amounts are added to that group's exact sums, and its display texts
 * go to the caller's callback. The sums become figures only after the last row, since rounding is
 * left to the end. Printing takes those figures as ready texts, so reading comes before it.
 */
#include "sales/registers/RegistriVendita.h"

#include <QHash>
#include <QStringList>

#include "core/FormHelpers.h"
#include "core/OperazioniLog.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Decimale.h"
#include "platform/Transazione.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

namespace {

// The columns of the detailed register. righeLeggi finds the ones it needs by name, so their order
// is free for it, but dropping one it asks for makes the reading throw.
const char* const kDettaglio[] = {
    "Testata", "NumeroCopertina", "PrezzoCopertina", "Qta", "DataOraVendita", "Cliente", "Username", "DL",
    "IDDL", "Aliquota", "PrezzoNetto", "PrezzoCessione", "Iva", "IDProd", "RagioneSociale", "Indirizzo",
    "Cap", "Citta", "Prov", "Telefono", "CodiceFiscale", "PartitaIva", "Provenienza",
};
// Drives the summary's joined columns, its output columns and its grouping keys together. A text
// added here belongs in kTestiRiepilogo too, or it would be grouped with regard to case.
const char* const kEdicola[] = {"RagioneSociale", "Indirizzo", "Cap", "Citta", "Prov", "Telefono", "CodiceFiscale", "PartitaIva"};

// A price times a quantity has 8 + 4 = 12 decimals, the scale at which ImportoRiga fills a
// SommaEsatta. PrezziTesto multiplies by 10000 to reach the same scale, so a change to either
// constant must be carried there.
constexpr int kScalaPrezzo = 8;  // decimals kept of a price
constexpr int kScalaQta = 4;     // of a quantity

QString quotato(const char* nome)
{
    // PostgreSQL lowers the case of an unquoted name; the quoted alias keeps the spelling given
    // here.
    return QStringLiteral("%1 AS \"%1\"").arg(QLatin1String(nome));
}

// The texts that the summary groups by (compared without regard to case).
const char* const kTestiRiepilogo[] = {"Testata", "NumeroCopertina", "RagioneSociale", "Indirizzo", "Cap",
                                       "Citta", "Prov", "Telefono", "CodiceFiscale", "PartitaIva"};

bool testoRiepilogo(const QString& nome)
{
    for (const char* t : kTestiRiepilogo)
        if (nome == QLatin1String(t))
            return true;
    return false;
}

// The summary's keys in the register's order.
QStringList chiaviRiepilogo(bool annuale)
{
    // The same list is both GROUP BY and ORDER BY, so its order is the order of the printed rows:
    // the yearly summary sorts by IDDL before the net price, the daily one after the rate.
    QStringList g{QStringLiteral("Testata"), QStringLiteral("NumeroCopertina"), QStringLiteral("PrezzoCopertina"), QStringLiteral("Iva")};
    if (annuale)
        g << QStringLiteral("IDDL") << QStringLiteral("PrezzoNetto") << QStringLiteral("PrezzoCessione") << QStringLiteral("Aliquota");
    else
        g << QStringLiteral("PrezzoNetto") << QStringLiteral("PrezzoCessione") << QStringLiteral("Aliquota") << QStringLiteral("IDDL");
    for (const char* e : kEdicola)
        g << QString::fromLatin1(e);
    return g;
}

// The rows of the view that a search takes: its range and filters, each value bound. The day ends
// before the next one begins: a sale in the last second of the day, fractions included, is in.
QString righeSql(const RegistroRicerca& r, QVariantList* valori)
{
    // Values bind by position, so each condition added below appends its value in the same step.
    // For a period ending on 31 December the upper bound is 1 January at 00:00, itself excluded.
    QString sql = QStringLiteral(" FROM vRegistriVendita WHERE DataOraVendita >= ? AND DataOraVendita < ?");
    *valori << r.Dal << QDateTime(r.Al.addDays(1), QTime(0, 0));
    // In this filter and the ones below, 0 means no filter.
    if (r.IDProd != 0) {
        sql += QStringLiteral(" AND IDProd = ?");
        *valori << r.IDProd;
    }
    if (r.IDUtente != 0) {
        sql += QStringLiteral(" AND IDUtente = ?");
        *valori << r.IDUtente;
    }
    if (r.IDDL != 0) {
        sql += QStringLiteral(" AND IDDL = ?");
        *valori << r.IDDL;
    }
    // A supplier is matched on IDEditore and also needs an Iva other than 0; a row whose Iva is
    // NULL drops out as well, because the comparison is then not true.
    if (r.IDFornitore != 0) {
        sql += QStringLiteral(" AND Iva <> 0 AND IDEditore = ?");
        *valori << r.IDFornitore;
    }
    if (r.IDTipoProdotto != 0) {
        sql += QStringLiteral(" AND IDTipoProdotto = ?");
        *valori << r.IDTipoProdotto;
    }
    return sql;
}

// The summary, with the result of grouping the search's rows by the keys, in three steps so that
// a year of rows is summed on the rows' own columns rather than on every text of every row: the
// rows are summed by issue, their own description and prices (without a filter on the issue the
// view then reads no issue, title or party for each row); the issue's, title's, VAT's and shop's
// columns are joined once per sum, as the view joins them to a row; the sums are grouped by the
// keys, texts without regard to case, each shown in its lowest spelling.
RegistroStatement riepilogoStatement(const RegistroRicerca& r)
{
    RegistroStatement s;
    // righeSql fills s.Valori while the text is being built, and its conditions occur once in the
    // whole statement, so the values keep their places. GROUP BY 1 to 5 are the selected columns
    // before the sum: two sales of an issue at the same prices and description, of 2 and 3 copies,
    // leave one row of 5.
    const QString somme = QStringLiteral(
                              "SELECT IdUscita, DescrizioneRiga::text AS Descrizione, PrezzoCopertina, PrezzoNetto, "
                              "PrezzoCessioneRiga AS PrezzoCessione, SUM(Qta) AS Qta%1 GROUP BY 1, 2, 3, 4, 5")
                              .arg(righeSql(r, &s.Valori));
    QStringList edicola;
    for (const char* e : kEdicola)
        edicola << QStringLiteral("e.%1::text AS %1").arg(QLatin1String(e));
    // The left joins keep sums that have no issue: their title is then the row's own description.
    // The transfer price is the row's, else the issue's, else 0. The shop is limited to one row
    // and joined on true, so it cannot multiply the sums, and without such a row its columns are
    // just NULL.
    const QString gruppi = QStringLiteral(
                               "SELECT COALESCE(p.Testata::text, g.Descrizione) AS Testata, u.NumeroCopertina::text AS NumeroCopertina, "
                               "g.PrezzoCopertina, u.IDIva AS Iva, g.PrezzoNetto, COALESCE(g.PrezzoCessione, u.PrezzoCessione, 0) AS PrezzoCessione, "
                               "iv.Aliquota, COALESCE(u.IDDL, p.IDDL) AS IDDL, %1, g.Qta FROM (%2) g "
                               "LEFT JOIN Uscite u ON u.IDUscita = g.IdUscita LEFT JOIN Prodotti p ON p.IDProd = u.IDProd "
                               "LEFT JOIN IVA iv ON iv.IDIva = u.IDIva "
                               "LEFT JOIN (SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1) e ON true")
                               .arg(edicola.join(QStringLiteral(", ")), somme);

    // A text is grouped through a cast, so the plain column is not a key and PostgreSQL would
    // refuse it in the output without MIN. The keys below ask the same testoRiepilogo, which keeps
    // the two sides in step.
    auto esterna = [](const char* nome) {
        const QString n = QString::fromLatin1(nome);
        return testoRiepilogo(n) ? QStringLiteral("MIN(%1) AS \"%1\"").arg(n) : QStringLiteral("%1 AS \"%1\"").arg(n);
    };
    const bool annuale = r.Annuale;
    // Only IDDL changes place between the two modes. IDProd is present but empty, because the
    // summary is not grouped by product.
    QStringList esterne{esterna("Testata"), esterna("NumeroCopertina"), esterna("PrezzoCopertina"), QStringLiteral("SUM(Qta) AS \"Qta\""),
                        esterna("Aliquota")};
    if (!annuale)
        esterne << esterna("IDDL");
    esterne << esterna("PrezzoNetto") << esterna("PrezzoCessione") << esterna("Iva") << QStringLiteral("''::text AS \"IDProd\"");
    if (annuale)
        esterne << esterna("IDDL");
    for (const char* e : kEdicola)
        esterne << esterna(e);
    QStringList chiavi;
    for (const QString& k : chiaviRiepilogo(annuale))
        chiavi << (testoRiepilogo(k) ? k + QStringLiteral("::citext") : k);
    // citext makes "Fiori" and "FIORI" one key: with equal other keys, 3 and 4 copies come out as
    // one row of 7.
    s.Sql = QStringLiteral("SELECT %1 FROM (%2) x GROUP BY %3 ORDER BY %3")
                .arg(esterne.join(QStringLiteral(", ")), gruppi, chiavi.join(QStringLiteral(", ")));
    return s;
}

// A number of the database (exact text under high precision) in units of 10^-decimali, half to
// even beyond them; an empty value is 0.
Intero128 unita(const QVariant& v, int decimali, const char* colonna)
{
    if (v.isNull())
        return 0;
    const QString testo = v.toString().trimmed();
    if (testo.isEmpty())
        return 0;
    // The text is read as a decimal, not through a floating-point number, so no digit is lost
    // before rounding: "1.25" with 4 decimals gives 12500. A value that cannot be read throws with
    // its column's name instead of counting as 0.
    Decimale d;
    int64_t u = 0;
    if (!DecimaleLeggi(testo, &d) || !d.arrotondato(decimali, &u))
        throw Fallimento(QStringLiteral("Valore non numerico nella colonna ") + QLatin1String(colonna) + QStringLiteral(": ") + testo,
                         QStringLiteral("RegistroLeggi"));
    return u;
}

// Prices as money, rounded to the cent like a sum; a register holds few distinct prices, so each
// is formatted once.
class PrezziTesto {
public:
    // The reference points into the hash, which a later insert may rearrange: copy the text before
    // the next call, as righeLeggi does.
    const QString& testo(const QVariant& v, const char* colonna)
    {
        // Units of 10^-8 times 10000 are units of 10^-12, as for a row's amount: 1.50 is 150000000
        // and becomes 1500000000000. Going through SommaEsatta makes a price round exactly as the
        // totals do.
        const Currency c = SommaEsatta{unita(v, kScalaPrezzo, colonna) * 10000}.Centesimi();
        auto it = mTesti.find(c.raw());
        if (it == mTesti.end())
            it = mTesti.insert(c.raw(), FormatImporto(c));
        return *it;
    }

private:
    QHash<int64_t, QString> mTesti;
};

// Runs a register's statement, planned for its period at every search: a year of rows is summed
// in memory rather than sorted on disk.
template <class F>
void eseguiRegistro(Connection& cn, const RegistroStatement& s, F&& leggi)
{
    PianiPerValori(cn, [&] {
        // Has to come before the query to affect it. SET LOCAL ends with the transaction, so the
        // larger memory does not stay on the connection.
        ExecOrThrow(cn, QStringLiteral("SET LOCAL work_mem = '64MB'"));
        Query q(cn, s.Sql, s.Valori);
        q.execOrThrow();
        // The rows are consumed here, while the query is still alive; leggi must not keep a
        // reference to it.
        leggi(q);
    });
}

// Turns a shown figure back into an amount, so that FigureCalcola can add what the user sees.
Currency daEtichetta(const QString& testo)
{
    Currency c;
    if (!Currency::parse(testo, &c))
        throw Fallimento(QStringLiteral("Importo non valido: ") + testo, QStringLiteral("FigureCalcola"));
    return c;
}

}  // namespace

// For 12.50 times 3 the product is 1250000000 * 30000 = 37500000000000, which is 37.50 at 12
// decimals. At that scale a 64-bit number would run out a little above 9.2 million, hence the
// 128-bit units. Nothing is rounded to the cent here.
SommaEsatta ImportoRiga(const QVariant& prezzo, const QVariant& qta, const char* colonna)
{
    return {unita(prezzo, kScalaPrezzo, colonna) * unita(qta, kScalaQta, "Qta")};
}

RegistroStatement RegistroStatementCrea(const RegistroRicerca& r)
{
    if (r.Riepilogo)
        return riepilogoStatement(r);
    QStringList colonne;
    for (const char* c : kDettaglio)
        colonne << quotato(c);
    RegistroStatement s;
    // IDDocumentoRiga settles the order of lines sold at the same moment, so the screen and the
    // print list them alike.
    s.Sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + righeSql(r, &s.Valori) +
            QStringLiteral(" ORDER BY DataOraVendita, IDDocumentoRiga");
    return s;
}

// The order of the tests decides. A missing IDDL gives ConIva whatever the Iva, and a nonzero one
// gives Giornali whatever the Iva. Only an IDDL of 0 looks at the Iva: missing or up to 1 is
// Esenti, 2 or more is ConIva.
GruppoVendita GruppoVenditaDi(const QVariant& IDDL, const QVariant& Iva)
{
    if (IDDL.isNull() || IDDL.toString().trimmed().isEmpty())
        return GruppoVendita::ConIva;
    if (ColonnaIntero(IDDL) != 0)
        return GruppoVendita::Giornali;
    if (Iva.isNull() || Iva.toString().trimmed().isEmpty() || ColonnaIntero(Iva) <= 1)
        return GruppoVendita::Esenti;
    return GruppoVendita::ConIva;
}

QString NumeroRegistro(GruppoVendita g, const QVariant& NumeroCopertina, const QVariant& Aliquota)
{
    switch (g) {
    case GruppoVendita::Giornali:
        return ColonnaTesto(NumeroCopertina);
    case GruppoVendita::Esenti:
        return QStringLiteral("IVA esente");
    // Leaves the switch for the return below, which joins the word and the rate without a space.
    case GruppoVendita::ConIva:
        break;
    }
    return QStringLiteral("IVA") + NumeroTestoRegionale(Aliquota);
}

QString VendutoDa(const QString& Provenienza)
{
    if (Provenienza == QLatin1String("P"))
        return QStringLiteral("Prenotazioni");
    if (Provenienza == QLatin1String("V"))
        return QStringLiteral("Vendita");
    if (Provenienza == QLatin1String("D"))
        return QStringLiteral("Documenti");
    // An unknown code, or a lower-case one, shows as an empty text rather than stopping the
    // register.
    return QString();
}

FigureRegistro FigureCalcola(const SommeRegistro& s)
{
    FigureRegistro f;
    // Each group's figure is rounded once, from its exact sum, so the cents lost on single rows do
    // not pile up.
    f.LblTot = FormatImporto(s.GiornaliCopertina.Centesimi());
    f.LblToTScontato = FormatImporto(s.GiornaliNetto.Centesimi());
    f.LblAcquisto = FormatImporto(s.ConIvaAcquisto.Centesimi());
    f.LblToTVendita = FormatImporto(s.ConIvaNetto.Centesimi());
    f.LblTotivato = FormatImporto(s.ConIvaIvato.Centesimi());
    f.LabelPrezzoAcquistiEsenti = FormatImporto(s.EsentiAcquisto.Centesimi());
    f.LabelPrezzoVenditaEsenti = FormatImporto(s.EsentiVendita.Centesimi());
    // The margins subtract first and round after, so they can differ by a cent from the figures
    // shown beside them: 10.004 less 5.006 is 4.998, shown as 5.00, while the shown 10.00 and 5.01
    // differ by 4.99.
    f.lblTotEditorialiRicavo = FormatImporto((s.GiornaliCopertina - s.GiornaliNetto).Centesimi());
    f.lblTotNonEditorialiRicavo = FormatImporto((s.ConIvaNetto - s.ConIvaAcquisto).Centesimi());
    f.LabelUtileEsenti = FormatImporto((s.EsentiVendita - s.EsentiAcquisto).Centesimi());
    // The grand totals do the reverse and add the rounded figures, so that they match the column a
    // reader adds up: three sums of 1.004 are shown as 1.00 each and total 3.00, not 3.01. The
    // labels they read must therefore be filled first.
    f.lblTotale = FormatImporto(daEtichetta(f.LblTot) + daEtichetta(f.LblTotivato) + daEtichetta(f.LabelPrezzoVenditaEsenti));
    f.lblTotRicavo =
        FormatImporto(daEtichetta(f.lblTotEditorialiRicavo) + daEtichetta(f.lblTotNonEditorialiRicavo) + daEtichetta(f.LabelUtileEsenti));
    return f;
}

FigureRegistro FigureVuote()
{
    const QString z = QStringLiteral("0");
    // One text for each figure FigureCalcola fills, before there is anything to add up; a plain
    // "0", not one made by FormatImporto.
    return {z, z, z, z, z, z, z, z, z, z, z, z};
}

namespace {

void righeLeggi(Query& q, bool riepilogo, SommeRegistro* somme, const std::function<void(RigaRegistro&&)>& riga)
{
    // The columns by name once: the two modes order them differently.
    auto indice = [&q](const char* nome) {
        // Compared without regard to case. A missing column throws before the first row is read,
        // so no row has been handed out by then.
        for (int i = 0; i < q.columnCount(); ++i)
            if (q.columnName(i).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return i;
        throw Fallimento(QStringLiteral("Colonna mancante: ") + QLatin1String(nome), QStringLiteral("RegistroLeggi"));
    };
    const int cTestata = indice("Testata"), cNumero = indice("NumeroCopertina"), cPrezzo = indice("PrezzoCopertina"),
              cQta = indice("Qta"), cIDDL = indice("IDDL"), cAliquota = indice("Aliquota"), cNetto = indice("PrezzoNetto"),
              cCessione = indice("PrezzoCessione"), cIva = indice("Iva");
    // The summary has no such columns, so asking for them would throw. They stay -1, and the loop
    // reads them only under the same condition.
    int cData = -1, cCliente = -1, cUtente = -1, cDL = -1, cProvenienza = -1;
    if (!riepilogo) {
        cData = indice("DataOraVendita");
        cCliente = indice("Cliente");
        cUtente = indice("Username");
        cDL = indice("DL");
        cProvenienza = indice("Provenienza");
    }
    PrezziTesto prezzi;
    while (q.next()) {
        const QVariant qta = q.value(cQta);
        const QVariant prezzo = q.value(cPrezzo);
        const QVariant netto = q.value(cNetto);
        const QVariant cessione = q.value(cCessione);
        const GruppoVendita g = GruppoVenditaDi(q.value(cIDDL), q.value(cIva));
        switch (g) {
        case GruppoVendita::Giornali:
            // Newspapers compare the cover price with the net one: 3 copies at 2.00 and 1.60 add
            // 6.00 and 4.80, a margin of 1.20 in FigureCalcola.
            somme->GiornaliCopertina += ImportoRiga(prezzo, qta, "PrezzoCopertina");
            somme->GiornaliNetto += ImportoRiga(netto, qta, "PrezzoNetto");
            break;
        case GruppoVendita::ConIva:
            // Here the margin is net less transfer price; the cover price is summed apart because
            // the grand total counts this group with VAT included.
            somme->ConIvaAcquisto += ImportoRiga(cessione, qta, "PrezzoCessione");
            somme->ConIvaNetto += ImportoRiga(netto, qta, "PrezzoNetto");
            somme->ConIvaIvato += ImportoRiga(prezzo, qta, "PrezzoCopertina");
            break;
        case GruppoVendita::Esenti:
            // Exempt goods count their net price as the sale; their cover price is shown on the
            // row but enters no sum.
            somme->EsentiAcquisto += ImportoRiga(cessione, qta, "PrezzoCessione");
            somme->EsentiVendita += ImportoRiga(netto, qta, "PrezzoNetto");
            break;
        }
        RigaRegistro r;
        r.Testata = ColonnaTesto(q.value(cTestata));
        r.Numero = NumeroRegistro(g, q.value(cNumero), q.value(cAliquota));
        r.Prezzo = prezzi.testo(prezzo, "PrezzoCopertina");
        // A missing quantity is shown as 0, which is also how ImportoRiga counted it.
        r.Copie = NumeroTestoRegionale(qta.isNull() ? QVariant(0) : qta);
        if (!riepilogo) {
            r.DataVendita = DataTesto(ColonnaData(q.value(cData)));
            r.Cliente = ColonnaTesto(q.value(cCliente));
            r.Operatore = ColonnaTesto(q.value(cUtente));
            r.VendutoDa = VendutoDa(ColonnaTesto(q.value(cProvenienza)));
            r.DL = ColonnaTesto(q.value(cDL));
            r.PrezzoNetto = NumeroTestoRegionale(netto);
            r.PrezzoCessione = NumeroTestoRegionale(cessione);
        }
        // Each row is handed over as soon as it is read and is not kept here. A later row that
        // fails still throws, so the callback may have received the rows before it.
        riga(std::move(r));
    }
}

}  // namespace

// The sums start again from zero at each call and are complete only on return. riepilogo must
// match the statement: a summary read as detail throws on its missing columns, and a detail read
// as summary leaves the date, customer and operator texts unset.
void RegistroLeggi(Connection& cn, const RegistroStatement& s, bool riepilogo, SommeRegistro* somme,
                   const std::function<void(RigaRegistro&&)>& riga)
{
    *somme = SommeRegistro();
    eseguiRegistro(cn, s, [&](Query& q) { righeLeggi(q, riepilogo, somme, riga); });
}

QList<Operatore> OperatoriLeggi(Connection& cn)
{
    Query q(cn, QStringLiteral("SELECT IDUtente, Username FROM Utenti ORDER BY IDUtente"));
    q.execOrThrow();
    QList<Operatore> o;
    while (q.next())
        o.append({ColonnaIntero(q.value(0)), ColonnaTesto(q.value(1))});
    return o;
}

// The totals are printed from d.Figure and not worked out again from the rows, so they must come
// from a reading of this same statement. d.Riepilogo, which picks the template, has to match it
// too.
void RegistroStampa(Connection& cn, const RegistroStatement& s, const RegistroStampaDati& d, std::unique_ptr<ReportEngine>& engine)
{
    RecordSet data;
    // The rows are copied whole into the record set, so the query is over before the report
    // starts.
    eseguiRegistro(cn, s, [&](Query& q) { data = RecordSet::fromQueryOrThrow(q); });
    const FigureRegistro& f = d.Figure;
    ReportPrintJob job;
    job.formulas = {
        {QStringLiteral("TOTPrezzoCop"), f.LblTot},
        {QStringLiteral("TOTPrezzoScontato"), f.LblToTScontato},
        {QStringLiteral("TOTAcquisto"), f.LblAcquisto},
        {QStringLiteral("TOTVendita"), f.LblToTVendita},
        {QStringLiteral("TOTIvato"), f.LblTotivato},
        {QStringLiteral("TOTALE"), f.lblTotale},
        {QStringLiteral("RicavoGiornali"), f.lblTotEditorialiRicavo},
        {QStringLiteral("RicavoProdotti"), f.lblTotNonEditorialiRicavo},
        {QStringLiteral("TOTRicavo"), f.lblTotRicavo},
        {QStringLiteral("LabelUtileEsenti"), f.LabelUtileEsenti},
        {QStringLiteral("LabelPrezzoVenditaEsenti"), f.LabelPrezzoVenditaEsenti},
    };
    // The purchases of exempt goods are added in each branch because the two kinds of report know
    // them by different names: LabelPrezzoAcquistiEsenti here, acquistoEsenteIVA in the daily one.
    if (d.Annuale) {
        job.templateName = d.Riepilogo ? QStringLiteral("RptRegistroVenditaAnnuoRiepilogativo.rpt") : QStringLiteral("RptRegistroVenditaAnnuo.rpt");
        job.fieldFileName = d.Riepilogo ? QStringLiteral("RegistroVenditeAnnualeRiepilogativo.ttx") : QStringLiteral("RegistroVenditeAnnuale.ttx");
        job.formulas.insert(QStringLiteral("DataDal"), DataTesto(d.Dal));
        job.formulas.insert(QStringLiteral("DataAl"), DataTesto(d.Al));
        job.formulas.insert(QStringLiteral("LabelPrezzoAcquistiEsenti"), f.LabelPrezzoAcquistiEsenti);
        job.title = QStringLiteral("Registro Annuale");
        job.logTipo = QStringLiteral("REGANN_PRN");
        job.logMessaggio = QStringLiteral("Dal ") + DataTesto(d.Dal) + QStringLiteral(" al ") + DataTesto(d.Al);
    } else {
        job.templateName =
            d.Riepilogo ? QStringLiteral("RptRegistroVenditaGiornalieroRiepilogo.rpt") : QStringLiteral("RptRegistroVenditaGiornaliero.rpt");
        job.fieldFileName = d.Riepilogo ? QStringLiteral("RegVenditeGGRiepilogo.ttx") : QStringLiteral("RptRegistroVenditeGiornaliero.ttx");
        // The daily register carries one date, Dal; Al is not printed or logged in this branch.
        job.formulas.insert(QStringLiteral("Data"), DataTesto(d.Dal));
        job.formulas.insert(QStringLiteral("acquistoEsenteIVA"), f.LabelPrezzoAcquistiEsenti);
        job.title = QStringLiteral("Registro Giornaliero");
        job.logTipo = QStringLiteral("REGGIO_PRN");
        job.logMessaggio = QStringLiteral("Stampa registro giornaliero del ") + DataTesto(d.Dal);
    }
    job.logAdd = OperazioneLogAdd;
    Failure failure;
    // ReportPrint tells of a failure through its result; throwing it gives the caller the same
    // path as a failed query.
    if (!ReportPrint(engine, data, job, &failure))
        throw failure;
}
