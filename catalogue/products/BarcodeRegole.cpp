/*
 * Keeps the barcodes of products and issues in the database and computes the in-store codes. The
 * functions that touch the database open their own connection, and their failures end as a false
 * return, whereas ChiaviDaLista throws to its caller. A remake of codes runs from CreaBarcodes
 * through Inserisci to BarcodeGenerate, which takes its last digit from CifraControllo. Keys of
 * new rows are drawn from the IDBarcode counter inside the same transaction as the insert, both
 * there and in SaveBarcode.
 */
#include "catalogue/products/BarcodeRegole.h"

#include <QStringList>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Procedura.h"
#include "platform/ChiaviArray.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace BarcodeRegole {

bool UscitaLoad(int IDUscita, UscitaBarcode& uscita)
{
    return Procedura("UscitaLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn,
                QStringLiteral("SELECT CodiceTestata, Testata, NumeroCopertina, BarcodeAddon FROM vUscite WHERE IDUscita = ?"),
                {IDUscita});
        q.execOrThrow();
        // The caller's structure is filled only once a row is found, so a missing issue leaves its
        // old contents.
        if (!q.next())
            return false;
        uscita.CodiceTestata = ColonnaTesto(q.value(0));
        uscita.Testata = ColonnaTesto(q.value(1));
        uscita.NumeroCopertina = ColonnaTesto(q.value(2));
        uscita.BarcodeAddon = ColonnaTesto(q.value(3));
        return true;
    });
}

bool UscitaSalva(int IDUscita, const QString& codice)
{
    return Procedura("UscitaSalva", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        InTransazione(cn, [&] {
            // An UPDATE that matches no row is no error in SQL; this read makes a missing issue
            // fail, and its lock keeps the row in place until the write.
            if (ScalarOrThrow(cn, QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita}).isNull())
                throw Fallimento(QStringLiteral("Uscita non trovata: %1").arg(IDUscita), QStringLiteral("UscitaSalva"));
            ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET BarcodeAddon = ? WHERE IDUscita = ?"), {codice, IDUscita});
        });
        return true;
    });
}

int CifraControllo(const QString& dodici)
{
    if (dodici.size() != 12)
        return -1;
    int totale = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = dodici[i];
        // Comparing with the plain characters 0 to 9 refuses digits of other scripts, which would
        // give a wrong value in the subtraction below.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        totale += (c.unicode() - '0') * (i % 2 == 1 ? 3 : 1);  // positions 2, 4, ... 12 count three times
    }
    // The outer remainder matters when the total is a multiple of ten: 10 - 0 gives 10, which must
    // become 0.
    return (10 - totale % 10) % 10;
}

QString BarcodeGenerate(qint64 IDProd)
{
    if (IDProd < 0)
        return QString();
    // Key 42 gives 200000000042, whose weighted total is 2 + 4 + 2 * 3 = 12, so the check digit is
    // 8 and the code 2000000000428. Padding does not shorten a longer key: twelve digits make
    // thirteen characters here, which CifraControllo refuses.
    const QString dodici = QLatin1Char('2') + QString::number(IDProd).rightJustified(11, QLatin1Char('0'));
    const int cifra = CifraControllo(dodici);
    return cifra < 0 ? QString() : dodici + QString::number(cifra);
}


bool BarcodeLoad(bool fissi, QList<RigaBarcode>& righe)
{
    righe.clear();
    return Procedura("BarcodeLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The flag is bound twice, once to choose the title and once to choose the rows. A null
        // Fissi counts as an alternative code, and the left joins keep codes whose product, type
        // or periodicity is absent.
        Query q(cn,
                QStringLiteral("SELECT b.IDBarcode, b.BarCode, CASE WHEN ? THEN b.Descrizione ELSE p.Testata END, t.Descrizione, "
                               "pe.Descrizione, b.IDProd, p.IDTipoProdotto FROM Barcodes b "
                               "LEFT JOIN Prodotti p ON p.IDProd = b.IDProd "
                               "LEFT JOIN TipiProdotto t ON t.IDTipoProdotto = p.IDTipoProdotto "
                               "LEFT JOIN Periodicita pe ON pe.IDPeriodicita = p.IDPeriodicita "
                               "WHERE (COALESCE(b.Fissi, 0) = 1) = ? ORDER BY b.BarCode, b.IDBarcode"),
                {fissi, fissi});
        q.execOrThrow();
        while (q.next()) {
            RigaBarcode r;
            r.IDBarcode = ColonnaIntero(q.value(0));
            r.BarCode = ColonnaTesto(q.value(1));
            r.Prodotto = ColonnaTesto(q.value(2));
            // Fixed codes leave these four fields empty even when the joins found values for them.
            if (!fissi) {
                r.Tipo = ColonnaTesto(q.value(3));
                r.Periodicita = ColonnaTesto(q.value(4));
                r.IDProd = ColonnaTesto(q.value(5));
                r.IDTipo = ColonnaTesto(q.value(6));
            }
            righe.append(r);
        }
        return true;
    });
}

QList<int> ChiaviDaLista(const QString& lista)
{
    QList<int> chiavi;
    const QStringList parti = lista.split(QLatin1Char(','));
    // The list "9,5,2," splits into four parts and yields three keys, while "9,5" yields only 9.
    // An empty text splits into one part and yields no key.
    for (int i = 0; i + 1 < parti.size(); ++i) {  // the text after the last comma is no key
        bool ok = false;
        const int k = parti[i].trimmed().toInt(&ok);
        if (!ok)
            throw Fallimento(QStringLiteral("Chiave non valida: ") + parti[i], QStringLiteral("ChiaviDaLista"));
        chiavi.append(k);
    }
    return chiavi;
}

namespace {

// Works inside the caller's transaction and expects the old codes of the product to be deleted
// already. A negative key has no code and is passed over without an error, before a counter value
// is taken.
void Inserisci(Connection& cn, const QVariant& IDProd)
{
    const QString codice = BarcodeGenerate(ColonnaIntero(IDProd));
    if (codice.isEmpty())
        return;
    const int id = ContatoreNextOrThrow(cn, QStringLiteral("IDBarcode"));
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Barcodes (IDBarcode, BarCode, IDProd) VALUES (?, ?, ?)"), {id, codice, IDProd});
}

}  // namespace

bool CreaBarcodes(const QList<int>& tipi, const QList<int>& prodotti)
{
    // The step under way names the failure: the deletions are "BarcodeDeleteAll", the new codes
    // "BarcodeCreate".
    QString passo = QStringLiteral("BarcodeDeleteAll");
    return Procedura(passo, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // All or nothing: a failure half way must not leave the products without their codes.
        InTransazione(cn, [&] {
            if (!tipi.isEmpty()) {
                const QString t = ChiaviArray(tipi);
                passo = QStringLiteral("BarcodeDeleteAll");
                // The deletion covers all products of the types, but the query below picks only
                // those with Vendibile 0, so the others end without a code unless they are also in
                // the single list.
                ExecOrThrow(cn, QStringLiteral("DELETE FROM Barcodes WHERE IDProd IN "
                                               "(SELECT IDProd FROM Prodotti WHERE IDTipoProdotto = ANY(?::integer[]))"), {t});
                passo = QStringLiteral("BarcodeCreate");
                Query q(cn, QStringLiteral("SELECT IDProd FROM Prodotti WHERE IDTipoProdotto = ANY(?::integer[]) AND Vendibile = 0 "
                                           "ORDER BY IDProd"), {t});
                q.execOrThrow();
                // The keys are collected first, so the result is read to its end before other
                // statements run on the same connection.
                QList<QVariant> chiavi;
                while (q.next())
                    chiavi << q.value(0);
                for (const QVariant& k : chiavi)
                    Inserisci(cn, k);
            }
            // The single products come after the types. One that is in both lists has its fresh
            // code deleted and made again, so it still ends with one code.
            for (int k : prodotti) {
                passo = QStringLiteral("BarcodeDeleteAll");
                ExecOrThrow(cn, QStringLiteral("DELETE FROM Barcodes WHERE IDProd = ?"), {k});
                passo = QStringLiteral("BarcodeCreate");
                // A key without a product loses its codes but gets no new one, and the run goes
                // on.
                const QVariant esiste = ScalarOrThrow(cn, QStringLiteral("SELECT IDProd FROM Prodotti WHERE IDProd = ?"), {k});
                if (!esiste.isNull())
                    Inserisci(cn, esiste);
            }
        });
        return true;
    });
}

bool BarcodeDelete(const QList<int>& IDBarcode)
{
    return Procedura("BarcodeDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // A null Fissi is treated as 0, so such a row can be deleted. Keys that match nothing, or
        // that belong to fixed codes, are skipped and the result is still true.
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Barcodes WHERE IDBarcode = ANY(?::integer[]) AND COALESCE(Fissi, 0) <> 1"),
                    {ChiaviArray(IDBarcode)});
        return true;
    });
}

bool TipiProdottoScelta(QList<TipoScelta>& tipi)
{
    tipi.clear();
    // The handler only returns false, so the caller has to tell the user itself if the list
    // matters.
    return Confine(
        [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            Query q(cn, QStringLiteral("SELECT IDTipoProdotto, Descrizione, TipoProdottoInfoRiv IS NOT NULL FROM TipiProdotto "
                                       "ORDER BY IDTipoProdotto"));
            q.execOrThrow();
            while (q.next())
                tipi.append({ColonnaIntero(q.value(0)), ColonnaTesto(q.value(1)), ColonnaFlag(q.value(2))});
            return true;
        },
        [](const Failure&) { return false; });
}

bool BarcodeAlternativoIsUnique(const QString& codice, int IDBarcode)
{
    return Procedura("BarcodeAlternativoIsUnique", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The row's own key is left out of the search, so saving a code unchanged does not count
        // as a duplicate. With a key that no row has, all rows are compared.
        return ScalarOrThrow(cn, QStringLiteral("SELECT IDBarcode FROM Barcodes WHERE BarCode = ? AND IDBarcode <> ? LIMIT 1"),
                             {codice, IDBarcode})
            .isNull();
    });
}

bool SaveBarcode(int& IDBarcode, const QString& codice, int IDProd)
{
    return Procedura("SaveBarcode", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const int id = InTransazione(cn, [&] {
            // The count of updated rows decides between change and insert, so a key that matches
            // no row, such as 0 for a new code, leads to a new row.
            if (ExecOrThrow(cn, QStringLiteral("UPDATE Barcodes SET BarCode = ?, IDProd = ? WHERE IDBarcode = ?"), {codice, IDProd, IDBarcode}) > 0)
                return IDBarcode;
            const int nuovo = ContatoreNextOrThrow(cn, QStringLiteral("IDBarcode"));
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Barcodes (IDBarcode, BarCode, IDProd) VALUES (?, ?, ?)"), {nuovo, codice, IDProd});
            return nuovo;
        });
        // The caller's key changes only after the transaction has succeeded; a failed save leaves
        // it as it was, ready for another try.
        IDBarcode = id;
        return true;
    });
}

}  // namespace BarcodeRegole
