#pragma once

#include <utility>

#include "core/Logs.h"
#include "platform/Connection.h"

// Runs a read on the caller's connection, under a savepoint inside an open transaction.
template <class F>
auto LetturaSulChiamante(Connection& cn, F&& f) -> decltype(f())
{
    return SulChiamante(cn, std::forward<F>(f));
}

// A lookup's boundary: a failure is reported under the lookup's name and gives its value.
template <class T, class F>
T LookupConfine(const char* nome, T seErrore, F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        ErrorReport(QString::fromLatin1(nome), QString(), Failure::from(e));
        return seErrore;
    }
}
