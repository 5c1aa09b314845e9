#pragma once

#include <QString>

// The support request: a message, the newest rows of the operations log, what was received from
// one distributor and the program's logs, packed into one ZIP archive in a work folder. Text
// files are Windows-1252 with CR LF line ends. Every failure is reported under the procedure's
// name and gives an empty text.

// "OPERAZIONILOG.TXT" in the folder: the newest rows of vOperazioniLog, newest first, every
// value in its text form followed by a Tab. The file's path.
QString OperazioniLogExport(const QString& cartella, int righe);
// "MESSAGGIO.TXT" in the folder: "OGGETTO:" and the subject, "TESTO:" and the text. Its path.
QString MessaggioExport(const QString& cartella, const QString& oggetto, const QString& testo);

// Empties the work folder (files only; made when missing), writes the two text files and packs
// them with every file of the distributor's INPUT folder (none for key 0; a missing folder is a
// failure) and of the LOGS folder, flat, into "YYYY_MM_DD.ZIP" there; the text files then go.
// The archive's name.
QString SupportRequestCreate(int IDDL, const QString& cartella, const QString& oggetto, const QString& testo);
