/*
 * Lists the reasons for an extra return, reads the figures of an issue, and adds or removes rows
 * of a returns note. Box texts become numbers here, while the row itself is added and removed by
 * RigaResaExtraAggiungi and RigaResaElimina, whose results tell the caller whether anything was
 * done. The connection is the caller's throughout, and unreadable input leaves as a thrown
 * failure.
 */
#include "goods/ResaExtra.h"

#include "core/FormHelpers.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/ResaScritture.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"

namespace Rese {

namespace {

const char* kSalva = "ResaSave";

// A number as the box holds it, in the workstation's format; empty when the box is empty.
QString numeroCasella(const QString& box, const char* campo)
{
    // Blanks around the number are ignored for parsing, but the error message quotes the box as it
    // was typed.
    const QString t = box.trimmed();
    if (t.isEmpty())
        return QString();
    QString sql;
    if (!NumeroLocaleLeggi(t, &sql))
        throw Fallimento(QStringLiteral("Valore non numerico per %1: \"%2\"").arg(QLatin1String(campo), box), QString::fromLatin1(kSalva));
    return sql;
}

}  // namespace

QList<CausaleResaExtra> CausaliResaExtra(Connection& cn)
{
    Query q(cn, QStringLiteral("SELECT IDCausale, Descrizione FROM Causali WHERE TipoInfoRiv = 'RR' AND CausaleInfoRiv BETWEEN 7 AND 10 "
                               "ORDER BY CausaleInfoRiv, IDCausale"));
    q.execOrThrow();
    QList<CausaleResaExtra> r;
    while (q.next())
        r.append({ColonnaIntero(q.value(0)), ColonnaTesto(q.value(1))});
    return r;
}

UscitaResaExtra UscitaResaExtraLeggi(Connection& cn, int IDUscita)
{
    Query q(cn, QStringLiteral("SELECT Giacenza, CopieFornite, PrezzoNetto FROM vUscite WHERE IDUscita = ?"), {IDUscita});
    q.execOrThrow();
    UscitaResaExtra u;
    if (!q.next())
        return u;
    u.trovata = true;
    // A null stays an empty text instead of becoming 0, so a missing figure can be told from a
    // figure of zero.
    auto numero = [&](int i) { return q.value(i).isNull() ? QString() : NumeroTestoRegionale(q.value(i)); };
    u.Giacenza = numero(0);
    // With stock 5 and supplied copies null this gives 5; supplied copies stored as 0 stay 0. When
    // both are null the text is empty.
    u.Fornito = q.value(1).isNull() ? u.Giacenza : numero(1);
    u.PrezzoNetto = FormatDecimali3(ColonnaImporto(q.value(2)));
    return u;
}

// Quantity and price are parsed before InTransazione is reached, so a bad number in either throws
// without a transaction. The issue's supplied copies and cover price are read inside it, together
// with the adding of the row.
ResaExtraSalvata ResaExtraSalva(Connection& cn, const ResaExtraDati& d)
{
    RigaResaExtra riga;
    riga.IDDocumento = d.IDBolla;
    riga.IDUscita = d.IDUscita;
    riga.IDCausaleMovimento = d.IDCausale;
    riga.Descrizione = d.Titolo + QLatin1Char(' ') + d.Uscita;
    riga.Qta = numeroCasella(d.Quantita, "Quantità");
    if (riga.Qta.isEmpty())
        throw Fallimento(QStringLiteral("Quantità mancante"), QString::fromLatin1(kSalva));
    const QString prezzo = numeroCasella(d.PrezzoNetto, "Prezzo Netto");
    // An empty price box counts as 0, unlike an empty quantity, which fails. Other prices are
    // rounded to 3 decimals, halves up: 1.2345 becomes 1.235.
    riga.PrezzoNetto = prezzo.isEmpty() ? Currency() : Currency::fromString(prezzo).roundedHalfUp(3);
    riga.IDOperatore = d.IDOperatore;
    return InTransazione(cn, [&] {
        // An issue without supplied copies of its own takes the figure the dialog shows (its
        // stock), or 0 when that is empty too.
        QString fornito = numeroCasella(GetFornito(cn, d.IDUscita), "Fornito");
        if (fornito.isEmpty())
            fornito = numeroCasella(d.Fornito, "Fornito");
        riga.QtaRec = fornito.isEmpty() ? QStringLiteral("0") : fornito;
        const QString copertina = numeroCasella(UscitaPrezzoCopertinaGet(cn, d.IDUscita), "Prezzo Copertina");
        riga.PrezzoCopertina = copertina.isEmpty() ? Currency() : Currency::fromString(copertina);
        const RigaResaExtraAggiunta a = RigaResaExtraAggiungi(cn, riga);
        return ResaExtraSalvata{a.aggiunta, a.IDDocumentoRiga, a.NumeroRiga};
    });
}

// The final true keeps the removal to extra-return rows.
bool ResaExtraDelete(Connection& cn, int IDBolla, int IDDocumentoRiga)
{
    return InTransazione(cn, [&] { return RigaResaElimina(cn, IDBolla, IDDocumentoRiga, true); });
}

bool RigaResaDelete(Connection& cn, int IDBolla, int IDDocumentoRiga)
{
    return RigaResaElimina(cn, IDBolla, IDDocumentoRiga, false);
}

}  // namespace Rese
