/*
 * Checks the conversions between number texts and numeric values with tables of inputs and
 * expected results. Two tests cover the number at the start of a typed text, as a Currency and as
 * a whole number, and its refusal when too large. The others cover whole texts in either separator
 * style, rounding of decimal text to an integer, and the text shown for database values. The table
 * loops name the failing input through SCOPED_TRACE, except the last one.
 */
#include <gtest/gtest.h>

#include "core/lookups/NumeriTesto.h"
#include "platform/Currency.h"

namespace {

struct CasoIniziale {
    const char* testo;
    const char* valore;  // exact decimal text
    int intero;          // rounded half to even
};

// The leading number of a typed text, full stop as decimal separator.
const CasoIniziale kIniziali[] = {
    {"12abc", "12.0000", 12},  {"10,5", "10.0000", 10},   {"30,5", "30.0000", 30}, {"-3", "-3.0000", -3},
    {"abc", "0.0000", 0},      {"", "0.0000", 0},         {" 7.5x", "7.5000", 8},  {"2.5", "2.5000", 2},
    {"3.5", "3.5000", 4},      {"-2.5", "-2.5000", -2},   {"1.234,56", "1.2340", 1}, {"1 2", "12.0000", 12},
    {".5", "0.5000", 0},       {"0", "0.0000", 0},        {"+4", "4.0000", 4},     {"1.2.3", "1.2000", 1},
};

// Reading stops at the first character that cannot continue the number, and blanks are skipped:
// "1.234,56" gives 1.2340 because the comma ends it, while "1 2" gives 12. A text without a
// leading number counts as zero and still succeeds.
TEST(NumeriTesto, LeadingNumberOfATypedText)
{
    for (const CasoIniziale& c : kIniziali) {
        SCOPED_TRACE(c.testo);
        Currency v;
        ASSERT_TRUE(NumeroIniziale(QString::fromUtf8(c.testo), &v));
        EXPECT_EQ(v.toSql(), QString::fromLatin1(c.valore));
        // No case expects -99, so a call that returns true without writing its result fails the
        // comparison.
        int n = -99;
        ASSERT_TRUE(NumeroInizialeIntero(QString::fromUtf8(c.testo), &n));
        EXPECT_EQ(n, c.intero);
    }
}

// 99999999999 is above the largest 32-bit int, 2147483647. The second text, scaled to four
// decimals, would be about 10^22, more than a 64-bit integer can hold.
TEST(NumeriTesto, ALeadingNumberTooLargeIsRefused)
{
    int n = 0;
    EXPECT_FALSE(NumeroInizialeIntero(QStringLiteral("99999999999"), &n));
    Currency c;
    EXPECT_FALSE(NumeroIniziale(QStringLiteral("999999999999999999"), &c));
}

// The expected text has a full stop as decimal separator, no grouping and no trailing zeros:
// "1,234.50" becomes "1234.5".
struct CasoLocale {
    const char* testo;
    const char* sql;  // nullptr: not a number
};

// Prices typed in the workstation's format keep every decimal.
const CasoLocale kLocali[] = {
    {"1.234,56", "1234.56"}, {"10,5", "10.5"},       {"0,123456", "0.123456"}, {"1,234.50", "1234.5"},
    {"1234.5", "1234.5"},    {"-0,25", "-0.25"},     {"1.234.567", "1234567"}, {"0,00", "0"},
    {"abc", nullptr},        {"", nullptr},          {"12a", nullptr},         {"1,2,3", nullptr},
};

// When both separators occur, the last one is the decimal: "1.234,56" and "1,234.50" are both
// accepted. A repeated full stop groups thousands, but "1,2,3" is refused.
TEST(NumeriTesto, NumbersInTheWorkstationsFormat)
{
    for (const CasoLocale& c : kLocali) {
        SCOPED_TRACE(c.testo);
        QString sql;
        const bool ok = NumeroLocaleLeggi(QString::fromUtf8(c.testo), &sql);
        // Stops the test on a mismatch, so c.sql is not null when it is read below.
        ASSERT_EQ(ok, c.sql != nullptr);
        if (ok) {
            EXPECT_EQ(sql, QString::fromLatin1(c.sql));
            // Within four decimals it reads what Currency::parse reads.
            Currency a, b;
            ASSERT_TRUE(Currency::parse(QString::fromUtf8(c.testo), &a));
            ASSERT_TRUE(Currency::parse(sql, &b));
            // The section after the full stop is empty for whole numbers, so they are compared
            // too. "0.123456" has six decimals and is left out.
            if (sql.section(QLatin1Char('.'), 1).size() <= 4) {
                EXPECT_EQ(a, b);
            }
        }
    }
}

TEST(NumeriTesto, ExactDecimalsRoundedToWholeNumbersHalfToEven)
{
    // Only an exact tie goes to the even neighbour: 22.5 gives 22, but 2.50001 lies past the tie
    // and gives 3.
    const std::pair<const char*, int> casi[] = {{"22.5", 22}, {"23.5", 24}, {"2.50001", 3}, {"-2.5", -2}, {"-3.5", -4}, {"7", 7}, {"0.4999", 0}};
    for (const auto& [testo, atteso] : casi) {
        SCOPED_TRACE(testo);
        int n = -99;
        ASSERT_TRUE(DecimaleArrotondaIntero(QString::fromLatin1(testo), &n));
        EXPECT_EQ(n, atteso);
    }
    int n = 0;
    EXPECT_FALSE(DecimaleArrotondaIntero(QStringLiteral("x"), &n));
}

TEST(NumeriTesto, DatabaseNumbersInTheRegionalGeneralForm)
{
    // Trailing zeros go, and the comma with them when no decimals remain: "4.00" becomes "4". A
    // null value becomes an empty text.
    const std::pair<QVariant, const char*> casi[] = {{QVariant(QStringLiteral("22.5000")), "22,5"},
                                                     {QVariant(QStringLiteral("4.00")), "4"},
                                                     {QVariant(QStringLiteral("0.123456")), "0,123456"},
                                                     {QVariant(QStringLiteral("-0.50")), "-0,5"},
                                                     {QVariant(7), "7"},
                                                     {QVariant(1.25), "1,25"},
                                                     {QVariant(), ""}};
    for (const auto& [valore, atteso] : casi)
        EXPECT_EQ(NumeroTestoRegionale(valore), QString::fromUtf8(atteso));
}

}  // namespace
