#pragma once

#include <QString>
#include <QStringList>

// Other programs are started with an argument list, never through a shell, and not waited for.

// Starts a program (an absolute path, or a name looked up on the PATH) in the folder given
// (its own folder when empty). False when the program is missing or does not start.
bool ProgrammaAvvia(const QString& programma, const QStringList& argomenti = QStringList(),
                    const QString& cartella = QString());

// Starts the program of the setting "Programmi/<nome>" with the arguments of
// "Programmi/<nome>Argomenti". False when the setting is empty or the program does not start.
bool ProgrammaConfiguratoAvvia(const QString& nome);
bool ProgrammaConfigurato(const QString& nome);
