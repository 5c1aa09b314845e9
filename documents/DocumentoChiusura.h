#pragma once

#include <QString>

class Connection;

// How documents move the stock of their issues. A customer document (party types exactly "CL")
// whose type moves stock moves it row by row, in the transaction that changes the row; any other
// document whose type moves stock moves it for all its rows when it is closed. Quantities move
// by their exact value, decimals included.

// The row removed last, as the document editor remembers it for the stock movement of a removal:
// its issue and its quantity (exact decimal text, "2.5").
struct RigaRimossa {
    int IDUscita = 0;
    QString Qta = QStringLiteral("0");
};

// Closes a document, in one transaction of its own: marks it closed and, for a non-customer type
// that moves stock, deletes its rows of quantity 0 and moves each row's issue by the quantity in
// stock units (the row's quantity divided by the product's conversion factor): sign "+" adds it
// to the stock, makes it the supplied copies and dates the issue today; any other sign takes it
// out. A document already closed is left as it is, and its stock is not moved again. True when
// committed; false on a failure (reported), and then nothing changed.
bool DocumentoRegistra(int IDDocumento);

// True when the document's type moves stock; false when the document or its type does not
// exist, when the flag is off, and on a failure.
bool DocModifyGiacenza(int IDDocumento);

// The stock movement of one row of a customer document whose type moves stock, on the caller's
// connection, inside the transaction that has just written or deleted the row; other documents
// move nothing here. The row's present quantity (or, when the row is gone, the remembered
// removed row's, which is then cleared) less QtaPrecedente (exact decimal text) is added to the
// row's issue's stock for sign "+" and taken out for any other sign. A row without an issue moves
// nothing. IDUscitaCorrente, when given, receives the row's issue. False on a failure (reported):
// the caller rolls back, so the row change and the stock change stand or fall together.
bool SetGiacenza(Connection& cn, int IDDocumento, int IDDocumentoRiga, const QString& segno, const QString& QtaPrecedente = QStringLiteral("0"),
                 RigaRimossa* rimossa = nullptr, int* IDUscitaCorrente = nullptr);
