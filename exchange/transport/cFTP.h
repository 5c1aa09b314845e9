#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "exchange/transport/FtpCausa.h"

class ElencoFtp;

// What the test of an FTP account found: which step failed, and the server's answer to it.
struct FtpProva {
    enum Esito { Riuscita, Server, Account, Cartella };
    Esito esito = Riuscita;
    QString dettaglio;  // the server's reply or the network's account of the failure
};

// The system's one FTP client: logs in to one server (default port 21, active mode, no
// proxy), lists a remote folder, fetches, sends, renames and deletes files. Every failure is
// written through ErrorReport and returned as the operation's failure value; nothing is
// thrown to the caller and the password never reaches a log.
//
// Each caller creates an instance for one exchange: Connect, work, Disconnect, drop it.
// Calls block until the server has answered.
//
// A listed name that no file could bear (longer than 255 bytes, or holding a control
// character) is left out of the listing with one line in the application log.
class cFTP {
public:
    cFTP();
    ~cFTP();
    cFTP(const cFTP&) = delete;
    cFTP& operator=(const cFTP&) = delete;

    // Server name or address; "name:port" reaches a server on another port than 21.
    // The setters refuse a change while connected (the old value stays).
    QString Host() const { return sHostName_; }
    void setHost(const QString& value);
    QString User() const { return sUserName_; }
    void setUser(const QString& value);
    QString Password() const { return sPassword_; }
    void setPassword(const QString& value);

    // The last folder set through this property. While connected, setting it changes the
    // remote folder and stores the value even when the change failed.
    QString Directory() const { return sDirectory_; }
    void setDirectory(const QString& value);

    bool Connected() const;

    // Each argument that is not empty replaces the stored value. True once logged in.
    bool Connect(const QString& Host = QString(), const QString& User = QString(), const QString& Password = QString());
    // Closes the connection and clears host, user, password and folder. Always false.
    bool Disconnect();

    // The entries of the folder (the current one when empty; "\" works as "/") matching the
    // pattern ("*.*" when empty); the listed folder becomes the current one. An empty listing
    // when nothing matches; no object when not connected or when the listing failed.
    std::unique_ptr<ElencoFtp> GetDirectoryList(const QString& Directory = QString(), const QString& FilterString = QString());

    // Changes the current remote folder ("\\" works as "/"); false, logged, when the server
    // refuses it (the current folder stays).
    bool RemoteChDir(const QString& path);

    // Server paths are relative to the current remote folder unless they start with "/".
    // GetFile always transfers in binary and replaces the local file only once the whole file
    // has arrived; TransferType is accepted for the callers' sake.
    bool GetFile(const QString& ServerFileAndPath, const QString& DestinationFileAndPath, long TransferType = 0);
    // TransferType 1 sends in ASCII mode; anything else sends the bytes unchanged.
    bool PutFile(const QString& LocalFileAndPath, const QString& ServerFileAndPath, long TransferType = 0);
    bool RenameFile(const QString& ExistingName, const QString& NewName);
    bool DeleteFile(const QString& ExistingName);

    // The size of a server file as the server reports it (SIZE); -1 when it gives none.
    qint64 RemoteFileSize(const QString& ServerFileAndPath);
    // Sends the file in binary under a temporary name beside the final one ("<name>.part") and
    // gives it the final name only once the server reports the file's whole size: the final
    // name never holds part of a file. A failed send removes the temporary file when the
    // server still lets it.
    bool PutFileIntero(const QString& LocalFileAndPath, const QString& ServerFileAndPath);

    // Why the last failed operation failed; Nessuna after a success.
    FtpGuasto UltimoGuasto() const;

    // The test of an account: connects to the host, logs in, changes into the folder (none:
    // the login folder) and disconnects. Tells which step failed: the server not reached, the
    // account refused, the folder missing or closed. Each failure is logged as the operations
    // log theirs; the instance must not be connected.
    FtpProva ConnectionTest(const QString& Host, const QString& User, const QString& Password, const QString& Folder);

private:
    struct Impl;

    // One operation on the connected server: body does the work and, when it fails, writes its
    // own first error line; the failure being handled follows under "cFTP::<operation>".
    bool operazione(const char* nome, const std::function<bool()>& body);
    QString LastResponseGet() const;
    // Puts back the failure of a step that the clean-up after it would hide.
    void restore(const FtpGuasto& guasto);
    void notConnectedReport(const char* operation, const QString& source);
    void pendingReport(const QString& source);

    std::unique_ptr<Impl> d;
    QString sHostName_;
    QString sUserName_;
    QString sPassword_;
    QString sDirectory_;
};
