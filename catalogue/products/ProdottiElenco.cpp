/*
 * Builds the SQL of the product list from the filters chosen and turns the rows it returns into
 * display texts. ProdottiSelect collects the statement and its bound values side by side, so each
 * piece of SQL with a placeholder must add its value at the same moment. ProdottiLeggi then runs
 * that pair and reads the columns by position. With the minimum-stock filter the query also sums
 * recent sales, from which OrdiniCalcola works out the suggested order.
 */
#include "catalogue/products/ProdottiElenco.h"

#include <QDateTime>
#include <cmath>
#include <utility>

#include "core/FormHelpers.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace {

QString importo(const QVariant& v, bool sei)
{
    // A null price shows as "0,0", unlike a stored 0, which goes through the usual format.
    if (v.isNull())
        return QStringLiteral("0,0");
    return sei ? FormatDecimali6(v.toDouble()) : FormatImporto(v.toDouble());
}

// The columns the list reads, by position (a read by name costs a copy of the whole row).
enum Col { cIDUscita, cCodice, cTestata, cNetto, cIva, cIvato, cData, cFornite, cGiacenza, cTipo, cFornitore, cBarcode, cScorta, cCoeff, cUm, cPacco, cVenduto };
// The order must match Col, because rows are read by number: a column added or moved here has to
// change there too. Venduto is not in the list; ProdottiSelect appends it right after, at position
// cVenduto.
const char* const kColonne =
    "p.IDUscita, p.CodiceInfoRete, p.Testata, p.PrezzoNetto, p.IVA, p.PrezzoCopertinaEuroDistributore, p.DataUscita, p.CopieFornite, "
    "p.Giacenza, p.TipoProdotto, p.UscitaFornitore, p.BarcodeAddon, p.Scortaminima, p.CoeffConv, p.UMAcquisto, p.CodiceMultiedizione";

}  // namespace

ProdottiQuery ProdottiSelect(const ProdottiFiltro& f, const QString& vista, const QDate& oggi)
{
    // A view name cannot be a bound value, so the text of vista never enters the SQL: it only
    // picks one of two fixed names, and an unknown one gives vProdottiIVA.
    const QString v = vista.compare(QLatin1String("vStampaProdottiIva"), Qt::CaseInsensitive) == 0 ? QStringLiteral("vStampaProdottiIva")
                                                                                                    : QStringLiteral("vProdottiIVA");
    ProdottiQuery q;
    // Without the minimum-stock filter a constant 0 takes the column's place, so the row has the
    // same shape in both cases.
    QString venduto = QStringLiteral("0::numeric");
    QString join;
    if (f.sottoScorta) {
        // One grouped query over the sales, since each product's last load (the DataUscita of its
        // one issue row).
        venduto = QStringLiteral("COALESCE(s.Venduto, 0)");
        // The left join keeps products without sales, whose sum is null and becomes 0 through
        // COALESCE.
        join = QStringLiteral(
                   " LEFT JOIN (SELECT x.IDProd, sum(r.QTA) AS Venduto FROM vProdottiIVA x JOIN vRegistriVendita r ON r.idProd = x.IDProd "
                   "AND r.DataOraVendita > x.DataUscita AND r.DataOraVendita < ? GROUP BY x.IDProd) s ON s.IDProd = p.IDProd");
        // This placeholder stands in the join, ahead of those in the WHERE clause, so its value
        // must be the first in the list. Midnight of the next day with "<" takes in all of oggi.
        q.valori << QDateTime(oggi.addDays(1), QTime(0, 0));
    }
    // The print's template reads the view's own columns; the list reads its own, by position.
    const QString colonne = v == QLatin1String("vStampaProdottiIva") ? QStringLiteral("p.*") : QLatin1String(kColonne);
    q.sql = QStringLiteral("SELECT %1, %2 AS Venduto FROM %3 p%4 WHERE p.IDIva > 1").arg(colonne, venduto, v, join);
    if (f.IDUscita != 0) {
        q.sql += QStringLiteral(" AND p.IDUscita = ?");
        q.valori << f.IDUscita;
    }
    if (f.IDTipoProdotto != 0) {
        q.sql += QStringLiteral(" AND p.IDTipoProdotto = ?");
        q.valori << f.IDTipoProdotto;
    }
    if (f.IDFornitore != 0) {
        q.sql += QStringLiteral(" AND p.IDEditore = ?");
        q.valori << f.IDFornitore;
    }
    if (f.sottoScorta)
        q.sql += QStringLiteral(" AND p.Giacenza < p.Scortaminima");
    if (f.tolleranza) {
        const QString t = f.tolleranzaTesto.trimmed();
        // An empty box skips the conversion; "2,5" is refused rather than cut to 2.
        bool ok = t.isEmpty();
        const int tolleranza = ok ? 0 : t.toInt(&ok);
        if (!ok)
            throw Fallimento(QStringLiteral("Tolleranza non valida \"%1\"").arg(f.tolleranzaTesto), QStringLiteral("ProdottiLoad"));
        // The comparison is strict: with a minimum of 10 and a tolerance of 3, a stock of 12 is
        // listed and 13 is not.
        q.sql += QStringLiteral(" AND p.Giacenza < p.Scortaminima + ?");
        q.valori << tolleranza;
    }
    // IDUscita settles equal descriptions, so their order does not change between searches.
    q.sql += QStringLiteral(" ORDER BY p.Testata DESC, p.IDUscita");
    return q;
}

// With 30 sold, a coefficient of 2, unit "CF" and pack "12", ordine is "60 CF" and scatole "2 box
// ", since 30 / 12 is 2.5 and goes to the even 2; 42 sold would give 3.5 and so 4.
void OrdiniCalcola(double venduto, double coeffConv, const QString& umAcquisto, const QString& pacco, QString* ordine,
                   QString* scatole)
{
    *ordine = NumeroTestoRegionale(venduto * coeffConv) + QLatin1Char(' ') + umAcquisto;
    int formato = 0;
    // A pack that gives no number, or 0, counts as 1, which also avoids a division by zero.
    if (!NumeroInizialeIntero(pacco, &formato) || formato == 0)
        formato = 1;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    *scatole = QString::number(qint64(std::nearbyint(venduto / formato))) + QStringLiteral(" box ");
}

namespace {

QList<ProdottoElencoRiga> prodottiLeggi(Connection& cn, const ProdottiQuery& pq, bool sottoScorta, int* totaleGiacenze)
{
    Query q(cn, pq.sql, pq.valori);
    q.execOrThrow();
    QList<ProdottoElencoRiga> righe;
    qint64 totale = 0;
    while (q.next()) {
        ProdottoElencoRiga r;
        r.IDUscita = ColonnaIntero(q.value(cIDUscita));
        QString* c = r.colonne;
        c[0] = ColonnaTesto(q.value(cCodice));
        c[1] = ColonnaTesto(q.value(cTestata));
        c[2] = importo(q.value(cNetto), true);
        c[3] = NumeroTestoRegionale(q.value(cIva));
        c[4] = importo(q.value(cIvato), false);
        const QDateTime data = ColonnaData(q.value(cData));
        c[5] = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        c[6] = NumeroTestoRegionale(q.value(cFornite));
        const QVariant giacenza = q.value(cGiacenza);
        c[7] = NumeroTestoRegionale(giacenza);
        c[8] = ColonnaTesto(q.value(cTipo));
        c[9] = ColonnaTesto(q.value(cFornitore));
        c[10] = ColonnaTesto(q.value(cBarcode));
        const QVariant scorta = q.value(cScorta);
        c[11] = NumeroTestoRegionale(scorta);
        r.giacenza = giacenza.toDouble();
        // Rows that fail this test keep both order columns empty.
        if (sottoScorta && r.giacenza <= scorta.toDouble())
            OrdiniCalcola(q.value(cVenduto).toDouble(), q.value(cCoeff).toDouble(), ColonnaTesto(q.value(cUm)),
                          ColonnaTesto(q.value(cPacco)), &c[12], &c[13]);
        // Rounded row by row before adding: stocks of 2.5 and 3.5 count as 2 and 4.
        totale += qint64(std::nearbyint(r.giacenza));
        righe.append(std::move(r));
    }
    if (totaleGiacenze)
        *totaleGiacenze = int(totale);
    return righe;
}

}  // namespace

// sottoScorta must be the flag the query was built with: if it is true for a query built without
// it, Venduto is the constant 0 and the suggested orders come out as 0.
QList<ProdottoElencoRiga> ProdottiLeggi(Connection& cn, const ProdottiQuery& pq, bool sottoScorta, int* totaleGiacenze)
{
    // The list under the minimum sums each product's sales since its load: planned for its
    // values at every search.
    if (!sottoScorta)
        return prodottiLeggi(cn, pq, false, totaleGiacenze);
    return PianiPerValori(cn, [&] { return prodottiLeggi(cn, pq, true, totaleGiacenze); });
}
