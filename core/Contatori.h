#pragma once

#include <QString>

class Connection;

// Keys from the named counters of Contatori, inside the caller's transaction: the counter row
// stays locked until that transaction ends, and a rollback gives the key back. The counters of
// the operations log and of the error records ("IDOperazioneLog", "IDErrore") draw from a
// sequence instead: they never wait, and a key taken is never given back.
int ContatoreNext(Connection& cn, const QString& nome);  // -1 when the counter gives no key
int ContatoreGet(Connection& cn, const QString& nome);
bool ContatoreSet(Connection& cn, const QString& nome, int valore);

// ContatoreNext for writers: a counter that gives no key is a failure (thrown), never a key of -1.
int ContatoreNextOrThrow(Connection& cn, const QString& nome);
