#pragma once

#include <QString>

// The folder of the running program (where Rpt/, HELP/, LOGS/, db/ and the configuration live).
// NEVARI_PROGRAM_FOLDER overrides it for installs and tests.
QString ProgramFolder();
void ProgramFolderSet(const QString& folder);  // empty restores the default

// True when the program runs from a network share ("//server/share/...").
bool ProgramFolderIsNetwork();

// A name that comes from outside (a file on a server, a zip entry, a code used as a folder):
// true when it is a plain file name, with no separator and no "..".
bool IsPlainFileName(const QString& name);
// A name that may become a folder of ours: ASCII letters, digits, "-" and "_" only, at most
// 64 of them (no blank, no line break, no wildcard, nothing a shell or a path would read).
bool IsSafeFolderName(const QString& name);
