/*
 * Reads, rounds, computes and writes amounts held as 64-bit counts of ten-thousandths. Text goes
 * first through a strict reader for the plain form, then through a general one that settles
 * separators and grouping; both keep the digits exact and round half to even. Arithmetic widens to
 * 128 bits, divides with one of two rounding helpers and narrows again through a range check that
 * throws a Failure. Text that is no number becomes zero, while a number too large throws.
 */
#include "platform/Currency.h"
#include "platform/Decimale.h"

#include <cmath>
#include <limits>

#include "platform/Failure.h"

namespace {
__extension__ typedef __int128 i128;

[[noreturn]] void overflow(const QString& what)
{
    throw Failure(QStringLiteral("6"), QStringLiteral("Overflow: ") + what, QStringLiteral("Currency"));
}

// The way back from 128 bits: a product of two 64-bit values fits in the wide type, so the range
// is tested on the exact result before it is cut to 64 bits.
int64_t checked(i128 v, const char* what)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        overflow(QString::fromLatin1(what));
    return int64_t(v);
}

enum class Reading { Number, NotANumber, TooLarge };

int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides with rounding half to even.
int64_t divEven(i128 num, i128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den;
    i128 r = num % den;
    // C++ division truncates towards zero; this turns it into a floor with a remainder from 0 to
    // den - 1, so one test serves both signs. For -5 / 2, q = -2 and r = -1 become -3 and 1: a tie
    // with q odd, so the result is -2. den must not be zero.
    if (r < 0) {
        r += den;
        q -= 1;
    }
    const i128 twice = r * 2;
    if (twice > den || (twice == den && (q & 1)))
        q += 1;
    return checked(q, "divisione");
}

// Rounds the magnitude and puts the sign back last, so halves move away from zero on both sides: 5
// / 2 gives 3 and -5 / 2 gives -3. den must not be zero.
int64_t divHalfUp(i128 num, i128 den)
{
    const bool neg = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    i128 q = num / den;
    if ((num % den) * 2 >= den)
        q += 1;
    return checked(neg ? -q : q, "arrotondamento");
}

Reading read(const QString& input, Currency* out);
}  // namespace

Currency Currency::fromDouble(double d)
{
    const double scaled = std::nearbyint(d * Scale);
    // 2^63 is exactly representable; anything at or beyond it (or not a number) does not fit.
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0))
        overflow(QString::number(d));
    return fromRaw(int64_t(scaled));
}

bool Currency::parse(const QString& input, Currency* out)
{
    return read(input, out) == Reading::Number;
}

bool DecimaleLeggi(const QString& input, Decimale* out)
{
    QString t = input.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    Decimale d;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        d.negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    // The last separator is the decimal one when both kinds are present.
    const int lastDot = t.lastIndexOf(QLatin1Char('.'));
    const int lastComma = t.lastIndexOf(QLatin1Char(','));
    QChar decimal;
    if (lastDot >= 0 && lastComma >= 0)
        decimal = lastDot > lastComma ? QLatin1Char('.') : QLatin1Char(',');
    else if (lastComma >= 0)
        decimal = QLatin1Char(',');
    else if (lastDot >= 0)
        decimal = (t.count(QLatin1Char('.')) > 1) ? QChar() : QLatin1Char('.');
    d.intera = t;
    if (!decimal.isNull()) {
        const int pos = t.lastIndexOf(decimal);
        d.intera = t.left(pos);
        d.frazione = t.mid(pos + 1);
    }
    // The separator that is not decimal is grouping and is dropped wherever it stands: "1.2,5"
    // reads as 12.5. A repeated decimal separator stays in the integer part, so "1,234,567" fails
    // the digit check below.
    d.intera.remove(decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
    if (decimal.isNull())
        d.intera.remove(QLatin1Char('.'));
    if (d.intera.isEmpty() && d.frazione.isEmpty())
        return false;
    for (QChar c : d.intera + d.frazione)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Leading zeros go, except a last one, so that the size of intera can be compared with a limit
    // on digits.
    while (d.intera.size() > 1 && d.intera.startsWith(QLatin1Char('0')))
        d.intera.remove(0, 1);
    if (out)
        *out = d;
    return true;
}

QString Decimale::sql() const
{
    QString i = intera;
    while (i.size() > 1 && i.startsWith(QLatin1Char('0')))
        i.remove(0, 1);
    if (i.isEmpty())
        i = QStringLiteral("0");
    QString f = frazione;
    while (f.endsWith(QLatin1Char('0')))
        f.chop(1);
    QString s = i;
    if (!f.isEmpty())
        s += QLatin1Char('.') + f;
    // A value that is zero once its trailing zeros are gone loses its minus: "-0.00" gives "0".
    const bool zero = i == QLatin1String("0") && f.isEmpty();
    return (negativo && !zero) ? QLatin1Char('-') + s : s;
}

bool Decimale::arrotondato(int decimals, int64_t* units) const
{
    QString i = intera;
    while (i.size() > 1 && i.startsWith(QLatin1Char('0')))
        i.remove(0, 1);
    // Joins the integer digits and the wanted decimals, padded with zeros, into one whole number:
    // "1.2" at 4 decimals becomes "12000". Eighteen digits fit in 64 bits and leave room for the
    // rounding step.
    const QString kept = i + frazione.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (kept.size() > 18)
        return false;
    int64_t v = kept.isEmpty() ? 0 : kept.toLongLong();
    const QString rest = frazione.mid(decimals);
    if (!rest.isEmpty()) {
        const int first = rest.at(0).digitValue();
        bool beyond = false;
        for (int k = 1; k < rest.size() && !beyond; ++k)
            beyond = rest.at(k) != QLatin1Char('0');
        // Works on the magnitude, since half to even is the same for both signs. At 4 decimals
        // 0.00015 keeps 1, which is odd, and becomes 2; 0.00025 keeps 2 and stays.
        if (first > 5 || (first == 5 && (beyond || (v & 1))))
            ++v;
    }
    if (units)
        *units = negativo ? -v : v;
    return true;
}

bool DecimaleSempliceArrotondato(const QString& input, int decimali, int64_t* unita)
{
    const QChar* p = input.constData();
    const qsizetype n = input.size();
    const auto cifra = [&](qsizetype k) { return k < n && p[k] >= QLatin1Char('0') && p[k] <= QLatin1Char('9'); };
    const bool negativo = n > 0 && p[0] == QLatin1Char('-');
    qsizetype i = negativo ? 1 : 0;
    qsizetype prima = i;
    while (cifra(i))
        ++i;
    const qsizetype fineIntera = i;
    // At least one digit must stand before the full stop: ".5" is left to the general reading.
    if (fineIntera == prima)
        return false;
    qsizetype primaFrazione = i;
    if (i < n) {
        if (p[i] != QLatin1Char('.'))
            return false;
        primaFrazione = ++i;
        while (cifra(i))
            ++i;
        // Refuses anything after the digits, and a full stop with none behind it ("5.").
        if (i != n || i == primaFrazione)
            return false;
    }
    const qsizetype fineFrazione = i;
    while (prima < fineIntera - 1 && p[prima] == QLatin1Char('0'))
        ++prima;
    // More digits kept than 64 bits hold: the general reading says so.
    if (fineIntera - prima + decimali > 18)
        return false;
    int64_t v = 0;
    for (qsizetype k = prima; k < fineIntera; ++k)
        v = v * 10 + (p[k].unicode() - '0');
    // Missing decimals count as zeros: "12.5" at 4 decimals goes from 12 to 125000.
    for (qsizetype k = primaFrazione; k < primaFrazione + decimali; ++k)
        v = v * 10 + (k < fineFrazione ? p[k].unicode() - '0' : 0);
    if (primaFrazione + decimali < fineFrazione) {
        const int seguente = p[primaFrazione + decimali].unicode() - '0';
        bool oltre = false;
        for (qsizetype k = primaFrazione + decimali + 1; k < fineFrazione && !oltre; ++k)
            oltre = p[k] != QLatin1Char('0');
        if (seguente > 5 || (seguente == 5 && (oltre || (v & 1))))
            ++v;
    }
    *unita = negativo ? -v : v;
    return true;
}

namespace {
Reading read(const QString& input, Currency* out)
{
    // The form every value read from the database has takes the shorter road; more integer
    // digits than an amount holds go the general one, which says so.
    if (int64_t raw = 0; DecimaleSempliceArrotondato(input, 4, &raw)) {
        if (out)
            *out = Currency::fromRaw(raw);
        return Reading::Number;
    }
    Decimale d;
    if (!DecimaleLeggi(input, &d))
        return Reading::NotANumber;
    // Fourteen integer digits and four decimals make the 18 that arrotondato accepts.
    if (d.intera.size() > Currency::MaxIntegerDigits)
        return Reading::TooLarge;
    // Exact to the fourth decimal; further digits round half to even.
    int64_t raw = 0;
    if (!d.arrotondato(4, &raw))
        return Reading::TooLarge;
    if (out)
        *out = Currency::fromRaw(raw);
    return Reading::Number;
}
}  // namespace

Currency Currency::fromString(const QString& text)
{
    Currency c;
    switch (read(text, &c)) {
    case Reading::Number:
        return c;
    case Reading::TooLarge:
        overflow(text.left(40));
    case Reading::NotANumber:
        break;
    }
    return Currency();
}

Currency Currency::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Currency();
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Tested before toLongLong, which could not hold such a value.
        if (v.metaType().id() == QMetaType::ULongLong && v.toULongLong() > uint64_t(std::numeric_limits<int64_t>::max()))
            overflow(v.toString());
        return fromRaw(checked(i128(v.toLongLong()) * Scale, "intero"));
    default:
        return fromString(v.toString());
    }
}

QString Currency::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    // Rounding first makes the digits cut off below zeros. It goes half to even, so 1.125 at 2
    // decimals prints "1.12"; for 1.13 call centesimi() first. An amount that rounds to zero
    // prints without a minus.
    const Currency r = roundedEven(decimals);
    // Digit by digit from the end into one buffer: every amount a statement sends or a list shows
    // comes through here.
    const uint64_t a = r.v_ < 0 ? uint64_t(0) - uint64_t(r.v_) : uint64_t(r.v_);
    char testo[32];
    char* const fine = testo + sizeof testo;
    char* p = fine;
    if (decimals > 0) {
        uint64_t frac = (a % Scale) / uint64_t(pow10(4 - decimals));
        for (int i = 0; i < decimals; ++i, frac /= 10)
            *--p = char('0' + frac % 10);
        *--p = '.';
    }
    uint64_t intera = a / Scale;
    do {
        *--p = char('0' + intera % 10);
        intera /= 10;
    } while (intera > 0);
    if (r.v_ < 0)
        *--p = '-';
    return QString::fromLatin1(p, fine - p);
}

QString Currency::toSql() const
{
    return toString(4);
}

Currency Currency::roundedEven(int decimals) const
{
    // The size of one step in raw units: 100 for 2 decimals, 10000 for none.
    const int64_t unit = pow10(4 - qBound(0, decimals, 4));
    return fromRaw(divEven(v_, unit) * unit);
}

Currency Currency::roundedHalfUp(int decimals) const
{
    const int64_t unit = pow10(4 - qBound(0, decimals, 4));
    return fromRaw(divHalfUp(v_, unit) * unit);
}

Currency ProdottoArrotondato(Currency a, Currency b, int64_t divisore, int decimali)
{
    // a.raw * b.raw / (Scale * divisore) in units of 10^-decimali.
    const int64_t unit = pow10(4 - qBound(0, decimali, 4));
    const i128 num = i128(a.raw()) * b.raw();
    const i128 den = i128(Currency::Scale) * divisore * unit;
    // Divides only once, so nothing is rounded twice. For 10.25 at 10 percent (divisore 100, 2
    // decimals), 102500 * 100000 / 10^8 is 102.5, which rounds to 103 cents, raw 10300. divisore
    // must not be zero.
    return Currency::fromRaw(checked(i128(divHalfUp(num, den)) * unit, "prodotto"));
}

int64_t Currency::toIntegerEven() const
{
    return divEven(v_, Scale);
}

Currency Currency::operator-() const
{
    return fromRaw(checked(-i128(v_), "segno"));
}

Currency Currency::operator+(Currency o) const
{
    return fromRaw(checked(i128(v_) + o.v_, "somma"));
}

Currency Currency::operator-(Currency o) const
{
    return fromRaw(checked(i128(v_) - o.v_, "differenza"));
}

Currency Currency::operator*(int n) const
{
    return fromRaw(checked(i128(v_) * n, "prodotto"));
}

Currency Currency::operator*(Currency o) const
{
    // The raw product carries Scale twice, so one is divided out: 1.5 * 2 is 15000 * 20000 / 10000
    // = 30000, or 3.
    return fromRaw(divEven(i128(v_) * o.v_, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.v_ == 0)
        return Currency();
    // Scaling the dividend first keeps four decimals in the quotient: 1 / 3 is 10000 * 10000 /
    // 30000, rounded to 3333, or 0.3333.
    return fromRaw(divEven(i128(v_) * Scale, o.v_));
}
