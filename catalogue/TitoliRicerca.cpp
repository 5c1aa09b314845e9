#include "catalogue/TitoliRicerca.h"

#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

QList<TitoloRiga> TitoliCerca(Connection& cn, const TitoliFiltro& filtro)
{
    QString sql = QStringLiteral(
        "SELECT IDProd, Testata, Sottotitolo, Editore, DL, GiorniScadenzaResa, InfoRiv, EdRagione, EdIndirizzo, EdCap, "
        "EdCitta, EdProv, EdTel, EdCF, EdPiva FROM vProdotti WHERE (IDTipoProdotto < 8 OR IDTipoProdotto = 9)");
    QVariantList valori;
    if (filtro.IDProd != 0) {
        sql += QStringLiteral(" AND IDProd = ?");
        valori << filtro.IDProd;
    }
    if (filtro.IDEditore > 0) {
        sql += QStringLiteral(" AND IDEditore = ?");
        valori << filtro.IDEditore;
    }
    if (filtro.IDDL != 0) {
        sql += QStringLiteral(" AND IDDL = ?");
        valori << filtro.IDDL;
    }
    // The key after the name only makes equal names come in a fixed order.
    sql += QStringLiteral(" ORDER BY Testata NULLS FIRST, IDProd");
    Query q(cn, sql, valori);
    q.execOrThrow();
    QList<TitoloRiga> righe;
    while (q.next()) {
        TitoloRiga r;
        r.IDProd = ColonnaIntero(q.value(0));
        r.Testata = ColonnaTesto(q.value(1));
        r.Sottotitolo = ColonnaTesto(q.value(2));
        r.Editore = ColonnaTesto(q.value(3));
        r.DL = ColonnaTesto(q.value(4));
        r.GiorniScadenzaResa = NumeroTestoRegionale(q.value(5));
        const QVariant infoRiv = q.value(6);
        r.InfoRiv = infoRiv.isNull() ? QString() : infoRiv.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        QString* ed[] = {&r.EdRagione, &r.EdIndirizzo, &r.EdCap, &r.EdCitta, &r.EdProv, &r.EdTel, &r.EdCF, &r.EdPiva};
        for (int i = 0; i < 8; ++i)
            *ed[i] = ColonnaTesto(q.value(7 + i));
        righe << r;
    }
    return righe;
}

QString TitoliTotale(int conta)
{
    return QStringLiteral("Totale Record Trovati: ") + QString::number(conta);
}
