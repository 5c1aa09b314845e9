#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>

#include "core/CUser.h"
#include "core/Globals.h"
#include "core/PasswordHash.h"
#include "platform/Connection.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

namespace {

QHash<QString, QString> envRead(const QString& path)
{
    QHash<QString, QString> env;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (const int eq = line.indexOf('='); eq > 0)
                env.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    return env;
}

QString failureOf(const ConnectionParams& p, const QString& sql)
{
    Connection cn(p);
    if (!cn.isOpen())
        return "connessione: " + cn.lastFailure().descrizione;
    try {
        ExecOrThrow(cn, sql);
        return QString();
    } catch (const Failure& f) {
        return f.numero;
    }
}

}  // namespace

TEST(AccountsTest, SettingUpTheServerPutsNoPasswordOnAnyCommandLine)
{
    QTemporaryDir state;
    const QString dir = state.path() + "/server";
    const QString traccia = state.path() + "/execve.log";
    const QString env = state.path() + "/env";
    // strace writes down every program started under it with all its arguments, however short
    // its life: the set-up, the server's own processes, and the stop that ends them (so that
    // strace ends too).
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start("strace", {"-f", "-qq", "--seccomp-bpf", "-e", "trace=execve", "-e", "signal=none", "-s", "65536", "-o", traccia,
                       "/bin/bash", "-c", "\"$0\" start \"$1\" \"$2\" && cp \"$1/env\" \"$3\"; r=$?; \"$0\" stop \"$1\"; exit $r",
                       Sorgente("tests/support/pg_cluster.sh"), dir, CartellaProgrammi(), env});
    ASSERT_TRUE(p.waitForFinished(600000));
    ASSERT_EQ(p.exitCode(), 0);
    const auto passwords = envRead(env);
    ASSERT_FALSE(passwords.value("ADMIN_PASSWORD").isEmpty());
    ASSERT_FALSE(passwords.value("DATA_PASSWORD").isEmpty());
    QFile f(traccia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int execve = 0;
    bool psqlSeen = false, nevariDbSeen = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.contains("execve("))
            continue;
        ++execve;
        psqlSeen = psqlSeen || line.contains("/psql\"");
        nevariDbSeen = nevariDbSeen || line.contains("/NevariDb\"");
        EXPECT_FALSE(line.contains(passwords.value("ADMIN_PASSWORD").toUtf8())) << line.constData();
        EXPECT_FALSE(line.contains(passwords.value("DATA_PASSWORD").toUtf8())) << line.constData();
    }
    // The trace holds the set-up's own commands.
    EXPECT_TRUE(psqlSeen) << execve;
    EXPECT_TRUE(nevariDbSeen) << execve;
}

// A set-up step that fails after the server started stops the server and removes its folders.
TEST(AccountsTest, AFailedSetUpLeavesNoServerRunning)
{
    QTemporaryDir state;
    const QString dir = state.path() + "/server";
    // A program folder whose NevariDb fails, after telling where the server's data are.
    const QString bin = state.path() + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile fallisce(bin + "/NevariDb");
    ASSERT_TRUE(fallisce.open(QIODevice::WriteOnly));
    fallisce.write(QString("#!/bin/sh\necho \"$NEVARI_PROGRAM_FOLDER\" > '%1/dati'\nexit 1\n").arg(state.path()).toUtf8());
    fallisce.close();
    fallisce.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(Sorgente("tests/support/pg_cluster.sh"), {"start", dir, bin});
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_NE(p.exitCode(), 0);
    QFile dati(state.path() + "/dati");
    ASSERT_TRUE(dati.open(QIODevice::ReadOnly));
    const QByteArray cartella = dati.readAll().trimmed();
    ASSERT_TRUE(cartella.startsWith("/tmp/nevari-pg.")) << cartella.constData();
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(cartella)));
    EXPECT_FALSE(QFileInfo::exists(dir));
    // No process of that server is left.
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f("/proc/" + pid + "/cmdline");
        if (pid[0].isDigit() && f.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(f.readAll().contains(cartella)) << pid.toStdString();
        }
    }
}

TEST(AccountsTest, TheAdministratorAccountRunsNoProgramOnTheServerYetAdministersTheShopDatabases)
{
    TestDatabase db;
    // insufficient_privilege, whichever way it tries.
    const QStringList refused = {
        "COPY (SELECT 1) TO PROGRAM 'true'",
        "COPY pg_database FROM PROGRAM 'id'",
        "GRANT pg_execute_server_program TO " + TestServer::adminUser(),
        "ALTER ROLE " + TestServer::adminUser() + " SUPERUSER",
        "CREATE ROLE intruso LOGIN SUPERUSER",
        "SELECT public.nevari_login_crea('pg_execute_server_program', 'x')",
        "SELECT public.nevari_login_crea('postgres', 'x')",
    };
    for (const QString& sql : refused) {
        const QString numero = failureOf(TestServer::master(), sql);
        EXPECT_TRUE(numero == "42501" || numero == "22023") << sql.toStdString() << " -> " << numero.toStdString();
    }
    for (const QString& sql : {QString("COPY (SELECT 1) TO PROGRAM 'true'"), QString("SELECT pg_read_file('/etc/passwd')")})
        EXPECT_EQ(failureOf(db.admin(), sql), "42501") << sql.toStdString();

    Connection master(TestServer::master());
    ASSERT_TRUE(master.isOpen());
    const QString who = ScalarOrThrow(master, "SELECT rolsuper::text || rolcreatedb::text FROM pg_roles WHERE rolname = current_user").toString();
    EXPECT_EQ(who, "falsetrue");
    EXPECT_EQ(ScalarOrThrow(master, "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?", {db.name()}).toString(),
              TestServer::adminUser());

    // A clone, a new login that owns it and logs into it, as the restore and set-up need.
    // (The role stays: dropping roles is the superuser's; the test server goes with the run.)
    const QString clone = db.name() + "_copia";
    const QString login = QString("nev_negozio_%1").arg(QCoreApplication::applicationPid());
    const ConnectionParams comeLogin{TestServer::server(), clone, login, "segreta 'x"};
    ConnectionPool::closeIdle(db.name());  // a database is cloned only when no one is in it
    // Another test's window may be on it for a moment (one that shows the size of the first
    // database it lists): the clone waits for it as the test databases' own clones do.
    TestServer::cloneDatabase(master, clone, db.name());
    ExecOrThrow(master, "SELECT public.nevari_login_crea(?, ?)", {login, "segreta 'x"});
    ExecOrThrow(master, "ALTER DATABASE " + QuoteIdentifier(clone) + " OWNER TO " + QuoteIdentifier(login));
    {
        Connection nuovo(comeLogin);
        ASSERT_TRUE(nuovo.isOpen()) << nuovo.lastFailure().descrizione.toStdString();
        EXPECT_EQ(ScalarOrThrow(nuovo, "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()").toString(),
                  login);
        EXPECT_EQ(ScalarOrThrow(nuovo, "SELECT rolsuper FROM pg_roles WHERE rolname = current_user").toBool(), false);
    }
    EXPECT_EQ(failureOf(comeLogin, "COPY (SELECT 1) TO PROGRAM 'true'"), "42501");
    ConnectionPool::closeIdle(clone);
    ExecOrThrow(master, "DROP DATABASE " + QuoteIdentifier(clone) + " WITH (FORCE)");
}

namespace {
// The processor time this thread has used, in nanoseconds.
qint64 TempoDelThread()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

// The time of a failed login does not tell whether the name exists.
TEST_F(DbTest, LoginTakesAsLongForAnUnknownNameAsForAWrongPassword)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, "UPDATE Utenti SET Password = ? WHERE IDUtente = 1", {PasswordHashMake("giusta")});
    ExecOrThrow(cn, "INSERT INTO Utenti (IDUtente, Username, Password, Amministratore) VALUES (2, 'senzapassword', '', false)");
    const QString admin = ScalarOrThrow(cn, "SELECT Username FROM Utenti WHERE IDUtente = 1").toString();
    // What a failed login costs is the work this thread does for it (the hash): counted in this
    // thread's processor time, which a machine busy with other work does not stretch as it
    // stretches the time on the clock. The three kinds take turns.
    auto medians = [](const QList<QString>& names) {
        QList<QList<qint64>> times(names.size());
        for (int i = 0; i < 7; ++i)
            for (int k = 0; k < names.size(); ++k) {
                CUser u;
                const qint64 prima = TempoDelThread();
                EXPECT_FALSE(u.Login(names[k], "sbagliata"));
                times[k] << TempoDelThread() - prima;
            }
        QList<qint64> out;
        for (QList<qint64>& l : times) {
            std::sort(l.begin(), l.end());
            out << l[l.size() / 2];
        }
        return out;
    };
    CUser u;
    ASSERT_TRUE(u.Login(admin, "giusta"));
    medians({admin});  // warm-up: pool and statement cache
    const QList<qint64> m = medians({admin, "nessuno", "senzapassword"});
    const qint64 known = m[0], unknown = m[1], withoutHash = m[2];
    // A hash takes tens of milliseconds, the query well under one: without the dummy hash
    // the unknown name answered some twenty times faster.
    EXPECT_GT(unknown, known / 2) << unknown << " " << known;
    EXPECT_GT(withoutHash, known / 2) << withoutHash << " " << known;
}
