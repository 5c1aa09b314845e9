#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

// Exact money: a fixed-point amount with four decimals, like the classic currency type.
// Products and quotients are rounded half to even at the fourth decimal.
// A value or a result beyond the range (about 922 thousand billion) is an overflow: a Failure
// with number "6" is thrown, never a wrong or zero amount. Procedures catch it at their boundary.
class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int units) : v_(int64_t(units) * Scale) {}
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.v_ = raw; return c; }
    static Currency fromDouble(double d);
    // Parses "1234.5", "-0,25", "1.234,50" (Italian grouping), "1,234.50"; false when not a number.
    static bool parse(const QString& text, Currency* out);
    // The largest whole number that every input holds: 14 digits.
    static constexpr int MaxIntegerDigits = 14;
    // 0 when not a number; an overflow when it is a number too large to hold.
    static Currency fromString(const QString& text);
    // From a database value (exact text under high precision, or a number); an overflow as above.
    static Currency fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return v_; }
    double toDouble() const { return double(v_) / Scale; }
    // Plain text with '.' and the given decimals: what SQL gets as a bound value.
    QString toSql() const;
    QString toString(int decimals = 4) const;
    QVariant toVariant() const { return toSql(); }

    // Rounded to the given decimals (0..4), half to even or half away from zero.
    Currency roundedEven(int decimals) const;
    Currency roundedHalfUp(int decimals) const;
    // To the cent as the money format ("#,##0.00") rounds: halves away from zero (1.125 gives
    // 1.13, -1.125 gives -1.13). The one rounding of an amount to cents, wherever an amount is
    // written so and read back; halves go to the even cent only where a rule says so.
    Currency centesimi() const { return roundedHalfUp(2); }
    // Whole number, half to even.
    int64_t toIntegerEven() const;

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator*(Currency o) const;
    Currency operator*(int n) const;
    Currency operator/(Currency o) const;  // division by zero gives 0
    Currency operator/(int n) const { return *this / Currency(n); }
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    auto operator<=>(const Currency&) const = default;
    bool isZero() const { return v_ == 0; }

private:
    int64_t v_ = 0;
};

Q_DECLARE_METATYPE(Currency)
