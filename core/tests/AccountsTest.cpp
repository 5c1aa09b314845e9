#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/CUser.h"
#include "core/Globals.h"
#include "core/PasswordHash.h"
#include "platform/Connection.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

namespace {

// Every command line seen in /proc while the watcher runs.
class CommandLines {
public:
    CommandLines() : thread_([this] { watch(); }) {}
    ~CommandLines() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    const QSet<QByteArray>& seen() const { return seen_; }

private:
    void watch()
    {
        while (!stop_) {
            const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& pid : pids) {
                if (!pid[0].isDigit())
                    continue;
                QFile f("/proc/" + pid + "/cmdline");
                if (f.open(QIODevice::ReadOnly))
                    seen_.insert(f.readAll());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::atomic<bool> stop_{false};
    QSet<QByteArray> seen_;
    std::thread thread_;
};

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
    CommandLines watcher;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(Sorgente("tests/support/pg_cluster.sh"), {"start", dir, CartellaProgrammi()});
    ASSERT_TRUE(p.waitForFinished(300000));
    watcher.stop();
    const auto env = envRead(dir + "/env");
    QProcess::execute(Sorgente("tests/support/pg_cluster.sh"), {"stop", dir});
    ASSERT_EQ(p.exitCode(), 0);
    ASSERT_FALSE(env.value("ADMIN_PASSWORD").isEmpty());
    ASSERT_FALSE(env.value("DATA_PASSWORD").isEmpty());
    // The watcher did see the set-up's own commands: it was looking at the right time.
    bool psqlSeen = false;
    for (const QByteArray& line : watcher.seen()) {
        psqlSeen = psqlSeen || line.contains("psql");
        EXPECT_FALSE(line.contains(env.value("ADMIN_PASSWORD").toUtf8())) << QByteArray(line).replace('\0', ' ').constData();
        EXPECT_FALSE(line.contains(env.value("DATA_PASSWORD").toUtf8())) << QByteArray(line).replace('\0', ' ').constData();
    }
    EXPECT_TRUE(psqlSeen);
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
    ExecOrThrow(master, "CREATE DATABASE " + QuoteIdentifier(clone) + " TEMPLATE " + QuoteIdentifier(db.name()));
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

// The time of a failed login does not tell whether the name exists.
TEST_F(DbTest, LoginTakesAsLongForAnUnknownNameAsForAWrongPassword)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, "UPDATE Utenti SET Password = ? WHERE IDUtente = 1", {PasswordHashMake("giusta")});
    ExecOrThrow(cn, "INSERT INTO Utenti (IDUtente, Username, Password, Amministratore) VALUES (2, 'senzapassword', '', false)");
    const QString admin = ScalarOrThrow(cn, "SELECT Username FROM Utenti WHERE IDUtente = 1").toString();
    // The three kinds of failed login take turns, so a moment when the machine is busy slows
    // them alike.
    auto medians = [](const QList<QString>& names) {
        QList<QList<qint64>> times(names.size());
        for (int i = 0; i < 7; ++i)
            for (int k = 0; k < names.size(); ++k) {
                CUser u;
                QElapsedTimer t;
                t.start();
                EXPECT_FALSE(u.Login(names[k], "sbagliata"));
                times[k] << t.nsecsElapsed();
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
