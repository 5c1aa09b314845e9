/*
 * Builds connection parameters from the server and account globals as they stand at the call, so a
 * changed configuration shows only in sets built afterwards.
 */
#include "core/ConnectionStrings.h"

#include "core/CNevari.h"
#include "core/Globals.h"

ConnectionParams ConnectionStringGet(const QString& server, const QString& login, const QString& password)
{
    // The four values go in by position: server, database, login, password. Without gApp the
    // database name is empty.
    return ConnectionParams{server, gApp ? gApp->Name : QString(), login, password};
}

QString MasterDatabaseName()
{
    return QStringLiteral("postgres");
}

ConnectionParams ConnectionStringMasterGet(const QString& server, const QString& login, const QString& password)
{
    return ConnectionParams{server, MasterDatabaseName(), login, password};
}

ConnectionParams DataConnectionString()
{
    return ConnectionStringGet(gDBServerName, gDBUsername, gDBPassword);
}

ConnectionParams AdminConnectionString()
{
    return ConnectionStringGet(gDBServerName, gDBAdminUsername, gDBAdminPassword);
}

ConnectionParams MasterConnectionString()
{
    return ConnectionStringMasterGet(gDBServerName, gDBAdminUsername, gDBAdminPassword);
}
