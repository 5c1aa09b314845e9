/*
 * Tests of the database layer against real PostgreSQL servers: connections, queries with bound
 * values, transactions, and the pool behind them. A Connection borrows a session for its scope and
 * gives it back at the end, so the inner blocks in these tests decide when a session becomes idle
 * and can be reused. The pool, its counters and the lock timeout outlive a single Connection;
 * tests that count sessions or statements therefore empty the pool or warm it up first. Most tests
 * use the shared test server, while the restart test runs one of its own that it can stop.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <unistd.h>

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Failure.h"
#include "platform/Transazione.h"
#include "tests/support/TestServer.h"

class ConnectionTest : public DbTest {};

TEST_F(ConnectionTest, BoundValuesAreNeverPartOfTheStatement)
{
    Connection cn(db->admin());
    ASSERT_TRUE(cn.isOpen()) << cn.lastFailure().descrizione.toStdString();
    ExecOrThrow(cn, "CREATE TABLE t (id integer PRIMARY KEY, nome citext, prezzo numeric(19,4), quando timestamp, ok boolean)");
    // Put into the SQL text, this value would close the string and the list and run a second
    // statement. Bound, it must come back character for character.
    const QString nasty = "O'Brien'); DROP TABLE t; --";
    const QDateTime when(QDate(2026, 3, 29), QTime(2, 30, 0));  // a time that local DST rules could shift
    ExecOrThrow(cn, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", {1, nasty, Currency::fromString("1234567.8901").toVariant(), when, true});
    // The upper-case search finds the row because citext compares without regard to case; the
    // stored spelling is what comes back.
    Query q(cn, "SELECT nome, prezzo, quando, ok FROM t WHERE nome = ?", {nasty.toUpper()});
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    // Columns are found by name whatever the case of the letters: NOME here stands for nome. A
    // name that is not in the result throws, as the last check shows.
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
        // After an error PostgreSQL refuses everything in a transaction until a rollback. The
        // savepoint allows a partial one: the duplicate is undone, while row 1 stays and row 2 can
        // follow.
        ASSERT_TRUE(cn.savepoint("riga"));
        EXPECT_FALSE(Query(cn, "INSERT INTO t VALUES (1)").exec());  // duplicate
        // 23505 is PostgreSQL's code for a unique violation.
        EXPECT_EQ(cn.lastFailure().numero, "23505");
        ASSERT_TRUE(cn.rollbackToSavepoint("riga"));
        ExecOrThrow(cn, "INSERT INTO t VALUES (2)");
        cn.commitOrThrow();

        cn.beginOrThrow();
        ExecOrThrow(cn, "INSERT INTO t VALUES (3)");
        // Leaving the scope with the transaction open rolls it back.
    }
    Connection cn(db->admin());
    // Rows 1 and 2 were committed; row 3 was lost with the scope that left its transaction open.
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
    // PostgreSQL answers COMMIT in a failed transaction with a rollback and no error. commit()
    // must notice this, or the caller would believe that row 1 was saved.
    EXPECT_FALSE(cn.commit());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM t").toInt(), 0);

    // The same with a statement of values, kept prepared on the connection.
    for (int round = 0; round < 2; ++round) {
        // The second round meets the statements that the first one left prepared, and must behave
        // in the same way.
        cn.beginOrThrow();
        ExecOrThrow(cn, "INSERT INTO t VALUES (?)", {1});
        EXPECT_THROW(ExecOrThrow(cn, "INSERT INTO t VALUES (?)", {1}), Failure);
        EXPECT_FALSE(cn.commit());
        EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM t WHERE id >= ?", {0}).toInt(), 0);
    }
}

TEST_F(ConnectionTest, PoolReusesConnectionsAndKeepsAccountsApart)
{
    { Connection warm(db->data()); ASSERT_TRUE(warm.isOpen()); }
    // Counted after the warm-up, which has left an idle session for this account. The twenty
    // connections below are used one after another, so that one session is enough and the counter
    // must not move.
    const int before = ConnectionPool::opensAttempted();
    for (int i = 0; i < 20; ++i) {
        Connection cn(db->data());
        ASSERT_TRUE(cn.isOpen());
        EXPECT_EQ(ScalarOrThrow(cn, "SELECT current_user").toString(), TestServer::dataUser());
    }
    EXPECT_EQ(ConnectionPool::opensAttempted(), before);

    ConnectionParams wrong = db->data();
    // By now the pool holds a session opened with the right password. The same account with
    // another password must not receive it, and must fail to open.
    wrong.password += "x";
    Connection bad(wrong);
    EXPECT_FALSE(bad.isOpen());
    // Neither the failure nor the description of the parameters, both likely to end up in a log,
    // may show the password.
    EXPECT_FALSE(bad.lastFailure().descrizione.contains(wrong.password));
    EXPECT_FALSE(wrong.describe().contains(wrong.password));
}

// Two workstations' threads at once: each pools connections of its own and runs its
// statements without a lock of the caller's, and none is handed a connection of another thread.
TEST_F(ConnectionTest, EachThreadPoolsItsOwnConnections)
{
    { Connection warm(db->data()); ASSERT_TRUE(warm.isOpen()); }
    ASSERT_GE(ConnectionPool::idleCount(), 1);
    std::atomic<int> errori{0};
    // Starts from -1 so that 0 can only come from a thread that ran.
    std::atomic<int> inattiveAllInizio{-1};
    auto postazione = [&](int n) {
        // Read before the thread opens anything: 0 means that the idle session of the main thread
        // is not visible from here.
        inattiveAllInizio = ConnectionPool::idleCount();
        // The text changes with i % 7, so each thread prepares seven statements and then reuses
        // them. In thread 2 with i = 10 the text adds 3 and the result must be 5; another value
        // would mean that the threads' sessions or statements got mixed.
        for (int i = 0; i < 200; ++i) {
            Connection cn(db->data());
            try {
                // A new text now and then: each thread's statements are prepared while the other
                // thread prepares its own.
                if (ScalarOrThrow(cn, QStringLiteral("SELECT ?::int + %1").arg(i % 7), {n}).toInt() != n + i % 7)
                    ++errori;
            } catch (const Failure&) {
                // Failures are counted and not let out: an exception that leaves a thread's
                // function ends the whole program.
                ++errori;
            }
        }
    };
    std::thread a(postazione, 1);
    std::thread b(postazione, 2);
    a.join();
    b.join();
    EXPECT_EQ(errori, 0);
    // The main thread's idle connection stayed its own, and the threads' went with them.
    EXPECT_EQ(inattiveAllInizio, 0);
    // The main thread connects again without a new opening, so its idle session was still there
    // after both threads ended.
    const int prima = ConnectionPool::opensAttempted();
    { Connection again(db->data()); EXPECT_EQ(ScalarOrThrow(again, "SELECT 1").toInt(), 1); }
    EXPECT_EQ(ConnectionPool::opensAttempted(), prima);
}

TEST_F(ConnectionTest, ALockIsNeverWaitedForEndlessly)
{
    // The timeout is a setting shared by the whole program, so the old value is kept and put back
    // at the end.
    const int saved = Connection::lockTimeoutMs();
    Connection::setLockTimeoutMs(200);
    // Idle sessions were opened under the old timeout; with the pool emptied, the two connections
    // below are opened under the new one.
    ConnectionPool::closeIdle();
    Connection a(db->admin());
    ExecOrThrow(a, "CREATE TABLE t (id integer PRIMARY KEY, v integer)");
    ExecOrThrow(a, "INSERT INTO t VALUES (1, 0)");
    // The open transaction holds the lock on row 1, so the update from the second session has to
    // wait for it.
    a.beginOrThrow();
    ExecOrThrow(a, "UPDATE t SET v = 1 WHERE id = 1");
    Connection b(db->admin());
    Query q(b, "UPDATE t SET v = 2 WHERE id = 1");
    EXPECT_FALSE(q.exec());
    // 55P03 is PostgreSQL's code for a lock that could not be obtained: the statement gave up
    // after the timeout instead of waiting for the other transaction.
    EXPECT_EQ(q.failure().numero, "55P03");
    a.rollback();
    Connection::setLockTimeoutMs(saved);
    // Sessions opened with the short timeout must not reach later tests.
    ConnectionPool::closeIdle();
}

namespace {
// Statements prepared on the server for the session of cn.
int serverPrepared(Connection& cn)
{
    Query q(cn, "SELECT count(*) FROM pg_prepared_statements");
    q.execOrThrow();
    q.next();
    return q.value(0).toInt();
}
}  // namespace

TEST_F(ConnectionTest, AStatementWithValuesIsPreparedOncePerConnection)
{
    ConnectionPool::closeIdle();
    const QString sql = "SELECT ?::int * 2";
    // Each turn takes a connection and gives it back. With the pool emptied before, the same
    // session serves them all, and its prepared statement is kept from one turn to the next.
    for (int i = 1; i <= 12; ++i) {
        Connection cn(db->data());
        EXPECT_EQ(ScalarOrThrow(cn, sql, {i}).toInt(), i * 2);
    }
    Connection cn(db->data());
    EXPECT_EQ(ConnectionPool::preparedCount(cn), 1);
    // The two columns count the runs with each kind of plan, so their sum is 12 however the server
    // chose to plan. A second row would mean that the statement had been prepared twice.
    Query q(cn, "SELECT generic_plans + custom_plans FROM pg_prepared_statements WHERE statement LIKE '%* 2%'");
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 12);
    EXPECT_FALSE(q.next());

    // Two queries of the same text at once each read their own rows.
    ExecOrThrow(cn, "CREATE TEMP TABLE t AS SELECT g AS id FROM generate_series(1, 5) g");
    // The outer query stands on row 4 while the inner one, with the same text, runs from 2. If
    // both shared one result, the last check would no longer find 4 in the outer one.
    Query outer(cn, "SELECT id FROM t WHERE id >= ? ORDER BY id", {4});
    outer.execOrThrow();
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.value(0).toInt(), 4);
    Query inner(cn, "SELECT id FROM t WHERE id >= ? ORDER BY id", {2});
    inner.execOrThrow();
    ASSERT_TRUE(inner.next());
    EXPECT_EQ(inner.value(0).toInt(), 2);
    EXPECT_EQ(outer.value(0).toInt(), 4);
}

// A kept statement run through PianiPerValori is planned for its values at every run, past the
// fifth after which the server otherwise keeps a generic plan; inside the caller's transaction
// the caller's planning comes back after it, and a failure leaves that transaction to its end.
TEST_F(ConnectionTest, ASearchPlannedForItsValuesIsPlannedForThemAtEveryRun)
{
    ConnectionPool::closeIdle();
    Connection cn(db->data());
    // Eight runs go past the fifth. The two texts differ only in their alias, which lets the
    // counters of the plain runs be compared with those made through PianiPerValori.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(ScalarOrThrow(cn, "SELECT ?::int + 1 AS generico", {i}).toInt(), i + 1);
        EXPECT_EQ(PianiPerValori(cn, [&] { return ScalarOrThrow(cn, "SELECT ?::int + 1 AS per_valori", {i}).toInt(); }), i + 1);
        // Called outside a transaction, PianiPerValori must not leave one open.
        EXPECT_FALSE(cn.inTransaction());
    }
    auto piani = [&](const QString& marca) {
        // The marker is bound as a value, so this query does not contain it in its own text and
        // cannot find itself.
        Query q(cn, "SELECT generic_plans, custom_plans FROM pg_prepared_statements WHERE statement LIKE ?", {"%" + marca + "%"});
        q.execOrThrow();
        EXPECT_TRUE(q.next()) << marca.toStdString();
        return std::make_pair(q.value(0).toInt(), q.value(1).toInt());
    };
    EXPECT_GT(piani("AS generico").first, 0);  // what the server does by itself
    // No run with a generic plan and eight planned for their values.
    EXPECT_EQ(piani("AS per_valori"), std::make_pair(0, 8));

    auto modo = [&] { return ScalarOrThrow(cn, "SELECT current_setting('plan_cache_mode')").toString().toStdString(); };
    cn.beginOrThrow();
    // A setting of the caller that contradicts the one PianiPerValori needs, so the test can tell
    // whether it is put back.
    ExecOrThrow(cn, "SET LOCAL plan_cache_mode = force_generic_plan");
    EXPECT_EQ(PianiPerValori(cn, [&] { return modo(); }), "force_custom_plan");
    EXPECT_EQ(modo(), "force_generic_plan");
    EXPECT_TRUE(cn.inTransaction());
    // The division by zero makes the transaction fail. The exception reaches the caller, and
    // closing the transaction remains the caller's task.
    EXPECT_THROW(PianiPerValori(cn, [&] { return ExecOrThrow(cn, "SELECT 1 / 0"); }), Failure);
    EXPECT_TRUE(cn.rollback());
    // SET LOCAL lasts until the end of the transaction, so the rollback brings back the server's
    // default.
    EXPECT_EQ(modo(), "auto");
}

TEST_F(ConnectionTest, AStatementTheServerChangedIsPreparedAgain)
{
    ConnectionPool::closeIdle();
    Connection cn(db->admin());
    ExecOrThrow(cn, "CREATE TABLE t (id integer, a text)");
    ExecOrThrow(cn, "INSERT INTO t VALUES (1, 'x')");
    // Prepares the statement while the table has two columns. After the ALTER the server refuses
    // to run it, because its result would have another shape; the caller must see three columns
    // and no error.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT * FROM t WHERE id = ?", {1}).toInt(), 1);
    ExecOrThrow(cn, "ALTER TABLE t ADD COLUMN b text");
    Query q(cn, "SELECT * FROM t WHERE id = ?", {1});
    ASSERT_TRUE(q.exec()) << q.failure().descrizione.toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnCount(), 3);
    // Drops every prepared statement of the session on the server; the statements with values that
    // follow must still work.
    ExecOrThrow(cn, "DEALLOCATE ALL");
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT a FROM t WHERE id = ?", {1}).toString(), "x");
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT a FROM t WHERE id = ?", {1}).toString(), "x");
}

TEST_F(ConnectionTest, AConnectionGoesBackToThePoolWithoutStatementsOfFailedSaves)
{
    ConnectionPool::closeIdle();
    {
        Connection cn(db->admin());
        ExecOrThrow(cn, "CREATE TABLE t (id integer PRIMARY KEY, v text)");
        ExecOrThrow(cn, "INSERT INTO t VALUES (1, 'a')");
    }
    // One save that fails: it changes the row, causes a duplicate key and leaves the scope without
    // a commit, so the update is rolled back and the session returns to the pool.
    auto failedSave = [&](int i) {
        Connection cn(db->admin());
        cn.beginOrThrow();
        ExecOrThrow(cn, "UPDATE t SET v = ? WHERE id = ?", {QString::number(i), 1});
        // Two statements of the same text at once: the second has one of its own.
        Query a(cn, "SELECT v FROM t WHERE id = ?", {1});
        a.execOrThrow();
        Query b(cn, "SELECT v FROM t WHERE id = ?", {1});
        b.execOrThrow();
        EXPECT_FALSE(Query(cn, "INSERT INTO t VALUES (?, ?)", {1, "dup"}).exec());
        // The text contains i, so each call brings a new one. If the pool kept statements of
        // failed calls, their number would grow at every turn.
        EXPECT_FALSE(Query(cn, QString("SELECT %1 + ?").arg(i), {1}).exec());  // refused: the transaction failed
    };
    // The first failed save gives the number to compare with; the fifty that follow must not raise
    // it.
    failedSave(0);
    int afterOne = 0;
    {
        Connection cn(db->admin());
        afterOne = serverPrepared(cn);
        // The pool's own count must match what the server holds, or one side would keep statements
        // that the other has forgotten.
        EXPECT_EQ(afterOne, ConnectionPool::preparedCount(cn));
    }
    for (int i = 1; i <= 50; ++i)
        failedSave(i);
    Connection cn(db->admin());
    EXPECT_LE(serverPrepared(cn), afterOne);
    EXPECT_EQ(serverPrepared(cn), ConnectionPool::preparedCount(cn));
    // None of the 51 updates survived its rollback.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT v FROM t WHERE id = ?", {1}).toString(), "a");
}

namespace {
// A server of the test's own, on a socket in a folder of its own, that the test may restart.
class OwnServer {
public:
    OwnServer()
    {
        // Takes the first folder by name. If there is none, the path leads to no program, initdb
        // fails and ok() stays false.
        pgbin_ = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).value(0);
        pgbin_ = "/usr/lib/postgresql/" + pgbin_ + "/bin/";
        dir_.setAutoRemove(true);
        // PostgreSQL refuses to run as root, so under root the folder is given to the postgres
        // user and the commands run as that user.
        if (geteuid() == 0)
            run({"chown", "postgres", dir_.path()});
        // The server is started only if initdb succeeded, and -w waits until it accepts
        // connections. It listens only on a socket inside the folder, so port 5432 does not
        // collide with another server on the machine.
        ok_ = asPostgres({pgbin_ + "initdb", "-D", data(), "-U", "postgres", "--auth=trust", "-E", "UTF8"}) &&
              asPostgres({pgbin_ + "pg_ctl", "-D", data(), "-w", "-l", dir_.path() + "/log", "-o",
                          "-p 5432 -k " + dir_.path() + " -c listen_addresses= -c fsync=off", "start"});
    }
    ~OwnServer()
    {
        // The destructor's body runs before the members are destroyed, so the server is stopped
        // before its folder is removed.
        asPostgres({pgbin_ + "pg_ctl", "-D", data(), "-m", "immediate", "stop"});
    }
    bool ok() const { return ok_; }
    ConnectionParams params() const { return {dir_.path(), "postgres", "postgres", {}}; }
    // An immediate stop cuts the sessions without a shutdown checkpoint, as in a crash; at the
    // next start the server recovers the committed rows from its log.
    bool restartAtOnce()
    {
        return asPostgres({pgbin_ + "pg_ctl", "-D", data(), "-m", "immediate", "stop"}) &&
               asPostgres({pgbin_ + "pg_ctl", "-D", data(), "-w", "-l", dir_.path() + "/log", "-o",
                           "-p 5432 -k " + dir_.path() + " -c listen_addresses= -c fsync=off", "start"});
    }

private:
    QString data() const { return dir_.path() + "/pgdata"; }
    static bool run(QStringList args)
    {
        QProcess p;
        const QString program = args.takeFirst();
        p.start(program, args);
        // Success needs all three: the program finished within two minutes, did not crash, and
        // returned 0.
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    static bool asPostgres(QStringList args)
    {
        if (geteuid() == 0)
            args = QStringList{"runuser", "-u", "postgres", "--"} + args;
        return run(args);
    }
    QString pgbin_;
    QTemporaryDir dir_;
    bool ok_ = false;
};
}  // namespace

TEST(ConnectionRestartTest, APooledConnectionDroppedByARestartIsReplacedOnce)
{
    OwnServer server;
    ASSERT_TRUE(server.ok());
    {
        Connection cn(server.params());
        ASSERT_TRUE(cn.isOpen()) << cn.lastFailure().descrizione.toStdString();
        ExecOrThrow(cn, "CREATE TABLE IF NOT EXISTS parti (id integer, nome text)");
        ExecOrThrow(cn, "INSERT INTO parti VALUES (1, 'Rossi'), (2, 'Bianchi')");
        EXPECT_EQ(ScalarOrThrow(cn, "SELECT nome FROM parti WHERE id = ?", {1}).toString(), "Rossi");
    }
    {
        // Two connections alive at once force two sessions, and both go to the pool when the block
        // ends. The restart then breaks more than one idle session.
        Connection other(server.params());  // a second one waiting in the pool
        Connection cn(server.params());
    }
    ASSERT_GE(ConnectionPool::idleCount(), 2);
    ASSERT_TRUE(server.restartAtOnce());

    // The next list loads: its statement goes to a fresh connection.
    {
        Connection cn(server.params());
        Query q(cn, "SELECT nome FROM parti WHERE id >= ? ORDER BY id", {1});
        // The pooled session is dead, yet the caller must not notice: no transaction was open, so
        // the statement can be sent again on a new one.
        ASSERT_TRUE(q.exec()) << q.failure().descrizione.toStdString();
        QStringList nomi;
        while (q.next())
            nomi << q.value(0).toString();
        EXPECT_EQ(nomi, QStringList({"Rossi", "Bianchi"}));
    }
    {
        Connection cn(server.params());
        // Opening a transaction is covered in the same way, as no work has been done yet that
        // could be lost.
        EXPECT_TRUE(cn.beginTransaction()) << cn.lastFailure().descrizione.toStdString();
        cn.rollback();
    }

    // Inside a transaction nothing is sent again: the work done so far is lost, and said so.
    {
        Connection cn(server.params());
        cn.beginOrThrow();
        ExecOrThrow(cn, "INSERT INTO parti VALUES (?, ?)", {3, "Verdi"});
        // The restart discards row 3, which was not committed. Sent again on a new session, the
        // next insert would store row 4 alone, so it must fail instead.
        ASSERT_TRUE(server.restartAtOnce());
        EXPECT_FALSE(Query(cn, "INSERT INTO parti VALUES (?, ?)", {4, "Neri"}).exec());
    }
    Connection cn(server.params());
    // Only the two rows of the beginning are there.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM parti").toInt(), 2);
    ConnectionPool::closeIdle();
}

TEST(ConnectionParamsTest, ServerTextGivesHostAndPort)
{
    // A colon or a comma separates the port, and without one it is 5432. A path, which names a
    // socket folder, is kept whole, and an empty text means localhost.
    struct Case { const char* server; const char* host; int port; };
    const Case cases[] = {{"db.local", "db.local", 5432}, {"10.0.0.5:5433", "10.0.0.5", 5433},
                          {"SERVER,1500", "SERVER", 1500}, {"/run/postgresql", "/run/postgresql", 5432},
                          {"", "localhost", 5432}};
    for (const Case& c : cases) {
        ConnectionParams p{c.server, {}, {}, {}};
        EXPECT_EQ(p.host(), c.host) << c.server;
        EXPECT_EQ(p.port(), c.port) << c.server;
    }
    // A quote inside an identifier is doubled. In the LIKE pattern below, percent, underscore and
    // backslash each get a backslash, so they match themselves.
    EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(LikeEscape("50%_a\\"), "50\\%\\_a\\\\");
}

TEST(ConnectionValuesTest, DatesAndTimesGoAsQtWouldWriteThem)
{
    const QString dt = "yyyy-MM-dd HH:mm:ss.zzz";
    // Besides ordinary values there are the edges where a hand-written format could differ from
    // Qt's: years with fewer or more than four digits, a year before Christ, and null values, for
    // which Qt writes an empty text.
    const QVariant cases[] = {
        QDateTime(QDate(2026, 12, 17), QTime(21, 5, 9, 7)),  QDateTime(QDate(1, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), QDateTime(QDate(10000, 1, 1), QTime(1, 2)),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0)),           QDateTime(),
        QDate(2024, 2, 29),                                    QDate(987, 6, 5),
        QDate(),                                               QTime(7, 8, 9, 10),
        QTime(),
    };
    for (const QVariant& v : cases) {
        QString atteso;
        // The expected text is made by Qt with the pattern for the type held, since QVariant's own
        // conversion to text would use another format.
        if (v.metaType().id() == QMetaType::QDateTime)
            atteso = v.toDateTime().toString(dt);
        else if (v.metaType().id() == QMetaType::QDate)
            atteso = v.toDate().toString("yyyy-MM-dd");
        else
            atteso = v.toTime().toString("HH:mm:ss.zzz");
        EXPECT_EQ(Query::toSqlValue(v).toString(), atteso) << atteso.toStdString();
    }
}
