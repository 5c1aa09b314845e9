#pragma once

#include <QStringList>
#include <cstdio>

#include "core/CNevari.h"
#include "core/Globals.h"

// The first arguments of a helper program that a test starts on its shop database: SERVER
// DATABASE USER PASSWORD, set as a login sets them. False, with the usage on the standard error,
// when the count of arguments is not n.
inline bool ProgrammaProvaCollega(const QStringList& a, qsizetype n, const char* uso)
{
    if (a.size() != n) {
        std::fprintf(stderr, "uso: %s\n", uso);
        return false;
    }
    gDBServerName = a[1];
    gDBUsername = a[3];
    gDBPassword = a[4];
    gApp = new CNevari;
    gApp->Name = a[2];
    return true;
}
