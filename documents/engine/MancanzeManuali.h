#pragma once

#include <QString>

class Connection;

// A shortage or excess claim entered by hand against a row of a delivery note that is still open.
struct MancanzaManuale {
    int IDMancanzaEccedenza = 0;  // the pending claim written over; 0 for a new one
    int IDDL = 0;
    int IDDocumento = 0;
    int IDDocumentoRiga = 0;
    int IDUscita = 0;
    int copie = 0;  // with its sign: below 0 a shortage ("M"), above 0 an excess ("E")
    QString Nota;
    int FornitoTotale = 0;
};

// Writes the claim on the caller's connection, inside its transaction, and moves the issue's
// stock by the copies with their sign. Over a stored claim it first takes that claim's stock
// effect back, so that a claim saved twice moves the stock once; a claim sent or answered
// since it was loaded is not written over (a change would never reach the distributor). The
// row keeps the stock after the change; its user, send stamp and answer are left as they were.
// The claim's key; throws on failure (copies 0, a missing issue, a claim no longer pending).
int MancanzaManualeScrivi(Connection& cn, const MancanzaManuale& m);
