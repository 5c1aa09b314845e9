/*
 * Turns text from received lines into dates, amounts, notes and padded codes; dates and amounts go
 * through Cp1252 bytes to the InfoRivLettura readers.
 */
#include "inforiv/InfoRivFormat.h"

#include "core/Logs.h"
#include "platform/Cp1252.h"
#include "inforiv/InfoRivLetture.h"
#include "platform/Failure.h"

QString TipoRecordPrefixGet(const QString& line)
{
    return line.left(line.startsWith(QLatin1Char('@')) ? 3 : 2);
}

QString DataInputFormat(const QString& text, bool)
{
    return InfoRivLettura::DataTesto(Cp1252::FromUnicode(text));
}

double NumberInputFormat(const QString& line, int start, int intDigits, int decDigits, bool segno)
{
    InfoRivDecimale v;
    if (!InfoRivLettura::Importo(Cp1252::FromUnicode(line), start, intDigits, decDigits, segno, &v)) {
        // The caller gets 0 here just as for a real zero; only the report tells them apart.
        ErrorReport(QStringLiteral("NumberInputFormat"), QString(),
                    Failure(QStringLiteral("13"), QStringLiteral("Tipo non corrispondente"), QStringLiteral("NumberInputFormat")));
        return 0;
    }
    return v.toDouble();
}

QString NoteInputFormat(const QString& text)
{
    QString s = text;
    // Done before trimming, so blanks on the inner side of a trailing bar stay.
    s.replace(QLatin1Char('|'), QLatin1String("\r\n"));
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

QString ZeriPad(const QString& text)
{
    // "123" gives "000000123"; text longer than 9 loses its leftmost characters.
    return (QStringLiteral("000000000") + text).right(9);
}
