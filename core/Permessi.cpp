/*
 * Decides whether the current user may use a function, from one flag in UtentiLivelli; each
 * refusal is shown in a message box before false is returned.
 */
#include "core/Permessi.h"

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

bool PermessoCheck(const QString& nomePermesso)
{
    // Permissions that cannot be read open nothing.
    return ProceduraCon("PermessoCheck", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The name is trimmed because a stray blank would find no row, and no row means allowed.
        const QVariant abilitato = ScalarOrThrow(
            cn, QStringLiteral("SELECT abilitato FROM UtentiLivelli WHERE IDUtenteLiv = ? AND NomePermesso = ?"),
            {gIDUtente, nomePermesso.trimmed()});
        // A function never configured for the user is allowed.
        if (abilitato.isNull() || abilitato.toInt() != 0)
            return true;
        MsgBox(QStringLiteral("QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE"), vbOKOnly, ProgramTitle());
        return false;
    }, [&](const Failure&) {
        // Reached after ProceduraCon has written the error line.
        MsgBox(QStringLiteral("problema Livello accessi Operatori"), vbOKOnly, ProgramTitle());
        return false;
    });
}
