/*
 * Tests of the boundary that stops exceptions: Confine turns whatever the body throws into a
 * Failure and hands it to a handler, whose result becomes its own. Procedura and ProceduraCon are
 * tested for the same behaviour plus a line in the error log under the procedure's name. The log
 * is compared word for word, so the clock is fixed before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace {

class ConfineTest : public ProgramFolderTest {
protected:
    // The base class is set up first; then the clock is frozen at the time that the expected log
    // lines carry.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Clock::set([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); });
    }
};

// Whatever the body throws becomes a Failure at the boundary; nothing passes it.
TEST_F(ConfineTest, EveryKindOfThrowBecomesAFailure)
{
    // The two fields after the body are what the Failure must hold. An exception without a number
    // of its own gets -1, and one that is no std::exception also gets a fixed description.
    struct Caso { std::function<int()> corpo; const char* numero; const char* descrizione; };
    const Caso casi[] = {
        {[]() -> int { throw Failure("23505", "chiave duplicata", "Query"); }, "23505", "chiave duplicata"},
        {[]() -> int { throw std::runtime_error("rotto"); }, "-1", "rotto"},
        {[]() -> int { throw 42; }, "-1", "Errore sconosciuto"},
    };
    for (const Caso& c : casi) {
        Failure preso;
        // The handler returns -7, a value no body gives, so the result shows that the handler was
        // run and its value passed on.
        EXPECT_EQ(Confine(c.corpo, [&](const Failure& f) { preso = f; return -7; }), -7);
        EXPECT_EQ(preso.numero, QString::fromLatin1(c.numero));
        EXPECT_EQ(preso.descrizione, QString::fromLatin1(c.descrizione));
    }
    EXPECT_EQ(Confine([] { return 3; }, [](const Failure&) { return -7; }), 3);
}

TEST_F(ConfineTest, AProcedureReportsUnderItsNameAndGivesItsFailureValue)
{
    EXPECT_EQ(Procedura("ContatoreGet", 0, [] { return 5; }), 5);
    // A body that ends normally writes nothing to the log.
    EXPECT_TRUE(ErrorLogText().isEmpty());

    EXPECT_EQ(Procedura("ContatoreGet", 0, []() -> int { throw Failure("57014", "annullata", "Query"); }), 0);
    EXPECT_EQ(Procedura(QStringLiteral("Nome"), QStringLiteral("x"), []() -> QString { throw std::runtime_error("no"); }),
              QStringLiteral("x"));
    bool corso = false;
    // This form has no failure value: the throw ends the body, and control simply returns here.
    Procedura("Senza", [&] { corso = true; throw 1; });
    EXPECT_TRUE(corso);
    int gestito = 0;
    // Here the handler chooses the result from the Failure, and the failure is logged as well.
    EXPECT_FALSE(ProceduraCon("Gestita", []() -> bool { throw Failure("1", "uno", ""); },
                              [&](const Failure& f) { gestito = f.numero.toInt(); return false; }));
    EXPECT_EQ(gestito, 1);
    // One line per failure, in the order of the calls. The source is the name given to the
    // procedure, which replaces the "Query" that the first Failure carried.
    EXPECT_EQ(ErrorLogText(),
              "17/12/2026 09:00:00 ERROR:\tErrore numero: 57014 Descrizione: annullata Sorgente:ContatoreGet \n"
              "17/12/2026 09:00:00 ERROR:\tErrore numero: -1 Descrizione: no Sorgente:Nome \n"
              "17/12/2026 09:00:00 ERROR:\tErrore numero: -1 Descrizione: Errore sconosciuto Sorgente:Senza \n"
              "17/12/2026 09:00:00 ERROR:\tErrore numero: 1 Descrizione: uno Sorgente:Gestita \n");
}

}  // namespace
