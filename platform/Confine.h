#pragma once

#include <exception>
#include <utility>

#include "platform/Failure.h"

// A failure the program raises itself (number -1), from the procedure that found it.
inline Failure Fallimento(const QString& descrizione, const QString& sorgente)
{
    return Failure(QStringLiteral("-1"), descrizione, sorgente);
}

// The one place where a procedure's failure is caught. Runs corpo; whatever it throws (a Failure,
// another std::exception, anything else) becomes a Failure given to gestore, whose result is then
// the call's. Nothing thrown by corpo goes past it.
template <class F, class G>
auto Confine(F&& corpo, G&& gestore) -> decltype(corpo())
{
    try {
        return corpo();
    } catch (const std::exception& e) {
        return gestore(Failure::from(e));
    } catch (...) {
        return gestore(Failure::unknown());
    }
}
