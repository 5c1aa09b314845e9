#include "inforiv/import/InfoRivBolle.h"

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "inforiv/InfoRivLetture.h"
#include "platform/Connection.h"
#include "platform/Failure.h"

namespace InfoRivBolle {

QString TestoData(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate DataDaTesto(const QString& testo)
{
    return InfoRivLettura::DataDaTesto(testo);
}

bool Chiedi(const CInfoRivDomande& domande, const QString& testo, const QString& titolo)
{
    if (domande.sino)
        return domande.sino(testo, titolo);
    return InfoRivDomandeStandard().sino(testo, titolo);
}

void Avvisa(const CInfoRivDomande& domande, const QString& testo, int stile, const QString& titolo)
{
    if (domande.avviso)
        domande.avviso(testo, stile, titolo);
    else
        InfoRivDomandeStandard().avviso(testo, stile, titolo);
}

}  // namespace InfoRivBolle
