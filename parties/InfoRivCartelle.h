#pragma once

#include <QString>

// The InfoRiv folders. On the shop's disk: one base folder, under it one folder per
// distributor named after its trade code, with "INPUT" (files received) and "OUTPUT" (files
// to send). On the distributors' FTP servers: two folder names shared by every distributor,
// kept in CartelleInforiv. The path procedures only join texts; nothing here creates a folder.

// The base folder as the configuration set it (gInfoRivBasePath).
QString InfoRivBasePathGet();

// The distributor's folder: the base folder, "/" and the folder name. A name that is not a
// plain file name (a separator, "..") names no folder: the result is empty, after an error line.
QString DLInfoRivPathGet(const QString& CodiceFIEG);
QString DLInfoRivPathInputGet(const QString& CodiceFIEG);
QString DLInfoRivPathOutputGet(const QString& CodiceFIEG);

// The folder name of the first "I" (respectively "O") row; empty when there is none or on a
// failure (reported).
QString InputFolderGet();
QString OutputFolderGet();

// Writes the two names into the first "I" and the first "O" row, each as its own statement;
// a direction without a row is skipped. False on a failure (reported); what was written
// before it stays.
bool FolderSave(const QString& inputFolder, const QString& outputFolder);

// Opens a local file with the desktop's program for its type. False when the file is not there
// or no program of the workstation opens it; motivo then says which, for the user.
bool FlussoShow(const QString& path, QString* motivo = nullptr);
