#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <optional>

#include "platform/Connection.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"

class CInfoRivTable;

// Small fixtures of the InfoRiv lookup tests, written with the administrator account.
namespace Prova {

// A valid record line of the type, with texts put at 1-based positions.
QByteArray Riga(const QString& tipo, const QList<std::pair<int, QByteArray>>& testi = {});
// The record table standing on that line.
void Carica(CInfoRivTable& tabella, const QString& tipo, const QByteArray& riga);

// A lookup's answer as text: "fallito" for a failure.
QString Testo(const std::optional<qint32>& v);
QString Testo(const std::optional<bool>& v);
QString Testo(const std::optional<QString>& v);

}  // namespace Prova
