#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/Currency.h"

class Connection;

// What the confirmation of a returns note writes: the counted copies of a row and its tick, and
// the closing that takes the returned copies out of stock into the issues' return data and
// enters the note in the shop's ledger. Every procedure works on the caller's connection inside
// its transaction and never commits or rolls back. Failures are thrown (a Failure naming the
// procedure).

// A returns note locked until the caller's transaction ends.
struct BollaResaBloccata {
    int IDDocumento = 0;
    int IDDL = 0;          // the note's distributor (IDFornitore)
    bool Registrata = false;
    QDateTime Data;
};
// Locks the note for a change of its rows or for closing it; "Documento non trovato: N" when
// there is none.
BollaResaBloccata BollaResaBlocca(Connection& cn, int IDDocumento, const char* procedura);

// Stores the copies of a row of the note and, with spunta, ticks it; clears the sold-out flag of
// its issue. False when the row is not on that note.
bool RigaResaCopieImposta(Connection& cn, int IDDocumento, int IDDocumentoRiga, int copie, bool spunta);

// A row as the closing carries it: applica false stores 0 copies on the row and leaves its issue
// alone.
struct RigaResaChiusura {
    int IDDocumentoRiga = 0;
    int IDUscita = 0;
    int IDCausaleMovimento = 0;
    int copie = 0;
    bool applica = true;
};

// Closes a locked, open note: the closed flag and the totals on the note, each row's copies, and
// for each applied row, in the given order, its issue's returned copies (reason 9 replaces them,
// any other reason adds), stock, sold-out flag and the return date and copies of its reason; a
// row whose issue is missing keeps only its copies. Then the ledger's "RR" row with the total
// value, 0 declared and the note's distributor.
void BollaResaRegistra(Connection& cn, const BollaResaBloccata& bolla, const QList<RigaResaChiusura>& righe,
                       const Currency& totaleCopie, const Currency& totaleValore);

// The rows with nothing supplied before get 0 copies and their issues today's return date; a row
// whose issue is missing is a failure.
void ProdottiNonFornitiCorreggi(Connection& cn, int IDDocumento);

// An extra-return row: copies of an issue that the call-up did not list, ticked at once, VAT 0.
// Copies and supplied copies as exact decimal text; the net price is stored as given.
struct RigaResaExtra {
    int IDDocumento = 0;
    int IDUscita = 0;
    int IDCausaleMovimento = 0;
    QString Descrizione;
    QString Qta = QStringLiteral("0");
    QString QtaRec = QStringLiteral("0");
    Currency PrezzoNetto;
    Currency PrezzoCopertina;
    int IDOperatore = 0;
};
struct RigaResaExtraAggiunta {
    bool aggiunta = false;  // false: the note is closed, nothing written
    int IDDocumentoRiga = 0;
    int NumeroRiga = 0;
};
// Adds the row to the locked note after its highest row number, with a key from the counter
// "IDDocumentoRiga"; clears the sold-out flag of its issue. No stock moves: the closing does that.
RigaResaExtraAggiunta RigaResaExtraAggiungi(Connection& cn, const RigaResaExtra& riga);

// Removes a row of the note while the note is open; with soloExtra only an extra-return row
// (reasons 16 to 20). One statement that locks the note; false when nothing was removed.
bool RigaResaElimina(Connection& cn, int IDDocumento, int IDDocumentoRiga, bool soloExtra);

// Copies of an issue that the distributor rejected come back into its stock (an empty stock
// counts as 0); the issue records them, replacing the earlier figure, with the day. False when
// the issue is not there.
bool UscitaResaRespintaRegistra(Connection& cn, int IDUscita, int copie, const QDate& giorno);
