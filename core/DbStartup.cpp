#include "core/DbStartup.h"

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "platform/Connection.h"

void SQLHeating()
{
    try {
        Connection cn;
        cn.openOrThrow(AdminConnectionString());
        Query q(cn, QStringLiteral("SELECT * FROM vUscite WHERE Testata LIKE 'A%' ORDER BY IDUscita LIMIT 500"));
        q.execOrThrow();
        while (q.next()) {
        }
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("SQLHeating"), QString(), Failure::from(e));
    }
}

int GetNumDL()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ScalarOrThrow(cn, QStringLiteral("SELECT COUNT(*) FROM Soggetti WHERE IDTipoSoggetto = 'DL'")).toInt();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("GetNumDL"), QString(), Failure::from(e));
        return 0;
    }
}

void SetIndiciUscite()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const int maxUscita = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(IDUscita), 0) FROM Uscite")).toInt();
        ContatoreSetOrThrow(cn, QStringLiteral("IDUscita"), maxUscita);
        const int maxProd = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(IDProd), 0) FROM Prodotti")).toInt();
        ContatoreSetOrThrow(cn, QStringLiteral("IDProd"), maxProd);
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("SetIndiciUscite"), QString(), Failure::from(e));
    }
}
