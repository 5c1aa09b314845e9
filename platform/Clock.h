#pragma once

#include <QDateTime>
#include <functional>

// The workstation's clock. Tests replace it to cross midnight or fix a date.
namespace Clock {
QDateTime now();
QDate today();
void set(std::function<QDateTime()> source);  // empty function restores the system clock

// Without TZ every read of the local time checks the system's zone file again (a file status
// call: 3 us a read against 0.2). A program calls this first, before any thread starts: the zone
// is then the system's zone file, read once for the run.
void ZonaLocaleFissa();
}
