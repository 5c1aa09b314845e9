/*
 * Reads typed top-up amounts, records movements on prepaid cards and reads a card with its
 * balance. Top-ups and sales both end as a row in BadgeRighe, positive for the first and negated
 * for the second. BadgeRicarica opens and commits its own transaction, while BadgeLeggi and
 * BadgeAddebita work on the caller's connection and leave the commit to the caller.
 */
#include "parties/BadgeMovimenti.h"

#include <QRegularExpression>

#include "core/ConnectionStrings.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

bool ImportoRicaricaLeggi(const QString& risposta, Currency* importo)
{
    QString t = risposta.trimmed();
    // With a single separator the pattern can insist on at most one: "1.234,50" becomes "1,234,50"
    // and is refused, so grouped thousands are not read.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    // Digits may be missing on one side of the comma but not on both: "12," and ",5" pass, ","
    // does not. A sign is accepted here; BadgeRicarica refuses amounts that are not above zero.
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
    // The same choice as in BadgeCodiceSalva: a customer with several cards is topped up on the
    // one with the lowest code.
    const QVariant card = ScalarOrThrow(
        cn, QStringLiteral("SELECT codbadge FROM Badge WHERE idcliente = ? ORDER BY codbadge LIMIT 1 FOR UPDATE"), {IDCliente});
    if (card.isNull())
        throw Fallimento(QStringLiteral("Nessuna card per il cliente ") + QString::number(IDCliente), QStringLiteral("BadgeRicarica"));
    // Readers go on; a second writer waits here until this movement is committed.
    ExecOrThrow(cn, QStringLiteral("LOCK TABLE BadgeRighe IN SHARE ROW EXCLUSIVE MODE"));
    // Read after the table lock, so the highest number cannot change before the insert; an empty
    // table gives 1.
    const int numero = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(idmovimento), 0) + 1 FROM BadgeRighe")).toInt();
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale, "
                               "IdDocRiferimento) VALUES (?, ?, ?, ?, 'Ricarica', 1)"),
                {card.toString().trimmed(), numero, importo.toVariant(), Clock::today().startOfDay()});
    cn.commitOrThrow();
    return numero;
}

QString BadgeSaldoTesto(const Currency& saldo)
{
    // Seven significant digits are kept, counting those before the separator: 12345.678 shows as
    // "12345,68".
    return QString::number(double(float(saldo.toDouble())), 'g', 7).replace(QLatin1Char('.'), QLatin1Char(','));
}

BadgeLetto BadgeLeggi(Connection& cn, const QString& codice)
{
    BadgeLetto b;
    Query q(cn, QStringLiteral("SELECT saldo, idcliente FROM Badge WHERE codbadge = ?"), {codice.trimmed()});
    q.execOrThrow();
    // One row in practice; the last one wins.
    while (q.next()) {
        b.Trovato = true;
        b.Codice = codice.trimmed();
        b.Saldo = q.value(0).isNull() ? Currency() : Currency::fromVariant(q.value(0));
        b.IDCliente = q.value(1).toInt();
    }
    return b;
}

int BadgeAddebita(Connection& cn, const QString& codice, const Currency& totale, const QDate& oggi)
{
    const QString card = codice.trimmed();
    // The card's row is the lock: a second charge of the same card waits here for this one's end.
    const QVariant c = ScalarOrThrow(cn, QStringLiteral("SELECT codbadge FROM Badge WHERE codbadge = ? FOR UPDATE"), {card});
    if (c.isNull())
        throw Fallimento(QStringLiteral("Nessuna card con il codice ") + card, QStringLiteral("BadgeAddebita"));
    // Counted within this card alone, unlike in BadgeRicarica: a card without movements starts at
    // 1.
    const int numero =
        ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(idmovimento), 0) + 1 FROM BadgeRighe WHERE codbadge = ?"), {card}).toInt();
    // The total is subtracted from zero, so a sale of 12.50 is stored as -12.50.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale, "
                               "IdDocRiferimento) VALUES (?, ?, ?, ?, 'Vendita', 1)"),
                {card, numero, (Currency() - totale).toVariant(), oggi.startOfDay()});
    return numero;
}
