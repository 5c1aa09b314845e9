#include "core/Logs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>

#include "core/Globals.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/RecordInUso.h"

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

// The log files stay open while the program runs and each line is flushed at once, so that a
// line is on disk even if the program stops right after. A file removed or moved meanwhile is
// opened anew. A log that cannot be written is skipped: logging never takes the caller down.
struct OpenLogs {
    QMutex mutex;
    QHash<QString, QFile*> files;
    ~OpenLogs() { qDeleteAll(files); }
};

OpenLogs& openLogs()
{
    static OpenLogs logs;
    return logs;
}

void appendLine(const QString& path, const QString& text)
{
    // The log writer itself: a failure here has nowhere to be reported.
    Confine([&] {
        const QString line = Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + rigaUnica(text) + QLatin1Char('\n');
        OpenLogs& logs = openLogs();
        QMutexLocker lock(&logs.mutex);
        QFile* f = logs.files.value(path);
        if (f && !QFileInfo::exists(path)) {
            logs.files.remove(path);
            delete f;
            f = nullptr;
        }
        if (!f) {
            // Yesterday's files and those of another program folder are done with.
            if (logs.files.size() >= 8) {
                qDeleteAll(logs.files);
                logs.files.clear();
            }
            f = new QFile(path);
            if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) {
                delete f;
                return;
            }
            logs.files.insert(path, f);
        }
        f->write(line.toUtf8());
        f->flush();
    }, [](const Failure&) {});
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

namespace {
QtMessageHandler gQtPredefinito = nullptr;

void QtMessaggio(QtMsgType tipo, const QMessageLogContext& contesto, const QString& testo)
{
    // What Qt says in passing (a file no program opens, a font it substitutes) is for whoever
    // debugs the workstation, not for the terminal the shop started the program from: the
    // program tells the user itself. Only Qt's real failures still reach standard error.
    if ((tipo == QtCriticalMsg || tipo == QtFatalMsg) && gQtPredefinito) {
        gQtPredefinito(tipo, contesto, testo);
        return;
    }
    DebugLog(QStringLiteral("Qt: ") + testo);
}
}  // namespace

void QtMessaggiNelLog()
{
    const QtMessageHandler prima = qInstallMessageHandler(QtMessaggio);
    if (prima != QtMessaggio)
        gQtPredefinito = prima;
}

QString ErroreTestoGet(const QString& procedure, const Failure& f)
{
    return QStringLiteral("Errore numero: ") + f.numero + QStringLiteral(" Descrizione: ") + QString(f.descrizione).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
           QStringLiteral(" Sorgente:") + procedure;
}

namespace {
ErrorReportSink gErrorSink = nullptr;

void errorLine(const QString& procedure, const QString& line, const QString& detail, const Failure* failure)
{
    if (gErrorSink) {
        gErrorSink(procedure, line, detail, failure);
        return;
    }
    LogAppWrite(line);
    LogErrorWrite(line);
}
}  // namespace

void ErrorReportSinkSet(ErrorReportSink sink)
{
    gErrorSink = sink;
}

void ErrorReport(const QString& procedure, const QString& detail)
{
    // A line that says nothing helps nobody: without a detail it names at least the procedure.
    errorLine(procedure, QStringLiteral("ERROR:\t") + (detail.isEmpty() ? QStringLiteral("Sorgente:") + procedure : detail), detail, nullptr);
}

void ErrorReport(const QString& procedure, const QString& detail, const Failure& failure)
{
    RecordInUsoRegistra(failure);
    errorLine(procedure, QStringLiteral("ERROR:\t") + ErroreTestoGet(procedure, failure) + QLatin1Char(' ') + detail, detail, &failure);
}
