#pragma once

#include <QString>

// The update of a workstation that is not the master, taken from the database server's share
// (a mounted folder, setting "Aggiornamenti/CartellaServer").
//
// The share holds:
//   Nevari          the new program
//   NevariUpdate    the updater
//   Rpt/            the report templates
//   VERSIONE        one line, the new program's version ("1.29.19")
//   SHA256SUMS      the SHA-256 of every file above but itself and VERSIONE, one line each as
//                   sha256sum writes them: 64 hexadecimal digits, two blanks (or a blank and
//                   "*"), the file's path inside the share with "/" ("Rpt/ReportFattura.rpt").
//                   Empty lines and lines starting with "#" are skipped.
//
// The program goes to "Aggiornamenti/<version>" of the program folder, the templates onto the
// program folder's Rpt, the updater into the program folder. Every file is first copied into a
// staging folder of the program folder and checked against its listed checksum; a file that is
// not listed or does not match stops the update with nothing in the program folder changed.
// Only when all are verified is each renamed over the file it replaces. Links in the share are
// not followed: a linked program or updater is missing, a linked template is left out.
//
// True when the updater has been started.
bool AggiornamentoDaServer();

// True once this run has started the updater (the main window then closes without asking).
bool AggiornamentoAvviato();
void AggiornamentoAvviatoReset();  // tests
