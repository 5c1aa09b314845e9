#pragma once

#include <QString>

class Connection;

// When a document moves the stock of its issues; the one rule every writer follows.
// - Per riga: a customer document (party types exactly "CL") whose type moves stock takes each
//   row's quantity out of stock with the row, in the transaction that writes it.
// - Alla chiusura: any other document whose type moves stock moves its rows when it is closed,
//   in stock units (the quantity divided by the product's conversion factor), in for sign "+" and
//   out otherwise. A row that has moved already (a received note's row moves when it is
//   imported) is not moved again.
// Each row records what it has moved (GiacenzaMossa; NULL while it has moved nothing), so that a
// change moves only the difference and a removal gives back exactly that.
enum class MovimentoGiacenza { Nessuno, PerRiga, AllaChiusura };

MovimentoGiacenza MovimentoDi(const QString& IDTipiSoggetto, bool AggiornaGiacenza);

// Adds piu (exact decimal text; negative lowers) to the stock by one relative update.
// False when the issue has no row.
bool GiacenzaMuovi(Connection& cn, int IDUscita, const QString& piu);
// The same move as a statement for a writer that sends many at once (a catalogue load): its
// values are the exact decimal text to add and the key.
QString GiacenzaMuoviSql();
// Sets the stock, supplied and returned copies all to the value (exact decimal text).
bool GiacenzaValoriImposta(Connection& cn, int IDUscita, const QString& valore);
