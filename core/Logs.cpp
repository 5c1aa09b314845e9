#include "core/Logs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// A log entry is one line: the line breaks of a text (a server's reply, a driver's message)
// become one blank each run.
QString rigaUnica(const QString& text)
{
    static const QRegularExpression aCapo(QStringLiteral("[\\r\\n]+"));
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QString(text).replace(aCapo, QStringLiteral(" "));
}

// Appends one line, opened and closed at once. A log that cannot be written is skipped:
// logging never takes the caller down with it.
void appendLine(const QString& path, const QString& text)
{
    try {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QString line = Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + rigaUnica(text) + QLatin1Char('\n');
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

bool LogAppShow(QString* motivo)
{
    const QString path = LogAppPathGet();
    QString perche;
    if (!QFileInfo::exists(path))
        perche = QStringLiteral("Il log di oggi non esiste ancora: oggi non è stato registrato nulla.");
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        perche = QStringLiteral("Su questo computer nessun programma apre il file ") + path;
    if (motivo)
        *motivo = perche;
    return perche.isEmpty();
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
    // A line that says nothing helps nobody: without a detail it names at least the procedure.
    const QString line = QStringLiteral("ERROR:\t") + (detail.isEmpty() ? QStringLiteral("Sorgente:") + procedure : detail);
    LogAppWrite(line);
    LogErrorWrite(line);
}

void ErrorReport(const QString& procedure, const QString& detail, const Failure& failure)
{
    const QString line = QStringLiteral("ERROR:\t") + ErroreTestoGet(procedure, failure) + QLatin1Char(' ') + detail;
    LogAppWrite(line);
    LogErrorWrite(line);
}
