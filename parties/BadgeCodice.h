#pragma once

#include <QString>

// Customers' prepaid cards (Badge): the card code and its issue. A code is "479", nine
// random digits and the EAN-13 check digit, so that it can be printed and scanned.

// A new code; the customer's key does not enter it. Empty (reported) on a failure.
QString BarcodeGenerate(int ID);

// The EAN-13 check digit of twelve digits; -1 when the text is not twelve digits.
int EAN13CifraControllo(const QString& dodiciCifre);

// The helpers below throw a Failure; the handler reports it.

// True when a stored card code, or the code of a card's recorded movements, contains the code.
bool BadgeCodiceUsato(const QString& codice);
// The code to issue: the scanned one when given and unused, otherwise a generated one that
// no stored code contains.
QString BadgeCodiceScegli(const QString& codiceLetto);
// True when the customer already has a card.
bool BadgeClienteHaCard(int IDCliente);
// Adds the customer's card with the code, or gives the customer's first card the new code;
// either way the issue date becomes today. A customer key of 0 or less is refused.
void BadgeCodiceSalva(int IDCliente, const QString& codice);
