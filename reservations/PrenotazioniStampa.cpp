/*
 * Runs a reservations search as a report: it opens its own connection, builds the query from the
 * search's SQL and values, copies the rows into a record set and hands them to the report engine.
 */
#include "reservations/PrenotazioniStampa.h"

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"
#include "reservations/Prenotazioni.h"

bool PrenotazioniStampa(const char* procedura, const RicercaPrenotazioni& ricerca, const QString& vista, const QString& modello,
                        const QString& campi, const QString& titolo, std::unique_ptr<ReportEngine>& engine)
{
    return Procedura(procedura, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, ricerca.sql(vista, QStringLiteral("RagioneSociale")), ricerca.valori);
        q.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(q);
        ReportPrintJob job;
        job.templateName = modello;
        job.fieldFileName = campi;
        job.title = titolo;
        // ReportPrint signals failure by its return value, so it is thrown here to reach Procedura
        // by the same way as the OrThrow calls.
        Failure failure;
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
        return true;
    });
}
