#pragma once

#include <QString>

class Connection;

// Closes a document, in one transaction of its own, through the documents engine's closing:
// marks it closed and, for a type that moves stock at closing, deletes its rows of quantity 0 and
// moves each row that has not moved yet by its quantity in stock units (the row's quantity
// divided by the product's conversion factor): sign "+" adds it to the stock, makes it the
// supplied copies and dates the issue today; any other sign takes it out. A received note's rows
// moved when it was imported and do not move again. A document already closed is left as it is.
// True when committed; false on a failure (reported), and then nothing changed.
bool DocumentoRegistra(int IDDocumento);

// True when the document's type moves stock; false when the document or its type does not
// exist, when the flag is off, and on a failure.
bool DocModifyGiacenza(int IDDocumento);
