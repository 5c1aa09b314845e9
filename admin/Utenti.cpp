/*
 * Lists, loads, saves and deletes the program's users and sets their passwords, which are written
 * only as hashes. Most functions open their own connection; the one for the first user's password
 * works on the caller's. Loading leaves the password field empty and saving an existing user
 * treats an empty password as unchanged, so a loaded record can be edited and saved back without
 * losing the password.
 */
#include "admin/Utenti.h"

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/PasswordHash.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Confine.h"
#include "platform/Transazione.h"

QList<UtenteRiga> UtentiElenco()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    Query q(cn, QStringLiteral("SELECT IDUtente, Username, Descrizione FROM Utenti ORDER BY Username, IDUtente"));
    q.execOrThrow();
    QList<UtenteRiga> righe;
    while (q.next())
        righe.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return righe;
}

bool UtenteCarica(int idUtente, UtenteDati* dati)
{
    *dati = UtenteDati();
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    // The stored hash is not selected, so it never reaches the edit form.
    Query q(cn, QStringLiteral("SELECT Username, Descrizione, Amministratore FROM Utenti WHERE IDUtente = ?"), {idUtente});
    q.execOrThrow();
    if (!q.next())
        return false;
    dati->Username = q.value(0).toString();
    dati->Descrizione = q.value(1).toString();
    dati->Amministratore = q.value(2).toBool();
    return true;
}

// Checks come before writes: a name in use returns from the transaction with nothing changed. The
// key passed in only finds an existing row; if there is none, a new user is made under a key from
// the counter, which may differ from idUtente.
UtenteEsito UtenteSalva(int idUtente, const UtenteDati& dati, int* salvato)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return InTransazione(cn, [&] {
        // FOR UPDATE locks the user's row until the transaction ends, so nobody can change or
        // delete it between this check and the update.
        const bool esiste =
            !ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Utenti WHERE IDUtente = ? FOR UPDATE"), {idUtente}).isNull();
        // Usernames compare without regard to case (citext), as the login compares them.
        const QVariant altro = ScalarOrThrow(cn, QStringLiteral("SELECT IDUtente FROM Utenti WHERE Username = ? AND IDUtente <> ? LIMIT 1"),
                                             {dati.Username, esiste ? idUtente : -1});
        if (!altro.isNull())
            return UtenteEsito::NomeInUso;
        int chiave = idUtente;
        if (!esiste) {
            // The counter does not follow a rollback, so an insert that fails afterwards leaves a
            // gap in the keys.
            chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDUtente"));
            // A new user's empty password is the empty password, as typed.
            const QString hash = PasswordHashMake(dati.Password);
            if (hash.isEmpty())
                throw Fallimento(QStringLiteral("Impossibile calcolare l'impronta della password"), QStringLiteral("UtenteSave"));
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                        {chiave, dati.Username, hash, dati.Descrizione, dati.Amministratore});
        } else {
            ExecOrThrow(cn, QStringLiteral("UPDATE Utenti SET Username = ?, Descrizione = ?, Amministratore = ? WHERE IDUtente = ?"),
                        {dati.Username, dati.Descrizione, dati.Amministratore, chiave});
            // An empty password box keeps the stored password.
            if (!dati.Password.isEmpty()) {
                const QString hash = PasswordHashMake(dati.Password);
                // Throwing here also undoes the name and description updated just above, so the
                // user is never half saved.
                if (hash.isEmpty())
                    throw Fallimento(QStringLiteral("Impossibile calcolare l'impronta della password"), QStringLiteral("UtenteSave"));
                ExecOrThrow(cn, QStringLiteral("UPDATE Utenti SET Password = ? WHERE IDUtente = ?"), {hash, chiave});
            }
        }
        // Set before the transaction has ended: use the key only when the call returns Salvato.
        if (salvato)
            *salvato = chiave;
        return UtenteEsito::Salvato;
    });
}

void UtenteElimina(int idUtente)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    InTransazione(cn, [&] { ExecOrThrow(cn, QStringLiteral("DELETE FROM Utenti WHERE IDUtente = ?"), {idUtente}); });
}

// The condition on the stored password makes this a one-time step: once user 1 has a password, no
// row matches, the result is false and the password stays. The hash is checked first, since an
// unusable one would be stored as it is.
bool UtentePrimoPasswordImposta(Connection& cn, const QString& hash)
{
    if (!PasswordHashUsable(hash))
        throw Fallimento(QStringLiteral("Impronta della password iniziale non valida"), QStringLiteral("UtentePrimoPasswordImposta"));
    return ExecOrThrow(cn, QStringLiteral("UPDATE Utenti SET Password = ? WHERE IDUtente = 1 AND COALESCE(Password, '') = ''"), {hash}) == 1;
}

bool UtentePasswordIniziale(int idUtente, const QString& hash)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT Password FROM Utenti WHERE IDUtente = ?"), {idUtente});
    // Compares the stored text with the given hash directly, to tell whether that initial password
    // is still in place. The test for an empty hash matters because a missing user or a null
    // password reads as empty text and would otherwise match.
    return !hash.isEmpty() && v.toString() == hash;
}

void UtentePasswordCambia(int idUtente, const QString& password)
{
    // Hashing comes before connecting, so an empty password or a failed hash stops the change
    // early. Here an empty password is an error, while UtenteSalva takes it to mean no change.
    const QString hash = PasswordHashMake(password);
    if (password.isEmpty() || hash.isEmpty())
        throw Fallimento(QStringLiteral("Impossibile calcolare l'impronta della password"), QStringLiteral("UtentePasswordCambia"));
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    // The count of changed rows reveals an unknown user, which an UPDATE alone would pass over in
    // silence.
    if (ExecOrThrow(cn, QStringLiteral("UPDATE Utenti SET Password = ? WHERE IDUtente = ?"), {hash, idUtente}) != 1)
        throw Fallimento(QStringLiteral("Utente non trovato: ") + QString::number(idUtente), QStringLiteral("UtentePasswordCambia"));
}
