/*
 * Tests exact decimal sums kept as a whole number of units of 10^-12. The first test turns text
 * into units and back, the second writes units as text and rounds them to cents. The last feeds
 * lists of QVariant to SommaEsattaServer, one value at a time, and expects a null, a text or an
 * invalid state. All three walk a table of cases, so a new edge is a new row.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "platform/Currency.h"
#include "platform/SommaEsatta.h"

// The server's text read exactly or not at all: the edges of the form, of the decimals (12) and
// of the integer digits (22, leading zeros counted).
TEST(SommaEsatta, ReadsTheServersTextExactlyOrNotAtAll)
{
    struct Caso { const char* testo; const char* letto; };  // letto null: not read
    // What is written back is the shortest form: "1.500" gives "1.5", ".5" gives "0.5" and "-0"
    // gives "0".
    const Caso casi[] = {
        {"12.345", "12.345"},        {"-12.345", "-12.345"},     {"0", "0"},                {"-0", "0"},
        {".5", "0.5"},               {"5.", "5"},                {"-.5", "-0.5"},           {"1.500", "1.5"},
        {"0.000000000001", "0.000000000001"},                    {"0.0000000000001", nullptr},
        {"1234567890123456789012", "1234567890123456789012"},   {"12345678901234567890123", nullptr},
        {"0000000000000000000001", "1"},                         {"00000000000000000000001", nullptr},
        {"", nullptr},               {"-", nullptr},             {".", nullptr},            {"-.", nullptr},
        {"+5", nullptr},             {" 5", nullptr},            {"5 ", nullptr},           {"1,5", nullptr},
        {"1.2.3", nullptr},          {"1e5", nullptr},           {"NaN", nullptr},          {"--5", nullptr},
    };
    for (const Caso& c : casi) {
        // Starts at 7 units to show whether a refused text touches the target: it must still read
        // 0.000000000007 afterwards.
        SommaEsatta s{7};
        const bool letto = SommaEsatta::DaTesto(QString::fromLatin1(c.testo), &s);
        EXPECT_EQ(letto, c.letto != nullptr) << c.testo;
        EXPECT_EQ(s.Testo(), letto ? QString::fromLatin1(c.letto) : QStringLiteral("0.000000000007")) << c.testo;
    }
}

TEST(SommaEsatta, WritesTheExactTextAndRoundsToTheCentHalfAwayFromZero)
{
    struct Caso { Intero128 unita; const char* testo; int64_t centesimi; };
    // 5000000000 units are 0.005, exactly half a cent, and become 1 cent; one unit less becomes 0.
    // The negative half goes to -1.
    const Caso casi[] = {
        {0, "0", 0},
        {1, "0.000000000001", 0},
        {-1, "-0.000000000001", 0},
        {5000000000LL, "0.005", 1},
        {-5000000000LL, "-0.005", -1},
        {4999999999LL, "0.004999999999", 0},
        {-1250000000000LL, "-1.25", -125},
        {SommaEsatta::kUnita * 100, "100", 10000},
        {SommaEsatta::kUnita * SommaEsatta::kUnita * SommaEsatta::kUnita, "1000000000000000000000000", -1},
    };
    for (const Caso& c : casi) {
        const SommaEsatta s{c.unita};
        EXPECT_EQ(s.Testo(), c.testo);
        // Skips the cents of the last row, whose total of 10^24 is checked as text alone: its
        // centesimi is -1 while unita is positive. Truly negative rows pass through unita < 0.
        if (c.centesimi >= 0 || c.unita < 0) {
            // raw() counts ten-thousandths, 100 to a cent: -1.25 is -125 cents and a raw value of
            // -12500.
            EXPECT_EQ(s.Centesimi().raw(), c.centesimi * 100) << c.testo;
        }
    }
    // 3 + 4 - 10 leaves -3 units, with no rounding on the way.
    SommaEsatta a{3};
    a += SommaEsatta{4};
    EXPECT_EQ((a - SommaEsatta{10}).Testo(), "-0.000000000003");
}

// SUM's result without the server: null over no values, the integers and texts it writes, and
// invalid for good on any other value or a total beyond 10^36 units either way.
TEST(SommaEsattaServer, SumsWhatTheServerSumsOrSaysItCannot)
{
    struct Caso { QVariantList valori; bool valida; QVariant valore; };  // valore checked when valida
    const QString grande = QStringLiteral("1000000000000000000000");  // 10^33 units
    const QString meno = QStringLiteral("-") + grande;
    const QString unita = QStringLiteral("0.000000000001");
    // Nulls are skipped while int, qlonglong and text mix: 2 - 5 + 0.25 is -2.75. A double or an
    // unsigned int is refused by its type, even for a value such as 1 that would fit.
    const QList<Caso> casi = {
        {{}, true, QVariant()},
        {{QVariant(), QVariant()}, true, QVariant()},
        {{QVariant(int(2)), QVariant(qlonglong(-5)), QStringLiteral("0.25"), QVariant()}, true, QStringLiteral("-2.75")},
        {{QStringLiteral("0.1"), QStringLiteral("-0.1")}, true, QStringLiteral("0")},
        {{QVariant(1.5)}, false, {}},
        {{QVariant(uint(1))}, false, {}},
        {{QStringLiteral("1.0000000000001")}, false, {}},
        {{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("2")}, false, {}},
        {{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("-1")}, false, {}},
        // 10^36 units either way is held; one unit more is not, even taken back afterwards.
        {QVariantList(1000, grande), true, QStringLiteral("1000000000000000000000000")},
        {QVariantList(1000, meno), true, QStringLiteral("-1000000000000000000000000")},
        {QVariantList(1000, grande) << unita << QStringLiteral("-") + unita, false, {}},
        {QVariantList(1000, meno) << QStringLiteral("-") + unita << unita, false, {}},
    };
    for (int i = 0; i < casi.size(); ++i) {
        SCOPED_TRACE(i);
        // A new sum for each case, because an invalid one doesn't recover: after "x", neither "2"
        // nor "-1" makes it valid again.
        SommaEsattaServer s;
        for (const QVariant& v : casi[i].valori)
            s.aggiungi(v);
        EXPECT_EQ(s.valida(), casi[i].valida);
        if (casi[i].valida) {
            EXPECT_EQ(s.valore(), casi[i].valore);
        }
    }
}
