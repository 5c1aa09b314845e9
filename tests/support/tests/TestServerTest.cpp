// The test server's template and the clones of it: what keeps a test's database from failing
// to be made while other tests run beside it.
#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "maintenance/DataBaseAdmin.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "tests/support/TestServer.h"

namespace {

class TestServerTest : public DbTest {
protected:
    void TearDown() override
    {
        Connection master(TestServer::master());
        for (const QString& nome : fatti)
            ExecOrThrow(master, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(nome) + QStringLiteral(" WITH (FORCE)"));
        DbTest::TearDown();
    }
    QString nuovo(const char* nome)
    {
        fatti << QStringLiteral("%1_%2_%3").arg(db->name(), QLatin1String(nome)).arg(fatti.size());
        return fatti.last();
    }
    // A session on the test's database, under an application name of its own.
    std::unique_ptr<Connection> sessione(const ConnectionParams& come, const QString& applicazione)
    {
        auto cn = std::make_unique<Connection>(come);
        EXPECT_TRUE(cn->isOpen()) << cn->lastFailure().descrizione.toStdString();
        ExecOrThrow(*cn, QStringLiteral("SELECT set_config('application_name', ?, false)"), {applicazione});
        return cn;
    }
    QStringList fatti;
};

}  // namespace

// No one can enter the template, whatever the account: cloning it is all it is for, and the
// restore tool's list (every database of the server but the templates) leaves it out.
TEST_F(TestServerTest, TheTemplateTakesNoConnectionAndNoListOffersIt)
{
    Connection master(TestServer::master());
    Query q(master, QStringLiteral("SELECT datistemplate, datallowconn FROM pg_database WHERE datname = ?"), {TestServer::templateName()});
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());
    EXPECT_FALSE(q.value(1).toBool());
    for (const bool dati : {false, true}) {
        SCOPED_TRACE(dati ? "dati" : "amministratore");
        const ConnectionParams verso{TestServer::server(), TestServer::templateName(), dati ? TestServer::dataUser() : TestServer::adminUser(),
                                     dati ? TestServer::dataPassword() : TestServer::adminPassword()};
        Connection cn(verso);
        EXPECT_FALSE(cn.isOpen());
        EXPECT_TRUE(cn.lastFailure().descrizione.contains(QLatin1String("not currently accepting connections")))
            << cn.lastFailure().descrizione.toStdString();
    }
    QStringList nomi;
    ASSERT_TRUE(UserDatabaseNames(QStringLiteral("prova"), TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), nomi));
    EXPECT_TRUE(nomi.contains(db->name()));
    EXPECT_FALSE(nomi.contains(TestServer::templateName()));
}

// A session on the source makes the server refuse the copy: the copy is asked again and goes
// through once the session has left; one that stays is named, with its application and account,
// when the attempts are spent.
TEST_F(TestServerTest, ACopyWaitsForTheSessionsOnItsSourceAndThenNamesThem)
{
    ConnectionPool::closeIdle();
    Connection master(TestServer::master());
    {
        std::unique_ptr<Connection> finestra = sessione(db->data(), QStringLiteral("finestra che se ne va"));
        int rifiuti = 0;
        const QString copia = nuovo("copia");
        TestServer::cloneDatabase(master, copia, db->name(), 3, [&] {
            ++rifiuti;
            finestra.reset();
            ConnectionPool::closeIdle();
        });
        EXPECT_EQ(rifiuti, 1);
        Connection cn(ConnectionParams{TestServer::server(), copia, TestServer::adminUser(), TestServer::adminPassword()});
        EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) > 0 FROM Utenti")).toBool(), true);
    }

    std::unique_ptr<Connection> dati = sessione(db->data(), QStringLiteral("finestra dati"));
    std::unique_ptr<Connection> amministratore = sessione(db->admin(), QStringLiteral("finestra amministratore"));
    int rifiuti = 0;
    Failure f;
    const bool copiato = Confine(
        [&] {
            TestServer::cloneDatabase(master, nuovo("mai"), db->name(), 2, [&] { ++rifiuti; });
            return true;
        },
        [&](const Failure& e) {
            f = e;
            return false;
        });
    EXPECT_FALSE(copiato);
    EXPECT_EQ(rifiuti, 1);
    EXPECT_EQ(f.numero, QStringLiteral("55006"));
    const QString testo = f.descrizione;
    for (const QString& atteso : {QStringLiteral("2 tentativi"), QStringLiteral("applicazione \"finestra dati\", utente ") + TestServer::dataUser(),
                                  QStringLiteral("applicazione \"finestra amministratore\", utente ") + TestServer::adminUser() +
                                      QStringLiteral(", tipo client backend")})
        EXPECT_TRUE(testo.contains(atteso)) << atteso.toStdString() << "\n" << testo.toStdString();
}
