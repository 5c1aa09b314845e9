#pragma once

#include <QByteArray>
#include <QString>

// A named pipe for a program that a test starts and cannot wait for (a detached one): the program
// writes its report into the pipe with one open (`{ ...; } > pipe`), and TuboLeggi waits for the
// program to open the pipe and takes all it writes, however slow the machine. Nothing to poll and
// no time to guess; a program that never starts leaves the test to the run's time limit.

// Makes the pipe anew at path (what was there goes). False when it cannot be made.
bool TuboCrea(const QString& path);
// Waits for a writer and reads until it closes the pipe; the pipe stays for the next writer.
QByteArray TuboLeggi(const QString& path);
