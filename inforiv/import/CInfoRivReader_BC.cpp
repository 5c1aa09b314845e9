#include "inforiv/import/CInfoRivReader.h"

#include "inforiv/CInfoRivTable.h"
#include "platform/Connection.h"

qint32 CInfoRivReader::BC_Load(Connection&, qint32)
{
    return 0;
}

void CInfoRivReader::creaBCMancante(Connection&, qint32, qint32&, qint64, const QString&, const QString&,
                                    const CInfoRivTable&)
{
}
