#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/Connection.h"
#include "platform/Currency.h"

// Reading the columns of a result, with one NULL rule: NULL reads as the empty value of its
// kind (an empty text, 0, false, a zero amount, an invalid date, no key). A column that must
// hold a value goes through ColonnaRichiesta, which makes its NULL a failure.

QString ColonnaTesto(const QVariant& v);
// A whole number; a decimal rounds half to even. ok (when given) is false, and the result 0,
// for a value that is no number or does not fit in 32 bits.
int ColonnaIntero(const QVariant& v, bool* ok = nullptr);
bool ColonnaFlag(const QVariant& v);
// Exact, as Currency::fromVariant reads it: a value too large is an overflow failure.
Currency ColonnaImporto(const QVariant& v);
QDateTime ColonnaData(const QVariant& v);
// A key column that may be empty.
std::optional<int> ColonnaChiave(const QVariant& v);

// The value (a copy: v may be a temporary); NULL is a Failure "-1" "Valore Null nella colonna <colonna>" from sorgente.
QVariant ColonnaRichiesta(const QVariant& v, const QString& colonna, const QString& sorgente);
// The same readings of a column that must hold a value; a whole number must also be one
// ("Valore non numerico nella colonna <colonna>").
QString ColonnaTesto(const QVariant& v, const QString& colonna, const QString& sorgente);
int ColonnaIntero(const QVariant& v, const QString& colonna, const QString& sorgente);

// The same, of a column of the current row of q by name.
QString ColonnaTesto(const Query& q, const QString& colonna);
int ColonnaIntero(const Query& q, const QString& colonna);
bool ColonnaFlag(const Query& q, const QString& colonna);
Currency ColonnaImporto(const Query& q, const QString& colonna);
QDateTime ColonnaData(const Query& q, const QString& colonna);
std::optional<int> ColonnaChiave(const Query& q, const QString& colonna);

// The text without the blanks at its end (codes are stored and compared that way).
QString SenzaBlankFinali(QString s);
