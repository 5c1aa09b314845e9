#pragma once

#include <QString>
#include <utility>

#include "core/Logs.h"
#include "platform/Confine.h"

// A procedure's boundary: its body runs inside Confine; a failure is one error line under the
// procedure's name (ErrorReport) and the procedure gives its failure value.
//
//     return Procedura("ContatoreGet", 0, [&] { ...; return valore; });
//
// The name is made text only when there is a failure to report.

// A procedure's name with the detail its error line adds (the statement, the file).
struct NomeDettaglio {
    QString nome;
    QString dettaglio;
};

namespace procedura_detail {
inline void segnala(const char* nome, const Failure& f) { ErrorReport(QString::fromUtf8(nome), QString(), f); }
inline void segnala(const QString& nome, const Failure& f) { ErrorReport(nome, QString(), f); }
inline void segnala(const NomeDettaglio& n, const Failure& f) { ErrorReport(n.nome, n.dettaglio, f); }
}  // namespace procedura_detail

// The failure is reported and seErrore given back.
template <class N, class T, class F>
auto Procedura(const N& nome, T&& seErrore, F&& corpo) -> decltype(corpo())
{
    using R = decltype(corpo());
    return Confine(std::forward<F>(corpo), [&](const Failure& f) -> R {
        procedura_detail::segnala(nome, f);
        return R(std::forward<T>(seErrore));
    });
}

// A procedure without a value: the failure is reported.
template <class N, class F>
void Procedura(const N& nome, F&& corpo)
{
    Confine(std::forward<F>(corpo), [&](const Failure& f) { procedura_detail::segnala(nome, f); });
}

// A boundary that does more than report (a message to show, a state to reset): the failure is
// reported, then gestore(failure) gives the procedure's result.
template <class N, class F, class G>
auto ProceduraCon(const N& nome, F&& corpo, G&& gestore) -> decltype(corpo())
{
    return Confine(std::forward<F>(corpo), [&](const Failure& f) -> decltype(corpo()) {
        procedura_detail::segnala(nome, f);
        return gestore(f);
    });
}
