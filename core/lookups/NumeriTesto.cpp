/*
 * Turns typed text into numbers and database numbers into text. NumeroInizialeSql scans the
 * leading number; NumeroIniziale passes its text to Currency, and NumeroInizialeIntero rounds that
 * result. The other readers go through DecimaleLeggi and need the whole text to be a number.
 * Readers write their output only on success, and it may be null.
 */
#include "core/lookups/NumeriTesto.h"

#include "platform/Currency.h"
#include "platform/Decimale.h"

bool NumeroInizialeSql(const QString& text, QString* sqlText)
{
    QString t = text;
    // Blanks go everywhere, not just at the ends: "1 234" reads as 1234.
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\t'));
    t.remove(QLatin1Char('\n'));
    t.remove(QLatin1Char('\r'));
    Decimale d;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        d.negativo = t[i] == QLatin1Char('-');
        ++i;
    }
    // isDigit() also accepts digits of other scripts; the second test keeps plain ASCII ones.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        d.intera += t[i++];
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            d.frazione += t[i++];
    }
    // Leading zeros do not count towards the size limit. They are removed from a copy, so d keeps
    // them.
    QString intera = d.intera;
    while (intera.size() > 1 && intera.startsWith(QLatin1Char('0')))
        intera.remove(0, 1);
    if (intera.size() > Currency::MaxIntegerDigits)
        return false;
    if (sqlText)
        *sqlText = d.sql();
    return true;
}

bool NumeroIniziale(const QString& text, Currency* out)
{
    QString sql;
    if (!NumeroInizialeSql(text, &sql))
        return false;
    Currency c;
    // A text that Currency refuses becomes a default Currency and still counts as read.
    if (!Currency::parse(sql, &c))
        c = Currency();
    if (out)
        *out = c;
    return true;
}

Currency NumeroIniziale(const QString& text)
{
    Currency c;
    return NumeroIniziale(text, &c) ? c : Currency();
}

bool NumeroInizialeIntero(const QString& text, int* out)
{
    Currency c;
    if (!NumeroIniziale(text, &c))
        return false;
    // The range is checked in 64 bits, before the conversion to int could lose digits.
    const int64_t v = c.toIntegerEven();
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    if (out)
        *out = int(v);
    return true;
}

bool NumeroLocaleLeggi(const QString& input, QString* sqlText)
{
    Decimale d;
    if (!DecimaleLeggi(input, &d) || d.intera.size() > Currency::MaxIntegerDigits)
        return false;
    if (sqlText)
        *sqlText = d.sql();
    return true;
}

bool DecimaleArrotondaIntero(const QString& sqlText, int* out)
{
    Decimale d;
    int64_t v = 0;
    if (!DecimaleLeggi(sqlText, &d) || d.intera.isEmpty() || !d.arrotondato(0, &v) || v > INT32_MAX || v < INT32_MIN)
        return false;
    if (out)
        *out = int(v);
    return true;
}

QString NumeroTestoRegionale(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    QString s;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        s = QString::number(value.toDouble(), 'g', 15);
        break;
    default:
        s = value.toString().trimmed();
        break;
    }
    // Exponents are written out first: 1e-05 becomes "0.0000100000", and the steps below make it
    // "0,00001".
    if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E')))
        s = QString::number(s.toDouble(), 'f', 10);
    // Only a text with a decimal point loses its zeros; "100" must stay "100".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}
