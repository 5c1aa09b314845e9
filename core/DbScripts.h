#pragma once

#include <QString>
#include <QStringList>

class Connection;
struct Failure;

// The schema and starting data of a shop database are ordered SQL scripts ("0001_name.sql").
// Each runs once, in its own transaction, and is recorded in VersioniDatabase; a new database
// and an upgrade of an old one run the same scripts. The data account gets its rights on
// every table afterwards. Runs with the administrator account on the shop database. On failure
// (a folder without scripts too) *errore, when given, says why.
bool DbScriptsApply(Connection& cn, const QString& folder, const QString& dataRole, QStringList* applied = nullptr,
                    Failure* errore = nullptr);
// The data account's rights on every table, sequence and function of the shop database, given
// again at every call (a restored or cloned database may lack them). Throws Failure.
void DataRoleGrant(Connection& cn, const QString& dataRole);
QString DbScriptsFolder();  // the program folder's "db"
