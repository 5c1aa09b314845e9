#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable texts in the tests' failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral("; ")).toStdString() << ']';
}
// A table of texts by name (a database's fingerprint by table) a line each, so that the one that
// differs can be found.
inline void PrintTo(const QMap<QString, QString>& m, std::ostream* os)
{
    for (auto i = m.cbegin(); i != m.cend(); ++i)
        *os << "\n  " << i.key().toStdString() << " = " << i.value().toStdString();
}
