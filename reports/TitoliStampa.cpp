/*
 * Builds the data of six title reports in two ways. The inventory is computed here: the issues of
 * a period are read into a RecordSet, their stock is carried back to the end of the period, rows
 * of an unwanted sign are dropped and the shop's details are added. The other five functions only
 * assemble a statement with its values, and StampaDati runs it. Values are bound by position, so
 * each condition and its value must be appended together, in the order the marks appear in the
 * text. Periods are half-open: first midnight included, the midnight after the last day excluded.
 */
#include "reports/TitoliStampa.h"

#include <QHash>

#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"
#include "platform/report/RecordSet.h"

namespace {

// The position of a row is its TipoStampa, so the order must not change. StampaProdottiReportGet
// has the number of rows written in its range test; a new row needs that raised too.
const StampaProdottiReport kReport[] = {
    {"StampaInventario", "ReportInventario.rpt", "Inventario.ttx", "Stampa dell'Inventario", "TITINV_PRN"},
    {"StampaContoDeposito", "ReportContoDeposito.rpt", "ContoDeposito.ttx", "Nevari --- Stampa del Conto Deposito", "TITCD_PRN"},
    {"StampaDiscordanze", "ReportDiscordanze.rpt", "Discordanze.ttx", "Nevari --- Stampa delle Discordanze", "TITDISC_PRN"},
    {"StampaEsauriti", "ReportEsauriti.rpt", "Esauriti.ttx", "Stampa dei Titoli Esauriti", "TITESAU_PRN"},
    {"StampaTitoliScaduti", "ReportTitoliScaduti.rpt", "TitoliScaduti.ttx", "Stampa dei TitoliScaduti", "TITSCAD_PRN"},
    {"StampaStatistica", "ReportStatistica.rpt", "Statistica.ttx", "Nevari --- Stampa della Statistica", "TITSTAT_PRN"},
};

// One column of the inventory's data. dimensione is the longest text kept, in characters; 0 means
// no cut and is also what the numeric and date columns carry.
struct Campo {
    const char* nome;
    FieldType tipo;
    int dimensione;
};
// The enum below names positions in this table and inventarioDati writes by those positions, so a
// field inserted or moved here must be followed there.
const Campo kInventario[] = {
    {"Testata", FieldType::Testo, 50},       {"NumeroCopertina", FieldType::Testo, 8},
    {"PrezzoCopertinaEuroDistributore", FieldType::Numero, 0},
    {"PrezzoNetto", FieldType::Numero, 0},   {"Giacenza", FieldType::Intero, 0},
    {"RagioneSociale", FieldType::Testo, 50}, {"DataUscita", FieldType::DataOra, 0},
    {"CopieFornite", FieldType::Intero, 0},  {"RagioneSociale1", FieldType::Testo, 50},
    {"citta", FieldType::Testo, 50},         {"prov", FieldType::Testo, 50},
    {"indirizzo", FieldType::Testo, 50},     {"cap", FieldType::Testo, 10},
    {"telefono", FieldType::Testo, 30},      {"codicefiscale", FieldType::Testo, 30},
    {"partitaIVA", FieldType::Testo, 30},    {"idsoggetto", FieldType::Intero, 0},
    {"dataresa", FieldType::DataOra, 0},     {"DatapresentafattCD", FieldType::DataOra, 0},
    {"IdTipoProdotto", FieldType::Intero, 0}, {"IdUscita", FieldType::Intero, 0},
};
// fTestata to fFornite count 0 to 7. fRagione1 is the first of eight consecutive shop fields, 8 to
// 15, which are filled by adding an offset to it. fIdUscita is the last field, 20.
enum { fTestata, fNumero, fPrezzo, fNetto, fGiacenza, fRagione, fData, fFornite, fRagione1 = 8, fIdUscita = 20 };

QDateTime Inizio(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}
// The midnight after the last day: the first moment out of the period.
QDateTime Dopo(const QDate& d)
{
    return QDateTime(d.addDays(1), QTime(0, 0));
}
// The day as the report prints it: 4 March 2024 gives "04/03/2024". It goes out as text;
// comparisons in the statements use Inizio and Dopo instead.
QString Giorno(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// A text cut to its field's size; an empty value stays empty.
QVariant Valore(const QVariant& v, const Campo& c)
{
    // A null must not reach the conversions below, which would turn an unknown number into 0.
    if (v.isNull())
        return QVariant();
    if (c.tipo == FieldType::Testo) {
        const QString t = v.toString();
        return c.dimensione > 0 ? t.left(c.dimensione) : t;
    }
    if (c.tipo == FieldType::Numero)
        return v.toDouble();
    if (c.tipo == FieldType::Intero)
        return ColonnaIntero(v);
    return v;
}

// Appends to an existing WHERE clause, hence the leading AND. Its value goes last in the list, so
// the text must have no later mark waiting for a value.
void Distributore(StampaSelezione& s, int IDDL)
{
    if (IDDL != 0) {
        s.sql += QStringLiteral(" AND IdSoggetto = ?");
        s.valori << IDDL;
    }
}

// colonna becomes part of the SQL text and cannot be bound: pass only column names fixed in the
// code. With 1 to 31 March the bounds are 1 March 00:00 and 1 April 00:00, so an issue dated 31
// March 18:00 is inside and one dated 1 April 00:00 is outside.
void Periodo(StampaSelezione& s, const QString& colonna, const QDate& dal, const QDate& al)
{
    s.sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(colonna);
    s.valori << Inizio(dal) << Dopo(al);
}

}  // namespace

const StampaProdottiReport& StampaProdottiReportGet(int TipoStampa)
{
    // A type outside 0 to 5 gets the inventory's row, so the reference returned is valid for every
    // argument.
    return kReport[TipoStampa >= 0 && TipoStampa < 6 ? TipoStampa : 0];
}

namespace {

// The order of the steps matters: the sign filter has to see the corrected stock, because an issue
// at 0 now may have had 3 copies at the end of the period. The shop's details come last, so that
// only the rows kept receive them.
RecordSet inventarioDati(Connection& cn, const InventarioFiltri& f, const std::function<void(int, int)>& avanzamento)
{
    RecordSet rs;
    for (const Campo& c : kInventario)
        rs.addField(QString::fromLatin1(c.nome), c.tipo, c.dimensione);

    // This moment closes the releases and opens the later movements: a sale at exactly this
    // midnight already counts as after the period.
    const QDateTime fine = Dopo(f.al);
    // These conditions and values serve twice, in the reading of the issues and in the subselect
    // of the later movements, which keeps both on the same issues.
    QString condizioni = QStringLiteral("DataUscita >= ? AND DataUscita < ?");
    QVariantList valori{f.dal, fine};
    if (f.IDDL != 0) {
        condizioni += QStringLiteral(" AND IdSoggetto = ?");
        valori << f.IDDL;
    }
    // A return date is missing when it is null or holds 1900-01-01, the empty date; both count as
    // not returned.
    if (f.resaSi)
        condizioni += QStringLiteral(" AND (DataResa IS NULL OR DataResa = '1900-01-01')");
    if (f.FiltroCDInventario == 5)
        condizioni += QStringLiteral(" AND DataPresuntaFattCD IS NULL");
    // IS DISTINCT FROM also keeps the issues whose type is null, which a plain <> 2 would drop.
    if (f.FiltroTipoProdotto == 3)
        condizioni += QStringLiteral(" AND IDTipoProdotto = 2");
    else if (f.FiltroTipoProdotto == 4)
        condizioni += QStringLiteral(" AND IDTipoProdotto IS DISTINCT FROM 2");
    {
        Query q(cn,
                QStringLiteral("SELECT Testata, NumeroCopertina, PrezzoCopertinaEuroDistributore, PrezzoNetto, Giacenza, DataUscita, "
                               "CopieFornite, IdUscita FROM vstampaInventarioNuovo WHERE ") +
                    condizioni,
                valori);
        q.execOrThrow();
        // The field that receives each selected column, in the order of the SELECT list: column 5,
        // DataUscita, goes to field 6. A change to that list must be repeated here and in the
        // loop's bound of 8.
        const int sorgente[] = {fTestata, fNumero, fPrezzo, fNetto, fGiacenza, fData, fFornite, fIdUscita};
        while (q.next()) {
            const int r = rs.addRow();
            for (int i = 0; i < 8; ++i)
                rs.setValue(r, sorgente[i], Valore(q.value(i), kInventario[sorgente[i]]));
        }
    }

    // What each selected issue sold (or every movement) after the period, summed by the server
    // in one statement over the same selection.
    const QString selezione = QStringLiteral(" AND IdUscita IN (SELECT IdUscita FROM vstampaInventarioNuovo WHERE %1)").arg(condizioni);
    // Both statements return issue, quantity and sign, so one loop reads either. With all
    // movements an issue can give a row for each sign; with the sales alone the sign is a constant
    // '-', since a sale lowers the stock.
    const QString dopo = f.RipristinaGiacenze
                             ? QStringLiteral("SELECT IdUscita, sum(Qta), btrim(ValorizzazioneMagazzino::text) FROM vRicercaMovimenti "
                                              "WHERE DataOraVendita >= ?%1 GROUP BY IdUscita, btrim(ValorizzazioneMagazzino::text)")
                                   .arg(selezione)
                             : QStringLiteral("SELECT IdUscita, sum(Qta), '-' FROM vRegistriVendita WHERE DataOraVendita >= ?%1 "
                                              "GROUP BY IdUscita")
                                   .arg(selezione);
    // What to add to the present stock of each issue. With 10 copies now, and 6 received and 4
    // sold after the period, the sum is -6 + 4 = -2 and the stock goes back to 8.
    QHash<int, int> variazione;
    {
        // fine comes first because its mark precedes the subselect's, whose values follow in their
        // own order.
        Query q(cn, dopo, QVariantList{fine} + valori);
        q.execOrThrow();
        while (q.next()) {
            const int qta = ColonnaIntero(q.value(1));
            // A sign other than "+" or "-" leaves the stock as it is.
            const QString verso = ColonnaTesto(q.value(2));
            // A movement that raised the stock is taken off, one that lowered it given back.
            if (verso == QLatin1String("+"))
                variazione[ColonnaIntero(q.value(0))] -= qta;
            else if (verso == QLatin1String("-"))
                variazione[ColonnaIntero(q.value(0))] += qta;
        }
    }
    const int n = rs.rowCount();
    for (int r = 0; r < n; ++r) {
        // A null stock stays null instead of becoming a number. An issue without later movements
        // is absent from variazione, and value() then gives 0.
        const QVariant g = rs.value(r, fGiacenza);
        if (!g.isNull())
            rs.setValue(r, fGiacenza, g.toInt() + variazione.value(ColonnaIntero(rs.value(r, fIdUscita))));
        // The callback is optional, and an empty std::function must not be called. It is told of
        // each row, null stock included, and n counts the rows before the sign filter.
        if (avanzamento)
            avanzamento(r + 1, n);
    }

    // Backwards, because removing a row shifts those after it: going forwards would skip the row
    // that moves into the gap.
    for (int r = rs.rowCount() - 1; r >= 0; --r) {
        const QVariant v = rs.value(r, fGiacenza);
        // Rows of unknown stock have no sign and stay, whichever signs are wanted.
        if (v.isNull())
            continue;
        const int g = v.toInt();
        if (!((g > 0 && f.giacenzaPositiva) || (g == 0 && f.giacenzaZero) || (g < 0 && f.giacenzaNegativa)))
            rs.removeRow(r);
    }

    // The first row of this view is repeated on every row of the data, its columns 0 to 7 going to
    // fields 8 to 15, so the SELECT order must follow kInventario. Without a row those fields are
    // left unset.
    Query ed(cn, QStringLiteral("SELECT RagioneSociale, Citta, Prov, Indirizzo, Cap, Telefono, CodiceFiscale, PartitaIVA "
                                "FROM vStampaEdicola"));
    ed.execOrThrow();
    if (ed.next())
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int i = 0; i < 8; ++i)
                rs.setValue(r, fRagione1 + i, Valore(ed.value(i), kInventario[fRagione1 + i]));
    return rs;
}

}  // namespace

RecordSet InventarioDati(Connection& cn, const InventarioFiltri& f, const std::function<void(int, int)>& avanzamento)
{
    // Planned for its period at every run: the issues of a month or of years, the sales after it.
    return PianiPerValori(cn, [&] { return inventarioDati(cn, f, avanzamento); });
}

StampaSelezione TitoliScadutiSelezione(int IDDL, const QDate& dal, const QDate& al, const QDate& oggi)
{
    // Today's mark stands first in the text, so its value opens the list. An issue released on 1
    // March at midnight with 30 days reaches 31 March: it is not listed on that day, but is from 1
    // April. A null GiorniScadenza makes the comparison null and leaves the issue out.
    StampaSelezione s{QStringLiteral("SELECT * FROM vStampaTitoliScaduti WHERE DataUscita + GiorniScadenza * interval '1 day' < ?"),
                      {Inizio(oggi)}};
    Distributore(s, IDDL);
    Periodo(s, QStringLiteral("DataUscita"), dal, al);
    return s;
}

StampaSelezione EsauritiSelezione(int IDDL, const QDate& dal, const QDate& al, bool resaSi)
{
    // The period's two days travel as text columns on each row, for the report to print. Their
    // marks are in the SELECT list, before those of the conditions, so they are bound first. WHERE
    // true lets each later condition begin with AND.
    StampaSelezione s{QStringLiteral("SELECT Testata, NumeroCopertina, PrezzoCopertinaEuroDistributore, PrezzoNetto, CopieFornite, "
                                     "DataUscita, DataResa, CAST(? AS text) AS Colonna8, CAST(? AS text) AS Colonna9, RagioneSociale, "
                                     "EDRag, Citta, Prov, Indirizzo, Cap, Telefono, CodiceFiscale, PartitaIva "
                                     "FROM vStampaTitoliEsauriti WHERE true"),
                      {Giorno(dal), Giorno(al)}};
    Periodo(s, QStringLiteral("DataUscita"), dal, al);
    Distributore(s, IDDL);
    // Here the flag keeps the issues that have a return date; the inventory's flag of the same
    // name keeps those that have none.
    if (resaSi)
        s.sql += QStringLiteral(" AND DataResa IS NOT NULL AND DataResa <> '1900-01-01'");
    return s;
}

StampaSelezione ContoDepositoSelezione(int IDDL, const QDate& dal, const QDate& al, int FiltroData, int FiltroContoDeposito)
{
    StampaSelezione s{QStringLiteral("SELECT Testata, NumeroCopertina, PrezzoCopertinaEuroDistributore, PrezzoNetto, CopieCCDep, "
                                     "DLRagioneSociale, DataUscita, CopieFornite, CAST(? AS text) AS Colonna9, "
                                     "CAST(? AS text) AS Colonna10, EDRagioneSociale, EDCitta, EDProv, EDIndirizzo, EDCap, "
                                     "EDTelefono, EDcodiceFiscale, EDPartitaIva, DataPresuntaFattCD, DataFattContoDeposito "
                                     "FROM vStampaContiDeposito WHERE true"),
                      {Giorno(dal), Giorno(al)}};
    // Any FiltroData other than 2 selects by release date. By presumed invoicing date, the issues
    // without one fall out, since a null never satisfies the bounds.
    Periodo(s, FiltroData == 2 ? QStringLiteral("DataPresuntaFattCD") : QStringLiteral("DataUscita"), dal, al);
    Distributore(s, IDDL);
    // Not invoiced: no invoicing date, or the empty date.
    if (FiltroContoDeposito == 1)
        s.sql += QStringLiteral(" AND DataFattContoDeposito IS NOT NULL AND DataFattContoDeposito <> '1900-01-01'");
    else if (FiltroContoDeposito == 2)
        s.sql += QStringLiteral(" AND (DataFattContoDeposito IS NULL OR DataFattContoDeposito = '1900-01-01')");
    return s;
}

StampaSelezione DiscordanzeSelezione(int IDDL, const QDate& dal, const QDate& al)
{
    StampaSelezione s{QStringLiteral("SELECT Testata, NumeroCopertina, PrezzoCopertinaEuroDistributore, PrezzoNetto, Giacenza, "
                                     "CopieRese, RagioneSociale, DataUscita, dataresa, CopieFornite, CAST(? AS text) AS Colonna11, "
                                     "CAST(? AS text) AS Colonna12, EdRag, Citta, Prov, Indirizzo, Cap, Telefono, CodiceFiscale, "
                                     "PartitaIva FROM vStampaDiscordanze WHERE true"),
                      {Giorno(dal), Giorno(al)}};
    Periodo(s, QStringLiteral("DataUscita"), dal, al);
    Distributore(s, IDDL);
    return s;
}

StampaSelezione StatisticaSelezione(int IDDL, int IDProd, const QDate& dal1, const QDate& al1, const QDate& dal2, const QDate& al2)
{
    // The outer parentheses make the conditions added below apply to both periods; without them
    // AND would bind to the second period only. One WHERE with OR also lists an issue once when
    // the periods overlap. The values are four printed days, then four bounds.
    StampaSelezione s{QStringLiteral("SELECT Testata, NumeroCopertina, CopieFornite, CopieRese, Giacenza, PrezzoNetto, DataUscita, "
                                     "CAST(? AS text) AS Colonna8, CAST(? AS text) AS Colonna9, CAST(? AS text) AS Colonna10, "
                                     "CAST(? AS text) AS Colonna11, RagioneSociale, Citta, Prov, Indirizzo, Cap, Telefono, "
                                     "CodiceFiscale, PartitaIva FROM vStampaStatistiche "
                                     "WHERE ((DataUscita >= ? AND DataUscita < ?) OR (DataUscita >= ? AND DataUscita < ?))"),
                      {Giorno(dal1), Giorno(al1), Giorno(dal2), Giorno(al2), Inizio(dal1), Dopo(al1), Inizio(dal2), Dopo(al2)}};
    if (IDProd != 0) {
        s.sql += QStringLiteral(" AND IdProd = ?");
        s.valori << IDProd;
    }
    Distributore(s, IDDL);
    return s;
}

RecordSet StampaDati(Connection& cn, const StampaSelezione& s)
{
    // Planned for its values at every run: a selection over a period or a distributor.
    return PianiPerValori(cn, [&] {
        // The query lives only inside this lambda, so its rows are copied into the RecordSet
        // before it ends.
        Query q(cn, s.sql, s.valori);
        q.execOrThrow();
        return RecordSet::fromQueryOrThrow(q);
    });
}
