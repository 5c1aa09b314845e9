#pragma once

#include <QColor>
#include <QString>

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Connection.h"

struct Failure;

// What the bar's windows share in how they show things.

// A Windows colour number (&H00BBGGRR, red in the lowest byte).
QColor ColoreWindows(int colore);
// The message of a failing action: "errore: ", its number (the description of one of the
// program's own failures) and the action's suffix.
void BarErroreMostra(const Failure& f, const QString& suffisso);

// An action of a bar window on a connection of its own: its failure is logged under the name
// and shown with the suffix.
template <class F>
void BarOperazione(const QString& nome, const QString& suffisso, F&& corpo)
{
    ProceduraCon(nome, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        corpo(cn);
    }, [&](const Failure& f) { BarErroreMostra(f, suffisso); });
}
