/*
 * Prints one statement by gathering all its rows in a single query and passing them to the report
 * engine. The query joins four parts: the statement's lines, a computed totals row, a computed
 * weekly balance row and the rows of vEstrattoContoTotali. The figures in the formulas come from
 * the caller and are not worked out again here.
 */
#include "documents/statements/EstrattoContoStampa.h"

#include <QStringList>

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

namespace {

// The two computed rows: the view's 24 columns, with empty address texts.
QString rigaCalcolata(const QString& causale, const QString& dare, const QString& avere, const QString& tipo, int ordinamento)
{
    // UNION ALL pairs columns by position, not by name. These 15 texts follow the 9 columns below,
    // so their number and order have to match the views'.
    QStringList indirizzi;
    for (const char* c : {"DLRagioneSociale", "DLIndirizzo", "DLCap", "DLCitta", "DLProv", "EDRagioneSociale", "EDIndirizzo", "EDCap",
                          "EDCitta", "EDProv", "EDTelefono", "EDCodicefiscale", "EDPartitaIVA", "DLTelefono", "DLPiva"})
        indirizzi << QStringLiteral("''::text AS \"%1\"").arg(QLatin1String(c));
    // The aggregates have no GROUP BY, so exactly one row comes back even for a statement without
    // lines. The arguments become part of the SQL text itself, so pass fixed expressions only; the
    // statement's key is bound through the placeholder.
    return QStringLiteral("SELECT '%1'::text AS \"CAUSALE\", %2 AS \"Dare\", %3 AS \"Avere\", "
                          "TIMESTAMP '1900-01-01 00:00:00' AS \"DataMovimentoContabile\", '%4'::text AS \"Tipo\", 0 AS \"IDEstrattoConto\", "
                          "0 AS \"IDEstrattoContoRighe\", 0 AS \"IDDL\", %5 AS \"Ordinamento\", %6 "
                          "FROM vEstrattoContoRigheOrdinate WHERE \"IDEstrattoConto\" = ?")
        .arg(causale, dare, avere, tipo)
        .arg(ordinamento)
        .arg(indirizzi.join(QStringLiteral(", ")));
}

}  // namespace

bool EstrattoContoPrint(int IDEstrattoConto, const EstrattoContoFormule& formule, std::unique_ptr<ReportEngine>& engine)
{
    return Procedura("EstrattoContoPrint", false, [&] {
        // A sum over no rows is NULL, and NULL in a subtraction makes the whole result NULL; each
        // sum is therefore turned into 0 on its own.
        const QString saldo = QStringLiteral("COALESCE(sum(\"Dare\"), 0) - COALESCE(sum(\"Avere\"), 0)");
        // The final ORDER BY applies to the whole union. Ordinamento comes first, so the totals
        // row with 2 precedes the weekly balance with 3, whatever their shared 1900 date.
        const QString sql = QStringLiteral("SELECT * FROM vEstrattoContoRigheOrdinate WHERE \"IDEstrattoConto\" = ? UNION ALL ") +
                            rigaCalcolata(QStringLiteral("TOTALI"), QStringLiteral("COALESCE(sum(\"Dare\"), 0)"),
                                          QStringLiteral("COALESCE(sum(\"Avere\"), 0)"), QStringLiteral("TT"), 2) +
                            QStringLiteral(" UNION ALL ") +
                            rigaCalcolata(QStringLiteral("SALDO SETTIMANALE"), saldo, saldo, QStringLiteral("SS"), 3) +
                            QStringLiteral(" UNION ALL SELECT * FROM vEstrattoContoTotali WHERE \"IDEstrattoConto\" = ? "
                                           "ORDER BY \"Ordinamento\", \"DataMovimentoContabile\", \"IDEstrattoContoRighe\"");
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // One value for each of the four parts, all the same key; a part added to the union needs
        // its own here.
        Query q(cn, sql, {IDEstrattoConto, IDEstrattoConto, IDEstrattoConto, IDEstrattoConto});
        q.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(q);

        ReportPrintJob job;
        job.templateName = QStringLiteral("ReportEstrattoConto.rpt");
        job.fieldFileName = QStringLiteral("EstrattiConto.ttx");
        job.formulas.insert(QStringLiteral("ToTDare"), formule.totaleDare);
        job.formulas.insert(QStringLiteral("ToTAvere"), formule.totaleAvere);
        job.formulas.insert(QStringLiteral("Saldo"), formule.saldo);
        job.formulas.insert(QStringLiteral("DATA"), formule.data);
        job.formulas.insert(QStringLiteral("Numero"), formule.numero);
        job.title = QStringLiteral("Estratto Conto");
        // ReportPrint reports an error through its return value. Throwing it hands it to Procedura
        // like a database error, and the function returns false.
        Failure failure;
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
        return true;
    });
}
