/*
 * Finds the keys of rows that imported records refer to, and checks whether a booking is already
 * present. The key lookups share one helper, which takes the first row by key and gives 0 when
 * there is none. A failure gives an empty optional, so a caller can tell it from an absent row.
 * Input that cannot be a key or a date is settled before any query runs.
 */
#include "inforiv/lookups/RicercheImport.h"

#include "inforiv/lookups/Supporto.h"

using namespace InfoRivSupporto;

namespace {

std::optional<qint32> chiaveCercata(const char* procedura, Connection& cn, const QString& sql, const QVariantList& valori,
                                    const char* colonna, const QString& dettaglio = QString())
{
    // The column name serves the key conversion, and the optional detail goes with the error
    // report.
    return Confine(procedura, [&] {
        const std::optional<QVariant> v = PrimoValore(cn, sql, valori);
        return v ? Chiave(*v, colonna) : 0;
    }, dettaglio);
}

}  // namespace

std::optional<qint32> CausaleGetID(Connection& cn, qint32 CausaleInfoRiv, const QString& TipoInfoRiv)
{
    return chiaveCercata("CausaleGetID", cn,
                         QStringLiteral("SELECT IDCausale FROM Causali WHERE CausaleInfoRiv = ? AND TipoInfoRiv = ? "
                                        "ORDER BY IDCausale LIMIT 1"),
                         {CausaleInfoRiv, Codice(TipoInfoRiv)}, "IDCausale");
}

std::optional<qint32> UscitaGetID(Connection& cn, qint32 IDDL, const QString& IDProdotto)
{
    return chiaveCercata("UscitaGetID", cn,
                         QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDDL = ? AND IDProdotto = ? ORDER BY IDUscita LIMIT 1"),
                         {IDDL, Codice(IDProdotto)}, "IDUscita");
}

std::optional<qint32> EstrattoContoGetID(Connection& cn, qint32 IDDL, qint64 Numero, const QDate& Data)
{
    static const QString sql = QStringLiteral("SELECT IDEstrattoConto FROM EstrattiConto WHERE IDDL = ? AND Numero = ? "
                                              "AND Data = CAST(? AS date) ORDER BY IDEstrattoConto LIMIT 1");
    // Built ahead of the date check so that the report of a bad date can show the statement with
    // its values.
    const QVariantList valori{IDDL, Numero, Data};
    // An invalid date counts as a failure, not as a statement of account that does not exist:
    // returning 0 here would let the caller take it for a new one.
    if (!Data.isValid()) {
        ErrorReport(QStringLiteral("EstrattoContoGetID"), QStringLiteral("Data non valida: ") + Descrivi(sql, valori));
        return std::nullopt;
    }
    return chiaveCercata("EstrattoContoGetID", cn, sql, valori, "IDEstrattoConto", Descrivi(sql, valori));
}

std::optional<qint32> RichiestaRifornimentoGetID(Connection& cn, qint32 IDDL, const QString& CodiceRichiesta)
{
    bool numero = false;
    // Spaces around the number are accepted, so " 120 " looks for 120. Text such as "12A", an
    // empty code or 3000000000, which exceeds 32 bits, cannot match a key and gives 0 without a
    // query or a report.
    const qint32 chiave = CodiceRichiesta.trimmed().toInt(&numero);
    if (!numero)
        return 0;
    return chiaveCercata("RichiestaRifornimentoGetID", cn,
                         QStringLiteral("SELECT IDRifornimento FROM Rifornimenti WHERE IDDL = ? AND IDRifornimento = ? "
                                        "ORDER BY IDRifornimento LIMIT 1"),
                         {IDDL, chiave}, "IDRifornimento");
}

std::optional<bool> ControlloPrenotazioneExist(Connection& cn, qint32 IDCliente, qint32 IDPrenotazione, qint32 Copie,
                                               qint32 IDUscita)
{
    return Confine("ControlloPrenotazioneExist", [&] {
        // EXISTS yields one row either way, so the answer lies in its value and not in whether a
        // row came back. All four values must match: the same booking with another number of
        // copies gives false.
        const std::optional<QVariant> v =
            PrimoValore(cn,
                        QStringLiteral("SELECT EXISTS (SELECT 1 FROM PrenotazioniUscite WHERE IDCliente = ? AND IDPrenotazione = ? "
                                       "AND Copie = ? AND IDUscita = ?)"),
                        {IDCliente, IDPrenotazione, Copie, IDUscita});
        return v && v->toBool();
    });
}
