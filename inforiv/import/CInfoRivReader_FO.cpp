#include "inforiv/import/CInfoRivReader.h"

#include "inforiv/CInfoRivTable.h"
#include "platform/Connection.h"

bool gBollaDifettosa = false;

qint32 CInfoRivReader::FO_Load(Connection&, qint32)
{
    return 0;
}

std::optional<CInfoRivReader::UscitaFornita> CInfoRivReader::UscitaFornitoUpdate(Connection&, qint32, const CInfoRivTable&)
{
    return std::nullopt;
}

void CInfoRivReader::PrenotazioniFornitoCreate(Connection&, qint32, qint32, const QString&, const QString&)
{
}
