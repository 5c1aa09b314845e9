#pragma once

#include <QDateTime>
#include <QList>

class Connection;

// The send stamps of what the outgoing InfoRiv file carries: the notes (delivery and returns
// notes) and the rows (returns rows, sales rows) written to it. On the caller's connection
// inside its transaction, so that the stamps stand or fall with the file; the caller holds the
// rows locked. A failure is thrown.
void DocumentiInvioSegna(Connection& cn, const QList<qint32>& IDDocumento, const QDateTime& quando);
void DocumentiRigheInvioSegna(Connection& cn, const QList<qint32>& IDDocumentoRiga, const QDateTime& quando);
