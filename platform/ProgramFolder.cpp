/*
 * Finds the program's folder and checks names before they are used in paths. The folder is worked
 * out again at each call, from the first source that gives one: the folder set by code, the
 * environment variable, the executable's directory, the current directory. The two name checks
 * look at the text alone and never touch the disk.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& override()
{
    static QString s;
    return s;
}
}

QString ProgramFolder()
{
    if (!override().isEmpty())
        return override();
    const QByteArray env = qgetenv("NEVARI_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    // applicationDirPath() needs an application object; before one exists the current directory
    // stands in.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void ProgramFolderSet(const QString& folder)
{
    override() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

bool ProgramFolderIsNetwork()
{
    const QString f = ProgramFolder();
    return f.startsWith(QLatin1String("//")) || f.startsWith(QLatin1String("\\\\"));
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    // Refuses two dots anywhere, so "a..b" fails as well.
    if (name.contains(QLatin1String("..")))
        return false;
    return true;
}

bool IsSafeFolderName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Explicit ASCII ranges: accented letters and other scripts' digits fail, which QChar's
        // own letter and digit tests would accept.
        const bool ammesso = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!ammesso)
            return false;
    }
    return true;
}
