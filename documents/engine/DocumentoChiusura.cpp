#include "documents/engine/DocumentoChiusura.h"

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Connection.h"

bool DocumentoRegistra(int IDDocumento)
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        DocumentoChiudi(cn, IDDocumento, QStringLiteral("DocumentoRegistra"));
        cn.commitOrThrow();
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("DocumentoRegistra"), QString(), Failure::from(e));
        return false;
    }
}

bool DocModifyGiacenza(int IDDocumento)
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant v = ScalarOrThrow(cn,
                                         QStringLiteral("SELECT t.AggiornaGiacenza FROM Documenti d JOIN TipiDocumento t "
                                                        "ON t.IDTipoDocumento = d.IDTipoDocumento WHERE d.IDDocumento = ?"),
                                         {IDDocumento});
        return !v.isNull() && v.toBool();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("DocModifyGiacenza"), QString(), Failure::from(e));
        return false;
    }
}
