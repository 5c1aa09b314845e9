#include "inforiv/import/CInfoRivReader.h"

#include "inforiv/CInfoRivTable.h"
#include "platform/Connection.h"

CInfoRivDomande InfoRivDomandeStandard()
{
    return {};
}

CInfoRivReader::CInfoRivReader(CInfoRivDomande domande, QObject* parent) : QObject(parent), domande_(std::move(domande)) {}
CInfoRivReader::~CInfoRivReader() = default;
