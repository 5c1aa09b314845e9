#pragma once

#include <QString>
#include <QVariantList>

struct Failure;
class QLabel;
class QListWidget;
class QVariant;

// What the catalogue pickers share: the keys that confirm, the count label, the key of the
// current entry, and how a failed search is told to the user.

bool RicercaInvio(int key);
// "Totale records : " followed by the number of entries.
QString RicercaTotale(int conta);
// The key kept with the list's current entry; 0 when none is current.
int RicercaChiaveCorrente(const QListWidget* lista);
// Adds an entry that keeps its key.
void RicercaVoce(QListWidget* lista, const QString& testo, int chiave);
// Once a list is filled: its first entry current, and the count under it.
void RicercaElencoPronto(QListWidget* lista, QLabel* totale);
// Fills the list from a query of keys and names (each name without its outer blanks) on a
// connection of its own, as RicercaElencoPronto ends it. Throws on a failure.
void RicercaElencoCarica(QListWidget* lista, QLabel* totale, const QString& sql, const QVariantList& valori);
// The day of a date as the lists show it, "dd/MM/yyyy"; empty for no date.
QString RicercaGiorno(const QVariant& data);
// The LIKE pattern of a text that may stand anywhere in the value: "*" is any run of
// characters, every other character (also "%", "_", "'") itself.
QString RicercaContienePattern(const QString& testo);
// One error line under the procedure's name and a message: the picker stays open and usable.
void RicercaErrore(const QString& procedura, const Failure& failure, const QString& titolo);
