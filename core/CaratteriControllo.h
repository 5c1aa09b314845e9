#pragma once

#include <QString>

// The program's input boxes keep no control characters: a NUL, an escape or a form feed pasted
// or typed into a box would reach the stored value (and a NUL cuts a statement). The keys a
// scanner ends a code with (Enter, line feed, Tab) keep their meaning: they arrive as keys and
// act as keys, never as characters of the text. Boxes of several lines keep their line breaks
// and tabs.

// The text without its control characters; with righe, line breaks and tabs stay.
QString CaratteriControlloTogli(const QString& testo, bool righe);

// Every input box of the application, made now or later, drops control characters as the user
// types or pastes them. Once, after the application object exists.
void CaratteriControlloInstalla();
