// The records of the shop's own files that the distributor refused (ER), stored as they came.
#include "inforiv/import/CInfoRivReader.h"

#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "platform/Connection.h"

qint32 CInfoRivReader::ER_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("ER"), QStringLiteral("ER_Load"), IDDL);
    return giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        // The key is a sequence's: an error record written meanwhile on another connection
        // takes its own without waiting for this file.
        ExecOrThrow(cn, QStringLiteral("INSERT INTO Errori (IDErrore, TipoRecordErrato, DatiRecord, NumFieldErr) VALUES (?, ?, ?, ?)"),
                    {ImportContatore(cn, QStringLiteral("IDErrore")), r[u"TipoRecordErrato"].toString(), r[u"DatiRecord"].toString(),
                     r[u"NumeroCampiNonCorretto"].toString()});
    });
}
