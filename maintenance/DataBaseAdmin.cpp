#include "maintenance/DataBaseAdmin.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cstdio>
#include <libpq-fe.h>

#include "core/ConnectionStrings.h"
#include "core/DbScripts.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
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

bool IsValidDatabaseName(const QString& name)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9_]+$"));
    return !name.isEmpty() && name.toUtf8().size() <= 63 && forma.match(name).hasMatch();
}

QString BackUpRotatingName(const QString& backupFile, const QDate& day)
{
    // Qt counts Monday 1 .. Sunday 7; the copies count Sunday 1 .. Saturday 7.
    return backupFile.left(backupFile.size() - 4) + QLatin1Char('_') + QString::number(day.dayOfWeek() % 7 + 1) +
           QStringLiteral(".bak");
}

namespace {

// A value of a libpq connection string: quoted, so that no value can add a keyword of its own.
QString ConnInfoValue(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// What the server's tools are told to connect to; the password goes to their environment only.
QString ToolConnInfo(const ConnectionParams& p)
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 connect_timeout=30")
        .arg(ConnInfoValue(p.host()), QString::number(p.port()), ConnInfoValue(p.user), ConnInfoValue(p.database));
}

// Runs pg_dump or pg_restore with an argument list; never a shell. A failure carries the tool's
// own message (which never holds the password: that is only in the environment).
QByteArray RunServerTool(const QString& tool, const ConnectionParams& p, const QStringList& args, const QString& source)
{
    QProcess pr;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"PGPASSFILE", "PGSERVICE", "PGSERVICEFILE", "PGOPTIONS", "PGDATABASE", "PGHOST", "PGPORT", "PGUSER"})
        env.remove(QString::fromLatin1(nome));
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("Nevari"));
    pr.setProcessEnvironment(env);
    pr.setProgram(tool);
    pr.setArguments(args);
    pr.start(QIODevice::ReadOnly);
    if (!pr.waitForStarted(-1))
        throw Fallimento(QStringLiteral("Impossibile avviare %1: %2").arg(tool, pr.errorString()), source);
    pr.closeWriteChannel();
    QByteArray out;
    while (!pr.waitForFinished(1000)) {
        if (pr.state() == QProcess::NotRunning)
            break;
        out += pr.readAllStandardOutput();
    }
    out += pr.readAllStandardOutput();
    if (pr.exitStatus() != QProcess::NormalExit || pr.exitCode() != 0) {
        QString messaggio = QString::fromUtf8(pr.readAllStandardError()).trimmed();
        if (messaggio.size() > 2000)
            messaggio = messaggio.left(2000);
        throw Fallimento(QStringLiteral("%1 non riuscito: %2").arg(tool, messaggio.replace(QLatin1Char('\n'), QLatin1Char(' '))), source);
    }
    return out;
}

ConnectionParams ToDatabase(const QString& server, const QString& login, const QString& password, const QString& database)
{
    ConnectionParams params = ConnectionStringGet(server, login, password);
    params.database = database;
    return params;
}

// A file written beside its final name and put in its place only when complete.
QString TempBeside(const QString& file)
{
    return file + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

void RenameOver(const QString& from, const QString& to, const QString& source)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(from);
        throw Fallimento(QStringLiteral("Impossibile scrivere il file %1").arg(to), source);
    }
}

void CopyOver(const QString& from, const QString& to, const QString& source)
{
    const QString tmp = TempBeside(to);
    if (!QFile::copy(from, tmp)) {
        QFile::remove(tmp);
        throw Fallimento(QStringLiteral("Impossibile copiare il file %1 in %2").arg(from, to), source);
    }
    RenameOver(tmp, to, source);
}

void DropDatabase(Connection& cn, const QString& database)
{
    ConnectionPool::closeIdle(database);
    ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(database) + QStringLiteral(" WITH (FORCE)"));
}

}  // namespace

bool DataBaseExists(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseExists", false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        return ScalarOrThrow(cn, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE lower(datname) = lower(?))"),
                             {database})
            .toBool();
    });
}

bool DataBaseSize(const QString& server, const QString& login, const QString& password, const QString& database,
                  QString& size)
{
    size.clear();
    return Procedura("DataBaseSize", false, [&] {
        Connection cn;
        cn.openOrThrow(ToDatabase(server, login, password, database));
        const qint64 bytes = ScalarOrThrow(cn, QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong();
        size = QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 2) + QStringLiteral(" MB");
        return true;
    });
}

namespace {
// The dump into the file, which is replaced only when the dump is complete.
void BackUpInto(const QString& server, const QString& login, const QString& password, const QString& database,
                const QString& backupFile, const QString& source)
{
    const QString tmp = TempBeside(backupFile);
    // A dump that failed leaves no part of itself beside the earlier file.
    auto togli = qScopeGuard([&] { QFile::remove(tmp); });
    RunServerTool(QStringLiteral("pg_dump"), ToDatabase(server, login, password, database),
                  {QStringLiteral("--format=custom"), QStringLiteral("--file=") + tmp,
                   QStringLiteral("--dbname=") + ToolConnInfo(ToDatabase(server, login, password, database))},
                  source);
    togli.dismiss();
    RenameOver(tmp, backupFile, source);
}
}  // namespace

bool DataBaseBackUp(const QString& server, const QString& login, const QString& password, const QString& database,
                    const QString& backupFile)
{
    return Procedura("DataBaseBackUp", false, [&] {
        const QString source = QStringLiteral("DataBaseBackUp");
        BackUpInto(server, login, password, database, backupFile, source);
        CopyOver(backupFile, BackUpRotatingName(backupFile, Clock::today()), source);
        return true;
    });
}

bool DataBaseBackUpFile(const QString& server, const QString& login, const QString& password, const QString& database,
                        const QString& backupFile)
{
    return Procedura("DataBaseBackUp", false, [&] {
        BackUpInto(server, login, password, database, backupFile, QStringLiteral("DataBaseBackUp"));
        return true;
    });
}

bool DataBaseRestore(const QString& server, const QString& login, const QString& password, const QString& backupFile,
                     const QString& database)
{
    return Procedura(NomeDettaglio{QStringLiteral("DataBaseRestore"), backupFile}, false, [&] {
        const QString source = QStringLiteral("DataBaseRestore");
        if (!IsValidDatabaseName(database))
            throw Fallimento(QStringLiteral("Nome del database non valido: %1").arg(database), source);
        if (!QFileInfo(backupFile).isFile())
            throw Fallimento(QStringLiteral("File di BackUp non trovato: %1").arg(backupFile), source);
        const ConnectionParams master = ConnectionStringMasterGet(server, login, password);
        // The listing reads the whole table of contents: a truncated or foreign file stops here.
        RunServerTool(QStringLiteral("pg_restore"), master, {QStringLiteral("--list"), backupFile}, source);

        const QString nuovo = QStringLiteral("nevari_restore_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        Connection cn;
        cn.openOrThrow(master);
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(nuovo) + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
        // A restore that failed leaves no half-made database behind.
        auto togli = qScopeGuard([&] { Confine([&] { DropDatabase(cn, nuovo); }, [](const Failure&) {}); });
        ConnectionParams target = master;
        target.database = nuovo;
        RunServerTool(QStringLiteral("pg_restore"), target,
                      {QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
                       QStringLiteral("--dbname=") + ToolConnInfo(target), backupFile},
                      source);
        DataRolesRegrant(target);  // the data accounts' rights also on tables the backup left without
        DropDatabase(cn, database);
        ExecOrThrow(cn, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(nuovo) + QStringLiteral(" RENAME TO ") +
                            QuoteIdentifier(database));
        togli.dismiss();
        return true;
    });
}

bool DataBaseCreate(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseCreate", false, [&] {
        if (!IsValidDatabaseName(database))
            throw Fallimento(QStringLiteral("Nome del database non valido: %1").arg(database), QStringLiteral("DataBaseCreate"));
        Connection cn;
        cn.openOrThrow(ConnectionStringGet(server, login, password));
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(database));
        return true;
    });
}

bool DataBaseDelete(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringGet(server, login, password));
        DropDatabase(cn, database);
        return true;
    });
}

namespace {
template <class BackUp>
EsitoClone CloneThrough(BackUp&& backUp, const QString& server, const QString& login, const QString& password,
                        const QString& target, const QString& tempFile)
{
    if (!backUp())
        return EsitoClone::BackUpFallito;
    // The restore drops its own half-made database when it fails.
    if (!DataBaseRestore(server, login, password, tempFile, target))
        return EsitoClone::RestoreFallito;
    QFile::remove(tempFile);
    return EsitoClone::Riuscito;
}
}  // namespace

EsitoClone DataBaseClone(const QString& server, const QString& login, const QString& password, const QString& source,
                         const QString& target, const QString& tempFile)
{
    const EsitoClone esito = CloneThrough([&] { return DataBaseBackUp(server, login, password, source, tempFile); }, server,
                                          login, password, target, tempFile);
    if (esito == EsitoClone::Riuscito)
        QFile::remove(BackUpRotatingName(tempFile, Clock::today()));
    return esito;
}

EsitoClone DataBaseCloneFile(const QString& server, const QString& login, const QString& password, const QString& source,
                             const QString& target, const QString& tempFile)
{
    return CloneThrough([&] { return DataBaseBackUpFile(server, login, password, source, tempFile); }, server, login,
                        password, target, tempFile);
}

EsitoClone DataBaseClone(const QString& server, const QString& login, const QString& password, const QString& source,
                         const QString& target, const QString& tempFile, const QString& dataLogin, const QString& dataPassword)
{
    const EsitoClone esito = DataBaseClone(server, login, password, source, target, tempFile);
    if (esito != EsitoClone::Riuscito)
        return esito;
    if (DataBaseAddUser(server, login, password, target, dataLogin, dataPassword))
        return EsitoClone::Riuscito;
    DataBaseDelete(server, login, password, target);
    return EsitoClone::UtenteFallito;
}

bool DataBaseAddUser(const QString& server, const QString& login, const QString& password, const QString& database,
                     const QString& newLogin, const QString& newPassword)
{
    return Procedura("DataBaseAddUser", false, [&] {
        const QString source = QStringLiteral("DataBaseAddUser");
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        const QByteArray utente = newLogin.toUtf8(), segreto = newPassword.toUtf8();
        char* verificatore = PQencryptPasswordConn(cn.pgConn(), segreto.constData(), utente.constData(), "scram-sha-256");
        if (!verificatore)
            throw Fallimento(QStringLiteral("Impossibile preparare la password dell'account %1").arg(newLogin), source);
        const QString scram = QString::fromUtf8(verificatore);
        PQfreemem(verificatore);
        ScalarOrThrow(cn, QStringLiteral("SELECT public.nevari_login_crea(?, ?)::text"), {newLogin, scram});
        cn.close();

        Connection db;
        db.openOrThrow(ToDatabase(server, login, password, database));
        ExecOrThrow(db, QStringLiteral("GRANT CONNECT ON DATABASE ") + QuoteIdentifier(database) + QStringLiteral(" TO ") +
                            QuoteIdentifier(newLogin));
        DataRoleGrant(db, newLogin);
        return true;
    });
}

QString DataBaseDataPath(const QString& server, const QString& login, const QString& password)
{
    const QString sql = QStringLiteral("SELECT current_setting('data_directory')");
    return Procedura(NomeDettaglio{QStringLiteral("DataBaseDataPath"), sql}, QString(), [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringGet(server, login, password));
        return ScalarOrThrow(cn, sql).toString();
    });
}

bool UserDatabaseNames(const QString& procedure, const QString& server, const QString& login, const QString& password,
                       QStringList& names)
{
    return UserDatabaseNames(NomeDettaglio{procedure, QString()}, server, login, password, names);
}

bool UserDatabaseNames(const NomeDettaglio& procedure, const QString& server, const QString& login,
                       const QString& password, QStringList& names)
{
    names.clear();
    return Procedura(procedure, false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        // The order the databases were made in, as the server keeps them.
        Query q(cn, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datname <> ? ORDER BY oid"));
        q.bind(MasterDatabaseName());
        q.execOrThrow();
        while (q.next())
            names << q.value(0).toString();
        return true;
    });
}

bool DataBaseDeleteUnused(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        // Our own idle connections to it are no one's session.
        ConnectionPool::closeIdle(database);
        ExecOrThrow(cn, QStringLiteral("DROP DATABASE ") + QuoteIdentifier(database));
        return true;
    });
}
