#pragma once

class QWidget;

// The counter's screen, which every window of the program fits: 1024 pixels wide. The window
// manager puts a frame around each window (a title bar above, a border on every side), whose size
// the program learns only once the window is on the screen: a window's own size leaves room for it.
inline constexpr int kSchermoLarghezza = 1024;
inline constexpr int kCorniceBordo = 4;    // a frame's border on each side, at most
inline constexpr int kCorniceTitolo = 32;  // a frame's title bar
// The widest a window of the program may be, for its frame to fit the counter's screen.
inline constexpr int kFinestraLarghezzaMassima = kSchermoLarghezza - 2 * kCorniceBordo;

// Places a window that is not a dialog (a dialog places itself) before it is shown: centred over
// the window it is opened from (sopra; by default its owner, else the active window), or on the
// screen without one, and moved, shrunk when larger, until its whole frame is within the
// screen's free area, its bottom row of buttons in view. Without a placement a window manager
// puts it where it finds room, even under the screen's edge. A window already placed (by the
// program, or at an earlier showing) keeps its place.
void FinestraColloca(QWidget* finestra, const QWidget* sopra = nullptr);
