#pragma once

#include <utility>

#include "core/Procedura.h"
#include "platform/Connection.h"

// Runs a read on the caller's connection, under a savepoint inside an open transaction.
template <class F>
auto LetturaSulChiamante(Connection& cn, F&& f) -> decltype(f())
{
    return SulChiamante(cn, std::forward<F>(f));
}
