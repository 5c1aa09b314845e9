#pragma once

#include <QDateTime>
#include <functional>

// The workstation's clock. Tests replace it to cross midnight or fix a date.
namespace Clock {
QDateTime now();
QDate today();
void set(std::function<QDateTime()> source);  // empty function restores the system clock
}
