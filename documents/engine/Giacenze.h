#pragma once

#include <QDateTime>
#include <QString>

#include "platform/Currency.h"

class Connection;

// The stock of an issue, the shortage and excess claims against a distributor's delivery note,
// the withdrawal of a restocking request or a message, and the shop's ledger of closed notes.
//
// The procedures that take a connection work inside the caller's transaction and never commit or
// roll back. The stock always moves by one relative update (Giacenza = Giacenza + n) in that
// transaction, so the change that causes it and the stock change stand or fall together: when
// one of them answers false the caller rolls back (a failed statement has already spoiled the
// transaction, and its commit would fail). The others open their own connection. Every failure
// writes one error line under the procedure's name and gives the failure value.

// Adds the quantity (negative lowers) to the stock. False when the issue has no row.
bool GiacenzaUpdate(Connection& cn, int IDUscita, const Currency& quantita);
// Sets the stock, supplied and returned copies all to the value.
bool ValoriFSUpdate(Connection& cn, int IDUscita, const Currency& valore);
// Takes a claim's stock effect back out of the stock (a missing claim counts 0 copies).
// False when the issue has no row.
bool GiacenzaResetByME(Connection& cn, int IDUscita, int IDMancanzaEccedenza);

// A claim's stock effect: minus its copies for a shortage ("M"), plus them otherwise; 0 when
// there is no such claim or on a failure.
int MancanzaEccedenzaGet(Connection& cn, int IDMancanzaEccedenza);
// The claim recorded for a document row (the first by key); 0 when there is none.
int MancanzaEccedenzaGetByIDDocumentoRiga(int IDDocumentoRiga);

// Records a new claim (key 0 or a key without a row) or re-records an existing one under its own
// key, and applies its stock effect on top of the current stock, in one transaction of its own.
// The claim keeps the stock before it and the supplied copies. Re-recording does not take the
// earlier effect out: a caller that changes a claim calls GiacenzaResetByME first. The claim's
// key; 0 on a failure, and then nothing is written (a missing issue, a failed stock update).
int MancanzaEccedenzaAddNew(int IDDL, int IDMancanzaEccedenza, const QString& TipoRichiesta, int IDDocumento, int IDDocumentoRiga,
                            int CopieRichieste, int IDUscita, const QString& Nota);

// Withdraws a claim that has not been sent and adds the correction, as given, to the issue's
// stock, in one transaction of its own; the operations log records it ("MANC_DEL", "ECC_DEL").
// A claim already sent, or a key without a row, shows "Mancanza Già spedita impossibile da
// Eliminare" (title "Elimina") and changes nothing. True, also after the message; false on a
// failure, and then nothing changed.
bool MancanzaEccedenzaDelete(int IDMancanzaEccedenza, int IDUscita, int correzione);
// The same for a restocking request ("Rifornimento Già spedito impossibile da Eliminare",
// "RICRIF_DEL").
bool RifornimentoDelete(int IDRifornimento);
// Deletes a pending message of the shop ("MR" not sent; "MSG_DEL"); a missing key deletes
// nothing. False when the deletion failed or the message is received or already sent.
bool MessaggioDelete(int IDMessaggio);

// The shop's ledger row of a closed delivery note ("BC") or a confirmed returns note ("RR"),
// with the totals as the caller passes them, the note's date and today's date. A note enters the
// ledger once: closing it again adds nothing. A note that does not exist or has no date adds
// nothing and is reported.
void RegistraEstrattoContoEdicola(int IDDocumento, const QString& TipoRecord, const Currency& totaleCalcolato,
                                  const Currency& totaleRiscontrato, int IDDL);
// The same row on the caller's connection, inside its transaction, with the note's date given;
// false when the note was already in the ledger (the unique index keeps one row per note).
bool EstrattoContoEdicolaAdd(Connection& cn, const QString& TipoRecord, int IDDocumento, const Currency& totaleCalcolato,
                             const Currency& totaleRiscontrato, const QDateTime& DataBolla, int IDDL);
