/*
 * Computes a document's next row number and a payment's due date, and finds the returns document
 * that matches a delivery note. Row numbers and due dates are read through LetturaSulChiamante on
 * the caller's connection, while the returns lookups run one query each and answer with a key.
 * Failures inside Procedura end as the fallback value passed to it, so callers must check for 0 or
 * empty text; DataScadenzaGet has no such wrapper and throws.
 */
#include "documents/engine/DocumentiHelpers.h"


#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/LetturaChiamante.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

// A separate session: it does not see what the caller has written but not yet committed.
Connection propria()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

// The highest row number plus 1, on the caller's connection.
int prossimaRiga(Connection& cn, int IDDocumento)
{
    return LetturaSulChiamante(cn, [&] {
        const QVariant massimo = ScalarOrThrow(cn, QStringLiteral("SELECT MAX(NumeroRiga) FROM DocumentiRighe WHERE IDDocumento = ?"), {IDDocumento});
        // MAX over no rows is Null, hence 1. Gaps are not filled: rows 1, 2 and 5 give 6.
        return massimo.isNull() ? 1 : massimo.toInt() + 1;
    });
}

}  // namespace

qint16 DocumentoNumeroRigaNew(Connection& cn, int IDDocumento)
{
    return Procedura("DocumentoNumeroRigaNew", 0, [&] {
        const int n = prossimaRiga(cn, IDDocumento);
        // The number must fit a qint16: without this check 32768 would wrap to a negative row
        // number. NumeroRigaGet returns text and has no such limit.
        if (n > 32767)
            throw Fallimento(QStringLiteral("Overflow del numero di riga"), QStringLiteral("DocumentoNumeroRigaNew"));
        return qint16(n);
    });
}

QString NumeroRigaGet(Connection& cn, int IDDocumento)
{
    return Procedura("NumeroRigaGet", QString(), [&] {
        return QString::number(prossimaRiga(cn, IDDocumento));
    });
}

QString DataScadenzaGet(Connection& cn, int IDTipoPagamento, const QString& dataDocumento)
{
    struct Termine {
        bool trovato = false;
        QVariant finemese;
        QVariant giorni;
    };
    // The values are copied out of the query, so the checks below run after the read has ended.
    const Termine t = LetturaSulChiamante(cn, [&] {
        Query q(cn, QStringLiteral("SELECT finemese, giorni FROM TipiPagamento WHERE IDTipoPagamento = ? ORDER BY IDTipoPagamento LIMIT 1"),
                {IDTipoPagamento});
        q.execOrThrow();
        Termine r;
        if (q.next()) {
            r.trovato = true;
            r.finemese = q.value(0);
            r.giorni = q.value(1);
        }
        return r;
    });
    // Comes before the date is parsed: an unknown term gives this answer even when dataDocumento
    // is not a date.
    if (!t.trovato)
        return QStringLiteral("01/01/1900");
    const QDateTime data = DataDaTesto(dataDocumento);
    if (!data.isValid())
        throw Fallimento(QStringLiteral("Data non valida: ") + dataDocumento, QStringLiteral("DataScadenzaGet"));
    ColonnaRichiesta(t.giorni, QStringLiteral("giorni"), QStringLiteral("DataScadenzaGet"));
    QDate inizio = data.date();
    // Null counts as true. For example 31/01/2023 goes to 28/02/2023, and 28 days back is
    // 31/01/2023 again; 15/03 goes to 15/04 and back to 31/03.
    if (t.finemese.isNull() || t.finemese.toBool()) {
        // The last day of the month: one month on (the day clamped), back by that day of the month.
        const QDate dopo = inizio.addMonths(1);
        inizio = dopo.addDays(-dopo.day());
    }
    // Months = days / 30, halves to the even number (45 days are 2 months, 15 days 0).
    const int mesi = int((Currency(t.giorni.toInt()) / 30).toIntegerEven());
    return DataTesto(QDateTime(inizio.addMonths(mesi), QTime(0, 0)));
}

int getCodiceBollaReso(Connection&, int IDDocumento)
{
    return Procedura("getCodiceBollaReso", 0, [&] {
        Connection cn = propria();
        // Documenti is joined to itself: a note of type 3 finds a document of type 203. When
        // several match, the lowest key wins.
        const QVariant id = ScalarOrThrow(cn,
                                          QStringLiteral("SELECT r.IDDocumento FROM Documenti d JOIN Documenti r "
                                                         "ON r.Numero = d.Numero AND r.Data = d.Data AND r.IDTipoDocumento = d.IDTipoDocumento + 200 "
                                                         "WHERE d.IDDocumento = ? ORDER BY r.IDDocumento LIMIT 1"),
                                          {IDDocumento});
        return ColonnaIntero(id);
    });
}

int getIDBollaResa(int IDDocumento, int IDDL)
{
    Connection cn = propria();
    return getIDBollaResa(cn, IDDocumento, IDDL);
}

int getIDBollaResa(Connection& cn, int IDDocumento, int IDDL)
{
    // IDDL must be the distributor of the note's own type; otherwise "tipo" is empty and the
    // result is 0. Only the lowest matching type is tried, even if a later one has a document.
    return Procedura("getIDBollaResa", 0, [&] {
        // The distributor's "RI" type of the note's own note type (the first by key), then the
        // first document of that type with the note's number and date.
        const QVariant id = ScalarOrThrow(
            cn,
            QStringLiteral("WITH nota AS (SELECT Numero, Data, IDTipoDocumento FROM Documenti WHERE IDDocumento = ?), "
                           "tipo AS (SELECT ri.IDTipoDocumento FROM nota "
                           "  JOIN TipiDocumento t ON t.IDTipoDocumento = nota.IDTipoDocumento AND t.IDDL = ? "
                           "  JOIN TipiDocumento ri ON ri.IDDL = t.IDDL AND ri.GruppoInforiv = 'RI' AND ri.TipoBollaInforiv = t.TipoBollaInforiv "
                           "  ORDER BY ri.IDTipoDocumento LIMIT 1) "
                           "SELECT d.IDDocumento FROM Documenti d, nota, tipo "
                           "WHERE d.Numero = nota.Numero AND d.Data = nota.Data AND d.IDTipoDocumento = tipo.IDTipoDocumento "
                           "ORDER BY d.IDDocumento LIMIT 1"),
            {IDDocumento, IDDL});
        return ColonnaIntero(id);
    });
}
