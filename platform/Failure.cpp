/*
 * Gives a failure its text form and turns other exceptions into a Failure numbered "-1".
 */
#include "platform/Failure.h"

const char* Failure::what() const noexcept
{
    // Kept in the object, so the returned pointer outlives this call.
    whatText_ = QStringLiteral("%1 %2").arg(numero, descrizione).toUtf8();
    return whatText_.constData();
}

Failure Failure::from(const std::exception& e)
{
    if (auto f = dynamic_cast<const Failure*>(&e))
        return *f;
    return Failure(QStringLiteral("-1"), QString::fromLocal8Bit(e.what()), QStringLiteral("C++"));
}

Failure Failure::unknown()
{
    return Failure(QStringLiteral("-1"), QStringLiteral("Errore sconosciuto"), QStringLiteral("C++"));
}
