/*
 * Computes, stores and shows the totals of a document. The recomputation sums the rows in a
 * transaction of its own, fills the labels, then saves the three amounts and commits; the plain
 * reading shows what was saved, on the caller's connection. After a row change, the refresh goes
 * through the open document window if there is one and otherwise straight to the recomputation.
 */
#include "documents/DocumentiTotali.h"

#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "documents/engine/DocumentiMotore.h"
#include "core/lookups/LetturaChiamante.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Decimale.h"

namespace {

// The VAT so far plus a line's VAT, rounded to cents once: exact for rates of up to four decimals.
Currency ivaAggiungi(const Currency& iva, const Currency& riga, const Currency& aliquota)
{
    // The line amount times the rate, divided by 100 and rounded to two decimals: a line of 10.55
    // at 22 gives 2.321, so 2.32 is added.
    return iva + ProdottoArrotondato(riga, aliquota, 100, 2);
}

void mostra(QLabel* etichetta, const Currency& valore)
{
    if (etichetta)
        etichetta->setText(FormatImporto(valore));
}

}  // namespace

bool DocumentiTotaliCalcolati(int IDDocumento, const EtichetteTotali& etichette, TotaliDocumento* totali)
{
    return Procedura("DocumentiTotaliCalcolati", false, [&] {
        // Being a separate connection, it sees only committed data: callers must commit their row
        // changes before asking for new totals.
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // Each line is computed by the server on exact numbers and rounded to cents there; a
        // conversion factor of 0 fails the division and stops the recomputation.
        Query q(cn,
                QStringLiteral("SELECT r.IVA, round((CASE WHEN COALESCE(p.CoeffConv, 1) = 1 THEN r.Qta ELSE r.Qta / p.CoeffConv END) * "
                               "(CASE WHEN t.IDTipiSoggetto = 'CL' AND r.IDTipoProdotto IN (1, 2, 3, 4, 5, 6, 7, 9) "
                               "THEN r.PrezzoCopertina ELSE r.PrezzoNetto END), 2) "
                               "FROM vDocumentiRighe r "
                               "LEFT JOIN Prodotti p ON p.IDProd = r.IDProd "
                               "LEFT JOIN Documenti d ON d.IDDocumento = r.IDDocumento "
                               "LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento "
                               "WHERE r.IDDocumento = ? AND r.IDProd IS NOT NULL "
                               "ORDER BY r.NumeroRiga, r.IDDocumentoRiga"),
                {IDDocumento});
        q.execOrThrow();
        Currency imponibile;
        Currency iva;
        while (q.next()) {
            const QVariant aliquota = q.value(0);
            const QVariant riga = q.value(1);
            // One row without an amount or a rate stops everything, since skipping it would store
            // a total that is too low without telling anyone.
            if (aliquota.isNull() || riga.isNull())
                throw Fallimento(QStringLiteral("Riga senza prezzo o aliquota"), QStringLiteral("DocumentiTotaliCalcolati"));
            const Currency linea = Currency::fromVariant(riga);
            iva = ivaAggiungi(iva, linea, Currency::fromVariant(aliquota));
            imponibile += linea;
        }
        mostra(etichette.LblImpo, imponibile);
        mostra(etichette.LblIva, iva);
        // The total adds the two amounts as the labels show them.
        const Currency totale = imponibile.centesimi() + iva.centesimi();
        mostra(etichette.LblTotivato, totale);
        mostra(etichette.lblTotale, totale);
        if (totali)
            *totali = {imponibile, iva, totale};
        // The labels are already filled at this point, so a failure here or in the commit leaves
        // them showing amounts that were not stored.
        DocumentoTotaliSet(cn, IDDocumento, imponibile.toSql(), iva.toSql(), totale.toSql());
        cn.commitOrThrow();
        return true;
    });
}

void DocumentiTotaliAggiorna(int IDDocumento)
{
    QWidget* documento = WindowRegistry::existing(QStringLiteral("frmDocumento"));
    // The window's method is called by name; invokeMethod answers false when it cannot make the
    // call, and the totals are then computed without labels. The result of the recomputation
    // itself is not looked at.
    if (!documento || !QMetaObject::invokeMethod(documento, "DocumentiTotaliCalcolati", Q_ARG(int, IDDocumento)))
        DocumentiTotaliCalcolati(IDDocumento);
}

bool DocumentiTotaliGet(Connection& cn, int IDDocumento, const EtichetteTotali& etichette)
{
    return Procedura("DocumentiTotaliGet", false, [&] {
        struct Letti {
            Currency imponibile, iva, totale;
        };
        // The three amounts are read completely before any label is touched, which is why a failed
        // reading leaves the old texts in place.
        const Letti l = LetturaSulChiamante(cn, [&] {
            // Rounded to cents by the server, on the exact stored value; an empty total reads as 0.
            Query q(cn,
                    QStringLiteral("SELECT round(COALESCE(TotaleImponibile, 0), 2), round(COALESCE(TotaleIVA, 0), 2), "
                                   "round(COALESCE(TotaleBolla, 0), 2) FROM Documenti WHERE IDDocumento = ?"),
                    {IDDocumento});
            q.execOrThrow();
            Letti r;
            if (q.next())
                r = {Currency::fromVariant(q.value(0)), Currency::fromVariant(q.value(1)), Currency::fromVariant(q.value(2))};
            return r;
        });
        mostra(etichette.LblImpo, l.imponibile);
        mostra(etichette.LblIva, l.iva);
        // This label is the sum of the two amounts above, while the next shows the stored
        // TotaleBolla. With 100.00 and 22.00 it reads 122.00 whatever was stored as the total, so
        // the two can differ.
        mostra(etichette.LblTotivato, l.imponibile + l.iva);
        mostra(etichette.lblTotale, l.totale);
        return true;
    });
}
