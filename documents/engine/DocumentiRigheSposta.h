#pragma once

#include <QList>

#include "documents/engine/DocumentiMotore.h"

class Connection;

// Rows that change document: a counter sale charged to a card, or turned into customer
// documents, hands its rows on instead of selling them again. On the caller's connection and
// transaction; a failure is thrown.

// Moves the rows of da, in the order given, to a, numbering them after a's rows (1, 2, 3 ...
// for a new document); each takes the operator and the customer. The stock the rows moved
// stays moved: each row keeps what it records having moved, so deleting it later from a gives
// back exactly that. A row that is not in da is refused.
void DocumentoRigheSposta(Connection& cn, const DocumentoAperto& da, const DocumentoAperto& a, const QList<int>& righe,
                          int IDOperatore, int IDCliente);

// Deletes a document that has no rows left; refused (thrown) while it has any, so that no row
// is ever left pointing at a document that is gone.
void DocumentoVuotoElimina(Connection& cn, const DocumentoAperto& d);
