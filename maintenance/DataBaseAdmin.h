#pragma once

#include <QString>

class QComboBox;

// The system's databases are those whose name, upper-cased, starts with "NEV" or "KAMB".
bool IsSystemDatabaseName(const QString& name);

// Fills the box with the system's databases of the server: each entry shows the name
// upper-cased and keeps the real name as its data (a database is opened by its real name).
bool DataBaseList(QComboBox* list, const QString& server, const QString& login, const QString& password);

// Compacts the shop database: VACUUM (ANALYZE) with the given account, outside any transaction
// (the statement cannot run inside one). True when done; a failure is reported under
// "DataBaseCompact" and gives false.
bool DataBaseCompact(const QString& server, const QString& login, const QString& password, const QString& database);
