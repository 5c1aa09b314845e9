#pragma once

#include <QString>
#include <functional>

class QDateTime;

// The copy of a backup file, zipped, to the backup-copy FTP server of the shop's settings, without
// the window: each step is told through msgAdd, as the window's message list shows it.

// The account, read from Parametri each time: 8 server, 9 user, 10 password, 11 folder, 12 path.
struct ContoFtpBackUp {
    QString server, utente, password, cartella, percorso;
};
ContoFtpBackUp ContoFtpBackUpGet();

// The remote folder: the path, "/" and the folder when the path is given, else the folder alone.
QString CartellaRemotaBackUp(const ContoFtpBackUp& conto);
// The remote file: the folder, "/" and the name ("/NAME" with neither path nor folder).
QString FileRemotoBackUp(const ContoFtpBackUp& conto, const QString& nome);

// The zip of the moment: BACKUP_051231_140509.ZIP for 31 December 2005 at 14:05:09.
QString ZipBackUpNome(const QDateTime& quando);

enum class EsitoCopiaFtp { Riuscita, ZipFallito, FtpNonTrovato, TrasmissioneFallita };

// Zips the file beside itself, brings the workstation on line when it is not (dialling where a
// dial command is set), sends the zip to the server and removes it. A failure ends the copy at
// its step, removes the zip and is one error line under "CopiaBackUpFTP". eventi runs once
// before the transfer, so that the list shows the last message. The file must exist.
EsitoCopiaFtp CopiaBackUpFTP(const QString& file, const std::function<void(const QString&)>& msgAdd,
                             const std::function<void()>& eventi = {});
