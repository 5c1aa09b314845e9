#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "maintenance/AggiornamentiApplicati.h"

// One update package: a folder below the installation's "Aggiornamenti" holding
// DATA/NevariPATCH.XML, the files to install (DATA/FILES, help pages in DATA/FILES/HELP) and
// the SQL scripts (DATA/SQLSCRIPTS). The description names what goes where:
//
//   <NevariPatch newVersion="2.0.3" applicableOn="2.0.2">
//     <files><file src="Nevari" activeX="0" dst=""/></files>
//     <HELP/>
//     <sqlScripts><script src="0001.sql"/></sqlScripts>
//     <vbScripts><script src="x.vbs"/></vbScripts>
//   </NevariPatch>
//
// Every path it names stays inside the installation folder: a name with "..", an absolute path
// or "$WINDIR$" refuses the package. "activeX" files are plain files here.
//
// A package is applied only on the installation of its "applicableOn" and only when it brings
// a newer version: an archive signed long ago cannot take the installation back. Each database
// records, in AggiornamentiApplicati, the packages applied to it in the package's own
// transaction; the installation keeps the package (AggiornamentiApplicati.h) and records its
// version in the file VERSIONE once the package's files are in place: a run stopped anywhere is
// completed by the next one from the package's folder, without running a script twice.

class FinestraAggiornamento;

// The updater's state for one run, shared by the packages.
struct StatoAggiornamento {
    QString cartellaInstallazione;  // the installation folder
    QString eseguibile;             // the main program in it
    QString cartellaBackup;         // "NEVARI_TEMP" beside the installation
    QString radice;                 // the installation's "Aggiornamenti"
    QString riga_comando;           // the updater's command line, handed to every package
    bool applicato = false;         // a package has been applied in this run
    bool help = false;              // the current package carries help pages
};

struct CFile {
    QString SourceFilePath;
    QString SourceFileName;
    QString DestinationFilePath;
    bool ActiveX = false;
    QString SourceFilePathName() const { return SourceFilePath + QLatin1Char('/') + SourceFileName; }
    QString DestinationFilePathName() const { return DestinationFilePath + QLatin1Char('/') + SourceFileName; }
};

struct CSQLSCript {
    QString Src;
    // The whole file; empty, reported under "SQL", when it cannot be read.
    QString SQL() const;
};

struct CVBSCript {
    QString Src;
    QString Script() const;  // never run; read for whoever asks
};

struct CDataBaseItem {
    QString DBName;    // upper case, as listed
    QString nomeReale;  // as the server spells it, to connect
    bool Selected = false;
};

// A version folder's name compared part by part as numbers ("1.10" after "1.9").
bool VersioneMinore(const QString& a, const QString& b);

class CPatch {
public:
    bool flgVBIDE = false;
    bool flgDataBaseBackUp = true;
    bool flgFiles = false;
    bool flgSQLScripts = false;
    qint32 Major = 0, Minor = 0, Revision = 0;
    QString BasePath;
    qint32 PrevMajor = 0, PrevMinor = 0, PrevRevision = 0;
    QString m_EXEFilePathName;
    QList<CFile> Files;
    QList<CSQLSCript> SQLScripts;
    QList<CVBSCript> VBScripts;
    QString DBServerName, DBAdminUserName, DBAdminPassword;
    QString DBUserName;  // the data account, which gets its rights on what the scripts make
    QList<CDataBaseItem> DataBases;

    // Prepares the object for the package of that description; the result of Load.
    bool Initialize(const QString& CmdLine, const QString& PatchFilePathName, FinestraAggiornamento* Form);
    // Prepares the object for a folder that holds only the program, of version versione: a
    // package that brings it from the installed version, with the program as its one file and
    // nothing to run on the databases. EXEFilePathName and ConfigLoad follow, as for a package.
    void ProgrammaPrepara(const QString& cartella, const QString& versione, const QString& installata, FinestraAggiornamento* Form);
    bool Load();
    // The main program's path; BasePath becomes its folder. Throws a Failure when the file is
    // not the main program.
    void EXEFilePathName(const QString& path);
    // Whether the package brings a version above the installed one ("1.0.2").
    bool PatchIsNewer(const QString& installata) const;
    // Whether it is newer and made for the installed version (its "applicableOn").
    bool PatchIsApplicable(const QString& installata) const;
    // The configuration, the databases and the package's elements.
    bool LoadElements(StatoAggiornamento& stato);
    bool ConfigLoad(const QString& ConfigFilePathName);
    QString Version() const;
    QString ApplicableVersion() const;
    QString ReadmeGet() const;
    void ConvertPropertyFiles(const QString& FilePathName) const;

    // Applies the loaded package: the databases' backup before the first package of a run, then
    // the files beside the old ones under temporary names, the scripts on every selected
    // database that does not have the package yet, each in one open transaction that also
    // gives the data account its rights and records the package, the commits once every script
    // has run, and only then the package kept by the installation, the files put in place, the
    // help pages copied and the installed version recorded. A failure before the commits undoes
    // what it can (the transactions, the temporary files): the installation and the databases
    // stay as they were before the package. After the commits only the file step is left, which
    // the next run completes. A package with scripts needs the data account (DBUsername) of the
    // configuration: without it nothing is done, and the line says why.
    bool Execute(StatoAggiornamento& stato);

    // Backs up every selected database into <cartellaInstallazione>/BackUp/ as its name followed
    // by suffisso, each with its lines in w ("in corso...", then "completato" or "fallito...");
    // the folder is made for the first selected database. False at the first failed backup.
    bool BackUpSelezionati(FinestraAggiornamento& w, const QString& cartellaInstallazione, const QString& suffisso) const;
    // The backups before the package ("_ver_" and its "applicableOn"): the way back to the
    // databases as they were before it, so made once: a database that already records the
    // package is not backed up again under that name, and an existing file is never replaced.
    bool BackUpPrimaDelPacchetto(FinestraAggiornamento& w, const QString& cartellaInstallazione) const;
    // The package as the databases and the installation's kept packages need it.
    PacchettoSql Sql() const;

private:
    QString cartellaPacchetto() const;
    FinestraAggiornamento* mForm = nullptr;
    QString mPatchFile;
};

// The system's databases of the server: those whose name begins with NEV, upper-cased.
bool DataBaseList(const QString& server, const QString& user, const QString& password, QList<CDataBaseItem>& list);

// One database backed up into the file (pg_dump, custom format), without the rotating copy.
bool BackUp(const QString& server, const QString& user, const QString& password, const QString& database,
            const QString& file);

// What the package's steps tell the window; every call may let pending events run.
class FinestraAggiornamento {
public:
    virtual ~FinestraAggiornamento() = default;
    virtual void MsgAdd(const QString& testo) = 0;
    virtual void Descrizione(const QString&) {}
    virtual void Parziale(int valore, int massimo) { (void)valore, (void)massimo; }
    virtual void Totale(int valore, int massimo, const QString& testo) { (void)valore, (void)massimo, (void)testo; }
    // After each file written under its temporary name (tests stop the run there).
    virtual void FileScritto(const QString& temporaneo) { (void)temporaneo; }
    // After each database's commit, and after the files are in place before the version is
    // recorded (tests stop the run there too).
    virtual void DatabaseConfermato(const QString& nome) { (void)nome; }
    virtual void FileAlPosto() {}
};
