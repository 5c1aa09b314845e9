/*
 * Checks the named counters that hand out keys and document numbers against a test database. A
 * numbering counter such as NumeroDDT is drawn inside the caller's transaction, so a rollback
 * returns its numbers. The internal ID counters give out a key at once and do not take it back.
 * Overlapping connections, and later two worker processes, show that callers don't block each
 * other or share a key.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/DbStartup.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

class CountersTest : public DbTest {};

TEST_F(CountersTest, NumbersInOneTransactionAreConsecutiveAndARollbackGivesThemBack)
{
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    // The rollback undoes both draws, so the next transaction gets first again and not first + 2.
    const int first = ContatoreNext(cn, "NumeroDDT");
    EXPECT_EQ(ContatoreNext(cn, "NumeroDDT"), first + 1);
    cn.rollback();
    cn.beginOrThrow();
    EXPECT_EQ(ContatoreNext(cn, "numeroddt"), first);  // names compare without regard to case
    cn.commitOrThrow();
    EXPECT_EQ(ContatoreGet(cn, "NumeroDDT"), first);
    // This reads the number to come without drawing it: the stored value plus one, and 1 for a
    // name that has no counter.
    EXPECT_EQ(ContatoreProssimoOrThrow(cn, "NumeroDDT"), first + 1);
    EXPECT_EQ(ContatoreProssimoOrThrow(cn, "NonEsiste"), 1);
}

TEST_F(CountersTest, InternalKeysNeverWaitForAnotherTransactionAndAreNeverGivenBack)
{
    Connection lunga(DataConnectionString());
    Connection altra(DataConnectionString());
    // Both connections run in this one thread, so a draw that waited for lunga's open transaction
    // would wait forever; the limit turns that into a failure after a second.
    ExecOrThrow(altra, "SET lock_timeout = '1s'");
    // Every internal counter, also one added later.
    Connection admin(db->admin());
    // The loop draws three keys from each counter, so IDNuovo goes from 40 to 43, the value
    // checked after the loop.
    ExecOrThrow(admin, "INSERT INTO Contatori (Nome, Valore) VALUES ('IDNuovo', 40)");
    for (const char* nome : {"IDDocumento", "IDDocumentoRiga", "IDSoggetto", "IDUscita", "IDNuovo"}) {
        SCOPED_TRACE(nome);
        lunga.beginOrThrow();
        const int presa = ContatoreNextOrThrow(lunga, nome);
        // Another workstation takes keys meanwhile, at once.
        altra.beginOrThrow();
        EXPECT_EQ(ContatoreNextOrThrow(altra, nome), presa + 1);
        altra.commitOrThrow();
        // The key presa is lost here, not returned: altra already holds presa + 1, and the next
        // draw gives presa + 2.
        lunga.rollback();
        EXPECT_EQ(ContatoreNext(lunga, nome), presa + 2);
        EXPECT_EQ(ContatoreGet(lunga, nome), presa + 2);
    }
    EXPECT_EQ(ContatoreGet(lunga, "IDNuovo"), 43);
    // A number chosen by hand moves its counter only when it is the next one.
    Connection cn(DataConnectionString());
    ContatoreSetOrThrow(cn, "NumeroDDT", 10);
    ContatoreAvanzaSeProssimo(cn, "NumeroDDT", 15);
    EXPECT_EQ(ContatoreGet(cn, "NumeroDDT"), 10);
    ContatoreAvanzaSeProssimo(cn, "NumeroDDT", 11);
    EXPECT_EQ(ContatoreGet(cn, "NumeroDDT"), 11);
}

// A statement that draws its key with the expression takes the counter's next key, as
// ContatoreNext would: the internal counters from their sequence, a numbering counter from its row.
TEST_F(CountersTest, TheKeyExpressionOfAStatementFollowsTheCounter)
{
    Connection cn(DataConnectionString());
    for (const char* nome : {"IDOperazioneLog", "IDDocumento", "NumeroDDT"}) {
        SCOPED_TRACE(nome);
        const QString espressione = ContatoreSequenzaSqlOrThrow(cn, nome);
        EXPECT_EQ(espressione.startsWith("nextval("), QString(nome).startsWith("ID")) << espressione.toStdString();
        const int prima = ContatoreNextOrThrow(cn, nome);
        // Running the SELECT draws a key by itself, which is why the following
        // ContatoreNextOrThrow gives prima + 2.
        EXPECT_EQ(ScalarOrThrow(cn, "SELECT " + espressione).toInt(), prima + 1);
        EXPECT_EQ(ContatoreNextOrThrow(cn, nome), prima + 2);
    }
    EXPECT_THROW(ContatoreSequenzaSqlOrThrow(cn, "NonEsiste"), Failure);
}

TEST_F(CountersTest, ACounterThatGivesNoKeyIsMinusOneWithoutAReport)
{
    Connection cn(DataConnectionString());
    EXPECT_EQ(ContatoreNext(cn, "NonEsiste"), -1);
    EXPECT_THROW(ContatoreNextOrThrow(cn, "NonEsiste"), Failure);
    {
        Connection admin(db->admin());
        // Without this function the draw fails on the server, a second way to get no key beside an
        // unknown name.
        ExecOrThrow(admin, "DROP FUNCTION contatore_update(text)");
    }
    EXPECT_EQ(ContatoreNext(cn, "IDProd"), -1);
    EXPECT_TRUE(ErrorLogText().isEmpty());
}

TEST_F(CountersTest, GetAndSet)
{
    Connection cn(DataConnectionString());
    EXPECT_TRUE(ContatoreSet(cn, "IDUscita", 41));
    EXPECT_EQ(ContatoreGet(cn, "IDUscita"), 41);
    EXPECT_EQ(ContatoreNext(cn, "IDUscita"), 42);
    EXPECT_TRUE(ContatoreSet(cn, "Nessuno", 5));  // no row: nothing changes, still true
    EXPECT_EQ(ContatoreGet(cn, "Nessuno"), 0);
}

TEST_F(CountersTest, TwoProcessesAtOnceNeverGetTheSameKey)
{
    const int n = 1000;
    QList<QProcess*> workers;
    for (int i = 0; i < 2; ++i) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The worker reads its password from this variable; its arguments carry only server,
        // database, user, counter and number of keys.
        env.insert("NEVARI_WORKER_PASSWORD", TestServer::dataPassword());
        p->setProcessEnvironment(env);
        p->start(Programma(QStringLiteral("counter_worker")), {TestServer::server(), db->name(), TestServer::dataUser(), "IDDocumento", QString::number(n)});
        workers.append(p);
    }
    QSet<int> keys;
    for (QProcess* p : workers) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0);
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                keys.insert(line.toInt());
        delete p;
    }
    // A key given twice would leave fewer than 2000 entries in the set. With 2000 distinct keys
    // between 1 and 2000, none was skipped either.
    EXPECT_EQ(keys.size(), 2 * n);
    EXPECT_EQ(*std::min_element(keys.begin(), keys.end()), 1);
    EXPECT_EQ(*std::max_element(keys.begin(), keys.end()), 2 * n);
}

TEST_F(CountersTest, SetIndiciUsciteFollowsTheHighestKeys)
{
    SetIndiciUscite();
    Connection cn(db->admin());
    EXPECT_EQ(ContatoreGet(cn, "IDUscita"), 0);
    ExecOrThrow(cn, "INSERT INTO Prodotti (IDProd, Testata) VALUES (7, 'Alfa'), (90, 'Beta')");
    ExecOrThrow(cn, "INSERT INTO Uscite (IDUscita, IDProd) VALUES (500, 7), (12, 90)");
    SetIndiciUscite();
    // The highest key counts, not the last inserted: 500 and 12 give 501.
    EXPECT_EQ(ContatoreNext(cn, "IDUscita"), 501);
    EXPECT_EQ(ContatoreNext(cn, "IDProd"), 91);
}
