#pragma once

#include <QString>
#include <QStringList>

class QDate;

// The restore tool's start-up and rules, without its windows. The tool is a program of its own:
// it reads only its own configuration file and meets the main program through the server alone.
namespace kambrel {

// The three settings every database step gets; the defaults are those of a file that cannot be
// loaded.
struct Impostazioni {
    QString server;
    QString login;
    QString password;
};
Impostazioni ImpostazioniPredefinite();

// "KAMBREL.XML" in the program folder.
QString KambrelXmlPath();

// How the configuration file was found.
enum class FileConfigurazione { Letto, Mancante, Illeggibile };

// Loads root kambrel's DBServerName, DBAdminUsername and DBAdminPassword, in this order. A missing
// element (a wrong root too) is reported under "ReadKambrelXML" and gives false, with the
// settings read before it and the others empty. A file missing or not XML gives the defaults and
// true; stato then says which, for the user to be told. Nothing is written back.
bool ReadKambrelXML(const QString& path, Impostazioni& impostazioni, FileConfigurazione* stato = nullptr);

// What the user is told when the file could not be loaded; empty when it was read.
QString AvvisoConfigurazione(FileConfigurazione stato, const QString& path);

// The program's title and its error report: the lines go to its application log only
// ("LOGS/Kambrel_YYYY_MM_DD.LOG") and nothing is shown. KambrelTermina gives both back.
void KambrelAvvia();
void KambrelTermina();

// The backup file's name: the typed name, with ".BAK" added unless it ends so in any case; an
// empty name gives "DB_" and the day as dd_MM_yyyy, ".BAK".
QString BackUpFileName(const QString& typed, const QDate& day);

// The database a restore writes: a stored database of that name in another case keeps its own
// spelling, so that the restore replaces it instead of making a second one.
QString RestoreTarget(const QString& typed, const QStringList& stored);

// A copy's new name against the names shown in the tree (its root included): empty when it may
// be used, else the message to show.
QString CloneNameError(const QString& name, const QStringList& treeTexts);

}  // namespace kambrel
