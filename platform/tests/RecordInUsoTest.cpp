#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/RecordInUso.h"
#include "tests/support/TestServer.h"

class RecordInUsoTest : public DbTest {};

// A row another connection holds: a window's statement gives up within the short wait, a long
// run's transaction waits longer, and only for that transaction.
TEST_F(RecordInUsoTest, AWindowWaitsAFewSecondsALongRunLonger)
{
    ConnectionPool::closeIdle();
    Connection a(db->admin());
    ExecOrThrow(a, "CREATE TABLE t (id integer PRIMARY KEY, v integer)");
    ExecOrThrow(a, "INSERT INTO t VALUES (1, 0)");
    a.beginOrThrow();
    ExecOrThrow(a, "UPDATE t SET v = 1 WHERE id = 1");

    Connection b(db->admin());
    QElapsedTimer t;
    t.start();
    Query q(b, "UPDATE t SET v = 2 WHERE id = 1");
    EXPECT_FALSE(q.exec());
    EXPECT_TRUE(RecordInUsoFailure(q.failure())) << q.failure().numero.toStdString();
    // The short wait, not the long one: a busy machine may add seconds to it, never thirty.
    EXPECT_GE(t.elapsed(), kAttesaBreveMs - 100);
    EXPECT_LT(t.elapsed(), kAttesaLungaMs);
    a.rollback();

    b.beginOrThrow();
    AttesaLungaImposta(b);
    EXPECT_EQ(ScalarOrThrow(b, "SHOW lock_timeout").toString(), "30s");
    b.commitOrThrow();
    EXPECT_EQ(ScalarOrThrow(b, "SHOW lock_timeout").toString(), "3s");
}

// One message for a record in use, in place of the generic text, told once.
TEST(RecordInUsoMessaggioTest, TheGenericFailureTextBecomesTheInUseMessageOnce)
{
    MsgBoxScript::install();
    const QString inUso = "Il record è in uso presso un'altra postazione.\nRiprovare tra qualche istante.";
    RecordInUsoRegistra(Failure("55P03", "canceling statement due to lock timeout"));
    MsgBox("Impossibile completare l'operazione.", vbExclamation, "Salva");
    MsgBox("Impossibile completare l'operazione.", vbExclamation, "Salva");
    RecordInUsoRegistra(Failure("40P01", "deadlock detected"));
    RecordInUsoRegistra(Failure("23505", "duplicate key"));
    MsgBox("Impossibile completare l'operazione", vbExclamation, "Salva");
    RecordInUsoRegistra(Failure("55P03", "lock timeout"));
    MsgBox("Salvataggio riuscito", vbInformation, "Salva");
    MsgBox("Impossibile completare l'operazione", vbExclamation, "Salva");
    const auto& shown = MsgBoxScript::shown();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0].text, inUso);
    EXPECT_EQ(shown[0].title, "Salva");
    EXPECT_EQ(shown[1].text, "Impossibile completare l'operazione.");
    EXPECT_EQ(shown[2].text, "Impossibile completare l'operazione");
    EXPECT_EQ(shown[3].text, "Salvataggio riuscito");
    EXPECT_EQ(shown[4].text, "Impossibile completare l'operazione");
    MsgBoxScript::uninstall();
}

// An amount the server holds but the program cannot: reading it is an error, never 0.
TEST_F(RecordInUsoTest, AFifteenDigitAmountFromTheServerIsAnOverflowNotZero)
{
    Connection cn(db->admin());
    Query q(cn, "SELECT 123456789012345.50::numeric, 99999999999999.9999::numeric, -99999999999999.9999::numeric");
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    try {
        const Currency c = Currency::fromVariant(q.value(0));
        ADD_FAILURE() << "read as " << c.toSql().toStdString();
    } catch (const Failure& f) {
        EXPECT_EQ(f.numero, "6");
    }
    EXPECT_EQ(Currency::fromVariant(q.value(1)).toSql(), "99999999999999.9999");
    EXPECT_EQ(Currency::fromVariant(q.value(2)).toSql(), "-99999999999999.9999");
}
