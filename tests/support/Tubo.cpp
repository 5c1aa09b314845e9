#include "tests/support/Tubo.h"

#include <QFile>

#include <sys/stat.h>

bool TuboCrea(const QString& path)
{
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

QByteArray TuboLeggi(const QString& path)
{
    QFile f(path);
    // Opening a pipe for reading waits for its writer; reading ends when the writer closes it.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}
