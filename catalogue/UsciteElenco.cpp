/*
 * Reads one title's issues from vAnagraficaUscite as ready-made cell texts, finds a title from a
 * scanned code, and checks and deletes single issues. The list and the barcode lookup work on the
 * caller's connection and let failures through. The check and the delete open their own connection
 * inside Procedura and turn a failure into false.
 */
#include "catalogue/UsciteElenco.h"

#include <QSet>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

QString dataBreve(const QVariant& v)
{
    // A null or unreadable date becomes an empty cell.
    const QDateTime d = ColonnaData(v);
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

QString UscitaVenduto(const QVariant& fornite, const QVariant& giacenza, const QVariant& rese, const QVariant& totME)
{
    if (fornite.isNull() || giacenza.isNull() || rese.isNull())
        return QStringLiteral("///");
    // With 20 supplied, 5 in stock, 3 returned and a claims total of 2, the result is 20 - 5 - 3 +
    // 2 = 14.
    const Currency venduto = ColonnaImporto(fornite) - ColonnaImporto(giacenza) - ColonnaImporto(rese) + ColonnaImporto(totME);
    return NumeroTestoRegionale(venduto.toSql());
}

QString UscitaReso(const QVariant& esaurito, const QVariant& rese)
{
    // The sold-out flag is tested first, so it hides any number of returned copies.
    if (ColonnaFlag(esaurito))
        return QStringLiteral("ESA");
    return rese.isNull() ? QStringLiteral("0") : NumeroTestoRegionale(rese);
}

QList<UscitaElencoRiga> UsciteElenco(Connection& cn, int IDProd)
{
    Query q(cn,
            QStringLiteral("SELECT IDUscita, NumeroCopertina, DataUscita, PrezzoCopertinaEuroDistributore, CopieFornite, Giacenza, "
                           "CopieRese, Esaurito, Sottotitolo, TotRif, TotME, TotMER, DataResa, InfoRiv FROM vAnagraficaUscite "
                           "WHERE IDProd = ? ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC"),
            {IDProd});
    q.execOrThrow();
    QList<UscitaElencoRiga> righe;
    QSet<int> viste;
    while (q.next()) {
        UscitaElencoRiga r;
        r.IDUscita = ColonnaIntero(q.value(0));
        // The view can give one issue on several rows. The first in the sort order is kept and the
        // later ones are dropped, so the total counts issues and not view rows.
        if (viste.contains(r.IDUscita))
            continue;
        viste.insert(r.IDUscita);
        r.Numero = ColonnaTesto(q.value(1));
        r.DataUscita = dataBreve(q.value(2));
        r.PrezzoCopertina = FormatImporto(ColonnaImporto(q.value(3)));
        // Null supplied copies stay blank here, while the nulls of the restocking and claims
        // columns below are shown as "0".
        r.Fornito = q.value(4).isNull() ? QString() : NumeroTestoRegionale(q.value(4));
        // By index: 4 supplied, 5 stock, 6 returned, 10 the claims total. The select list must
        // keep these places.
        r.Venduto = UscitaVenduto(q.value(4), q.value(5), q.value(6), q.value(10));
        r.Reso = UscitaReso(q.value(7), q.value(6));
        r.Sottotitolo = ColonnaTesto(q.value(8));
        r.Rifornimenti = q.value(9).isNull() ? QStringLiteral("0") : NumeroTestoRegionale(q.value(9));
        r.ME = q.value(10).isNull() ? QStringLiteral("0") : NumeroTestoRegionale(q.value(10));
        r.MER = q.value(11).isNull() ? QStringLiteral("0") : NumeroTestoRegionale(q.value(11));
        const QDateTime resa = ColonnaData(q.value(12));
        // 1 January 1900 stands for "no return date" and is shown blank, just like a null.
        r.DataResa = resa.isValid() && resa.date() != QDate(1900, 1, 1) ? resa.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
        r.InfoRiv = ColonnaFlag(q.value(13));
        righe << r;
    }
    return righe;
}

QString UsciteTotale(int conta)
{
    return QStringLiteral("Totale Record Trovati: ") + QString::number(conta);
}

BarcodeTitolo UsciteBarcodeCerca(Connection& cn, const QString& codice)
{
    BarcodeTitolo r;
    const int lunghezza = int(codice.size());
    // Any other length returns with esito still at its initial Errato, without asking the
    // database.
    if (lunghezza != 8 && lunghezza != 13 && lunghezza != 18)
        return r;
    // Two rows are enough to tell a single match from several, so no more are fetched.
    Query q(cn, QStringLiteral("SELECT IDProd FROM vUscite WHERE BarcodeAddon = ? LIMIT 2"), {codice});
    q.execOrThrow();
    int trovate = 0;
    while (q.next()) {
        ++trovate;
        r.IDProd = ColonnaIntero(q.value(0));
    }
    r.esito = trovate == 0 ? BarcodeTitolo::NonAssegnato : trovate == 1 ? BarcodeTitolo::Uno : BarcodeTitolo::Diversi;
    // The loop leaves the key of the last row read. With two matches that would be an arbitrary
    // title, so it is cleared.
    if (r.esito != BarcodeTitolo::Uno)
        r.IDProd = 0;
    return r;
}

bool UscitaIsDeletable(int IDUscita)
{
    return Procedura("UscitaIsDeletable", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // No row found gives a null scalar, which here means that the issue may be deleted.
        return ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM DocumentiRighe WHERE IDUscita = ? LIMIT 1"), {IDUscita}).isNull();
    });
}

bool UscitaDelete(int IDUscita)
{
    if (!Procedura("UsciteDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Uscite WHERE IDUscita = ?"), {IDUscita});
        cn.commitOrThrow();
        return true;
    }))
        return false;
    // Logged once committed: a delete that fails leaves no entry behind.
    OperazioneLogAdd(QStringLiteral("USCITE_DEL"), QStringLiteral("Eliminazione IDUscita ") + QString::number(IDUscita));
    return true;
}
