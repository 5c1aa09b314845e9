#include "core/Versione.h"

QString VersioneGet()
{
    return QStringLiteral(NEVARI_VERSION);
}
