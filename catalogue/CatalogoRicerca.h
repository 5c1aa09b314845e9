#pragma once

#include <QString>

struct Failure;
class QListWidget;

// What the catalogue pickers share: the keys that confirm, the count label, the key of the
// current entry, and how a failed search is told to the user.

bool RicercaInvio(int key);
// "Totale records : " followed by the number of entries.
QString RicercaTotale(int conta);
// The key kept with the list's current entry; 0 when none is current.
int RicercaChiaveCorrente(const QListWidget* lista);
// The LIKE pattern of a text that may stand anywhere in the value: "*" is any run of
// characters, every other character (also "%", "_", "'") itself.
QString RicercaContienePattern(const QString& testo);
// One error line under the procedure's name and a message: the picker stays open and usable.
void RicercaErrore(const QString& procedura, const Failure& failure, const QString& titolo);
