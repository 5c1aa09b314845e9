#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class CWinInetConnection;

// The download of the program's updates from the update FTP server (Parametri 3 to 7) into the
// program folder's "Aggiornamenti", and their extraction there. Each archive "NAME.ZIP" comes
// with its signature "NAME.ZIP.SIG" (Ed25519 of the archive's bytes, 64 bytes or 128 hex
// digits); an archive is extracted only when it verifies with the publisher's public key, the
// file named by the setting
//   [Aggiornamenti]
//   ChiavePubblica=/etc/nevari/aggiornamenti.pub   32 bytes or 64 hex digits; a relative path
//                                                  is taken in the program folder
// Without a key nothing is fetched.
class ScaricoAggiornamenti {
public:
    using Messaggio = std::function<void(const QString&)>;
    explicit ScaricoAggiornamenti(Messaggio msgAdd);

    // The connection step, the download step and the extraction step.
    bool DownloadUpdates(CWinInetConnection& rete);
    bool DownloadFiles();
    // The archives of the update folder ("zip" as the last three letters, any case), by name.
    QStringList AggiornamentiGet();

    QString cartella() const { return mCartella; }
    int archiviPresi() const { return mArchivi; }
    bool fileCompromesso() const { return mCompromesso; }

private:
    bool estrazione(const QByteArray& chiave);
    Messaggio mMsg;
    QString mCartella;
    int mArchivi = 0;  // given their OLD name on the server since the window was made
    bool mCompromesso = false;
};

// The remote folder: path and folder joined by "/", either alone, or the login folder.
QString CartellaRemotaAggiornamenti(const QString& percorso, const QString& cartella);

// The publisher's key of the setting; empty, motivo telling why, when there is none.
QByteArray ChiavePubblicaAggiornamenti(QString* motivo = nullptr);
// Whether the signature file verifies the archive with the key.
bool FirmaAggiornamentoValida(const QString& archivio, const QString& firma, const QByteArray& chiave);

// The update folder holds what is still to install: a subfolder or a new updater.
bool AggiornamentiInAttesa(const QString& cartella);
// The name of a new updater in the update folder ("NevariUpdate" in any case); empty when none.
QString NuovoUpdaterGet(const QString& cartella);
