/*
 * Pairs the issues of a delivery note by writing one shared code into their
 * FascicoloGuidaPaccotti, and lists which issues are still free or already paired. Fourteen zeros
 * mean no pairing, and NULL is read the same way. Both lists come from one query with different
 * conditions, and both changes go through one transactional update. A separate generator picks
 * random colours.
 */
#include "goods/AbbinaBanded.h"

#include <QRandomGenerator>

#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

const char* kNessuno = "00000000000000";

QList<UscitaBanded> leggi(Query& q)
{
    QList<UscitaBanded> r;
    q.execOrThrow();
    while (q.next()) {
        UscitaBanded u;
        u.IDUscita = ColonnaIntero(q.value(0));
        u.Testata = ColonnaTesto(q.value(1));
        u.NumeroCopertina = ColonnaTesto(q.value(2));
        u.Fascicolo = q.value(3).toString();
        u.Banded = q.value(4).toBool();
        r << u;
    }
    return r;
}

// The note's issues with copies supplied, each once at its first row; righe narrows the rows,
// fascicolo the issues.
QList<UscitaBanded> elenco(Connection& cn, int IDBolla, const char* righe, const char* fascicolo, const char* ordine)
{
    // The fragments placed at %1 to %3 are constants from this file; the note's ID is bound as a
    // parameter.
    Query q(cn,
            QStringLiteral("SELECT u.IDUscita, p.Testata, u.NumeroCopertina, COALESCE(u.FascicoloGuidaPaccotti, '00000000000000'), "
                           "COALESCE(p.IDTipoProdotto, 0) = 9 "
                           "FROM (SELECT IDUscita, min(NumeroRiga) AS NumeroRiga, min(IDDocumentoRiga) AS IDDocumentoRiga "
                           "      FROM DocumentiRighe WHERE IDDocumento = ? AND IDUscita <> 0 %1 GROUP BY IDUscita) r "
                           "JOIN Uscite u ON u.IDUscita = r.IDUscita "
                           "JOIN Prodotti p ON p.IDProd = u.IDProd "
                           "WHERE u.CopieFornite > 0 AND %2 ORDER BY %3")
                .arg(QLatin1String(righe), QLatin1String(fascicolo), QLatin1String(ordine)),
            {IDBolla});
    return leggi(q);
}

void fascicoloScrivi(Connection& cn, const QList<int>& IDUscite, const QString& codice)
{
    // One transaction for the whole list: the commit is reached only after all updates succeed.
    cn.beginOrThrow();
    for (int id : IDUscite)
        ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET FascicoloGuidaPaccotti = ? WHERE IDUscita = ?"), {codice, id});
    cn.commitOrThrow();
}

}  // namespace

QString FascicoloNessuno()
{
    return QString::fromLatin1(kNessuno);
}

QList<UscitaBanded> UsciteDaAbbinare(Connection& cn, int IDBolla, bool perTitolo)
{
    return elenco(cn, IDBolla, "AND IDCausaleMovimento NOT IN (55, 6)",
                  "(u.FascicoloGuidaPaccotti IS NULL OR u.FascicoloGuidaPaccotti = '00000000000000')",
                  perTitolo ? "p.Testata, r.NumeroRiga, r.IDDocumentoRiga" : "r.NumeroRiga, r.IDDocumentoRiga");
}

QList<UscitaBanded> UsciteAbbinate(Connection& cn, int IDBolla)
{
    // A NULL code is left out too, because comparing NULL with <> is not true in SQL.
    return elenco(cn, IDBolla, "", "u.FascicoloGuidaPaccotti <> '00000000000000'", "r.NumeroRiga, r.IDDocumentoRiga");
}

QString UsciteAbbina(Connection& cn, const QList<int>& IDUscite)
{
    if (IDUscite.size() < 2)
        throw Fallimento(QStringLiteral("Selezionare almeno due uscite"), QStringLiteral("Abbina"));
    // The first issue's ID becomes the code: for 120 and 95, both get "120". The order of the list
    // therefore matters.
    const QString codice = QString::number(IDUscite.first());
    fascicoloScrivi(cn, IDUscite, codice);
    return codice;
}

void UsciteScollega(Connection& cn, const QList<int>& IDUscite)
{
    // Clears only the issues passed in; others sharing their code keep it.
    fascicoloScrivi(cn, IDUscite, FascicoloNessuno());
}

int GenerateColor(const std::function<int()>& caso)
{
    for (;;) {
        const int rosso = caso();
        const int verde = caso();
        const int blu = caso();
        // Pure red is never returned; all three components are drawn again.
        if (rosso == 255 && verde == 0 && blu == 0)
            continue;
        // Red is the lowest byte: 16, 32, 48 give 16 + 8192 + 3145728 = 3153936.
        return rosso + 256 * verde + 65536 * blu;
    }
}

int GenerateColor()
{
    return GenerateColor([] { return int(QRandomGenerator::system()->bounded(256)); });
}
