#include "tests/support/ErrorLog.h"

#include <QFile>

#include "core/Logs.h"

QString ErrorLogText()
{
    QFile f(LogErrorPathGet());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList ErrorLogLines()
{
    return ErrorLogText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int ErrorLogCount()
{
    return int(ErrorLogLines().size());
}

QString ErrorLogLast()
{
    const QStringList righe = ErrorLogLines();
    return righe.isEmpty() ? QString() : righe.last();
}
