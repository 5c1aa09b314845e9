#include "core/DbScripts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/ProgramFolder.h"

QString DbScriptsFolder()
{
    return ProgramFolder() + QStringLiteral("/db");
}

namespace {

// The schemas of the database's owner (an update may bring one of its own), and public, which
// the server gives to the owner of each database in turn.
const QString kSchemiDelProprietario = QStringLiteral(
    "n.nspowner IN ((SELECT datdba FROM pg_database WHERE datname = current_database()), "
    "(SELECT oid FROM pg_roles WHERE rolname = 'pg_database_owner'))");

QStringList Colonna(Connection& cn, const QString& sql)
{
    Query q(cn, sql);
    q.execOrThrow();
    QStringList valori;
    while (q.next())
        valori << q.value(0).toString();
    return valori;
}

}  // namespace

void DataRoleGrant(Connection& cn, const QString& dataRole)
{
    const QString role = QuoteIdentifier(dataRole);
    const QStringList schemi =
        Colonna(cn, QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE ") + kSchemiDelProprietario + QStringLiteral(" ORDER BY 1"));
    for (const QString& nome : schemi) {
        const QString schema = QuoteIdentifier(nome);
        ExecOrThrow(cn, QStringLiteral("GRANT USAGE ON SCHEMA ") + schema + QStringLiteral(" TO ") + role);
        ExecOrThrow(cn, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA ") + schema + QStringLiteral(" TO ") + role);
        ExecOrThrow(cn, QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA ") + schema + QStringLiteral(" TO ") + role);
        // A counter added later gets its sequence from this account, a table made later (by
        // hand, by an update) its rights: the program reads and writes them too.
        ExecOrThrow(cn, QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA ") + schema +
                            QStringLiteral(" GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO ") + role);
        ExecOrThrow(cn, QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA ") + schema +
                            QStringLiteral(" GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO ") + role);
    }
    // Only the functions of the scripts and the updates: the extension's belong to the server's
    // superuser, which the administrator account is not, and PUBLIC may run them already.
    const QStringList funzioni = Colonna(
        cn, QStringLiteral("SELECT p.oid::regprocedure::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE ") +
                kSchemiDelProprietario +
                QStringLiteral(" AND p.proowner = (SELECT oid FROM pg_roles WHERE rolname = current_user) ORDER BY 1"));
    for (const QString& funzione : funzioni)
        ExecOrThrow(cn, QStringLiteral("GRANT EXECUTE ON FUNCTION ") + funzione + QStringLiteral(" TO ") + role);
}

void DataRolesRegrant(Connection& cn, const QString& dataRole)
{
    // The accounts that an earlier DataRoleGrant recorded, whoever made the default privileges
    // (the backup may come from a server whose administrator had another name).
    QStringList ruoli = Colonna(cn, QStringLiteral("SELECT DISTINCT r.rolname FROM pg_default_acl d CROSS JOIN LATERAL aclexplode(d.defaclacl) a "
                                                   "JOIN pg_roles r ON r.oid = a.grantee WHERE a.grantee <> d.defaclrole ORDER BY 1"));
    if (!dataRole.isEmpty() && !ruoli.contains(dataRole))
        ruoli << dataRole;
    for (const QString& ruolo : ruoli)
        DataRoleGrant(cn, ruolo);
}

void DataRolesRegrant(const ConnectionParams& database, const QString& dataRole)
{
    {
        Connection cn;
        cn.openOrThrow(database);
        DataRolesRegrant(cn, dataRole);
    }
    ConnectionPool::closeIdle(database.database);
}

bool DbScriptsApply(Connection& cn, const QString& folder, const QString& dataRole, QStringList* applied, Failure* errore)
{
    return ProceduraCon("DbScriptsApply", [&] {
        ExecOrThrow(cn, QStringLiteral("CREATE TABLE IF NOT EXISTS VersioniDatabase ("
                                       "Script text PRIMARY KEY, DataApplicazione timestamp NOT NULL DEFAULT now())"));
        QDir dir(folder);
        static const QRegularExpression name(QStringLiteral("^\\d{4}_[A-Za-z0-9_]+\\.sql$"));
        QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        files = files.filter(name);
        if (files.isEmpty())
            throw Fallimento(QStringLiteral("Nessuno script trovato in ") + folder, QStringLiteral("DbScriptsApply"));
        for (const QString& file : files) {
            const QVariant done = ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM VersioniDatabase WHERE Script = ?"), {file});
            if (!done.isNull())
                continue;
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                throw Fallimento(QStringLiteral("Impossibile leggere ") + f.fileName(), QStringLiteral("DbScriptsApply"));
            const QString sql = QString::fromUtf8(f.readAll());
            cn.beginOrThrow();
            Query q(cn, sql);
            if (!q.exec()) {
                Failure fl = q.failure();
                fl.descrizione = file + QStringLiteral(": ") + fl.descrizione;
                throw fl;
            }
            ExecOrThrow(cn, QStringLiteral("INSERT INTO VersioniDatabase (Script) VALUES (?)"), {file});
            cn.commitOrThrow();
            if (applied)
                applied->append(file);
        }
        if (!dataRole.isEmpty())
            DataRoleGrant(cn, dataRole);
        return true;
    }, [&](const Failure& f) {
        cn.rollback();
        if (errore)
            *errore = f;
        return false;
    });
}
