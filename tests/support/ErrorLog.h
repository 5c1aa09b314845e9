#pragma once

#include <QString>
#include <QStringList>

// Today's error log of the program folder (the day of the program's clock): all it holds, empty
// when there is none yet; its lines without the empty ones, how many, and the last.
QString ErrorLogText();
QStringList ErrorLogLines();
int ErrorLogCount();
QString ErrorLogLast();

// The lines of today's application log (of the running program's title), and those of them
// that are error lines ("ERROR:"), for a program whose error report writes there alone.
QStringList AppLogLines();
QStringList AppLogErrorLines();

// The lines of today's InfoRiv log.
QStringList InfoRivLogLines();
