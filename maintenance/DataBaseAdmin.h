#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/Procedura.h"

class QComboBox;
class QDate;

// The system's databases are those whose name, upper-cased, starts with "NEV" or "KAMB".
bool IsSystemDatabaseName(const QString& name);

// The databases a restore works with: "ripristino_nuovo_<key>" while the new copy is made,
// "ripristino_vecchio_<key>" for the replaced one between the switch and its drop (16 hex
// digits of key). No list of the program, the tool or the updater shows them, and no typed name
// may take that form.
bool IsRestoreWorkName(const QString& name);

// A step of a backup or a restore, told to whoever must stop the run at a chosen point (the tests
// of an interrupted run). The server's tools are told as "pg_dump" / "pg_restore": once started
// (pid set) and then once per line of their progress (riga from 1). A step that makes something
// names it (the temporary file of a backup, the new database of a restore).
struct PassoAmministrazione {
    QString nome;
    int riga = 0;
    qint64 pid = 0;
    QString oggetto;
};
using OsservatorePassi = std::function<void(const PassoAmministrazione&)>;

// What killed restores left on the server: a copy half made, or a replaced database not yet
// dropped. Each that no running restore holds is dropped and named in the log; a running restore
// (or the server's end of a killed one, still going) is waited for up to attesaMs (0: not at
// all). The names dropped; none, silently, when the server cannot be asked.
QStringList RestoreResiduiPulisci(const QString& server, const QString& login, const QString& password, int attesaMs = 3000);

// Fills the box with the system's databases of the server: each entry shows the name
// upper-cased and keeps the real name as its data (a database is opened by its real name).
bool DataBaseList(QComboBox* list, const QString& server, const QString& login, const QString& password);

// Compacts the shop database: VACUUM (ANALYZE) with the given account, outside any transaction
// (the statement cannot run inside one). True when done; a failure is reported under
// "DataBaseCompact" and gives false.
bool DataBaseCompact(const QString& server, const QString& login, const QString& password, const QString& database);

// A database name typed by a user: letters, digits and "_", at most 63 bytes (the server's
// limit). Anything else would be cut or quoted by the server into another name.
bool IsValidDatabaseName(const QString& name);

// The weekly rotating copy of a backup file: the name without its last four characters, "_",
// the weekday (1 Sunday .. 7 Saturday) and ".bak". The date and time of a proposed name
// (NEVARI_2005_3_7_9_5_0.BAK) are left out, so that the copies of one week rotate: on a Wednesday
// NEVARI_4.bak.
QString BackUpRotatingName(const QString& backupFile, const QDate& day);

// Whether the server holds a database of this name in any letter case.
bool DataBaseExists(const QString& server, const QString& login, const QString& password, const QString& database);

// The size of the database as text, the megabytes with two decimals and " MB"; empty on failure.
// Read from the server's catalogue on the maintenance database: the database is not opened.
bool DataBaseSize(const QString& server, const QString& login, const QString& password, const QString& database,
                  QString& size);

// Backs the database up into the file by pg_dump, custom format. The dump goes to a temporary
// file beside it, made owner-only (0600) before any byte is written and replaced over the file
// only when the dump is complete; then the rotating copy of today is put beside it. Temporary
// files that killed backups left in the folder are removed first.
bool DataBaseBackUp(const QString& server, const QString& login, const QString& password, const QString& database,
                    const QString& backupFile, const OsservatorePassi& passi = {});

// Restores the file into the database of that name. The file is first checked with pg_restore's
// listing and restored whole into a new database of a work name, which gets the data accounts'
// rights and, for a database the updater keeps at the program's version (DatabaseAggiornato),
// the packages of the installation (the program folder) that it lacks, each in its own
// transaction; then, in one transaction, an old database of that name is renamed aside and the
// new one takes its name; only after that is the old one dropped. A failure at any step, or the
// program killed at any moment, leaves the database of that name with either its old or its new
// data; what a killed run leaves under a work name is dropped by the next restore
// (RestoreResiduiPulisci). Refused while the updater runs on the server.
// What the user is to be told goes to *avviso (empty when nothing): why the restore did not run
// (a file that is not there, an update in progress), or, done, what updates the database still
// lacks.
bool DataBaseRestore(const QString& server, const QString& login, const QString& password, const QString& backupFile,
                     const QString& database, const OsservatorePassi& passi = {}, QString* avviso = nullptr);

// Creates an empty database of that name with the server's defaults, connected to the database in
// use. The name must be a plain one (IsValidDatabaseName).
bool DataBaseCreate(const QString& server, const QString& login, const QString& password, const QString& database);

// Drops the database, only when no other client session is on it: a database another
// workstation works in is refused, *sessioni (when given) saying how many sessions are on it (0
// for any other failure). Connected to the database in use, so dropping that one fails.
bool DataBaseDelete(const QString& server, const QString& login, const QString& password, const QString& database,
                    int* sessioni = nullptr);

// A copy of a database under a new name, through a backup into the temporary file. It stops at
// the first failed step, leaving no half-made copy; the temporary file is removed on success.
// *avviso as the restore's (DataBaseRestore).
enum class EsitoClone { Riuscito, BackUpFallito, RestoreFallito, UtenteFallito };
EsitoClone DataBaseClone(const QString& server, const QString& login, const QString& password, const QString& source,
                         const QString& target, const QString& tempFile, QString* avviso = nullptr);
// The same, then the data login's user in the copy (DataBaseAddUser): a copy the data login
// could not use is dropped, so that a failed clone leaves nothing behind.
EsitoClone DataBaseClone(const QString& server, const QString& login, const QString& password, const QString& source,
                         const QString& target, const QString& tempFile, const QString& dataLogin, const QString& dataPassword,
                         QString* avviso = nullptr);

// Makes the login when the server lacks it (a plain account that logs in), sets its password,
// and gives it every time its rights on the named database. The password reaches the server as
// a SCRAM verifier made here, never in clear.
bool DataBaseAddUser(const QString& server, const QString& login, const QString& password, const QString& database,
                     const QString& newLogin, const QString& newPassword);

// The server's data folder; empty on failure. Only an account that may read the server's
// settings learns it (not the program's administrator account): backups and restores here go
// through pg_dump and pg_restore and need no server path.
QString DataBaseDataPath(const QString& server, const QString& login, const QString& password);

// ---- The restore tool's forms of the procedures above ----

// Every user database of the server (no template, not the maintenance database), in the
// server's order, as stored. A failure is reported under procedure and gives false.
bool UserDatabaseNames(const QString& procedure, const QString& server, const QString& login, const QString& password,
                       QStringList& names);
// The same, the failure reported under procedure's name with its detail.
bool UserDatabaseNames(const NomeDettaglio& procedure, const QString& server, const QString& login,
                       const QString& password, QStringList& names);

// DataBaseBackUp without the rotating copy (reported under "DataBaseBackUp" as well).
bool DataBaseBackUpFile(const QString& server, const QString& login, const QString& password, const QString& database,
                        const QString& backupFile, const OsservatorePassi& passi = {});

// Drops the database from the maintenance database, only when no other client session is on it.
// Reported under "DataBaseDelete".
bool DataBaseDeleteUnused(const QString& server, const QString& login, const QString& password, const QString& database);

// DataBaseClone through DataBaseBackUpFile: no rotating copy is made of the temporary file.
EsitoClone DataBaseCloneFile(const QString& server, const QString& login, const QString& password, const QString& source,
                             const QString& target, const QString& tempFile, QString* avviso = nullptr);
