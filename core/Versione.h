#pragma once

#include <QByteArray>
#include <QString>

// The program's version, as the build gives it ("1.0.0").
QString VersioneGet();

// The program file carries its version as the prefix below, the version and a line end, where
// the updater reads it without running the program (the build's version block).
QByteArray VersionePrefissoNelFile();
