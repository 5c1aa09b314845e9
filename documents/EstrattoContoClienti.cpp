/*
 * Builds one query for a party's rows within a period, loads the result and prints it with a fixed
 * template. The select list is assembled from two constant name lists with the period's two texts
 * between them, so the columns come out in the order the field file expects. Database and print
 * failures both leave by exception.
 */
#include "documents/EstrattoContoClienti.h"

#include <QStringList>

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

namespace {

// The columns of the print before and after the two period fields, in the order of its field file.
const char* const kPrima[] = {"IDSoggetto", "RagioneSociale", "Citta", "Prov", "Cap", "Telefono", "Codicefiscale", "PartitaIVA",
                              "Indirizzo", "Expr1", "Expr2", "Expr3", "Expr4", "Expr5", "Expr6", "Expr7", "Expr8"};
const char* const kDopo[] = {"Numero", "TotaleBolla", "DataRC", "Qta", "PrezzoNetto", "IVA", "PrezzoCopertina", "Descrizione", "Expr9"};

QString colonne(const char* const* nomi, size_t n)
{
    QStringList l;
    // Both %1 marks take the same name, giving for instance Citta AS "Citta". The quoted alias
    // keeps the capitals, which PostgreSQL would otherwise fold to lower case. Names go straight
    // into the SQL text, so they must be constants.
    for (size_t i = 0; i < n; ++i)
        l << QStringLiteral("%1 AS \"%1\"").arg(QLatin1String(nomi[i]));
    return l.join(QStringLiteral(", "));
}

}  // namespace

void EstrattoContoClientiPrint(const QDate& dal, const QDate& al, int IDSoggetto, std::unique_ptr<ReportEngine>& engine)
{
    Procedura("EstrattoContoClientiPrint", [&] {
        const QString dataTesto = QStringLiteral("dd/MM/yyyy");
        // The casts give the two bare parameters a type and repeat the period on each row. The
        // placeholders are positional: the two period texts come first, then the party and the
        // date bounds.
        const QString sql = QStringLiteral("SELECT %1, CAST(? AS text) AS \"PeriodoDal\", CAST(? AS text) AS \"PeriodoAl\", %2 "
                                           "FROM vStampaestrattoContoClienti WHERE Fornitore = ? AND DataRC >= ? AND DataRC <= ?")
                                .arg(colonne(kPrima, std::size(kPrima)), colonne(kDopo, std::size(kDopo)));
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Both bounds are midnight at the start of their day, so a DataRC of exactly midnight on
        // the last day is included.
        Query q(cn, sql,
                {dal.toString(dataTesto) + QLatin1Char(' '), al.toString(dataTesto), IDSoggetto, QDateTime(dal, QTime(0, 0)),
                 QDateTime(al, QTime(0, 0))});
        q.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(q);
        ReportPrintJob job;
        job.templateName = QStringLiteral("ReportEstrattoContoCliente.rpt");
        job.fieldFileName = QStringLiteral("EstrattoContoCliente.ttx");
        job.title = ProgramTitle() + QStringLiteral(" - Stampa Estratto Conto Cliente");
        Failure failure;
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
    });
}
