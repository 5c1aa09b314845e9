#pragma once

#include <QString>

struct Failure;

// Text logs in the program folder's LOGS folder, one file per day and kind.
QString LogFolderGet();
QString LogAppFileNameGet();
QString LogAppPathGet();
QString LogErrorPathGet();
QString LogInfoRivPathGet();
// Opens today's application log with the desktop's program for it. False when there is no log
// of today yet or nothing opens it; motivo then says why, in words for the user.
bool LogAppShow(QString* motivo = nullptr);
void LogAppWrite(const QString& text);
void LogErrorWrite(const QString& text);
void LogInfoRivWrite(const QString& text);
void DebugLog(const QString& text);
// Qt's own warnings go to the debug lines of the application log instead of the terminal.
void QtMessaggiNelLog();

// "Errore numero: N Descrizione: D Sorgente:proc" for the failure being handled.
QString ErroreTestoGet(const QString& procedure, const Failure& failure);

// One "ERROR:" line to the application log and to the error log. Never fails, shows nothing.
void ErrorReport(const QString& procedure, const QString& detail = QString());
void ErrorReport(const QString& procedure, const QString& detail, const Failure& failure);

// A program of its own may take the error lines instead: the restore tool keeps them in its
// application log only, the updater shows them as well. The sink gets the line as the two logs
// would have it, the detail, and the failure being handled (nullptr when none). nullptr gives
// the lines back to the two logs.
using ErrorReportSink = void (*)(const QString& procedure, const QString& line, const QString& detail, const Failure* failure);
void ErrorReportSinkSet(ErrorReportSink sink);
