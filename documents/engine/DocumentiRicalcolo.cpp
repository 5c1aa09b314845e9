#include "documents/engine/DocumentiRicalcolo.h"

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

void DocumentiSetTotali(int IDDocumento)
{
    Procedura("DocumentiSetTotali", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // Sums of numeric columns are exact: no total drifts however many rows the sale has. The
        // taxable amount is then taken to the cent, as the receipt and the register count it, and
        // the VAT is what the VAT rows cost beyond it. An issue that is not found counts with a
        // cover price of 0.
        Query q(cn,
                QStringLiteral("SELECT COUNT(*) FILTER (WHERE r.Qta IS NULL OR r.IDUscita IS NULL OR (r.IVA > 0 AND r.PrezzoNetto IS NULL)), "
                               "round(COALESCE(SUM(r.PrezzoNetto * r.Qta) FILTER (WHERE r.IVA > 0), 0), 2), "
                               "COALESCE(SUM(r.Qta * COALESCE(u.PrezzoCopertinaEuroDistributore, 0)), 0), "
                               "COALESCE(SUM(r.Qta * COALESCE(u.PrezzoCopertinaEuroDistributore, 0)) FILTER (WHERE r.IVA > 0), 0), "
                               "COALESCE(bool_or(r.IVA > 0), false) "
                               "FROM vDocumentiRighe r LEFT JOIN vUscite u ON u.IDUscita = r.IDUscita "
                               "WHERE r.IDDocumento = ?"),
                {IDDocumento});
        q.execOrThrow();
        q.next();
        if (q.value(0).toLongLong() > 0)
            throw Fallimento(QStringLiteral("Riga senza quantità, prodotto o prezzo netto"), QStringLiteral("DocumentiSetTotali"));
        const QString imponibile = q.value(1).toString();
        const QString bolla = q.value(2).toString();
        const QString lordo = q.value(3).toString();
        const bool conIva = q.value(4).toBool();
        const QString iva = conIva ? ScalarOrThrow(cn, QStringLiteral("SELECT ?::numeric - ?::numeric"), {lordo, imponibile}).toString()
                                   : QStringLiteral("0");
        DocumentoTotaliSet(cn, IDDocumento, imponibile, iva, bolla);
        cn.commitOrThrow();
    });
}

void DocumentoNumeroRiga(int IDDocumento)
{
    Procedura("DocumentoNumeroRiga", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // One transaction: a failure half-way leaves the numbers as they were, never a mix.
        cn.beginOrThrow();
        ExecOrThrow(cn, QStringLiteral("SELECT IDDocumentoRiga FROM DocumentiRighe WHERE IDDocumento = ? ORDER BY IDDocumentoRiga FOR UPDATE"),
                    {IDDocumento});
        DocumentoRigheRinumera(cn, IDDocumento);
        cn.commitOrThrow();
    });
}
