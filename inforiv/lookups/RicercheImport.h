#pragma once

#include <QDate>
#include <QString>
#include <optional>

class Connection;

// The lookups by which the import turns the codes of a received record into keys of rows
// that exist already. Each runs one read on the caller's connection, so it sees what the
// running import wrote and has not committed, and leaves the caller's transaction as it was,
// even when it fails. The first matching row by key answers. A missing row gives 0 (false);
// a database failure is reported under the lookup's name and gives std::nullopt.
// Codes are compared without their trailing blanks.

// The movement reason of a reason code within its record type ("FB", "RR").
std::optional<qint32> CausaleGetID(Connection& cn, qint32 CausaleInfoRiv, const QString& TipoInfoRiv);

// The distributor's issue with its product code.
std::optional<qint32> UscitaGetID(Connection& cn, qint32 IDDL, const QString& IDProdotto);

// The distributor's statement with that number (10 digits) and date (the day, at midnight).
std::optional<qint32> EstrattoContoGetID(Connection& cn, qint32 IDDL, qint64 Numero, const QDate& Data);

// The restocking request whose key the distributor's request code carries, when it went to
// that distributor: its key. A code that holds no whole number names no request.
std::optional<qint32> RichiestaRifornimentoGetID(Connection& cn, qint32 IDDL, const QString& CodiceRichiesta);

// Whether the reserved issue is already recorded for the customer, with the same
// reservation, issue and number of copies.
std::optional<bool> ControlloPrenotazioneExist(Connection& cn, qint32 IDCliente, qint32 IDPrenotazione, qint32 Copie,
                                               qint32 IDUscita);
