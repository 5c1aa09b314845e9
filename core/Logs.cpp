#include "core/Logs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "core/Globals.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"

namespace {
QString dateTag()
{
    return Clock::today().toString(QStringLiteral("yyyy_MM_dd"));
}

// Appends one line, opened and closed at once. A log that cannot be written is skipped:
// logging never takes the caller down with it.
void appendLine(const QString& path, const QString& text)
{
    try {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QString line = Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + text + QLatin1Char('\n');
        f.write(line.toUtf8());
    } catch (...) {
    }
}
}  // namespace

QString LogFolderGet()
{
    const QString folder = ProgramFolder() + QStringLiteral("/LOGS");
    QDir().mkpath(folder);
    return folder;
}

QString LogAppFileNameGet()
{
    return ProgramTitle() + QLatin1Char('_') + dateTag() + QStringLiteral(".LOG");
}

QString LogAppPathGet()
{
    return LogFolderGet() + QLatin1Char('/') + LogAppFileNameGet();
}

QString LogErrorPathGet()
{
    return LogFolderGet() + QStringLiteral("/Errore_") + dateTag() + QStringLiteral(".txt");
}

QString LogInfoRivPathGet()
{
    return LogFolderGet() + QStringLiteral("/InfoRiv_") + dateTag() + QStringLiteral(".LOG");
}

void LogAppShow()
{
    const QString path = LogAppPathGet();
    if (QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void LogAppWrite(const QString& text)
{
    appendLine(LogAppPathGet(), text);
}

void LogErrorWrite(const QString& text)
{
    appendLine(LogErrorPathGet(), text);
}

void LogInfoRivWrite(const QString& text)
{
    appendLine(LogInfoRivPathGet(), text);
}

void DebugLog(const QString& text)
{
    if (gDebug)
        LogAppWrite(QStringLiteral("DEBUG:\t") + text);
}

QString ErroreTestoGet(const QString& procedure, const Failure& f)
{
    return QStringLiteral("Errore numero: ") + f.numero + QStringLiteral(" Descrizione: ") + QString(f.descrizione).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
           QStringLiteral(" Sorgente:") + procedure;
}

void ErrorReport(const QString& procedure, const QString& detail)
{
    const QString line = QStringLiteral("ERROR:\t") + detail;
    LogAppWrite(line);
    LogErrorWrite(line);
}

void ErrorReport(const QString& procedure, const QString& detail, const Failure& failure)
{
    const QString line = QStringLiteral("ERROR:\t") + ErroreTestoGet(procedure, failure) + QLatin1Char(' ') + detail;
    LogAppWrite(line);
    LogErrorWrite(line);
}
