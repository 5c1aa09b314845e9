/*
 * Remembers in one process-wide flag whether the last known failure was a lock, so that the next
 * message text can say so. RecordInUsoRegistra sets the flag and RecordInUsoTesto consumes it,
 * hence the failure must be registered before its message is shown.
 */
#include "platform/RecordInUso.h"

#include "platform/Connection.h"
#include "platform/Failure.h"

namespace {
bool gRecordInUso = false;
}

QString RecordInUsoMessaggio()
{
    return QStringLiteral("Il record è in uso presso un'altra postazione.\nRiprovare tra qualche istante.");
}

bool RecordInUsoFailure(const Failure& failure)
{
    // lock_not_available (lock_timeout, NOWAIT) and deadlock_detected.
    return failure.numero == QLatin1String("55P03") || failure.numero == QLatin1String("40P01");
}

void RecordInUsoRegistra(const Failure& failure)
{
    // A failure without a code leaves the flag as it was.
    if (RecordInUsoFailure(failure))
        gRecordInUso = true;
    else if (!failure.numero.isEmpty())
        gRecordInUso = false;
}

QString RecordInUsoTesto(const QString& testo)
{
    const bool generico = testo.startsWith(QLatin1String("Impossibile completare l'operazione"));
    if (!gRecordInUso)
        return testo;
    // Cleared even when the text is not the generic one, so an old lock cannot colour a later
    // message.
    gRecordInUso = false;
    return generico ? RecordInUsoMessaggio() : testo;
}

void AttesaLungaImposta(Connection& cn)
{
    ExecOrThrow(cn, QStringLiteral("SET LOCAL lock_timeout = %1").arg(kAttesaLungaMs));
}
