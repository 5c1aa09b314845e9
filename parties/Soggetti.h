#pragma once

#include <QString>

// The party register as the list and the picker see it.

// The LIKE pattern of a typed name search: the names that begin with the text, where "*"
// stands for any run of characters and every other character (also "%", "_", "'") for itself.
QString RicercaNomePattern(const QString& testo);

// True when nothing names the party and it is not the counter's customer: no document (as its party) and no document row (as its
// customer), and no card of the party holds a balance. False, after an error line under
// "SoggettoIsDeletable", when this cannot be read.
bool SoggettoIsDeletable(int IDSoggetto);

// Deletes the party with its standing reservations and reserved issues in one transaction,
// then writes "SOGG_DEL". False (reported under "SoggettoDelete") when nothing was deleted; the
// counter's customer is never deleted.
bool SoggettoDelete(int IDSoggetto);
