/*
 * Starts other programs detached from this one, after checking that the path leads to an
 * executable file. The configured variant takes the path and its arguments from the settings and
 * passes them through the same checks.
 */
#include "shell/ProgrammiEsterni.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "shell/Impostazioni.h"

bool ProgrammaAvvia(const QString& programma, const QStringList& argomenti, const QString& cartella)
{
    if (programma.isEmpty())
        return false;
    QString path = programma;
    if (QDir::isRelativePath(programma)) {
        // A bare name is looked up on the PATH, never in the current folder.
        if (programma.contains(QLatin1Char('/')))
            return false;
        path = QStandardPaths::findExecutable(programma);
        if (path.isEmpty())
            return false;
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return false;
    // True means only that the process was created; its exit code is never seen here.
    return QProcess::startDetached(info.absoluteFilePath(), argomenti, cartella.isEmpty() ? info.absolutePath() : cartella);
}

bool ProgrammaConfigurato(const QString& nome)
{
    // Only the setting is tested, so a configured program can still fail to start when its file is
    // missing.
    return !ImpostazioneGet(QStringLiteral("Programmi/") + nome).isEmpty();
}

bool ProgrammaConfiguratoAvvia(const QString& nome)
{
    const QString programma = ImpostazioneGet(QStringLiteral("Programmi/") + nome);
    if (programma.isEmpty())
        return false;
    return ProgrammaAvvia(programma, ImpostazioneListaGet(QStringLiteral("Programmi/") + nome + QStringLiteral("Argomenti")));
}
