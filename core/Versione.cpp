#include "core/Versione.h"

namespace {
const char kPrefisso[] = "NEVARI_VERSIONE_DEL_PROGRAMMA=";
// Read by VersioneGet, so that every program that shows its version carries it.
const char kNelFile[] = "NEVARI_VERSIONE_DEL_PROGRAMMA=" NEVARI_VERSION "\n";
}  // namespace

QString VersioneGet()
{
    return QString::fromLatin1(kNelFile + sizeof kPrefisso - 1).trimmed();
}

QByteArray VersionePrefissoNelFile()
{
    return QByteArray(kPrefisso);
}
