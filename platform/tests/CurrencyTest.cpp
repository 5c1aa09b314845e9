#include <gtest/gtest.h>

#include "platform/Currency.h"

TEST(Currency, ParsesTheFormsUsersAndTheServerWrite)
{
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
        if (c.ok)
            EXPECT_EQ(v.raw(), c.raw) << c.text;
    }
}

TEST(Currency, ArithmeticIsExactAndRoundsHalfToEven)
{
    EXPECT_EQ((Currency::fromString("0.1") + Currency::fromString("0.2")).toSql(), "0.3000");
    EXPECT_EQ((Currency::fromString("1.25") * 2).toSql(), "2.5000");
    EXPECT_EQ((Currency::fromString("1.0001") * Currency::fromString("0.5")).toSql(), "0.5000");  // 0.50005 -> even
    EXPECT_EQ((Currency::fromString("1.0003") * Currency::fromString("0.5")).toSql(), "0.5002");  // 0.50015 -> even
    EXPECT_EQ((Currency(10) / 3).toSql(), "3.3333");
    EXPECT_EQ((Currency(1) / Currency()).toSql(), "0.0000");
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
    EXPECT_EQ(Currency::fromVariant(QVariant(0.1)).raw(), 1000);
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
}
