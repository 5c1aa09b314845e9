/*
 * Reads the program's log files back for the tests. Path and content are fetched anew on each
 * call, so lines written since the last one are seen; a file that cannot be opened reads as empty.
 */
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

namespace {

QStringList righeDi(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

}  // namespace

QStringList AppLogLines()
{
    return righeDi(LogAppPathGet());
}

QStringList InfoRivLogLines()
{
    return righeDi(LogInfoRivPathGet());
}

QStringList AppLogErrorLines()
{
    // The blank before and the tab after belong to the match, so ERROR: elsewhere in a message
    // does not count.
    QStringList errori;
    for (const QString& riga : AppLogLines())
        if (riga.contains(QLatin1String(" ERROR:\t")))
            errori << riga;
    return errori;
}
