/*
 * Finds products whose stock is below the minimum, works out the packs to order, and saves an
 * order row into a document. The search turns its filter into one query and hands the rows,
 * already formatted as text, to a callback, with PacchiDaOrdinare giving the pack count. RigaSave
 * goes the other way: it parses the texts of a row into numbers and adds the row in a transaction
 * on its own connection. Both throw Fallimento on a text that isn't a number, while
 * PacchiDaOrdinare returns false for a bad pack size.
 */
#include "reports/SottoScorta.h"

#include "core/FormHelpers.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/ConnectionStrings.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/DocumentiHelpers.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"

namespace {

const QString kCerca = QStringLiteral("ProdottiSottoScortaLoad");

// A price as the list shows it; "0,0" for an empty one.
QString PrezzoCella(const QVariant& v, QString (*formato)(const Currency&))
{
    return v.isNull() ? QStringLiteral("0,0") : formato(ColonnaImporto(v));
}

QString Decimali6(const Currency& c)
{
    return FormatDecimali6(c);
}

QString Decimali2(const Currency& c)
{
    return FormatImporto(c);
}

}  // namespace

// Divides the quantity by the pack size and rounds to a whole count: 25 in packs of 10 gives 2, 35
// gives 4. An empty code means packs of 1. A code that isn't a whole number returns false and
// leaves both outputs untouched.
bool PacchiDaOrdinare(const QString& venduto, const QString& codiceMultiedizione, qint64* pacchi, qint64* formato)
{
    const QString codice = codiceMultiedizione.trimmed();
    qint64 f = 1;
    if (!codice.isEmpty()) {
        bool ok = false;
        f = codice.toLongLong(&ok);
        if (!ok)
            return false;
        // A size of 0 would make the divisor below 0.
        if (f == 0)
            f = 1;
    }
    // Exact: the quantity in ten-thousandths, the halves to the even number.
    const qint64 n = Currency::fromString(venduto).raw();
    const qint64 d = f * 10000;
    qint64 q = n / d;
    qint64 r = n % d;
    // C++ division cuts toward zero; this turns it into a floor, so the rounding below has only to
    // go up. For -25 in packs of 10, q goes from -2 to -3 and r from -50000 to 50000; the half
    // then brings q back to the even -2.
    if (r != 0 && ((r < 0) != (d < 0))) {
        --q;
        r += d;
    }
    // Twice the remainder is compared with the divisor, which finds the half without fractions. An
    // odd negative q gives q % 2 == -1, hence the test against 0 rather than 1.
    const qint64 doppio = 2 * r, assoluto = d < 0 ? -d : d;
    const qint64 resto = doppio < 0 ? -doppio : doppio;
    if (resto > assoluto || (resto == assoluto && (q % 2) != 0))
        ++q;
    *pacchi = q;
    *formato = f;
    return true;
}

void ProdottiSottoScortaCerca(Connection& cn, const FiltroSottoScorta& filtro, const QDateTime& adesso,
                              const std::function<void(const RigaSottoScorta&)>& riga)
{
    // With Tolleranza off the text isn't read, so a bad one raises no error. With a tolerance of 2
    // and a minimum of 10, a stock of 11 is listed and 12 isn't.
    QString tolleranza = QStringLiteral("0");
    if (filtro.Tolleranza && !NumeroLocaleLeggi(filtro.TolleranzaTesto.trimmed(), &tolleranza))
        throw Fallimento(QStringLiteral("Tolleranza non numerica: ") + filtro.TolleranzaTesto, kCerca);
    // One statement: the listed products first, then their sales summed in one pass over the
    // registers joined to them (a join the server can hash, rather than a lookup per product).
    QString filtri = QStringLiteral("v.IDIva > 1 AND v.Giacenza < v.Scortaminima + CAST(? AS numeric)");
    // The placeholders are positional, so values are added in the order their marks stand in the
    // SQL: the tolerance, the chosen filters, then adesso, whose mark comes after %1. A new filter
    // must add its text and its value together, before adesso.
    QVariantList valori{tolleranza};
    if (filtro.IDUscita != 0) {
        filtri += QStringLiteral(" AND v.IDUscita = ?");
        valori << filtro.IDUscita;
    }
    if (filtro.IDTipoProdotto != 0) {
        filtri += QStringLiteral(" AND v.IDTipoProdotto = ?");
        valori << filtro.IDTipoProdotto;
    }
    if (filtro.IDSoggetto != 0) {
        filtri += QStringLiteral(" AND v.IDEditore = ?");
        valori << filtro.IDSoggetto;
    }
    valori << adesso;
    // Sales count from the start of the day in DataUscita, or from 1900 when it is null, as a null
    // bound would drop them all. The LEFT JOIN keeps products without sales, with 0 sold. The
    // columns are read below by position, so a change to the last SELECT must be matched there.
    const QString sql = QStringLiteral(
        "WITH v AS MATERIALIZED (SELECT v.IDUscita, v.IDProd, v.CodiceInfoRete, v.Testata, v.PrezzoNetto, v.IVA, "
        "v.PrezzoCopertinaEuroDistributore, v.CopieFornite, v.Giacenza, v.Scortaminima, v.CodiceMultiedizione, v.CoeffConv, "
        "v.UMAcquisto, v.UscitaFornitore, date_trunc('day', COALESCE(v.DataUscita, TIMESTAMP '1900-01-01')) AS Dal "
        "FROM vProdottiIVA v WHERE %1), "
        "s AS (SELECT v.IDUscita, SUM(r.Qta) AS Venduto FROM v JOIN vRegistriVendita r ON r.IDProd = v.IDProd "
        "AND r.DataOraVendita >= v.Dal WHERE r.DataOraVendita <= ? GROUP BY v.IDUscita) "
        "SELECT v.IDUscita, v.CodiceInfoRete, v.Testata, v.PrezzoNetto, v.IVA, v.PrezzoCopertinaEuroDistributore, "
        "v.CopieFornite, v.Giacenza, v.Scortaminima, v.CodiceMultiedizione, "
        "trim_scale(COALESCE(s.Venduto, 0))::text AS Venduto, "
        "trim_scale(COALESCE(s.Venduto, 0) * v.CoeffConv)::text AS DaOrdinare, v.UMAcquisto, v.UscitaFornitore "
        "FROM v LEFT JOIN s ON s.IDUscita = v.IDUscita ORDER BY v.Testata DESC, v.IDUscita")
                            .arg(filtri);
    // Planned for its values at every search: how many sales the period holds decides the plan.
    PianiPerValori(cn, [&] {
    Query q(cn, sql, valori);
    q.execOrThrow();
    while (q.next()) {
        RigaSottoScorta r;
        r.IDUscita = ColonnaIntero(q.value(0));
        r.Codice = ColonnaTesto(q.value(1));
        r.Prodotto = ColonnaTesto(q.value(2));
        r.PrezzoImponibile = PrezzoCella(q.value(3), Decimali6);
        r.IVA = NumeroTestoRegionale(q.value(4));
        r.PrezzoIvato = PrezzoCella(q.value(5), Decimali2);
        r.UltimoCarico = NumeroTestoRegionale(q.value(6));
        r.Giacenza = NumeroTestoRegionale(q.value(7));
        r.ScortaMinima = NumeroTestoRegionale(q.value(8));
        const QString codice = ColonnaTesto(q.value(9));
        qint64 pacchi = 0, formato = 1;
        // The packs come from column 10, the quantity sold; Quantita below shows column 11, the
        // same quantity times CoeffConv.
        if (!PacchiDaOrdinare(ColonnaTesto(q.value(10)), codice, &pacchi, &formato))
            throw Fallimento(QStringLiteral("Formato pacco non numerico: ") + codice + QStringLiteral(" (IDUscita ") +
                                 QString::number(r.IDUscita) + QLatin1Char(')'),
                             kCerca);
        // RigaSave takes the number of a Quantita as the text before the first blank, so this form
        // and that parsing must change together.
        r.Quantita = NumeroTestoRegionale(q.value(11)) + QLatin1Char(' ') + ColonnaTesto(q.value(12));
        r.Pacchi = QString::number(pacchi) + QStringLiteral(" box ");
        r.FormatoPacco = QString::number(formato);
        // Filled when the search covers every IDEditore; with one chosen, Fornitore isn't set.
        if (filtro.IDSoggetto == 0)
            r.Fornitore = ColonnaTesto(q.value(13));
        // Rows go out one at a time, so an error on a later row leaves the caller with those
        // already passed.
        riga(r);
    }
    });
}

// The texts are checked before the connection opens, so a bad quantity, price or IVA never reaches
// the database. The steps inside InTransazione depend on their order: open the document, read the
// row number, add the row.
bool RigaSave(int IDDocumento, const RigaOrdine& riga, int IDOperatore)
{
    const QString nome = QStringLiteral("RigaSave");
    return Procedura("RigaSave", false, [&] {
        // "12,5 kg" gives "12,5". A text that is empty or starts with a blank gives an empty part
        // and is refused.
        const QString quantita = riga.Quantita.section(QLatin1Char(' '), 0, 0);
        Currency qta;
        if (quantita.isEmpty() || !Currency::parse(quantita, &qta))
            throw Fallimento(QStringLiteral("Quantità non valida: \"") + riga.Quantita + QStringLiteral("\""), nome);
        QString prezzo;
        if (!NumeroLocaleLeggi(riga.PrezzoImponibile.trimmed(), &prezzo))
            throw Fallimento(QStringLiteral("Prezzo non valido: ") + riga.PrezzoImponibile, nome);
        // A blank IVA is no error: iva keeps its initial value.
        Currency iva;
        if (!riga.IVA.trimmed().isEmpty() && !Currency::parse(riga.IVA.trimmed(), &iva))
            throw Fallimento(QStringLiteral("IVA non valida: ") + riga.IVA, nome);
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        InTransazione(cn, [&] {
            // The header is locked first: the row number is read under that lock, and a document
            // closed or deleted meanwhile in the editor or elsewhere takes no row.
            const DocumentoAperto d = DocumentoApri(cn, IDDocumento, nome);
            const QString numero = NumeroRigaGet(cn, IDDocumento);
            // Without this check toInt() would turn the empty text into row number 0.
            if (numero.isEmpty())
                throw Fallimento(QStringLiteral("Numero di riga non letto"), nome);
            DocumentoRiga r;
            r.IDDocumento = IDDocumento;
            r.NumeroRiga = numero.toInt();
            r.IDUscita = riga.IDUscita;
            r.Descrizione = riga.Prodotto;
            r.IVA = iva;
            r.PrezzoNetto = prezzo;
            // The server computes this in numeric, free of binary fractions: a net price of 10
            // with an IVA of 22 gives 12.2.
            r.PrezzoCopertina = ScalarOrThrow(cn, QStringLiteral("SELECT trim_scale(CAST(? AS numeric) * (1 + CAST(? AS numeric) / 100))::text"),
                                              {prezzo, iva.toSql()})
                                    .toString();
            r.Spunta = false;
            r.Qta = qta;
            r.QtaRec = qta;
            r.IDOperatore = IDOperatore;
            r.Provenienza = QStringLiteral("D");
            // Comes from the document just opened, not from the row passed in.
            r.IDCliente = d.IDFornitore;
            DocumentoRigaAdd(cn, d, r);
        });
        // Reached after InTransazione has returned, so an insert that throws out of it leaves no
        // log entry.
        OperazioneLogAdd(QStringLiteral("DOCROW_INS"), QStringLiteral("Creazione Riga Documento"));
        return true;
    });
}
