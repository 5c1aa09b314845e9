#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <optional>
#include <ostream>

#include "platform/Connection.h"

// Readable texts in the tests' failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral("; ")).toStdString() << ']';
}

class CInfoRivTable;

// Small fixtures of the InfoRiv lookup tests, written with the administrator account.
namespace Prova {

void Soggetto(Connection& admin, int id, const QString& tipo, const QVariant& ragioneSociale, const QVariant& codiceFIEG);

// Renames a table or view, so that every statement that names it fails, and back.
void Guasta(Connection& admin, const QString& nome);
void Ripara(Connection& admin, const QString& nome);

// Lines of today's error log.
int RigheErrore();
QString UltimaRigaErrore();

// A valid record line of the type, with texts put at 1-based positions.
QByteArray Riga(const QString& tipo, const QList<std::pair<int, QByteArray>>& testi = {});
// The record table standing on that line.
void Carica(CInfoRivTable& tabella, const QString& tipo, const QByteArray& riga);

// A lookup's answer as text: "fallito" for a failure.
QString Testo(const std::optional<qint32>& v);
QString Testo(const std::optional<bool>& v);
QString Testo(const std::optional<QString>& v);

}  // namespace Prova
