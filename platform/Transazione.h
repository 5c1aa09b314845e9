#pragma once

#include <type_traits>

#include "platform/Connection.h"

// Runs f in one transaction on the connection: committed when f ends, rolled back when it throws
// (the failure goes on to the caller's boundary).
template <class F>
auto InTransazione(Connection& cn, F&& f) -> decltype(f())
{
    cn.beginOrThrow();
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            cn.commitOrThrow();
        } else {
            auto r = f();
            cn.commitOrThrow();
            return r;
        }
    } catch (...) {
        cn.rollback();
        throw;
    }
}
