#pragma once

#include <exception>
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

// Runs f with the connection's statements planned for their values at every run. A kept
// statement otherwise goes over to the server's generic plan after its fifth run, and for a
// search whose best plan depends on its values (a period's sales, the stock under a minimum)
// that plan expects a few thousand rows where a year holds half a million: nested loops and a
// sort on disk, four times slower from the sixth search on. Outside a transaction f runs in one
// of its own; inside the caller's, the caller's planning is put back when f ends.
template <class F>
auto PianiPerValori(Connection& cn, F&& f) -> decltype(f())
{
    static const QString imposta = QStringLiteral("SELECT set_config('plan_cache_mode', 'force_custom_plan', true)");
    if (!cn.inTransaction())
        return InTransazione(cn, [&]() -> decltype(f()) {
            ExecOrThrow(cn, imposta);
            return f();
        });
    const QString prima = ScalarOrThrow(cn, QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString();
    ExecOrThrow(cn, imposta);
    struct Ripristina {
        Connection& cn;
        const QString& prima;
        const int eccezioni = std::uncaught_exceptions();
        ~Ripristina()
        {
            // After a failure nothing is put back: the transaction's end takes the setting away.
            if (std::uncaught_exceptions() == eccezioni)
                ExecOrThrow(cn, QStringLiteral("SELECT set_config('plan_cache_mode', ?, true)"), {prima});
        }
    } ripristina{cn, prima};
    return f();
}
