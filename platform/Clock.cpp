/*
 * Reads the time through one replaceable function, so now() and today() both follow a substitute
 * once set() installs it.
 */
#include "platform/Clock.h"

#include <ctime>

namespace {
std::function<QDateTime()>& source()
{
    // An empty function here means the system clock.
    static std::function<QDateTime()> s;
    return s;
}
}

namespace Clock {
QDateTime now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void set(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

void ZonaLocaleFissa()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}
}  // namespace Clock
