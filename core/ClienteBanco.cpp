/*
 * Finds the key of the counter sales' customer, either read here through the connection or left to
 * a server function.
 */
#include "core/ClienteBanco.h"

#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

int ClienteBancoID(Connection& cn)
{
    const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT Valore FROM Parametri WHERE IDParametro = ?"), {kParametroClienteBanco});
    if (v.isNull())
        return 1;
    bool ok = false;
    const int id = ColonnaTesto(v).trimmed().toInt(&ok);
    // Text that is no integer, zero or a negative number throws instead of falling back to 1.
    if (!ok || id <= 0)
        throw Fallimento(QStringLiteral("Cliente della vendita al banco non valido: ") + ColonnaTesto(v), QStringLiteral("ClienteBancoID"));
    return id;
}

QString ClienteBancoSql()
{
    return QStringLiteral("cliente_banco_id()");
}
