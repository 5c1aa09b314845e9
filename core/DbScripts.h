#pragma once

#include <QString>
#include <QStringList>

class Connection;
struct ConnectionParams;
struct Failure;

// The schema and starting data of a shop database are ordered SQL scripts ("0001_name.sql").
// Each runs once, in its own transaction, and is recorded in VersioniDatabase; a new database
// and an upgrade of an old one run the same scripts. The data account gets its rights on
// every table afterwards. Runs with the administrator account on the shop database. On failure
// (a folder without scripts too) *errore, when given, says why.
bool DbScriptsApply(Connection& cn, const QString& folder, const QString& dataRole, QStringList* applied = nullptr,
                    Failure* errore = nullptr);
// The data account's rights on every schema of the database's owner (public and those an update
// made) and on every table, sequence and function in them, given again at every call (a restored
// or cloned database may lack them), and on every table and sequence that the connection's role
// makes there later (its default privileges, which also record the account in the database).
// The one place that says what the data account may do. Throws Failure.
void DataRoleGrant(Connection& cn, const QString& dataRole);
// DataRoleGrant for dataRole, when given, and for every account recorded in the database's
// default privileges: a database restored from a backup whose tables lack some rights (made by
// an update before they were given) gets them back. Throws Failure.
void DataRolesRegrant(Connection& cn, const QString& dataRole = QString());
// The same on a database of its own connection, left with no idle session of ours (so that it
// can be renamed or dropped at once).
void DataRolesRegrant(const ConnectionParams& database, const QString& dataRole = QString());
QString DbScriptsFolder();  // the program folder's "db"
