#include "maintenance/DataBaseAdmin.h"

#include <QComboBox>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Connection.h"

bool IsSystemDatabaseName(const QString& name)
{
    const QString upper = name.toUpper();
    return upper.startsWith(QLatin1String("NEV")) || upper.startsWith(QLatin1String("KAMB"));
}

bool DataBaseList(QComboBox* list, const QString& server, const QString& login, const QString& password)
{
    list->clear();
    return Procedura("DataBaseList", false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        Query q(cn, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datallowconn ORDER BY datname"));
        q.execOrThrow();
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (IsSystemDatabaseName(name))
                list->addItem(name.toUpper(), name);
        }
        return true;
    });
}

bool DataBaseCompact(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseCompact", false, [&] {
        ConnectionParams params = ConnectionStringGet(server, login, password);
        params.database = database;
        Connection cn;
        cn.openOrThrow(params);
        ExecOrThrow(cn, QStringLiteral("VACUUM (ANALYZE)"));
        return true;
    });
}
