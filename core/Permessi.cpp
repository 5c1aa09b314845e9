#include "core/Permessi.h"

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

bool PermessoCheck(const QString& nomePermesso)
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant abilitato = ScalarOrThrow(
            cn, QStringLiteral("SELECT abilitato FROM UtentiLivelli WHERE IDUtenteLiv = ? AND NomePermesso = ?"),
            {gIDUtente, nomePermesso.trimmed()});
        // A function never configured for the user is allowed.
        if (abilitato.isNull() || abilitato.toInt() != 0)
            return true;
        MsgBox(QStringLiteral("QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE"), vbOKOnly, ProgramTitle());
        return false;
    } catch (const std::exception& e) {
        // Permissions that cannot be read open nothing.
        ErrorReport(QStringLiteral("PermessoCheck"), QString(), Failure::from(e));
        MsgBox(QStringLiteral("problema Livello accessi Operatori"), vbOKOnly, ProgramTitle());
        return false;
    }
}
