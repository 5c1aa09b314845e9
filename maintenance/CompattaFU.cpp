/*
 * Switches the Vendibile flag of Prodotti in bulk, judging by the supplies recorded in Uscite.
 * CompattaFU sets it on titles whose latest issues brought no copies, and RipristinaFU puts it
 * back to 0 wherever it is not 0. Both first read the list of titles through Titoli, then work
 * through it one by one, reporting to the optional callbacks of the observer.
 */
#include "maintenance/CompattaFU.h"

#include <QList>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace {
constexpr int kUsciteGuardate = 10;

// The condition is pasted into the SQL as it stands, so it must be fixed text from the code. The
// list is read whole before the updates change the column it filters on.
QList<int> Titoli(Connection& cn, const QString& condizione)
{
    QList<int> titoli;
    Query q(cn, QStringLiteral("SELECT IDProd FROM Prodotti WHERE ") + condizione + QStringLiteral(" ORDER BY IDProd"));
    q.execOrThrow();
    while (q.next())
        titoli.append(q.value(0).toInt());
    return titoli;
}

QString Ora() { return Clock::now().time().toString(QStringLiteral("HH:mm:ss")); }
}  // namespace

bool CompattaFU(const CompattaOsservatore& o)
{
    LogAppWrite(QStringLiteral("compatta FU iniziata alle:") + Ora());
    const bool esito = Procedura("CompattaFU", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // All updates share one transaction. A cancel leaves the loop by break and not by an
        // exception, so the titles already changed are treated as in a full run.
        InTransazione(cn, [&] {
            const QList<int> titoli = Titoli(cn, QStringLiteral("Vendibile = 0"));
            if (o.totale)
                o.totale(int(titoli.size()));
            int fatti = 0;
            for (int id : titoli) {
                int vendibile = 0;
                // A null CopieFornite counts as 0 copies. Undated issues sort last, and IDUscita
                // settles equal dates, so the ten rows looked at are always the same.
                Query uscite(cn, QStringLiteral("SELECT COALESCE(CopieFornite, 0) > 0 FROM Uscite WHERE IDProd = ? "
                                                "ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC LIMIT ?"),
                             {id, kUsciteGuardate});
                uscite.execOrThrow();
                // One issue with copies is enough to keep the title at 0: supplies of 0, 0, 5 end
                // at 0, while 0, 0, 0 give 1. Without issues the loop never runs and the title
                // stays as it is.
                while (uscite.next()) {
                    if (ColonnaFlag(uscite.value(0))) {
                        vendibile = 0;
                        break;
                    }
                    vendibile = 1;
                }
                if (vendibile != 0)
                    ExecOrThrow(cn, QStringLiteral("UPDATE Prodotti SET Vendibile = ? WHERE IDProd = ?"), {vendibile, id});
                ++fatti;
                if (o.fatti)
                    o.fatti(fatti);
                if (o.annullato && o.annullato())
                    break;
            }
        });
        return true;
    });
    LogAppWrite(QStringLiteral("compattazione finita alle: ") + Ora());
    return esito;
}

// Resets every title with the flag set, whether or not CompattaFU set it. Unlike there, annullato
// is not asked.
bool RipristinaFU(const CompattaOsservatore& o)
{
    return Procedura("RipristinaFU", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QList<int> titoli = Titoli(cn, QStringLiteral("Vendibile <> 0"));
        if (o.totale)
            o.totale(int(titoli.size()));
        int fatti = 0;
        for (int id : titoli) {
            ExecOrThrow(cn, QStringLiteral("UPDATE Prodotti SET Vendibile = 0 WHERE IDProd = ?"), {id});
            ++fatti;
            if (o.fatti)
                o.fatti(fatti);
        }
        return true;
    });
}
