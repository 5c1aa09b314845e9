/*
 * Turns the bytes of fixed-width record fields into exact decimals, dates and times, with no
 * floating point until a caller asks for a double. The number readers build a mantissa digit by
 * digit and count the decimals as the scale; the conversions of InfoRivDecimale then work from
 * that pair. Dates go through a text form or, for eight plain digits, straight to QDate, with
 * 1900-01-01 standing for the empty date. The functions share no changing state, so the order of
 * calls does not matter.
 */
#include "inforiv/InfoRivLetture.h"

#include <QStringList>

#include <cstring>
#include <limits>

#include "platform/Cp1252.h"

namespace {
// Widths of the numeric fields stay below 13 characters; the cap only guards against overflow.
constexpr int MaxDigits = 18;

// Indexed by the number of decimals, 0 to 18; 10^18 is the largest power of ten a qint64 holds.
constexpr qint64 Pow10[] = {1LL,
                            10LL,
                            100LL,
                            1000LL,
                            10000LL,
                            100000LL,
                            1000000LL,
                            10000000LL,
                            100000000LL,
                            1000000000LL,
                            10000000000LL,
                            100000000000LL,
                            1000000000000LL,
                            10000000000000LL,
                            100000000000000LL,
                            1000000000000000LL,
                            10000000000000000LL,
                            100000000000000000LL,
                            1000000000000000000LL};

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// mantissa / 10^scale to a whole number, half to even.
qint64 roundEven(qint64 m, int scale)
{
    if (scale <= 0)
        return m;
    if (scale > MaxDigits)
        return 0;
    const qint64 p = Pow10[scale];
    qint64 q = m / p;
    qint64 r = m % p;
    // The remainder is compared doubled, to stay in whole numbers; it is below 10^18, so twice it
    // still fits. 25 at scale 1 leaves q = 2 and a tie, and stays 2; 35 leaves q = 3, which is
    // odd, and becomes 4; -35 becomes -4, as the step goes away from zero.
    const qint64 twice = (r < 0 ? -r : r) * 2;
    if (twice > p || (twice == p && (q % 2 != 0)))
        q += (m < 0 ? -1 : 1);
    return q;
}
}  // namespace

double InfoRivDecimale::toDouble() const
{
    if (scale <= 0)
        return double(mantissa);
    return double(mantissa) / double(Pow10[scale]);
}

qint64 InfoRivDecimale::toIntero() const
{
    return roundEven(mantissa, scale);
}

Currency InfoRivDecimale::toCurrency() const
{
    if (scale <= 4) {
        // Currency's raw value counts ten-thousandths, so fewer decimals are scaled up: 1999 at
        // scale 2 becomes 199900. A product too big for 64 bits is clamped to the limit on its
        // side of zero.
        qint64 raw = 0;
        if (__builtin_mul_overflow(mantissa, Pow10[4 - scale], &raw))
            raw = mantissa < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return Currency::fromRaw(raw);
    }
    return Currency::fromRaw(roundEven(mantissa, scale - 4));
}

QString InfoRivDecimale::toString() const
{
    qint64 m = mantissa;
    int s = scale;
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    const bool neg = m < 0;
    QString digits = QString::number(neg ? -m : m);
    if (s > 0) {
        // Zeros are put in front until one digit can stand before the point: 1 at scale 6 is
        // padded to 0000001 and becomes 0.000001.
        if (digits.size() <= s)
            digits = QString(s - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - s, QLatin1Char('.'));
    }
    return neg ? QLatin1Char('-') + digits : digits;
}

bool InfoRivDecimale::operator==(const InfoRivDecimale& o) const
{
    // Equal values, whatever their number of decimals.
    int a = scale, b = o.scale;
    qint64 x = mantissa, y = o.mantissa;
    // The side with fewer decimals is widened until the scales agree: 125 at scale 1 becomes 1250
    // at scale 2, both being 12.5.
    while (a < b) {
        x *= 10;
        ++a;
    }
    while (b < a) {
        y *= 10;
        ++b;
    }
    return x == y;
}

namespace InfoRivLettura {

InfoRivDecimale NumeroIniziale(QByteArrayView s)
{
    qint64 m = 0;
    int scale = 0, digits = 0;
    bool neg = false, signSeen = false, point = false, any = false;
    for (const char c : s) {
        if (c == ' ')
            continue;
        if (isDigit(c)) {
            if (digits >= MaxDigits)
                break;
            // Leading zeros do not use up the limit of 18 digits, so a long zero-filled field is
            // still read to its end. Zeros after the point do raise the scale: "0.05" gives 5 at
            // scale 2.
            if (digits > 0 || c != '0')
                ++digits;
            m = m * 10 + (c - '0');
            if (point)
                ++scale;
            any = true;
            continue;
        }
        // A sign counts only before the first digit or point, so "12-3" reads as 12.
        if ((c == '-' || c == '+') && !signSeen && !any && !point) {
            signSeen = true;
            neg = c == '-';
            continue;
        }
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    return {neg ? -m : m, scale};
}

bool InteroStretto(QByteArrayView s, qint64* out)
{
    s = Trim(s);
    *out = 0;
    qsizetype i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    // A sign alone is refused like an empty text. Leading zeros do count against the 18 characters
    // here, which keeps v within 64 bits.
    if (i >= s.size() || s.size() - i > MaxDigits)
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i]))
            return false;
        v = v * 10 + (s[i] - '0');
    }
    *out = neg ? -v : v;
    return true;
}

bool Importo(QByteArrayView line, int da, int interi, int decimali, bool segno, InfoRivDecimale* out)
{
    *out = {};
    const QByteArrayView ip = Mid(line, da, interi);
    const QByteArrayView dp = Mid(line, da + interi, decimali);
    const QByteArrayView sp = segno ? Mid(line, da + interi + decimali, 1) : QByteArrayView();

    qint64 m = 0;
    int digits = 0, scale = 0;
    qsizetype i = 0;
    while (i < ip.size() && ip[i] == ' ')
        ++i;
    for (; i < ip.size(); ++i) {
        if (!isDigit(ip[i]))
            return false;
        m = m * 10 + (ip[i] - '0');
        ++digits;
    }
    qsizetype j = 0;
    // The scale counts the decimals actually present, so a line cut short within them keeps its
    // value: "0012" and "5" give 125 at scale 1, that is 12.5. Blanks are accepted only before the
    // first digit and after the last one.
    for (; j < dp.size() && isDigit(dp[j]); ++j) {
        m = m * 10 + (dp[j] - '0');
        ++digits;
        ++scale;
    }
    for (; j < dp.size(); ++j)
        if (dp[j] != ' ')
            return false;
    if (digits == 0 || digits > MaxDigits)
        return false;
    bool neg = false;
    // No sign character, as on a short line, means a positive amount.
    if (!sp.isEmpty()) {
        if (sp[0] == '-')
            neg = true;
        else if (sp[0] != '+' && sp[0] != ' ')
            return false;
    }
    *out = {neg ? -m : m, scale};
    return true;
}

QDate DataVuota()
{
    return QDate(1900, 1, 1);
}

QDate DataDaTesto(QStringView testo)
{
    const QList<QStringView> parts = testo.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    int v[3] = {};
    for (int k = 0; k < 3; ++k) {
        const QStringView p = parts[k].trimmed();
        if (p.isEmpty() || p.size() > 4)
            return {};
        for (const QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
            v[k] = v[k] * 10 + (c.unicode() - '0');
        }
    }
    // The range of the classic date type.
    if (v[2] < 100 || v[2] > 9999)
        return {};
    return QDate(v[2], v[1], v[0]);
}

QString DataTesto(QByteArrayView otto)
{
    const InfoRivDecimale anno = NumeroIniziale(Mid(otto, 5, 4));
    QString testo;
    // The last four characters are tried as the year first. In 20240305 they are month and day, at
    // most 1231 for a real date and so below 1500, which selects year-month-day: "05/03/2024".
    // 05032024 gives the year 2024 and "5/3/2024".
    if (anno.toDouble() < 1500) {
        testo = Cp1252::ToUnicode(Mid(otto, 7, 2)) + QLatin1Char('/') + Cp1252::ToUnicode(Mid(otto, 5, 2)) + QLatin1Char('/') +
                Cp1252::ToUnicode(Mid(otto, 1, 4));
    } else {
        testo = NumeroIniziale(Mid(otto, 1, 2)).toString() + QLatin1Char('/') + NumeroIniziale(Mid(otto, 3, 2)).toString() +
                QLatin1Char('/') + anno.toString();
    }
    if (!DataDaTesto(testo).isValid())
        return QStringLiteral("01/01/1900");
    return testo;
}

namespace {
// The date the 8 characters hold in either order; invalid when they hold none. Eight digits
// are read directly, anything else through the text, with the same result.
QDate leggiData(QByteArrayView otto)
{
    if (otto.size() == 8) {
        bool digits = true;
        for (const char c : otto)
            digits = digits && isDigit(c);
        if (digits) {
            auto n = [&](int at, int len) {
                int v = 0;
                for (int k = 0; k < len; ++k)
                    v = v * 10 + (otto[at + k] - '0');
                return v;
            };
            const int y = n(4, 4);
            if (y >= 1500)
                return QDate(y, n(2, 2), n(0, 2));
            // Years below 100 are refused as in DataDaTesto, to keep both ways in agreement.
            if (n(0, 4) >= 100)
                return QDate(n(0, 4), n(4, 2), n(6, 2));
            return {};
        }
    }
    // Here "01/01/1900" can only be the answer for no date: the date itself is eight digits.
    const QString testo = DataTesto(otto);
    if (testo == QLatin1String("01/01/1900"))
        return {};
    return DataDaTesto(testo);
}
}  // namespace

QDate Data(QByteArrayView otto)
{
    const QDate d = leggiData(otto);
    return d.isValid() ? d : DataVuota();
}

bool DataCampo(QByteArrayView otto, QDate* out)
{
    // An empty view leaves this true, so a date field beyond the end of a short line is the empty
    // date.
    bool vuota = true;
    for (const char c : otto)
        vuota = vuota && (c == ' ' || c == '0');
    *out = vuota ? DataVuota() : leggiData(otto);
    if (out->isValid())
        return true;
    *out = DataVuota();
    return false;
}

bool Ora(QByteArrayView ore, QByteArrayView minuti, QTime* out)
{
    auto part = [](QByteArrayView s, int* v) {
        s = Trim(s);
        if (s.isEmpty() || s.size() > 2)
            return false;
        *v = 0;
        for (const char c : s) {
            if (!isDigit(c))
                return false;
            *v = *v * 10 + (c - '0');
        }
        return true;
    };
    int h = 0, m = 0;
    // *out is written only on success; on false the caller's time keeps its value.
    if (!part(ore, &h) || !part(minuti, &m) || h > 23 || m > 59)
        return false;
    *out = QTime(h, m);
    return true;
}

}  // namespace InfoRivLettura
