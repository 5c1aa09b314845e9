/*
 * Runs the statement of a request list and hands its rows to the report engine, with errors
 * reported under the name the caller gave.
 */
#include "goods/requests/StampaRichieste.h"

#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "platform/Connection.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

bool StampaRichiesteEsegui(const StampaRichieste& s, std::unique_ptr<ReportEngine>& engine)
{
    return Procedura(s.procedura, false, [&] {
        Connection cn = ConnessioneRichieste();
        Query q(cn, s.sql, s.valori);
        q.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(q);
        ReportPrintJob job;
        job.templateName = s.modello;
        job.fieldFileName = s.campi;
        job.title = s.titolo;
        job.logTipo = s.logTipo;
        job.logMessaggio = s.logMessaggio;
        job.logAdd = OperazioneLogAdd;
        Failure failure;
        // ReportPrint signals trouble by its result; throwing the filled failure lets Procedura
        // report it like a database error and return false.
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
        return true;
    });
}
