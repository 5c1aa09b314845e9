#include "core/CEvent.h"

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Connection.h"

bool CEvent::EventUpdate()
{
    return Procedura("EventUpdate", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        const QVariant found = ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Eventi WHERE IDEvento = ? FOR UPDATE"), {IDEvent});
        if (!found.isNull()) {
            if (Scaduto)
                ExecOrThrow(cn, QStringLiteral("UPDATE Eventi SET DataScadenza = ? WHERE IDEvento = ?"),
                            {QDateTime(Clock::today(), QTime(0, 0)), IDEvent});
            ExecOrThrow(cn, QStringLiteral("UPDATE Eventi SET Ora = ?, Ignorabile = ? WHERE IDEvento = ?"), {Ora, Ignorabile, IDEvent});
        }
        cn.commitOrThrow();
        return true;
    });
}
