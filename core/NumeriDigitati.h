#pragma once

#include <QString>

#include "platform/Currency.h"

// Quantities and prices typed by hand, read before anything is written: a text that is no
// number in the workstation's format ("1.234,5", "12"), or one beyond its bound, is refused
// with a message for the user that says which, never read as 0 or as part of itself.

// Without a bound of its own, a quantity is at most 99,999 either way.
constexpr int kQuantitaMassima = 99999;
// A unit price or a line amount is at most 999,999.9999 either way.
constexpr int kPrezzoMassimo = 999999;

// False with the message when the text is not a quantity of at most massimo (in absolute value).
bool QuantitaDigitataLeggi(const QString& testo, Currency* valore, QString* messaggio, int massimo = kQuantitaMassima);
// The same for an amount.
bool PrezzoDigitatoLeggi(const QString& testo, Currency* valore, QString* messaggio, int massimo = kPrezzoMassimo);
