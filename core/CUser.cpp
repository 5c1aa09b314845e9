#include "core/CUser.h"

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/PasswordHash.h"
#include "core/Procedura.h"
#include "platform/Connection.h"

bool CUser::Initialize(int pIDUser)
{
    idUser_ = pIDUser;
    return true;
}

bool CUser::Login(const QString& pUsername, const QString& pPassword)
{
    return Procedura("Login", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The name compares without regard to case; the password through its stored hash.
        Query q(cn,
                QStringLiteral("SELECT IDUtente, Password, Amministratore FROM Utenti WHERE Username = ? ORDER BY IDUtente"),
                {pUsername});
        q.execOrThrow();
        bool hashChecked = false;
        while (q.next()) {
            const QString hash = q.value(QStringLiteral("Password")).toString();
            hashChecked = hashChecked || PasswordHashUsable(hash);
            if (!PasswordHashCheck(pPassword, hash))
                continue;
            name_ = pUsername;
            idUser_ = q.value(QStringLiteral("IDUtente")).toInt();
            admin_ = q.value(QStringLiteral("Amministratore")).toBool();
            gIDUtente = idUser_;
            return true;
        }
        // An unknown name, or one without a password, costs a hash too: the time of the
        // answer must not tell which names exist.
        if (!hashChecked)
            PasswordHashDummyCheck(pPassword);
        return false;
    });
}
