#pragma once

#include <QString>

class Connection;
struct Failure;

// A record that another workstation holds. A window's save waits for it a few seconds at most
// (the connections' lock_timeout, Connection::lockTimeoutMs); then the statement fails with
// SQLSTATE 55P03 and the user reads one message, the same everywhere, instead of the generic
// failure text. Long runs (the import of a received file) wait longer: AttesaLungaImposta.

// "Il record è in uso presso un'altra postazione. ..."
QString RecordInUsoMessaggio();

// The wait of a window's save, and that of a long run (milliseconds).
constexpr int kAttesaBreveMs = 3000;
constexpr int kAttesaLungaMs = 30000;

// True for a failure that is a lock another connection held past the wait (or a deadlock).
bool RecordInUsoFailure(const Failure& failure);

// ErrorReport hands every failure here: a lock remembers that the failure about to be shown
// was a record in use; any other known failure forgets it.
void RecordInUsoRegistra(const Failure& failure);
// What a message box shows for the text: the record-in-use message in place of the generic
// "Impossibile completare l'operazione" when the failure behind it was a record in use; the
// text unchanged otherwise. Each remembered lock is told once.
QString RecordInUsoTesto(const QString& testo);

// Inside a long run's transaction: the longer wait, for that transaction only.
void AttesaLungaImposta(Connection& cn);
