#pragma once

#include <QString>

class Connection;

// The counter's own customer: the party every counter sale is made out to. A new shop's
// database holds it as party 1; one whose party 1 was another party got a customer of its own,
// whose key the Parametri row 100 keeps. Without the row it is party 1. It is never deleted,
// renumbered or offered where the customers are picked. Throws a Failure when the row cannot
// be read or holds no key.
constexpr int kParametroClienteBanco = 100;
int ClienteBancoID(Connection& cn);

// The same key as an SQL expression, for a statement that writes it inline (the same failure,
// raised by the server).
QString ClienteBancoSql();
