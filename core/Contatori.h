#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The named counters of Contatori, of two kinds; only this unit knows which is which.
// - Internal keys (counters named "ID..."): drawn from a sequence, so that no workstation waits
//   for another one's open transaction. A key taken is never given back, even by a rollback.
// - Numbers people see (document numbers): the counter row stays locked until the caller's
//   transaction ends, so two numbers taken in one transaction are consecutive and a rollback
//   gives them back.
int ContatoreNext(Connection& cn, const QString& nome);  // -1 when the counter gives no key
int ContatoreGet(Connection& cn, const QString& nome);
bool ContatoreSet(Connection& cn, const QString& nome, int valore);

// ContatoreNext for writers: a counter that gives no key is a failure (thrown), never a key of -1.
int ContatoreNextOrThrow(Connection& cn, const QString& nome);

// The SQL expression that takes a key of the counter bound at its "?" inside a statement of the
// caller's; a counter that does not exist fails the statement.
QString ContatoreNextSql();

// The SQL expression that draws a key of the counter straight from its sequence, for a statement
// sent again and again (no function call per key); a counter without a sequence gives its key
// function's call with the name written in. A counter that does not exist throws.
QString ContatoreSequenzaSqlOrThrow(Connection& cn, const QString& nome);

// Keys of an internal counter, a block of n at once (ascending); a counter without keys throws.
QList<int> ContatoreChiaviOrThrow(Connection& cn, const QString& nome, int n);

// The number the counter would give next (1 when it does not exist).
int ContatoreProssimoOrThrow(Connection& cn, const QString& nome);

// A number chosen by hand: the counter follows it only when it is its next one. Locks the
// counter's row until the caller's transaction ends.
void ContatoreAvanzaSeProssimo(Connection& cn, const QString& nome, int numero);

// The names of all the counters, in order.
QStringList ContatoriNomiOrThrow(Connection& cn);

// ContatoreSet for writers inside a transaction: a failure is thrown.
void ContatoreSetOrThrow(Connection& cn, const QString& nome, int valore);
