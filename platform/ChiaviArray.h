#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Keys as the text of one bound array value ("{1,2,3}", for "= ANY(CAST(? AS integer[]))"),
// written from the integers alone: one statement for many keys, no key in the statement's text.
inline QString ChiaviArray(const QList<int>& chiavi)
{
    QStringList testi;
    testi.reserve(chiavi.size());
    for (int k : chiavi)
        testi.append(QString::number(k));
    return QLatin1Char('{') + testi.join(QLatin1Char(',')) + QLatin1Char('}');
}
