/*
 * Reads and writes one value of the Parametri table. Both functions first let selectedId settle
 * which row is meant, then work on that key alone. A failure on the way becomes an error line and
 * an empty text or false.
 */
#include "core/Parametri.h"

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

namespace {
// The selected row's key, or no value when nothing is selected.
QVariant selectedId(Connection& cn, int id, const QString& descrizione)
{
    // The key is looked up even when given, so that a number without a row comes back null;
    // descrizione then plays no part.
    if (id != 0)
        return ScalarOrThrow(cn, QStringLiteral("SELECT IDParametro FROM Parametri WHERE IDParametro = ?"), {id});
    // Several descriptions may contain the text: the lowest key wins, so reading and writing with
    // the same text reach the same row.
    return ScalarOrThrow(cn,
                         QStringLiteral("SELECT IDParametro FROM Parametri WHERE Descrizione LIKE '%' || ? || '%' "
                                        "ORDER BY IDParametro LIMIT 1"),
                         {LikeEscape(descrizione)});
}
}  // namespace

QString GetParametro(int idParametro, const QString& descrizione)
{
    return Procedura("GetParametro", QString(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant key = selectedId(cn, idParametro, descrizione);
        if (key.isNull())
            return QString();
        const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT Valore FROM Parametri WHERE IDParametro = ?"), {key});
        return ColonnaTesto(v, QStringLiteral("Valore"), QStringLiteral("GetParametro"));
    });
}

bool SetParametro(int idParametro, const QString& descrizione, const QString& valore)
{
    return Procedura("SetParametro", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant key = selectedId(cn, idParametro, descrizione);
        // No row is added for an unknown parameter: the answer is false, without an error line.
        if (key.isNull())
            return false;
        ExecOrThrow(cn, QStringLiteral("UPDATE Parametri SET Valore = ? WHERE IDParametro = ?"), {valore, key});
        return true;
    });
}
