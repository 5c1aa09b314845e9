#include "platform/Clock.h"

namespace {
std::function<QDateTime()>& source()
{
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
}  // namespace Clock
