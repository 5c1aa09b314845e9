/*
 * Builds the register's one SELECT over vProdotti, binds the filters to it and turns the result
 * into rows of display text. TitoliCerca takes both the statement and its values from the two
 * functions above it. The three are tied by position alone: the placeholders to the order of the
 * bound values, the columns to the indexes read in the loop, so a change in one must be carried
 * into the others.
 */
#include "catalogue/TitoliRicerca.h"

#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

QString TitoliSelect()
{
    // The key after the name only makes equal names come in a fixed order.
    return QStringLiteral(
        "SELECT Testata AS \"Testata\", Sottotitolo AS \"Sottotitolo\", Editore AS \"Editore\", DL AS \"DL\", "
        "GiorniScadenzaResa AS \"GiorniScadenzaResa\", IDProd AS \"IDProd\", EdRagione AS \"EdRagione\", "
        "EdIndirizzo AS \"EdIndirizzo\", EdCap AS \"EdCap\", EdCitta AS \"EdCitta\", EdProv AS \"EdPRov\", EdTel AS \"EdTel\", "
        "EdCF AS \"EdCF\", EdPiva AS \"EdPiva\", InfoRiv AS \"InfoRiv\" FROM vProdotti WHERE (IDTipoProdotto < 8 OR IDTipoProdotto = 9) "
        "AND (CAST(? AS integer) = 0 OR IDProd = ?) AND (CAST(? AS integer) <= 0 OR IDEditore = ?) "
        "AND (CAST(? AS integer) = 0 OR IDDL = ?) ORDER BY Testata NULLS FIRST, IDProd");
}

QVariantList TitoliValori(const TitoliFiltro& filtro)
{
    // Each filter is bound twice, once to test whether it is off and once to compare with its
    // column. IDProd 12 alone gives 12, 12, 0, 0, 0, 0. A negative IDEditore also switches its
    // filter off, while the other two are off only at 0.
    return {filtro.IDProd, filtro.IDProd, filtro.IDEditore, filtro.IDEditore, filtro.IDDL, filtro.IDDL};
}

QList<TitoloRiga> TitoliCerca(Connection& cn, const TitoliFiltro& filtro)
{
    Query q(cn, TitoliSelect(), TitoliValori(filtro));
    q.execOrThrow();
    QList<TitoloRiga> righe;
    while (q.next()) {
        TitoloRiga r;
        r.Testata = ColonnaTesto(q.value(0));
        r.Sottotitolo = ColonnaTesto(q.value(1));
        r.Editore = ColonnaTesto(q.value(2));
        r.DL = ColonnaTesto(q.value(3));
        r.GiorniScadenzaResa = NumeroTestoRegionale(q.value(4));
        r.IDProd = ColonnaIntero(q.value(5));
        const QVariant infoRiv = q.value(14);
        r.InfoRiv = infoRiv.isNull() ? QString() : infoRiv.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        // The order must stay that of columns 6 to 13 of the statement, because the loop pairs
        // field i with column 6 + i.
        QString* ed[] = {&r.EdRagione, &r.EdIndirizzo, &r.EdCap, &r.EdCitta, &r.EdProv, &r.EdTel, &r.EdCF, &r.EdPiva};
        for (int i = 0; i < 8; ++i)
            *ed[i] = ColonnaTesto(q.value(6 + i));
        righe << r;
    }
    return righe;
}

QString TitoliTotale(int conta)
{
    return QStringLiteral("Totale Record Trovati: ") + QString::number(conta);
}
