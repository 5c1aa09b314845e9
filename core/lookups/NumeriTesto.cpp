#include "core/lookups/NumeriTesto.h"

#include "platform/Currency.h"

namespace {

constexpr int kCifreMassime = 14;  // what a Currency holds before its decimals

// Digits before and after the decimal separator, and the sign, of a number already split.
struct Decimale {
    bool negativo = false;
    QString intera;
    QString frazione;
};

QString sqlDi(const Decimale& d)
{
    QString intera = d.intera;
    while (intera.size() > 1 && intera.startsWith(QLatin1Char('0')))
        intera.remove(0, 1);
    if (intera.isEmpty())
        intera = QStringLiteral("0");
    QString frazione = d.frazione;
    while (frazione.endsWith(QLatin1Char('0')))
        frazione.chop(1);
    QString s = intera;
    if (!frazione.isEmpty())
        s += QLatin1Char('.') + frazione;
    const bool zero = intera == QLatin1String("0") && frazione.isEmpty();
    return (d.negativo && !zero) ? QLatin1Char('-') + s : s;
}

}  // namespace

bool NumeroInizialeSql(const QString& text, QString* sqlText)
{
    QString t = text;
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
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        d.intera += t[i++];
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            d.frazione += t[i++];
    }
    QString intera = d.intera;
    while (intera.size() > 1 && intera.startsWith(QLatin1Char('0')))
        intera.remove(0, 1);
    if (intera.size() > kCifreMassime)
        return false;
    if (sqlText)
        *sqlText = sqlDi(d);
    return true;
}

bool NumeroIniziale(const QString& text, Currency* out)
{
    QString sql;
    if (!NumeroInizialeSql(text, &sql))
        return false;
    Currency c;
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
    const int64_t v = c.toIntegerEven();
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    if (out)
        *out = int(v);
    return true;
}

bool NumeroLocaleLeggi(const QString& input, QString* sqlText)
{
    // The same separators as Currency::parse: with both kinds present the last one is the decimal
    // separator; a comma alone is decimal; a single full stop is decimal, several are grouping.
    QString t = input.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    Decimale d;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        d.negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const int lastDot = t.lastIndexOf(QLatin1Char('.'));
    const int lastComma = t.lastIndexOf(QLatin1Char(','));
    QChar decimal;
    if (lastDot >= 0 && lastComma >= 0)
        decimal = lastDot > lastComma ? QLatin1Char('.') : QLatin1Char(',');
    else if (lastComma >= 0)
        decimal = QLatin1Char(',');
    else if (lastDot >= 0)
        decimal = t.count(QLatin1Char('.')) > 1 ? QChar() : QLatin1Char('.');
    QString intera = t;
    if (!decimal.isNull()) {
        const int pos = t.lastIndexOf(decimal);
        intera = t.left(pos);
        d.frazione = t.mid(pos + 1);
    }
    intera.remove(decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
    if (decimal.isNull())
        intera.remove(QLatin1Char('.'));
    d.intera = intera;
    if (d.intera.isEmpty() && d.frazione.isEmpty())
        return false;
    for (QChar c : d.intera + d.frazione)
        if (!c.isDigit() || c.unicode() >= 128)
            return false;
    if (d.intera.size() > kCifreMassime)
        return false;
    if (sqlText)
        *sqlText = sqlDi(d);
    return true;
}

bool DecimaleArrotondaIntero(const QString& sqlText, int* out)
{
    QString t = sqlText.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    }
    const int punto = t.indexOf(QLatin1Char('.'));
    const QString intera = punto < 0 ? t : t.left(punto);
    const QString frazione = punto < 0 ? QString() : t.mid(punto + 1);
    bool ok = !intera.isEmpty();
    for (QChar c : intera + frazione)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok || intera.size() > 12)
        return false;
    int64_t v = intera.toLongLong();
    if (!frazione.isEmpty()) {
        const int primo = frazione[0].digitValue();
        bool oltre = false;
        for (int i = 1; i < frazione.size(); ++i)
            oltre = oltre || frazione[i] != QLatin1Char('0');
        if (primo > 5 || (primo == 5 && oltre) || (primo == 5 && !oltre && (v & 1)))
            ++v;
    }
    if (negativo)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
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
    if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E')))
        s = QString::number(s.toDouble(), 'f', 10);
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
