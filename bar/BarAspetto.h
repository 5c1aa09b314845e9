#pragma once

#include <QColor>
#include <QString>

struct Failure;

// What the bar's windows share in how they show things.

// A Windows colour number (&H00BBGGRR, red in the lowest byte).
QColor ColoreWindows(int colore);
// The message of a failing action: "errore: ", its number (the description of one of the
// program's own failures) and the action's suffix.
void BarErroreMostra(const Failure& f, const QString& suffisso);
