#pragma once

#include <QString>

#include "platform/Currency.h"

// The movements of a customer's prepaid card (BadgeRighe). Each movement changes the card's
// balance in its own transaction (the database adds it to Badge.saldo and datasaldo).

// The amount typed for a top-up: "." and "," both stand for the decimal separator
// ("12.5" and "12,5" are the same). False when the text is not a number.
bool ImportoRicaricaLeggi(const QString& risposta, Currency* importo);

// Tops the customer's card up: one "Ricarica" movement of today, numbered with the highest
// number of the whole table plus one, taken under a lock so that two top-ups never share it.
// Throws a Failure when the customer has no card, the amount is not above zero, or the
// database fails; nothing is stored then. Returns the movement number.
int BadgeRicarica(int IDCliente, const Currency& importo);
