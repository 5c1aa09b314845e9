#pragma once

#include <QList>

class QWidget;

// The right a window asks for wherever it is opened: the permission of the menu entry that
// opens it, so that a button of another window that opens it asks the same. A window whose
// right depends on what it shows names the field and its value (the party list by its type,
// the document list by its mode).
struct DirittoFinestra {
    const char* finestra;
    const char* campo;   // nullptr: any showing of the window
    const char* valore;  // the field's value, compared without regard to case
    const char* permesso;
};
const QList<DirittoFinestra>& DirittiFinestre();

// True when the logged-in user may see the window as its fields now stand. When not, the user
// is told (PermessoCheck) and the window's ret, if it has one, is False: an opener that reads it
// afterwards finds nothing done.
bool FinestraConsentita(QWidget* finestra);
