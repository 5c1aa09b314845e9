/*
 * Counts a title's issues, tells whether document rows refer to them, and deletes the title with
 * its issues. Each function opens its own connection inside Procedura, whose second argument is
 * the result the caller gets when the body fails. TitoloDelete does not consult TitoloIsDeletable,
 * so asking first is up to the caller.
 */
#include "catalogue/TitoloElimina.h"

#include "core/ConnectionStrings.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "platform/Connection.h"

int UsciteCount(int IDProd)
{
    return Procedura("UsciteCount", 0, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM Uscite WHERE IDProd = ?"), {IDProd}).toInt();
    });
}

bool TitoloIsDeletable(int IDProd)
{
    return Procedura("TitoloIsDeletable", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The query gives a row as soon as one document row is found, so a null scalar means that
        // none exists.
        return ScalarOrThrow(cn,
                             QStringLiteral("SELECT 1 FROM Uscite u JOIN DocumentiRighe r ON r.IDUscita = u.IDUscita "
                                            "WHERE u.IDProd = ? LIMIT 1"),
                             {IDProd})
            .isNull();
    });
}

bool TitoloDelete(int IDProd)
{
    int uscite = 0;
    if (!Procedura("TitoloDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // The issues go before the title they point to through IDProd. Their count is kept outside
        // the lambda because it is needed after the commit.
        uscite = ExecOrThrow(cn, QStringLiteral("DELETE FROM Uscite WHERE IDProd = ?"), {IDProd});
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Prodotti WHERE IDProd = ?"), {IDProd});
        cn.commitOrThrow();
        return true;
    }))
        return false;
    // Logged once committed: a delete that fails leaves no entry behind.
    const QString messaggio = QStringLiteral("Eliminazione IDProd") + QString::number(IDProd);
    if (uscite > 0)
        OperazioneLogAdd(QStringLiteral("USCITE_DEL"), messaggio);
    OperazioneLogAdd(QStringLiteral("USCITE_DEL"), messaggio);
    return true;
}
