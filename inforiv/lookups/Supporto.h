#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <utility>

#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/Failure.h"

// What the InfoRiv lookups and upkeep procedures share; used by this library only.
namespace InfoRivSupporto {

// Runs f on the caller's connection, under a savepoint inside an open transaction.
using ::SulChiamante;

// A procedure's boundary: a failure is reported under the procedure's name, with the detail
// text, and gives std::nullopt.
template <class F>
auto Confine(const char* nome, F&& f, const QString& dettaglio = QString()) -> std::optional<decltype(f())>
{
    using R = std::optional<decltype(f())>;
    return Procedura(NomeDettaglio{QString::fromLatin1(nome), dettaglio}, std::nullopt, [&]() -> R { return f(); });
}

// The first column of the first row of a read, on the caller's connection (a null column is a
// null QVariant); std::nullopt when there is no row.
std::optional<QVariant> PrimoValore(Connection& cn, const QString& sql, const QVariantList& valori);

// The same on a connection of its own to the shop database.
std::optional<QVariant> PrimoValoreProprio(const QString& sql, const QVariantList& valori);

// A key column read back: a null or non-numeric value is a failure, not a missing row.
qint32 Chiave(const QVariant& v, const char* colonna);

// A code taken from a fixed-width record: trailing blanks do not count (they are stored
// trimmed), leading ones do.
QString Codice(const QString& testo);

// A text to bind as a value: an empty text, never NULL.
QString Testo(const QString& testo);

// The statement and its values, for an error line that must say what was asked.
QString Descrivi(const QString& sql, const QVariantList& valori);

}  // namespace InfoRivSupporto
