// A database made by restoring a backup, or by cloning one, is usable by the program's data
// account even when the backup's tables lacked its rights (an update's table, before the
// updater gave them).
#include <gtest/gtest.h>

#include <QDir>

#include "maintenance/DataBaseAdmin.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace {

class DirittiDatiTest : public DbTest {
protected:
    // Runs after a failed test too. The copies' names are recorded before the databases are made,
    // so IF EXISTS covers one that was never created. Idle pooled connections are closed first and
    // WITH (FORCE) ends any session still attached, because PostgreSQL refuses to drop a database
    // in use.
    void TearDown() override
    {
        Connection cn(TestServer::master());
        for (const QString& nome : copie) {
            ConnectionPool::closeIdle(nome);
            ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(nome) + QStringLiteral(" WITH (FORCE)"));
        }
        DbTest::TearDown();
    }
    static ConnectionParams comeDati(const QString& database)
    {
        return {TestServer::server(), database, TestServer::dataUser(), TestServer::dataPassword()};
    }
    QStringList copie;
};

TEST_F(DirittiDatiTest, RipristinoEDuplicazioneDannoAllAccountDatiLeTabelleSenzaDiritti)
{
    {
        Connection a(db->admin());
        ExecOrThrow(a, QStringLiteral("CREATE TABLE agg_senza_diritti (x int); INSERT INTO agg_senza_diritti VALUES (5)"));
        // Makes the starting state certain, whatever default privileges the test database hands
        // out to the data account.
        ExecOrThrow(a, QStringLiteral("REVOKE ALL ON agg_senza_diritti FROM ") + QuoteIdentifier(TestServer::dataUser()));
    }
    const QString cartella = folder() + QStringLiteral("/BACKUP");
    QDir().mkpath(cartella);
    // The program's backup, made with the data account, cannot read that table.
    EXPECT_FALSE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db->name(),
                                cartella + QStringLiteral("/DATI.BAK")));
    EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("agg_senza_diritti"))) << ErrorLogLast().toStdString();
    const QString file = cartella + QStringLiteral("/ADMIN.BAK");
    ASSERT_TRUE(DataBaseBackUpFile(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), file));

    // Keeps what follows the second underscore of the source name, so a name like a_b_c_d gives
    // diritti_c_d, and the copies end in _r (restored) and _c (cloned).
    const QString base = QStringLiteral("diritti_") + db->name().section(QLatin1Char('_'), 2);
    copie = {base + QStringLiteral("_r"), base + QStringLiteral("_c")};
    // Counted after the data account's backup has failed and logged its error, so the comparison
    // at the end covers just the restore, the clone and the work on the copies.
    const int errori = ErrorLogCount();
    ASSERT_TRUE(DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file, copie[0]));
    ASSERT_EQ(DataBaseCloneFile(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), copie[1],
                                cartella + QStringLiteral("/TMP.BAK")),
              EsitoClone::Riuscito);
    for (const QString& copia : copie) {
        SCOPED_TRACE(copia.toStdString());
        Connection d(comeDati(copia));
        ASSERT_TRUE(d.isOpen());
        EXPECT_EQ(ScalarOrThrow(d, QStringLiteral("SELECT x FROM agg_senza_diritti")).toInt(), 5);
        // The result is the number of rows changed: the single row inserted at the start, which
        // proves the right to write as well as to read.
        EXPECT_EQ(ExecOrThrow(d, QStringLiteral("UPDATE agg_senza_diritti SET x = 6")), 1);
        d.close();
        ConnectionPool::closeIdle(copia);
        // And the program's backups of it work again.
        EXPECT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), copia,
                                   cartella + QLatin1Char('/') + copia + QStringLiteral(".BAK")));
    }
    EXPECT_EQ(ErrorLogCount(), errori) << ErrorLogText().toStdString();
}

}  // namespace
