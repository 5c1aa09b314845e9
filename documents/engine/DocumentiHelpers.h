#pragma once

#include <QDateTime>
#include <QString>

class Connection;

// Helpers of every screen that works on documents: the row numbers of a document, the due date
// of a payment term, the returns documents that belong to a delivery note. They keep nothing
// between calls. A helper that takes a connection runs on it; the others open their own.

// The document's highest row number plus 1 (1 for a document without rows), read on the
// caller's connection so that its uncommitted rows count; 0 on a failure.
qint16 DocumentoNumeroRigaNew(Connection& cn, int IDDocumento);
// The same as text ("1" for a document without rows); the empty text on a failure.
QString NumeroRigaGet(Connection& cn, int IDDocumento);

// The due date of a document dated dataDocumento (text as DataTesto gives it) paid with the
// payment term: from the document date, or from the end of its month when the term says so (or
// does not say), moved by giorni / 30 months (halves to the even number), the day clamped to the
// month's length. "01/01/1900" when the term has no row. Reads on the caller's connection and has
// no failure handling of its own: a failure (a term without days, a date that is not one) is
// thrown to the caller as a Failure.
QString DataScadenzaGet(Connection& cn, int IDTipoPagamento, const QString& dataDocumento);

// The returns document of a delivery note of a starting type: same number and date, type plus
// 200. The connection is not used. 0 when there is none or on a failure.
int getCodiceBollaReso(Connection& cn, int IDDocumento);
// The distributor's declared-returns document ("RI" group of the same note type) of a note: same
// number and date. 0 when there is none or on a failure.
int getIDBollaResa(int IDDocumento, int IDDL);
// The same on the caller's connection, outside a transaction (a failure gives 0 and is logged).
int getIDBollaResa(Connection& cn, int IDDocumento, int IDDL);
