#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QTime>

#include <cstring>

#include "platform/Currency.h"

// An exact number read from a record: mantissa / 10^scale. Prices come with up to six
// decimals, more than Currency holds, so the reading keeps them all.
struct InfoRivDecimale {
    qint64 mantissa = 0;
    int scale = 0;

    double toDouble() const;
    qint64 toIntero() const;       // whole number, half to even
    Currency toCurrency() const;   // four decimals, half to even
    QString toString() const;      // "-125.5", "12", "0.000001": no trailing zeros
    bool operator==(const InfoRivDecimale& o) const;
};

// The readings of the fields of a record, on the bytes of the line as read. Positions are
// 1-based, as the layouts give them; a field beyond the end of a short line is what is there.
namespace InfoRivLettura {

// The characters from position da, at most n of them (n < 0: to the end), like the classic Mid.
inline QByteArrayView Mid(QByteArrayView line, int da, int n)
{
    const qsizetype from = qsizetype(da) - 1;
    if (from < 0 || from >= line.size() || n == 0)
        return {};
    const qsizetype avail = line.size() - from;
    return line.sliced(from, n < 0 || n > avail ? avail : n);
}

// The record-type code: the first 3 characters when the line begins with "@", else the first 2.
inline QByteArrayView TipoRecord(QByteArrayView line)
{
    const qsizetype n = (!line.isEmpty() && line[0] == '@') ? 3 : 2;
    return line.first(n < line.size() ? n : line.size());
}

// Without leading and trailing blanks (the blank only, as the classic Trim).
inline QByteArrayView Trim(QByteArrayView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.sliced(b, e - b);
}

// Only the digits 0-9. Four or eight bytes at a time, the last load overlapping the one before:
// fields are short, but there are many of them.
inline bool Cifre(QByteArrayView s)
{
    const char* p = s.data();
    const qsizetype n = s.size();
    if (n >= 8) {
        const auto eight = [](const char* q) {
            quint64 v;
            std::memcpy(&v, q, 8);
            return ((v & 0xF0F0F0F0F0F0F0F0ULL) | (((v + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4)) ==
                   0x3333333333333333ULL;
        };
        for (qsizetype i = 0; i + 8 <= n; i += 8)
            if (!eight(p + i))
                return false;
        return eight(p + n - 8);
    }
    if (n >= 4) {
        const auto four = [](const char* q) {
            quint32 v;
            std::memcpy(&v, q, 4);
            return ((v & 0xF0F0F0F0U) | (((v + 0x06060606U) & 0xF0F0F0F0U) >> 4)) == 0x33333333U;
        };
        return four(p) && four(p + n - 4);
    }
    unsigned bad = 0;
    for (qsizetype i = 0; i < n; ++i)
        bad |= unsigned(static_cast<unsigned char>(p[i]) - '0') > 9u;
    return bad == 0;
}

// Blanks ignored wherever they stand, an optional sign, digits with at most one "." as
// decimal point; it stops at the first other character; no digit gives 0.
InfoRivDecimale NumeroIniziale(QByteArrayView s);

// Blanks around, an optional sign and digits, nothing else; false when they are not that.
bool InteroStretto(QByteArrayView s, qint64* out);

// Implied decimals: interi digits, decimali digits, then (segno) a sign character, "-" for a
// negative amount. Blanks before the digits are ignored. False when the characters do not
// form a number; *out is then 0.
bool Importo(QByteArrayView line, int da, int interi, int decimali, bool segno, InfoRivDecimale* out);

// The 8 characters read as day-month-year or, when that gives a year below 1500, as
// year-month-day: the text "d/m/yyyy" of the date, or "01/01/1900" when it is no date.
QString DataTesto(QByteArrayView otto);
// A text "d/m/yyyy" as a date; invalid when it is none.
QDate DataDaTesto(QStringView testo);
// The date of DataTesto; the empty date 1900-01-01 when it is no date.
QDate Data(QByteArrayView otto);
QDate DataVuota();
// A date field of a record: blanks and zeros are the empty date; any other characters must
// hold a date, or the answer is false (and *out the empty date).
bool DataCampo(QByteArrayView otto, QDate* out);

// Hours and minutes, each one or two digits with blanks around; false when they are no time.
bool Ora(QByteArrayView ore, QByteArrayView minuti, QTime* out);

}  // namespace InfoRivLettura
