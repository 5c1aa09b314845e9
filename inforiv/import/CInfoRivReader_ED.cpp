// The distributor's list of publishers (ED): new ones are added, known ones renamed.
#include "inforiv/import/CInfoRivReader.h"

#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/lookups/Anagrafiche.h"

qint32 CInfoRivReader::ED_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("ED"), QStringLiteral("ED_Load"), IDDL);
    return giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        EditoreNomeImposta(cn, r[u"Codice"].toString(), r[u"Descrizione"].toString());
    });
}
