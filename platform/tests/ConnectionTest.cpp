#include <gtest/gtest.h>

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "tests/support/TestServer.h"

class ConnectionTest : public DbTest {};

TEST_F(ConnectionTest, BoundValuesAreNeverPartOfTheStatement)
{
    Connection cn(db->admin());
    ASSERT_TRUE(cn.isOpen()) << cn.lastFailure().descrizione.toStdString();
    ExecOrThrow(cn, "CREATE TABLE t (id integer PRIMARY KEY, nome citext, prezzo numeric(19,4), quando timestamp, ok boolean)");
    const QString nasty = "O'Brien'); DROP TABLE t; --";
    const QDateTime when(QDate(2026, 3, 29), QTime(2, 30, 0));  // a time that local DST rules could shift
    ExecOrThrow(cn, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", {1, nasty, Currency::fromString("1234567.8901").toVariant(), when, true});
    Query q(cn, "SELECT nome, prezzo, quando, ok FROM t WHERE nome = ?", {nasty.toUpper()});
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("NOME").toString(), nasty);
    EXPECT_EQ(Currency::fromVariant(q.value("Prezzo")).toSql(), "1234567.8901");
    EXPECT_EQ(q.value("quando").toDateTime().toString("yyyy-MM-dd HH:mm:ss"), "2026-03-29 02:30:00");
    EXPECT_TRUE(q.value("ok").toBool());
    EXPECT_THROW(q.value("manca"), Failure);
}

TEST_F(ConnectionTest, TransactionsSavepointsAndRollbackOnScopeEnd)
{
    {
        Connection cn(db->admin());
        ExecOrThrow(cn, "CREATE TABLE t (id integer PRIMARY KEY)");
        cn.beginOrThrow();
        ExecOrThrow(cn, "INSERT INTO t VALUES (1)");
        ASSERT_TRUE(cn.savepoint("riga"));
        EXPECT_FALSE(Query(cn, "INSERT INTO t VALUES (1)").exec());  // duplicate
        EXPECT_EQ(cn.lastFailure().numero, "23505");
        ASSERT_TRUE(cn.rollbackToSavepoint("riga"));
        ExecOrThrow(cn, "INSERT INTO t VALUES (2)");
        cn.commitOrThrow();

        cn.beginOrThrow();
        ExecOrThrow(cn, "INSERT INTO t VALUES (3)");
        // Leaving the scope with the transaction open rolls it back.
    }
    Connection cn(db->admin());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT string_agg(id::text, ',' ORDER BY id) FROM t").toString(), "1,2");
    EXPECT_FALSE(cn.inTransaction());
}

TEST_F(ConnectionTest, CommitOfAFailedTransactionIsAFailure)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, "CREATE TABLE t (id integer PRIMARY KEY)");
    cn.beginOrThrow();
    ExecOrThrow(cn, "INSERT INTO t VALUES (1)");
    EXPECT_FALSE(Query(cn, "INSERT INTO t VALUES (1)").exec());
    EXPECT_FALSE(cn.commit());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM t").toInt(), 0);
}

TEST_F(ConnectionTest, PoolReusesConnectionsAndKeepsAccountsApart)
{
    { Connection warm(db->data()); ASSERT_TRUE(warm.isOpen()); }
    const int before = ConnectionPool::opensAttempted();
    for (int i = 0; i < 20; ++i) {
        Connection cn(db->data());
        ASSERT_TRUE(cn.isOpen());
        EXPECT_EQ(ScalarOrThrow(cn, "SELECT current_user").toString(), TestServer::dataUser());
    }
    EXPECT_EQ(ConnectionPool::opensAttempted(), before);

    ConnectionParams wrong = db->data();
    wrong.password += "x";
    Connection bad(wrong);
    EXPECT_FALSE(bad.isOpen());
    EXPECT_FALSE(bad.lastFailure().descrizione.contains(wrong.password));
    EXPECT_FALSE(wrong.describe().contains(wrong.password));
}

TEST_F(ConnectionTest, ALockIsNeverWaitedForEndlessly)
{
    const int saved = Connection::lockTimeoutMs();
    Connection::setLockTimeoutMs(200);
    ConnectionPool::closeIdle();
    Connection a(db->admin());
    ExecOrThrow(a, "CREATE TABLE t (id integer PRIMARY KEY, v integer)");
    ExecOrThrow(a, "INSERT INTO t VALUES (1, 0)");
    a.beginOrThrow();
    ExecOrThrow(a, "UPDATE t SET v = 1 WHERE id = 1");
    Connection b(db->admin());
    Query q(b, "UPDATE t SET v = 2 WHERE id = 1");
    EXPECT_FALSE(q.exec());
    EXPECT_EQ(q.failure().numero, "55P03");
    a.rollback();
    Connection::setLockTimeoutMs(saved);
    ConnectionPool::closeIdle();
}

TEST(ConnectionParamsTest, ServerTextGivesHostAndPort)
{
    struct Case { const char* server; const char* host; int port; };
    const Case cases[] = {{"db.local", "db.local", 5432}, {"10.0.0.5:5433", "10.0.0.5", 5433},
                          {"SERVER,1500", "SERVER", 1500}, {"/run/postgresql", "/run/postgresql", 5432},
                          {"", "localhost", 5432}};
    for (const Case& c : cases) {
        ConnectionParams p{c.server, {}, {}, {}};
        EXPECT_EQ(p.host(), c.host) << c.server;
        EXPECT_EQ(p.port(), c.port) << c.server;
    }
    EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(LikeEscape("50%_a\\"), "50\\%\\_a\\\\");
}
