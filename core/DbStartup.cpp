/*
 * Runs three short database jobs, each on a connection local to it: a read whose rows are
 * discarded, a count of parties, and the setting of two counters from the highest keys in their
 * tables.
 */
#include "core/DbStartup.h"

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Connection.h"

void SQLHeating()
{
    Procedura("SQLHeating", [&] {
        Connection cn;
        cn.openOrThrow(AdminConnectionString());
        Query q(cn, QStringLiteral("SELECT * FROM vUscite WHERE Testata LIKE 'A%' ORDER BY IDUscita LIMIT 500"));
        q.execOrThrow();
        // No row is kept; the query's only effect is the reading itself.
        while (q.next()) {
        }
    });
}

int GetNumDL()
{
    return Procedura("GetNumDL", 0, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ScalarOrThrow(cn, QStringLiteral("SELECT COUNT(*) FROM Soggetti WHERE IDTipoSoggetto = 'DL'")).toInt();
    });
}

void SetIndiciUscite()
{
    Procedura("SetIndiciUscite", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // MAX over an empty table is null, which COALESCE turns into 0; a highest key of 1200 sets
        // the counter to 1200. A throw here leaves IDProd's counter untouched.
        const int maxUscita = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(IDUscita), 0) FROM Uscite")).toInt();
        ContatoreSetOrThrow(cn, QStringLiteral("IDUscita"), maxUscita);
        const int maxProd = ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(IDProd), 0) FROM Prodotti")).toInt();
        ContatoreSetOrThrow(cn, QStringLiteral("IDProd"), maxProd);
    });
}
