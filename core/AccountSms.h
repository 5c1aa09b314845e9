#pragma once

#include <QString>
#include <optional>

class Connection;

// The shop's SMS account: the rows 15 "UtenteSMS", 16 "PasswordSMS" and 17 "Mittente" of
// Parametri, read by their description and written by their number.
//
// The password is kept encrypted (libsodium's secret box) under the key in "Nevari.key", an
// owner-only file beside the configuration file, the same on every workstation; a value of an
// earlier installation without the prefix is its plain text, read as it stands and encrypted at
// the next save. Nothing of the account reaches a log.

struct AccountSms {
    // A missing row: no value.
    std::optional<QString> utente;
    std::optional<QString> password;  // in plain text
    std::optional<QString> mittente;
};

// Throws a Failure when the rows or the key cannot be read, or the stored password does not open.
AccountSms AccountSmsLeggi(Connection& cn);
// Replaces the rows 15 to 17 inside the caller's transaction. The shop has one key: while the
// stored password is encrypted, the save needs this workstation's key to be the one that opens it
// (a missing or another key is refused, saying to copy "Nevari.key" from another workstation);
// only while none is encrypted is the key file made when there is none. Throws a Failure.
void AccountSmsScrivi(Connection& cn, const QString& utente, const QString& password, const QString& mittente);

// The stored form of a password and back (throw a Failure); an empty password is stored empty.
// PasswordSmsProteggi makes the key file when there is none.
QString PasswordSmsProteggi(const QString& password);
QString PasswordSmsInChiaro(const QString& valore);
bool PasswordSmsProtetta(const QString& valore);
QString ChiaveSmsPathGet();
