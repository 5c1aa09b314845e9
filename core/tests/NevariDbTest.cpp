// The program that creates a shop database: the database exists whole or not at all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/Connection.h"
#include "tests/support/Percorsi.h"
#include "tests/support/TestServer.h"

namespace {

struct Esito {
    int codice = -1;
    QString errori;
};

// NevariDb --create with the program folder given; the scripts are the folder's db/.
Esito creaDatabase(const QString& cartella, const QString& database)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NEVARI_DB_ADMIN_PASSWORD", TestServer::adminPassword());
    env.insert("NEVARI_PROGRAM_FOLDER", cartella);
    p.setProcessEnvironment(env);
    p.start(Programma("NevariDb"), {"--server", TestServer::server(), "--admin-user", TestServer::adminUser(), "--database", database,
                                    "--data-user", TestServer::dataUser(), "--create"});
    if (!p.waitForFinished(300000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The databases of the name, and those left half-made by any creation.
QStringList databasi(Connection& master, const QString& database)
{
    Query q(master, "SELECT datname FROM pg_database WHERE datname = ? OR datname LIKE 'nevari\\_nuovo\\_%' ORDER BY 1", {database});
    q.execOrThrow();
    QStringList nomi;
    while (q.next())
        nomi << q.value(0).toString();
    return nomi;
}

}  // namespace

TEST(NevariDbTest, ANewShopDatabaseExistsWholeOrNotAtAll)
{
    Connection master(TestServer::master());
    ASSERT_TRUE(master.isOpen());
    const QString nome = QString("negozio_nuovo_%1").arg(QCoreApplication::applicationPid());

    // A program folder without db/: the run fails, says why, and leaves nothing; a second run finds nothing to fill.
    QTemporaryDir senzaScript;
    for (int volta = 1; volta <= 2; ++volta) {
        const Esito e = creaDatabase(senzaScript.path(), nome);
        EXPECT_EQ(e.codice, 1) << volta;
        EXPECT_TRUE(e.errori.contains("Aggiornamento del database: Nessuno script trovato in ")) << e.errori.toStdString();
        EXPECT_EQ(databasi(master, nome), QStringList()) << volta;
    }

    // With the scripts: the database under its own name, every script applied, nothing else left.
    const Esito e = creaDatabase(CartellaProgrammi(), nome);
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    EXPECT_EQ(databasi(master, nome), QStringList{nome});
    const QStringList script =
        QDir(Sorgente("db")).entryList({"*.sql"}, QDir::Files, QDir::Name).filter(QRegularExpression("^\\d{4}_[A-Za-z0-9_]+\\.sql$"));
    {
        ConnectionParams p = TestServer::master();
        p.database = nome;
        Connection cn(p);
        ASSERT_TRUE(cn.isOpen());
        Query q(cn, "SELECT Script FROM VersioniDatabase ORDER BY Script");
        q.execOrThrow();
        QStringList applicati;
        while (q.next())
            applicati << q.value(0).toString();
        EXPECT_EQ(applicati, script);
        EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM Utenti WHERE IDUtente = 1").toInt(), 1);
    }
    ConnectionPool::closeIdle(nome);
    ExecOrThrow(master, "DROP DATABASE " + QuoteIdentifier(nome) + " WITH (FORCE)");
}
