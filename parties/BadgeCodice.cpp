/*
 * Makes card codes, checks whether they are taken and stores them on the customer's card.
 * BadgeCodiceScegli keeps a free scanned code or draws from BarcodeGenerate until BadgeCodiceUsato
 * finds no match, and BadgeCodiceSalva writes the code in a transaction. The functions that query
 * the database each open a connection of their own through connessione, so none of them runs
 * inside a caller's transaction.
 */
#include "parties/BadgeCodice.h"

#include <QRandomGenerator>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {
const QString kPrefisso = QStringLiteral("479");

Connection connessione()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}
}  // namespace

// For 479000000000 the sum is 4 + 3 * 7 + 9 = 34, and 10 - 4 gives the check digit 6.
int EAN13CifraControllo(const QString& dodiciCifre)
{
    if (dodiciCifre.size() != 12)
        return -1;
    int somma = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = dodiciCifre.at(i);
        // Compared with the plain digits because QChar::isDigit also accepts those of other
        // scripts, for which the subtraction below would give no value from 0 to 9.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        const int cifra = c.unicode() - '0';
        // Positions counted from 1 on the left: odd ones once, even ones three times.
        somma += (i % 2 == 0) ? cifra : 3 * cifra;
    }
    // The outer remainder matters when the sum ends in 0: a sum of 40 gives 10, which must become
    // 0.
    return (10 - somma % 10) % 10;
}

QString BarcodeGenerate(int ID)
{
    return Procedura("BarcodeGenerate", QString(), [&] {
        QString codice = kPrefisso;
        // The system's generator: a code that could be guessed could be spent by someone else.
        QRandomGenerator* caso = QRandomGenerator::system();
        // Nine digits after the three of the prefix make the twelve that EAN13CifraControllo
        // requires.
        for (int i = 0; i < 9; ++i)
            codice += QChar(u'0' + caso->bounded(10));
        const int controllo = EAN13CifraControllo(codice);
        if (controllo < 0)
            throw Fallimento(QStringLiteral("Codice non valido: ") + codice, QStringLiteral("BarcodeGenerate"));
        return codice + QChar(u'0' + controllo);
    });
}

// The search looks inside the stored codes, so a partial code is taken too: "479" is found within
// "4790000000006".
bool BadgeCodiceUsato(const QString& codice)
{
    Connection cn = connessione();
    // A replaced code keeps its movements: it is still taken, or a new card would show them.
    return !ScalarOrThrow(cn,
                          QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM Badge WHERE strpos(codbadge, ?) > 0) "
                                         "OR EXISTS (SELECT 1 FROM BadgeRighe WHERE strpos(codbadge, ?) > 0)"),
                          {codice, codice})
                .isNull();
}

QString BadgeCodiceScegli(const QString& codiceLetto)
{
    if (!codiceLetto.isEmpty() && !BadgeCodiceUsato(codiceLetto))
        return codiceLetto;
    for (;;) {
        const QString codice = BarcodeGenerate(0);
        // An empty code means that BarcodeGenerate failed; throwing here ends the loop, which has
        // no limit of its own.
        if (codice.isEmpty())
            throw Fallimento(QStringLiteral("Impossibile generare il codice"), QStringLiteral("BarcodeGenerate"));
        if (!BadgeCodiceUsato(codice))
            return codice;
    }
}

bool BadgeClienteHaCard(int IDCliente)
{
    Connection cn = connessione();
    return !ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Badge WHERE idcliente = ? LIMIT 1"), {IDCliente}).isNull();
}

void BadgeCodiceSalva(int IDCliente, const QString& codice)
{
    if (IDCliente <= 0)
        throw Fallimento(QStringLiteral("Cliente non ancora salvato"), QStringLiteral("BadgeCodiceSalva"));
    if (codice.isEmpty())
        throw Fallimento(QStringLiteral("Codice vuoto"), QStringLiteral("BadgeCodiceSalva"));
    Connection cn = connessione();
    cn.beginOrThrow();
    const QDateTime oggi = Clock::today().startOfDay();
    // With several cards the lowest code is the first one; its row stays locked until the
    // transaction ends.
    const QVariant primo = ScalarOrThrow(
        cn, QStringLiteral("SELECT codbadge FROM Badge WHERE idcliente = ? ORDER BY codbadge LIMIT 1 FOR UPDATE"), {IDCliente});
    // An existing card is updated through its old code, not through the customer, so the
    // customer's other cards keep theirs.
    if (primo.isNull())
        ExecOrThrow(cn, QStringLiteral("INSERT INTO Badge (codbadge, idcliente, dataemissione) VALUES (?, ?, ?)"),
                    {codice, IDCliente, oggi});
    else
        ExecOrThrow(cn, QStringLiteral("UPDATE Badge SET codbadge = ?, dataemissione = ? WHERE codbadge = ?"),
                    {codice, oggi, primo});
    cn.commitOrThrow();
}
