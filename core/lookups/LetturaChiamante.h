#pragma once

#include "platform/Connection.h"

// Runs a read on the caller's connection. Inside an open transaction it runs under a savepoint,
// so that a failing read leaves the caller's transaction as it was.
template <class F>
auto LetturaSulChiamante(Connection& cn, F&& f) -> decltype(f())
{
    static const QString kSavepoint = QStringLiteral("nevari_lettura");
    if (!cn.inTransaction())
        return f();
    if (!cn.savepoint(kSavepoint)) {
        // The connection only looked busy (a result still being read): no transaction to keep.
        if (cn.lastFailure().numero == QLatin1String("25P01"))
            return f();
        throw cn.lastFailure();
    }
    try {
        auto result = f();
        cn.releaseSavepoint(kSavepoint);
        return result;
    } catch (...) {
        cn.rollbackToSavepoint(kSavepoint);
        cn.releaseSavepoint(kSavepoint);
        throw;
    }
}
