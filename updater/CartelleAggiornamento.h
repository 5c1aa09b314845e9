#pragma once

#include <QString>

// The file operations of an install run. Each throws a Failure naming the file it could not
// handle.

// Adds the owner's write permission to a file (a read-only file is then replaced like any other).
void CartellaScrivibile(const QString& path);

// A name beside the file for its new content, hidden, that no other run takes.
QString FileTemporaneoAccanto(const QString& file);
// Removes, below the folder, the temporary files of a run that stopped before putting them in
// place.
void FileTemporaneiRimuovi(const QString& cartella);
// Puts the temporary file in the place of the other in one step.
void FileRinomina(const QString& temporaneo, const QString& destinazione);

// Copies the file to temporaneo with the permissions of destinazione when that exists, else of
// the source: a new program stays executable.
void FileCopiaConPermessi(const QString& sorgente, const QString& temporaneo, const QString& destinazione);

// Copies a folder with everything in it, replacing files of the same name; each file appears
// whole (written beside its name, then renamed).
void CartellaCopia(const QString& da, const QString& a);

// Replaces the file by a copy of sorgente through a temporary file beside it, keeping its mode.
void FileSostituisci(const QString& sorgente, const QString& destinazione);

// The version a program file carries (VersionePrefissoNelFile), read without running it; empty
// when the file carries none (another program, or one made before it did).
QString ProgrammaVersione(const QString& eseguibile);
