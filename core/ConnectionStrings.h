#pragma once

#include "platform/Connection.h"

// Where each operation connects: the database chosen at login, or the server's maintenance
// database. The values stay separate all the way to the driver.
ConnectionParams ConnectionStringGet(const QString& server, const QString& login, const QString& password);
ConnectionParams ConnectionStringMasterGet(const QString& server, const QString& login, const QString& password);

// The two everyday cases: the current database with the data account or the administrator account.
ConnectionParams DataConnectionString();
ConnectionParams AdminConnectionString();
ConnectionParams MasterConnectionString();

// Name of the server's maintenance database (in place of "master").
QString MasterDatabaseName();
