#pragma once

#include <QString>

class Connection;

// The key check and the clean-up of the party table, the maintenance tools of the main menu.

// The table whose key the counter numbers (the counter's name exactly, case included), or an
// empty text when the counter is not one of those the check knows.
QString GetNomeCampoToNomeTabella(const QString& nomeCampo);
// The key column of that table: the counter's name, or the column it numbers when the two differ.
QString ChiaveColonnaGet(const QString& nomeCampo);

// True when the table has a row whose key column holds valore + 1. The table and the column
// must be a pair of the fixed maps; any other pair is a failure (thrown).
bool ChiaveEsistente(Connection& cn, const QString& tabella, const QString& campo, int valore);

// The lowest key from candidato upward that no row of the table holds in the column; candidato
// goes on past it. A candidate of 0 or less starts from 1. Throws on a failure.
int ChiaveLiberaGet(Connection& cn, const QString& tabella, const QString& campo, int& candidato);

// Each known counter moved to at least the highest key in use in its table; a counter whose
// table cannot be read is reported and left as it was. Throws when the counters cannot be read.
void ChiaviRegistroAllinea(Connection& cn);

// "Controllo Chiavi di Registro": asks, aligns the counters, tells the outcome.
void ControllaChiaviRegistro();

// The distributors, customers, suppliers and carriers moved down to the lowest free keys, with
// every column that names them, then the party counter past the highest key; in the caller's
// transaction (throws on a failure).
void CompattaSoggetti(Connection& cn);

// "Pulisci Tabella Soggetti...": the clean-up password, the deletion of the publishers and the
// compaction, each asked for.
void PulisciTabellaSoggetti();

// The setting that holds the clean-up password's salted hash (key of Nevari.ini).
QString PasswordPuliziaChiave();
// What the clean-up says when its password is not set: that it is not, and where it is set.
QString PasswordPuliziaNonImpostata();
