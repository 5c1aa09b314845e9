/*
 * Gives self-contained calls, each on its own connection, for closing a document in a transaction
 * and for reading whether its type moves stock.
 */
#include "documents/engine/DocumentoChiusura.h"

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

bool DocumentoRegistra(int IDDocumento)
{
    return Procedura("DocumentoRegistra", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // DocumentoChiudi works on this connection, inside the open transaction; if it throws,
        // commitOrThrow is not reached and Procedura gives back false.
        DocumentoChiudi(cn, IDDocumento, QStringLiteral("DocumentoRegistra"));
        cn.commitOrThrow();
        return true;
    });
}

bool DocModifyGiacenza(int IDDocumento)
{
    return Procedura("DocModifyGiacenza", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant v = ScalarOrThrow(cn,
                                         QStringLiteral("SELECT t.AggiornaGiacenza FROM Documenti d JOIN TipiDocumento t "
                                                        "ON t.IDTipoDocumento = d.IDTipoDocumento WHERE d.IDDocumento = ?"),
                                         {IDDocumento});
        return ColonnaFlag(v);
    });
}
