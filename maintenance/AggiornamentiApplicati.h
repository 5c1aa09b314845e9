#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;
struct ConnectionParams;

// The update packages as the databases know them, shared by the updater and every restore.
//
// Each database records in AggiornamentiApplicati the packages applied to it, in the package's
// own transaction. The installation keeps every package it applies in its folder
// "AggiornamentiApplicati" (the description NevariPATCH.XML and the SQL scripts, under the
// package's version, and in INIZIALE the version the installation had before the first one).
// Those kept packages make a chain from that first version to the installed one (VERSIONE), each
// applying on the version the one before it brings. A database restored from an older backup,
// or a copy of one, gets the links of the chain after the newest package it records, in order,
// each in its own transaction; a link missing from the folder is told, naming the database and
// the versions it lacks, and nothing after it is applied there.
//
// The updater's run and the restores of a server exclude each other through one advisory lock of
// the server's maintenance database: the updater holds it alone for its whole run, each restore
// shares it. Whoever comes second is refused at once with a message.

// ---- Versions ----

// A version as three whole numbers without leading zeros ("1.29.0018" gives "1.29.18"); empty
// when the text does not begin with three.
QString VersioneNormale(const QString& testo);
// Whether version a comes before version b (each three whole numbers; false when either is not).
bool VersionePrecede(const QString& a, const QString& b);

// The installed version: the first line of VERSIONE in the installation folder ("1.0.2"), which
// the build writes beside the program and the updater after each package; without the file, the
// version this program was built with. Empty when the file does not hold three whole numbers.
QString VersioneInstallataGet(const QString& cartellaInstallazione);
// Writes VERSIONE whole or not at all (a new file renamed over the old). Throws a Failure.
void VersioneInstallataSet(const QString& cartellaInstallazione, const QString& versione);

// ---- One package's SQL ----

// The pieces of a script: cut at every CR LF followed by "GO" (upper case), which goes.
QStringList SqlPezzi(const QString& testo);

// A path of the package or of the installation named by a description: relative, and never out
// of its folder. Throws a Failure naming the attribute.
QString PercorsoDelPacchetto(const QString& testo, const char* attributo);

// What a database needs of a package.
struct PacchettoSql {
    QString versione;     // its "newVersion", normal form
    QString applicabile;  // its "applicableOn", normal form
    QString nome;         // the package folder's name, recorded with it
    QString cartella;     // the package folder P (P/DATA/NevariPATCH.XML)
    QStringList script;   // the full paths of its SQL scripts, in order
};

// The versions and the SQL scripts of the package folder's description. Throws a Failure
// (source "Load").
PacchettoSql PacchettoSqlLeggi(const QString& cartella);

// What applying a package tells, step by step (each may let pending events run).
struct OsservatorePacchetto {
    std::function<void(int numero, int totale, const QString& script)> scriptInizio;
    std::function<void(int pezzi)> pezziContati;
    std::function<void(int indice, const QString& riga, bool fatto)> pezzo;  // the piece without its line ends
    std::function<void(const QString& script)> scriptFine;
};

// Applies the package on cn, whose transaction the caller has begun and commits: as the
// database's owner (so that what it makes is the owner's, as the rest), each script's pieces in
// order, the data accounts' rights on what they made, and the record. False, with nothing done,
// when the database records the package already. A script is read with testo (by default a
// file that cannot be read is a failure). Throws a Failure naming the database and the script.
bool PacchettoApplica(Connection& cn, const PacchettoSql& p, const QString& nomeDatabase, const QString& ruoloDati,
                      const OsservatorePacchetto& osservatore = {},
                      const std::function<QString(const QString&)>& testo = {});

// Whether the database records the package (false when it has no record of any).
bool PacchettoRegistrato(Connection& cn, const QString& versione);

// ---- The packages kept by the installation ----

QString ConservatiCartella(const QString& cartellaInstallazione);

// Keeps the package (its description, or one made from its versions when it has none, and its
// scripts) under its version, replacing an earlier copy whole; the first one kept also records
// the version it applies on as the chain's start. Throws a Failure.
void PacchettoConserva(const QString& cartellaInstallazione, const PacchettoSql& p);

// The chain of kept packages from the start to the installed version.
struct CatenaAggiornamenti {
    QString inizio;                  // the installation's version before the first kept package
    QString installata;              // the installed version the chain should reach
    QList<PacchettoSql> pacchetti;   // in order
    QList<PacchettoSql> oltre;       // kept ones beyond a missing link, up to the installed version
    bool vuota() const { return inizio.isEmpty(); }  // nothing kept: nothing known
};
CatenaAggiornamenti CatenaLeggi(const QString& cartellaInstallazione, const QString& installata);

// What a database still lacks of the chain: empty when it has every package up to the installed
// version, else the text to tell (naming the database and the versions).
QString AggiornamentiMancanti(Connection& cn, const QString& nomeDatabase, const CatenaAggiornamenti& catena);

// Gives the database the packages of the chain it lacks, each in its own transaction; the
// versions applied go to applicati, what it still lacks to mancanza (as AggiornamentiMancanti).
// Throws a Failure when a package fails there (its transaction rolled back).
void AggiornamentiRecupera(const ConnectionParams& database, const QString& nomeDatabase, const CatenaAggiornamenti& catena,
                           const QString& ruoloDati, QStringList& applicati, QString& mancanza,
                           const OsservatorePacchetto& osservatore = {});

// The databases the updater brings to its version, and every restore after it: those whose name
// begins with NEV.
bool DatabaseAggiornato(const QString& nome);

// ---- The updater and the restores ----

// Takes, on a connection to the maintenance database that lives for the whole run, the lock: alone
// (the updater) or shared (a restore). False at once when the other holds it. Throws a Failure
// when the server cannot be asked. The connection never goes back to the pool, so that the lock
// ends with it.
bool BloccoAggiornamentiPrendi(Connection& master, bool soloPerSe);
