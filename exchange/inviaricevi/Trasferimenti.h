#pragma once

#include <QString>
#include <functional>

// The transfers of a send/receive run with one distributor's FTP server: the fetch of its new
// flow files into INPUT, and the send of what waits in OUTPUT. Each call opens one FTP
// connection (active mode) and reports its progress as activity lines through msgAdd. A
// failure is reported under the procedure's name and gives false.

using AttivitaFn = std::function<void(const QString& testo)>;

class cFTP;

// The cause of the client's last failure: the activity line "Causa: <cause>" (FtpCausaTesto)
// and, in the error log under the procedure's name, the cause with the server's reply.
void FtpCausaRiporta(const char* procedura, const cFTP& ftp, const AttivitaFn& msgAdd);

// The ordinary fetch of the files "*.<ext>" of the distributor's download folder; each file
// fetched (or already in INPUT) is deleted on the server or renamed to its ".OLD" name, as
// Parametri row 13 says. Only bare names are fetched; a file takes its name in INPUT only once
// its size matches the listing, so that a cut transfer leaves nothing behind. A size that
// differs sets fileCompromesso and ends the call.
bool DLInfoRivFlussiInputDownload(int IDDL, const QString& InfoRivFlussiExt, const AttivitaFn& msgAdd, bool& fileCompromesso);

// The fetch for the distributor whose code reads as 999: names recorded in BolleScaricate and
// files dated (in their name) before the last catalogue load are skipped; each file handled is
// recorded; the server is left as it was.
bool DLInfoRivFlussiInputDownload_Fittizio(int IDDL, const QString& InfoRivFlussiExt, const AttivitaFn& msgAdd, bool& fileCompromesso);

// Sends every non-empty "*.<ext>" of OUTPUT, by name, to the upload folder and archives each
// (sent or empty) as ".OLD" in OUTPUT. Each file travels under a temporary name and takes its
// own only once the server holds all of it. The first failed send ends the call.
bool DLInfoRivFlussiInputUpload(int IDDL, const QString& InfoRivFlussiExt, const AttivitaFn& msgAdd);

// A name from a server listing that may become a local file name: no separator, no "..", no
// control character, not empty.
bool NomeFlussoAccettabile(const QString& nome);
// The code 999 read as a number (blanks around it allowed).
bool DLFittizio(const QString& CodiceFIEG);
