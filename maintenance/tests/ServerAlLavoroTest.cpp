// The administration procedures while the server itself works on the databases: autovacuum on
// the database a restore replaces, the warnings a compaction earns for the catalogues it may not
// touch. On a server of its own, whose settings the test changes as its superuser.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

#include "core/Logs.h"
#include "maintenance/DataBaseAdmin.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace {

const bool kServerProprio = [] {
    qunsetenv("NEVARI_TEST_STATE");
    return true;
}();

// A statement of the server's superuser, through the local socket of the server this process
// started (trusted there, and only there).
QString ComeSuperutente(const QString& sql)
{
    QFile stato(QDir::tempPath() + QStringLiteral("/nevari-test-%1/datadir").arg(QCoreApplication::applicationPid()));
    if (!stato.open(QIODevice::ReadOnly))
        return QStringLiteral("(server di prova non trovato)");
    const QString cartella = QString::fromUtf8(stato.readAll()).trimmed();
    const QString porta = TestServer::server().section(QLatin1Char(':'), -1);
    QProcess p;
    p.start(QStringLiteral("psql"), {QStringLiteral("-h"), cartella, QStringLiteral("-p"), porta, QStringLiteral("-U"),
                                     QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-X"),
                                     QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-v"),
                                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql});
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed()
                             : QStringLiteral("errore: ") + QString::fromUtf8(p.readAllStandardError());
}

// What the process writes on its standard error while f runs.
template <class F>
QByteArray StandardError(F&& f)
{
    QTemporaryFile raccolta;
    if (!raccolta.open())
        return QByteArrayLiteral("(file temporaneo non creato)");
    std::fflush(stderr);
    const int salvato = ::dup(STDERR_FILENO);
    ::dup2(raccolta.handle(), STDERR_FILENO);
    f();
    std::fflush(stderr);
    ::dup2(salvato, STDERR_FILENO);
    ::close(salvato);
    raccolta.seek(0);
    return raccolta.readAll();
}

class ServerAlLavoroTest : public DbTest {};

TEST_F(ServerAlLavoroTest, UnRestoreRiesceMentreLAutovacuumLavoraSulDatabaseCheSostituisce)
{
    // The server looks for work every second instead of every minute.
    ASSERT_EQ(ComeSuperutente(QStringLiteral("ALTER SYSTEM SET autovacuum_naptime = 1")), QString());
    ASSERT_EQ(ComeSuperutente(QStringLiteral("SELECT pg_reload_conf()")), QStringLiteral("t"));
    const QString cartella = folder() + QStringLiteral("/BACKUP");
    QDir().mkpath(cartella);
    const QString file = cartella + QStringLiteral("/PRIMA.BAK");
    {
        // A large table with every row changed, which autovacuum goes through a page at a time
        // with a pause after each: it stays on it for minutes.
        Connection a(db->admin());
        ExecOrThrow(a, QStringLiteral("CREATE TABLE agg_grande (id int, t text) WITH (autovacuum_vacuum_threshold = 0, "
                                      "autovacuum_vacuum_scale_factor = 0, autovacuum_vacuum_cost_delay = 100, "
                                      "autovacuum_vacuum_cost_limit = 1, autovacuum_analyze_threshold = 2000000000)"));
        ExecOrThrow(a, QStringLiteral("INSERT INTO agg_grande SELECT g, repeat('x', 40) FROM generate_series(1, 200000) g"));
        DatiProva::Titolo(a, 900, QStringLiteral("PRIMA"), 2);
        ASSERT_TRUE(DataBaseBackUpFile(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), file));
        ExecOrThrow(a, QStringLiteral("UPDATE agg_grande SET t = t || 'y'"));
        ExecOrThrow(a, QStringLiteral("UPDATE Prodotti SET Testata = 'DOPO' WHERE IDProd = 900"));
    }
    ConnectionPool::closeIdle(db->name());
    // The server's worker is on the database (it stays there until someone ends it): a process
    // of no account, which is all this account sees of it. The sessions' list is read afresh at
    // each turn, not once for the statement.
    {
        Connection m(TestServer::master());
        ScalarOrThrow(m, QStringLiteral("DO $$ BEGIN WHILE NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = '%1' "
                                        "AND usesysid IS NULL) LOOP PERFORM pg_sleep(0.05); PERFORM pg_stat_clear_snapshot(); END LOOP; END $$")
                             .arg(db->name()));
    }
    ASSERT_TRUE(DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, db->name()))
        << ErrorLogText().toStdString();
    Connection a(db->admin());
    EXPECT_EQ(DatiProva::Colonna(a, QStringLiteral("Prodotti"), QStringLiteral("IDProd"), 900, QStringLiteral("Testata")).toString(),
              QStringLiteral("PRIMA"));
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
    ASSERT_EQ(ComeSuperutente(QStringLiteral("ALTER SYSTEM RESET autovacuum_naptime")), QString());
    ComeSuperutente(QStringLiteral("SELECT pg_reload_conf()"));
}

TEST_F(ServerAlLavoroTest, LaCompattazioneScriveNelLogGliAvvisiDelServerENonSulTerminale)
{
    bool riuscita = false;
    const QByteArray terminale = StandardError(
        [&] { riuscita = DataBaseCompact(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name()); });
    EXPECT_TRUE(riuscita);
    EXPECT_EQ(terminale, QByteArray());
    // The catalogues of the whole server are the superuser's: the server says it skips them.
    const QStringList avvisi = AppLogLines().filter(QStringLiteral("only superuser can vacuum it"));
    EXPECT_FALSE(avvisi.isEmpty());
    for (const QString& riga : avvisi)
        EXPECT_TRUE(riga.contains(db->name())) << riga.toStdString();
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(ServerAlLavoroTest, LaDimensioneSiLeggeDalCatalogoSenzaAprireIlDatabase)
{
    // Nobody may open the database, its size is still read.
    {
        Connection m(TestServer::master());
        ExecOrThrow(m, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(db->name()) + QStringLiteral(" ALLOW_CONNECTIONS false"));
    }
    ConnectionPool::closeIdle(db->name());
    QString dimensione;
    EXPECT_TRUE(DataBaseSize(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), dimensione))
        << ErrorLogText().toStdString();
    EXPECT_TRUE(dimensione.endsWith(QLatin1String(" MB"))) << dimensione.toStdString();
    EXPECT_GT(dimensione.section(QLatin1Char(' '), 0, 0).toDouble(), 1.0);
    {
        Connection m(TestServer::master());
        ExecOrThrow(m, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(db->name()) + QStringLiteral(" ALLOW_CONNECTIONS true"));
    }
    // A database the server does not have: no size, and the failure in the log.
    EXPECT_FALSE(DataBaseSize(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(),
                              db->name() + QStringLiteral("_nessuno"), dimensione));
    EXPECT_TRUE(dimensione.isEmpty());
    EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("DataBaseSize")));
}

}  // namespace
