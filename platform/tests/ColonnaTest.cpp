/*
 * Tests of the functions that turn a database column, held in a QVariant, into text, integer,
 * flag, amount, date or key. They cover three subjects: what NULL becomes for each kind, how exact
 * numeric text becomes a whole number, and how a required column reports its NULL by throwing. No
 * database is needed, since the values are built by hand.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariant>

#include "platform/Colonna.h"
#include "platform/Failure.h"

namespace {

// The one NULL rule, kind by kind: NULL is the empty value; a value reads as itself.
TEST(Colonna, NullReadsAsTheEmptyValueOfItsKind)
{
    // NULL comes in two shapes: a QVariant without a type, and one that knows its type but holds
    // no value. Both must read alike.
    const QVariant nullo;
    const QVariant nulloTipizzato = QVariant(QMetaType(QMetaType::QString));
    for (const QVariant& v : {nullo, nulloTipizzato}) {
        EXPECT_TRUE(ColonnaTesto(v).isNull());
        // Starts as false, so the test sees that the call itself sets it: NULL counts as a
        // successful reading of 0.
        bool ok = false;
        EXPECT_EQ(ColonnaIntero(v, &ok), 0);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(ColonnaFlag(v));
        EXPECT_TRUE(ColonnaImporto(v).isZero());
        EXPECT_FALSE(ColonnaData(v).isValid());
        EXPECT_FALSE(ColonnaChiave(v).has_value());
    }
    const QDateTime quando(QDate(2026, 12, 17), QTime(8, 30));
    EXPECT_EQ(ColonnaTesto(QStringLiteral("ABC ")), QStringLiteral("ABC "));
    EXPECT_TRUE(ColonnaFlag(true));
    // The raw value counts ten-thousandths, so 12.3456 is 123456.
    EXPECT_EQ(ColonnaImporto(QStringLiteral("12.3456")).raw(), 123456);
    EXPECT_EQ(ColonnaData(quando), quando);
    // A key of 0 is a value, distinct from the empty optional that NULL gives.
    EXPECT_EQ(ColonnaChiave(0), std::optional<int>(0));
}

// A numeric column comes back as exact text: it rounds half to even; what is no number is 0.
TEST(Colonna, WholeNumbers)
{
    struct Caso { QVariant valore; int atteso; bool ok; };
    const Caso casi[] = {
        {42, 42, true},          {QStringLiteral("17"), 17, true},        {QStringLiteral("22.5"), 22, true},
        {QStringLiteral("23.5"), 24, true}, {QStringLiteral("2.50001"), 3, true}, {QStringLiteral("-2.5"), -2, true},
        {QStringLiteral("x"), 0, false},    {QStringLiteral("99999999999"), 0, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.valore.toString().toStdString());
        // Starts as the opposite of the expected result, so a call that leaves it untouched fails
        // the test. The last case, 99999999999, is a number but exceeds an int, and so is refused
        // with 0.
        bool ok = !c.ok;
        EXPECT_EQ(ColonnaIntero(c.valore, &ok), c.atteso);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(Colonna, ARequiredColumnMakesItsNullAFailure)
{
    EXPECT_EQ(ColonnaRichiesta(QVariant(7), QStringLiteral("Qta"), QStringLiteral("Lookup")).toInt(), 7);
    try {
        ColonnaRichiesta(QVariant(), QStringLiteral("Qta"), QStringLiteral("Lookup"));
        FAIL() << "NULL was read";
    } catch (const Failure& f) {
        EXPECT_EQ(f.numero, QStringLiteral("-1"));
        EXPECT_EQ(f.descrizione, QStringLiteral("Valore Null nella colonna Qta"));
        EXPECT_EQ(f.sorgente, QStringLiteral("Lookup"));
    }
}

TEST(Colonna, OnlyTheBlanksAtTheEndAreTrimmed)
{
    // Only spaces are cut: the tab stops the trimming, and the space before it and the leading one
    // both stay.
    EXPECT_EQ(SenzaBlankFinali(QStringLiteral(" 8012 \t  ")), QStringLiteral(" 8012 \t"));
    EXPECT_EQ(SenzaBlankFinali(QStringLiteral("   ")), QString());
}

}  // namespace
