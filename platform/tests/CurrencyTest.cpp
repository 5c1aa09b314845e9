/*
 * Tests of Currency, an amount held as a whole number of ten-thousandths, and of Decimale, which
 * keeps the digits of a number before it is rounded to those units. The path tested goes from text
 * or a database value, through arithmetic and rounding, back to text. Rounding is half to even
 * unless a function says otherwise, and what does not fit is a Failure. Raw values are compared
 * where the exact units matter: 1 is raw 10000.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/Currency.h"
#include "platform/Decimale.h"
#include "platform/Failure.h"

TEST(Currency, ParsesTheFormsUsersAndTheServerWrite)
{
    // With both separators the last one marks the decimals, so "1.234,50" and "1,234.50" are the
    // same amount. A single separator marks decimals too, while a repeated one groups thousands,
    // as in "1.234.567". "0.00015" is one and a half units and rounds to 2, the even neighbour.
    struct Case { const char* text; bool ok; int64_t raw; };
    const Case cases[] = {
        {"1234.5", true, 12345000},   {"-0,25", true, -2500},       {"1.234,50", true, 12345000},
        {"1,234.50", true, 12345000}, {"0.00005", true, 0},         {"0.00015", true, 2},
        {"2.5000", true, 25000},      {"12", true, 120000},         {"1.234.567", true, 12345670000},
        {"", false, 0},               {"abc", false, 0},            {"1,2,3.4x", false, 0},
        {"  7,10 ", true, 71000},     {"+3", true, 30000},
    };
    for (const Case& c : cases) {
        Currency v;
        EXPECT_EQ(Currency::parse(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v.raw(), c.raw) << c.text;
        }
    }
}

TEST(Currency, ArithmeticIsExactAndRoundsHalfToEven)
{
    EXPECT_EQ((Currency::fromString("0.1") + Currency::fromString("0.2")).toSql(), "0.3000");
    EXPECT_EQ((Currency::fromString("1.25") * 2).toSql(), "2.5000");
    EXPECT_EQ((Currency::fromString("1.0001") * Currency::fromString("0.5")).toSql(), "0.5000");  // 0.50005 -> even
    EXPECT_EQ((Currency::fromString("1.0003") * Currency::fromString("0.5")).toSql(), "0.5002");  // 0.50015 -> even
    EXPECT_EQ((Currency(10) / 3).toSql(), "3.3333");
    // Dividing by zero gives zero, not a Failure.
    EXPECT_EQ((Currency(1) / Currency()).toSql(), "0.0000");
    // 2.345 lies halfway between 2.34 and 2.35: half to even chooses 2.34, while roundedHalfUp
    // below gives 2.35 and, for the negative amount, moves away from zero.
    EXPECT_EQ(Currency::fromString("2.345").roundedEven(2).toSql(), "2.3400");
    EXPECT_EQ(Currency::fromString("2.355").roundedEven(2).toSql(), "2.3600");
    EXPECT_EQ(Currency::fromString("2.345").roundedHalfUp(2).toSql(), "2.3500");
    EXPECT_EQ(Currency::fromString("-2.345").roundedHalfUp(2).toSql(), "-2.3500");
    EXPECT_EQ(Currency::fromString("2.5").toIntegerEven(), 2);
    EXPECT_EQ(Currency::fromString("3.5").toIntegerEven(), 4);
    EXPECT_EQ(Currency::fromString("-1.5").toIntegerEven(), -2);
    EXPECT_EQ(Currency::fromString("-0.5").toString(2), "-0.50");
}

TEST(Currency, ReadsDatabaseValuesOfEveryShape)
{
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("12.3400"))).raw(), 123400);
    EXPECT_EQ(Currency::fromVariant(QVariant(3)).raw(), 30000);
    // 0.1 has no exact binary form, yet it must become exactly 1000 units.
    EXPECT_EQ(Currency::fromVariant(QVariant(0.1)).raw(), 1000);
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
}

// The server's plain form is read by a shorter road: every such text reads as the same text
// with a blank before it, which takes the general one.
TEST(Currency, ThePlainFormReadsAsTheGeneralReading)
{
    const char* testi[] = {"0", "-0", "7", "-12.5", "0012.3400", "1234567.8901", "0.00005", "0.00015", "0.00025", "-0.00015",
                           "2.50005", "2.500050001", "2.49995", "99999999999999.9999", "99999999999999.99995", "-99999999999999.99995",
                           "12.", ".5", "-.5", "1.2.3", "1-2", "--1", "1e5", "123456789012345", "-123456789012345.1"};
    for (const char* t : testi) {
        const QString testo = QString::fromLatin1(t);
        Currency semplice, generale;
        bool fuoriSemplice = false, fuoriGenerale = false;
        bool okSemplice = false, okGenerale = false;
        // Both readings go through the same two calls, parse and then fromString, and a Failure
        // from either is remembered. The two roads must then agree on acceptance, on overflow and
        // on the units.
        try {
            okSemplice = Currency::parse(testo, &semplice);
            semplice = Currency::fromString(testo);
        } catch (const Failure&) {
            fuoriSemplice = true;
        }
        try {
            okGenerale = Currency::parse(QLatin1Char(' ') + testo, &generale);
            generale = Currency::fromString(QLatin1Char(' ') + testo);
        } catch (const Failure&) {
            fuoriGenerale = true;
        }
        EXPECT_EQ(okSemplice, okGenerale) << t;
        EXPECT_EQ(fuoriSemplice, fuoriGenerale) << t;
        EXPECT_EQ(semplice.raw(), generale.raw()) << t;
    }
    // At every number of decimals the short road gives the general reading's units.
    for (const char* t : testi)
        for (int decimali : {0, 2, 4}) {
            int64_t semplice = 0, generale = 0;
            Decimale d;
            // A refusal by the short road is no error, because such a text is left to the general
            // one. Only when it accepts must its units match.
            if (DecimaleSempliceArrotondato(QString::fromLatin1(t), decimali, &semplice)) {
                ASSERT_TRUE(DecimaleLeggi(QString::fromLatin1(t), &d) && d.arrotondato(decimali, &generale)) << t;
                EXPECT_EQ(semplice, generale) << t << " " << decimali;
            }
        }
    int64_t unita = 0;
    // Halves go to the even neighbour, 2.5 to 2 and -3.5 to -4, but any digit beyond the half
    // counts: 2.50001 gives 3.
    EXPECT_TRUE(DecimaleSempliceArrotondato(QStringLiteral("2.5"), 0, &unita) && unita == 2);
    EXPECT_TRUE(DecimaleSempliceArrotondato(QStringLiteral("-3.5"), 0, &unita) && unita == -4);
    EXPECT_TRUE(DecimaleSempliceArrotondato(QStringLiteral("2.50001"), 0, &unita) && unita == 3);
    // The blank takes a text off the short road, which is what the comparison above relies on.
    EXPECT_FALSE(DecimaleSempliceArrotondato(QStringLiteral(" 2"), 0, &unita));
    EXPECT_EQ(Currency::fromString(QStringLiteral("-2.00015")).raw(), -20002);
    // Half a unit above the largest amount of 14 whole digits: rounding carries it to 10 to the
    // 18th, which still fits in 64 bits.
    EXPECT_EQ(Currency::fromString(QStringLiteral("99999999999999.99995")).raw(), 1000000000000000000LL);
}

// An amount too large to hold is an overflow, never 0 or a wrapped value.
TEST(Currency, AnOverflowIsAFailureNeverAWrongAmount)
{
    // The bounds are those of the 64-bit count of units. Text is held to a narrower one: 15 whole
    // digits are refused, although a sum may reach them, as the last checks show.
    const Currency max = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<int64_t>::min());
    const Currency big = Currency::fromString("99999999999999");
    // Each case delays its computation inside a function, so the exception arises within the try
    // below and one failing case does not stop the others. The sign is among them because the
    // lowest 64-bit value has no positive counterpart.
    struct Case { const char* what; std::function<Currency()> f; };
    const Case cases[] = {
        {"15 digits as text", [] { return Currency::fromString("123456789012345.00"); }},
        {"20 digits as text", [] { return Currency::fromString("12345678901234567890"); }},
        {"a database numeric", [] { return Currency::fromVariant(QVariant(QString("123456789012345.0000"))); }},
        {"a database bigint", [] { return Currency::fromVariant(QVariant(qlonglong(1) << 60)); }},
        {"an unsigned", [] { return Currency::fromVariant(QVariant(qulonglong(-1))); }},
        {"a double", [] { return Currency::fromDouble(1e300); }},
        {"not a number", [] { return Currency::fromDouble(std::nan("")); }},
        {"a sum", [&] { return max + Currency::fromRaw(1); }},
        {"a difference", [&] { return min - Currency::fromRaw(1); }},
        {"the sign", [&] { return -min; }},
        {"a product", [&] { return big * big; }},
        {"a product by a count", [&] { return big * 100000; }},
        {"a quotient", [&] { return big / Currency::fromString("0.0001"); }},
        {"a sum in place", [&] { Currency c = max; c += big; return c; }},
    };
    for (const Case& c : cases) {
        try {
            const Currency v = c.f();
            // Reached only when no exception came; the wrong amount is shown, and the loop goes on
            // to the next case.
            ADD_FAILURE() << c.what << " gave " << v.toSql().toStdString();
        } catch (const Failure& f) {
            EXPECT_EQ(f.numero, "6") << c.what;
        }
    }
    // The largest amounts that fit still add up exactly, and what is no number stays 0.
    EXPECT_EQ((big + big).toSql(), "199999999999998.0000");
    // Leading zeros do not count towards the limit of digits.
    EXPECT_EQ(Currency::fromString("00000000000000000012,5").toSql(), "12.5000");
    // An exponent is not part of the accepted forms, and neither are digits of another script
    // below: both read as no number, hence 0.
    EXPECT_EQ(Currency::fromString("1e9").raw(), 0);
    EXPECT_EQ(Currency::fromString("١٢").raw(), 0);
}

// A line's VAT: the exact product rounded once to cents, never first to four decimals.
TEST(Currency, ARateIsAppliedWithOneRounding)
{
    const Currency riga = Currency::fromRaw(12500);  // 1.25
    // 0.3996% of 1.25 is 0.004995, which rounds to 0.00. Rounded first to four decimals it would
    // become 0.0050 and then 0.01, a cent too much.
    EXPECT_EQ(ProdottoArrotondato(riga, Currency::fromRaw(3996), 100, 2).raw(), 0);      // 0.004995
    // The result stays in ten-thousandths even when rounded to cents: 0.28 is raw 2800.
    EXPECT_EQ(ProdottoArrotondato(riga, Currency(22), 100, 2).raw(), 2800);              // 0.275 -> 0.28
    EXPECT_EQ(ProdottoArrotondato(-riga, Currency(22), 100, 2).raw(), -2800);            // away from zero
}

// The digits of a typed number, as Currency reads them, with every decimal kept.
TEST(Currency, TheDigitsOfANumber)
{
    Decimale d;
    // The dot groups thousands and the comma marks the decimals; zeros that add nothing, in front
    // and at the end, disappear.
    ASSERT_TRUE(DecimaleLeggi(QStringLiteral("-001.234,5600"), &d));
    EXPECT_EQ(d.sql(), QStringLiteral("-1234.56"));
    int64_t unita = 0;
    ASSERT_TRUE(d.arrotondato(1, &unita));
    // Counted in tenths: -1234.56 is -12345.6 of them, which rounds to -12346.
    EXPECT_EQ(unita, -12346);
    EXPECT_FALSE(DecimaleLeggi(QStringLiteral("12a"), &d));
}

// Text of every number of decimals, of a negative amount, of one that rounds to zero, of the
// largest and of a count of decimals out of range.
TEST(Currency, ToStringGivesEachNumberOfDecimals)
{
    // A count of decimals outside 0 to 4 is brought to the nearest limit: 7 with 9 decimals prints
    // four, and 7.7 with -1 prints none and gives 8. Halves go to even here too, so 0.05 with one
    // decimal is 0.0 and 0.15 is 0.2. An amount that rounds to zero loses its minus sign: -0.0049
    // prints as 0.00.
    const struct {
        const char* valore;
        int decimali;
        const char* testo;
    } casi[] = {
        {"0", 0, "0"},           {"0", 4, "0.0000"},       {"1.5", 0, "2"},          {"2.5", 0, "2"},
        {"-2.5", 0, "-2"},       {"-3.5", 0, "-4"},        {"12.3456", 1, "12.3"},   {"12.3456", 2, "12.35"},
        {"12.3456", 3, "12.346"}, {"12.3456", 4, "12.3456"}, {"-0.0049", 2, "0.00"},  {"-0.0051", 2, "-0.01"},
        {"-1234567.0001", 4, "-1234567.0001"}, {"0.05", 1, "0.0"}, {"0.15", 1, "0.2"},    {"7", 9, "7.0000"},
        {"7.7", -1, "8"},        {"12345678901234.5678", 4, "12345678901234.5678"},
        {"-12345678901234.5678", 2, "-12345678901234.57"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Currency::fromString(QString::fromLatin1(c.valore)).toString(c.decimali), QString::fromLatin1(c.testo))
            << c.valore << " " << c.decimali;
}
