#pragma once

#include <QList>
#include <QString>

class Connection;

// The users of the shop's database, for the user screens. Every procedure throws a Failure.
struct UtenteRiga {
    int IDUtente = 0;
    QString Username;
    QString Descrizione;
};

// Every user, by user name.
QList<UtenteRiga> UtentiElenco();

// What the user editor shows and saves. The stored password is a salted hash and never comes
// back: Password is only what was typed, and an empty one on an existing user keeps the stored.
struct UtenteDati {
    QString Username;
    QString Password;
    QString Descrizione;
    bool Amministratore = false;
};

// The row of the key, without its password; false when there is none.
bool UtenteCarica(int idUtente, UtenteDati* dati);

enum class UtenteEsito { Salvato, NomeInUso };
// Saves the user of the key (0 or a missing row: a new user with the next key of "IDUtente").
// A name another user has, without regard to case, is refused: the login could not tell them
// apart. The key saved goes to *salvato.
UtenteEsito UtenteSalva(int idUtente, const UtenteDati& dati, int* salvato = nullptr);

// Deletes the user's row; the user's permission rows stay.
void UtenteElimina(int idUtente);

// The password of a new installation. A starter database comes without any password (no one
// logs in); the installation's own starting hash goes to the first administrator while that
// user has none. True when it was set.
bool UtentePrimoPasswordImposta(Connection& cn, const QString& hash);
// Whether the user's stored password is still that hash (the installation's starting one).
bool UtentePasswordIniziale(int idUtente, const QString& hash);
// A new password for the user, in place of the stored one.
void UtentePasswordCambia(int idUtente, const QString& password);
