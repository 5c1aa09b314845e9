#include "parties/BadgeMovimenti.h"

#include <QRegularExpression>

#include "core/ConnectionStrings.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

bool ImportoRicaricaLeggi(const QString& risposta, Currency* importo)
{
    QString t = risposta.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)$"));
    if (!numero.match(t).hasMatch())
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::parse(t, importo);
}

int BadgeRicarica(int IDCliente, const Currency& importo)
{
    if (importo <= Currency(0))
        throw Fallimento(QStringLiteral("Importo di ricarica non positivo: ") + importo.toString(2), QStringLiteral("BadgeRicarica"));
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    cn.beginOrThrow();
    const QVariant card = ScalarOrThrow(
        cn, QStringLiteral("SELECT codbadge FROM Badge WHERE idcliente = ? ORDER BY codbadge LIMIT 1 FOR UPDATE"), {IDCliente});
    if (card.isNull())
        throw Fallimento(QStringLiteral("Nessuna card per il cliente ") + QString::number(IDCliente), QStringLiteral("BadgeRicarica"));
    // Readers go on; a second writer waits here until this movement is committed.
    ExecOrThrow(cn, QStringLiteral("LOCK TABLE BadgeRighe IN SHARE ROW EXCLUSIVE MODE"));
    const int numero = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(idmovimento), 0) + 1 FROM BadgeRighe")).toInt();
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale, "
                               "IdDocRiferimento) VALUES (?, ?, ?, ?, 'Ricarica', 1)"),
                {card.toString().trimmed(), numero, importo.toVariant(), Clock::today().startOfDay()});
    cn.commitOrThrow();
    return numero;
}
