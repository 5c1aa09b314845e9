/*
 * Saves an event's state in one transaction, locking its row before updating it.
 */
#include "core/CEvent.h"

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

bool CEvent::EventUpdate()
{
    return Procedura("EventUpdate", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        InTransazione(cn, [&] {
            // The lock keeps the row from being deleted between this check and the updates.
            const QVariant found = ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Eventi WHERE IDEvento = ? FOR UPDATE"), {IDEvent});
            // A row deleted meanwhile (an answered survey, the list) is not written.
            if (found.isNull())
                return;
            // Stamped with today's date, the event is passed over by EventsLoad, which asks for an
            // earlier day, until tomorrow.
            if (Scaduto)
                ExecOrThrow(cn, QStringLiteral("UPDATE Eventi SET DataScadenza = ? WHERE IDEvento = ?"),
                            {QDateTime(Clock::today(), QTime(0, 0)), IDEvent});
            ExecOrThrow(cn, QStringLiteral("UPDATE Eventi SET Ora = ?, Ignorabile = ? WHERE IDEvento = ?"), {Ora, Ignorabile, IDEvent});
        });
        // Also reached for a vanished row, since the return above leaves only the inner lambda.
        return true;
    });
}
