#pragma once

#include <QDate>
#include <QString>

#include "platform/Currency.h"

class Connection;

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

// A card as the counter reads it: its code as scanned (without blanks at either end), its
// balance (0 when null) and its holder.
struct BadgeLetto {
    bool Trovato = false;
    QString Codice;
    Currency Saldo;
    int IDCliente = 0;
};
// A balance as the counter shows it: a plain single-precision number in the regional form, with
// only the decimals it has (12.5 is "12,5").
QString BadgeSaldoTesto(const Currency& saldo);

// The card of a code, on the caller's connection. Not found when no card has it.
BadgeLetto BadgeLeggi(Connection& cn, const QString& codice);

// A sale charged to the card, in the caller's transaction: the card is locked until that
// transaction ends, so that two workstations charging it at once take the card's movement
// numbers one after the other; the movement, numbered with the card's highest plus one, is a
// "Vendita" of minus the total dated oggi, and the card's balance follows it in the same
// transaction. Throws a Failure when no card has the code. Returns the movement number.
int BadgeAddebita(Connection& cn, const QString& codice, const Currency& totale, const QDate& oggi);
