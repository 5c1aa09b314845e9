/*
 * Fetches update archives over FTP into the program folder's "Aggiornamenti" and unpacks those
 * whose signature verifies. DownloadUpdates drives the run: it loads the public key, prepares the
 * connection, calls DownloadFiles, then hands the key to estrazione, which asks AggiornamentiGet
 * for the archives on disk. The steps share mCartella, which must be set before the extraction
 * starts. Download and extraction are tied by the folder's content, not by a result: a failed
 * download is told, and the archives already there are still worked through.
 */
#include "maintenance/AggiornamentiScarica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cctype>
#include <memory>
#include <sodium.h>

#include "core/Impostazioni.h"
#include "core/Logs.h"
#include "core/Parametri.h"
#include "core/Procedura.h"
#include "exchange/transport/CWinInetConnection.h"
#include "exchange/transport/ElencoFtp.h"
#include "exchange/transport/cFTP.h"
#include "exchange/transport/cUnzip.h"
#include "platform/Confine.h"
#include "platform/ProgramFolder.h"

namespace {

// Runs the waiting events so that the window stays alive during the loops here; their handlers can
// therefore run in the middle of a loop.
void eventi()
{
    QCoreApplication::processEvents();
}

// 32 or 64 bytes given raw or as hex digits (blanks and line ends ignored).
QByteArray chiaveOFirma(const QByteArray& contenuto, qsizetype lunghezza)
{
    // The raw form is taken on its exact length only: a 32-byte key with a line end added has 33
    // bytes and fits neither form.
    if (contenuto.size() == lunghezza)
        return contenuto;
    const QByteArray testo = contenuto.simplified().replace(' ', QByteArray());
    if (testo.size() != lunghezza * 2)
        return QByteArray();
    // fromHex skips characters that are not hex digits, so without this check 64 characters with a
    // stray one would give fewer than 32 bytes. The cast keeps isxdigit defined for negative char
    // values.
    for (char c : testo)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QByteArray();
    return QByteArray::fromHex(testo);
}

QString firmaDi(const QString& archivio)
{
    return archivio + QStringLiteral(".SIG");
}

}  // namespace

QString CartellaRemotaAggiornamenti(const QString& percorso, const QString& cartella)
{
    if (!percorso.isEmpty() && !cartella.isEmpty())
        return percorso + QLatin1Char('/') + cartella;
    return percorso.isEmpty() ? cartella : percorso;
}

QByteArray ChiavePubblicaAggiornamenti(QString* motivo)
{
    // Stores the reason when the caller wants it and gives the empty key that stands for a
    // refusal.
    auto perche = [&](const QString& t) {
        if (motivo)
            *motivo = t;
        return QByteArray();
    };
    QString file = ImpostazioneGet(QStringLiteral("Aggiornamenti/ChiavePubblica"));
    if (file.isEmpty())
        return perche(QStringLiteral("Chiave pubblica degli aggiornamenti non configurata: nessun aggiornamento scaricato"));
    if (QFileInfo(file).isRelative())
        file = ProgramFolder() + QLatin1Char('/') + file;
    QFile f(file);
    // A file that cannot be opened and one of the wrong length or with other characters end alike,
    // as an empty key. The read stops at 4096 bytes, whatever file the setting names.
    const QByteArray chiave = f.open(QIODevice::ReadOnly) ? chiaveOFirma(f.read(4096), crypto_sign_PUBLICKEYBYTES) : QByteArray();
    if (chiave.isEmpty())
        return perche(QStringLiteral("Chiave pubblica degli aggiornamenti illeggibile (") + file + QStringLiteral("): nessun aggiornamento scaricato"));
    return chiave;
}

// Checks a detached signature over the archive's bytes as they lie on disk, so it can run before
// anything is unpacked. A file that cannot be read gives false, just as a wrong signature does.
bool FirmaAggiornamentoValida(const QString& archivio, const QString& firma, const QByteArray& chiave)
{
    // sodium_init gives 1 when the library is already initialised, so only a negative result is a
    // failure. The key's length matters because the verification reads 32 bytes from the bare
    // pointer.
    if (sodium_init() < 0 || chiave.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    QFile s(firma);
    if (!s.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sig = chiaveOFirma(s.read(4096), crypto_sign_BYTES);
    QFile a(archivio);
    if (sig.isEmpty() || !a.open(QIODevice::ReadOnly))
        return false;
    const qint64 n = a.size();
    // The archive is mapped, not read whole into memory, and the mapping lasts as long as the
    // QFile. An empty file cannot be mapped, so it is verified as zero bytes at the address of
    // vuoto.
    const uchar* dati = n > 0 ? a.map(0, n) : nullptr;
    static const uchar vuoto = 0;
    if (n > 0 && !dati)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()), dati ? dati : &vuoto,
                                       static_cast<unsigned long long>(n), reinterpret_cast<const unsigned char*>(chiave.constData())) == 0;
}

bool AggiornamentiInAttesa(const QString& cartella)
{
    return !QDir(cartella).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty() || !NuovoUpdaterGet(cartella).isEmpty();
}

QString NuovoUpdaterGet(const QString& cartella)
{
    // Returns the name as spelled on disk, since on a case-sensitive file system another spelling
    // would not open the file.
    for (const QString& nome : QDir(cartella).entryList(QDir::Files))
        if (nome.compare(QStringLiteral("NevariUpdate"), Qt::CaseInsensitive) == 0)
            return nome;
    return QString();
}

ScaricoAggiornamenti::ScaricoAggiornamenti(Messaggio msgAdd) : mMsg(std::move(msgAdd)) {}

QStringList ScaricoAggiornamenti::AggiornamentiGet()
{
    return Procedura("AggiornamentiGet", QStringList(), [&] {
        DebugLog(QStringLiteral("** <--Percorso--> Estensione flussi [Inforivflussoext]:  ZIP"));
        QStringList archivi;
        // The name order is also the extraction order: with overwriting on, a later archive
        // replaces files of the same path from an earlier one.
        for (const QString& nome : QDir(mCartella).entryList(QDir::Files, QDir::Name)) {
            if (nome.right(3).compare(QStringLiteral("ZIP"), Qt::CaseInsensitive) == 0) {
                DebugLog(QStringLiteral("** --> File da lavorare [FileName]: ") + nome);
                archivi.append(nome);
            }
            eventi();
        }
        DebugLog(QString());
        DebugLog(QStringLiteral("** --> Numero dei Flussi Trovati validi per Update:  %1").arg(archivi.size()));
        return archivi;
    });
}

bool ScaricoAggiornamenti::DownloadFiles()
{
    return Procedura("DownloadFiles", false, [&] {
        const QString server = GetParametro(3);
        const QString utente = GetParametro(4);
        const QString password = GetParametro(5);
        const QString remota = CartellaRemotaAggiornamenti(GetParametro(7), GetParametro(6));
        mCartella = ProgramFolder() + QStringLiteral("/Aggiornamenti");
        QDir().mkpath(mCartella);
        // Cleared on each run, while mArchivi keeps adding up over the object's life.
        mCompromesso = false;
        cFTP ftp;
        if (!ftp.Connect(server, utente, password))
            throw Fallimento(QStringLiteral("Connessione al server degli aggiornamenti non riuscita: ") + server, QStringLiteral("DownloadFiles"));
        // Closes the session on every way out from here, the exception below included.
        auto chiudi = qScopeGuard([&] { ftp.Disconnect(); });
        const std::unique_ptr<ElencoFtp> elenco = ftp.GetDirectoryList(remota, QStringLiteral("*.ZIP"));
        if (!elenco)
            throw Fallimento(QStringLiteral("Elenco degli aggiornamenti non disponibile"), QStringLiteral("DownloadFiles"));
        // The signatures beside the archives, in the folder just listed.
        QStringList firme;
        // A missing signature list does not stop the download: firme stays empty, and estrazione
        // later refuses the archives that have no signature beside them.
        if (const std::unique_ptr<ElencoFtp> elencoFirme = ftp.GetDirectoryList(QString(), QStringLiteral("*.SIG")))
            for (const ElencoFtp::Riga& r : elencoFirme->Righe())
                firme.append(r.Name);
        const qsizetype n = elenco->RecordCount();
        mMsg(QStringLiteral("Ricezione di %1 Aggiornamenti in corso...").arg(n));
        bool fallito = false;
        int i = 0;
        for (const ElencoFtp::Riga& r : elenco->Righe()) {
            ++i;
            // The name comes from the server and becomes part of a local path, so only a bare file
            // name goes on. A skipped entry still counts: with the second of three skipped, the
            // messages say 1 of 3 and 3 of 3.
            if (!IsPlainFileName(r.Name) || r.Name == QLatin1String(".") || r.Name == QLatin1String(".."))
                continue;
            const QString ricezione = QStringLiteral("Ricezione aggiornamento %1 di %2 File: ").arg(i).arg(n) + r.Name;
            const QString locale = mCartella + QLatin1Char('/') + r.Name;
            mMsg(ricezione + QStringLiteral(" in corso..."));
            eventi();
            // An archive already in the folder is not fetched again, but it still goes on to the
            // renaming on the server.
            if (QFileInfo::exists(locale)) {
                mMsg(ricezione + QStringLiteral(" non effettuato, flusso già esistente"));
            } else {
                if (!ftp.GetFile(r.Name, locale)) {
                    eventi();
                    fallito = true;
                    mMsg(ricezione + QStringLiteral(" fallito"));
                    break;
                }
                // The size in the server's list is the test for a whole transfer. On a difference
                // the local copy goes and the loop ends before the renaming, so the server's
                // archive keeps its ZIP name for another run.
                if (QFileInfo(locale).size() != qint64(r.Size)) {
                    QFile::remove(locale);
                    mCompromesso = true;
                    mMsg(ricezione + QStringLiteral(" Fallita (File Compromesso)"));
                    break;
                }
                // The match is exact, letter case included: "A.zip" needs "A.zip.SIG". When the
                // transfer fails, whatever arrived of the signature is removed.
                const QString firma = r.Name + QStringLiteral(".SIG");
                if (firme.contains(firma) && !ftp.GetFile(firma, firmaDi(locale)))
                    QFile::remove(firmaDi(locale));
                mMsg(ricezione + QStringLiteral(" completato"));
            }
            const QString eliminazione = QStringLiteral("Eliminazione aggiornamento %1 di %2 File: ").arg(i).arg(n) + r.Name;
            mMsg(eliminazione + QStringLiteral(" sul Server in corso..."));
            // Swaps the last three letters, so "A.ZIP" becomes "A.OLD" and no longer matches the
            // "*.ZIP" listing. It must come after the size check, or a damaged transfer would take
            // the archive off the list.
            if (!ftp.RenameFile(r.Name, r.Name.left(r.Name.size() - 3) + QStringLiteral("OLD"))) {
                fallito = true;
                mMsg(eliminazione + QStringLiteral(" sul Server fallita"));
                break;
            }
            mMsg(eliminazione + QStringLiteral(" sul Server completata"));
            ++mArchivi;
        }
        if (!fallito && !mCompromesso)
            mMsg(QStringLiteral("Ricezione di %1 completata").arg(n));
        if (mCompromesso)
            ErrorReport(QStringLiteral("DownloadFiles"), QStringLiteral("Aggiornamento ricevuto con una dimensione diversa da quella del server"));
        return !fallito && !mCompromesso;
    });
}

bool ScaricoAggiornamenti::estrazione(const QByteArray& chiave)
{
    mMsg(QStringLiteral("Decompressione Aggiornamenti"));
    const QStringList archivi = AggiornamentiGet();
    for (const QString& nome : archivi) {
        const QString archivio = mCartella + QLatin1Char('/') + nome;
        mMsg(QStringLiteral("Decompressione Aggiornamenti in corso..."));
        // The check has to precede cUnzip, which writes straight into the update folder.
        if (!FirmaAggiornamentoValida(archivio, firmaDi(archivio), chiave)) {
            // Not from the publisher, or changed on the way: it goes, unopened.
            ErrorReport(QStringLiteral("DownloadUpdates"), QStringLiteral("Firma dell'aggiornamento mancante o non valida: ") + nome);
            QFile::remove(archivio);
            QFile::remove(firmaDi(archivio));
            mMsg(QStringLiteral("Decompressione Aggiornamenti fallita"));
            continue;
        }
        DebugLog(QStringLiteral("** Path file da decomprimere [ZipLocalFilePathName]:  ") + archivio);
        cUnzip unzip;
        unzip.setZipFile(archivio);
        unzip.setUnzipFolder(mCartella);
        unzip.setUseFolderNames(true);
        unzip.setOverwriteExisting(true);
        unzip.setDropUnsafeParts(true);
        // Archive and signature go only when Unzip succeeds; otherwise both stay, and
        // AggiornamentiGet finds them again on the next run.
        if (unzip.Unzip()) {
            mMsg(QStringLiteral("Decompressione Aggiornamento completata"));
            DebugLog(QStringLiteral("** Decompressione Aggiornamento Completata"));
            QFile::remove(archivio);
            QFile::remove(firmaDi(archivio));
        } else {
            mMsg(QStringLiteral("Decompressione Aggiornamenti fallita"));
        }
    }
    mMsg(QStringLiteral("Decompressione Aggiornamenti conclusa"));
    // True whatever became of the single archives; their failures show only in the messages and
    // the error reports.
    return true;
}

bool ScaricoAggiornamenti::DownloadUpdates(CWinInetConnection& rete)
{
    return Procedura("DownloadUpdates", false, [&] {
        QString motivo;
        // Read before the connection is prepared, so that a missing key costs no call and no
        // transfer.
        const QByteArray chiave = ChiavePubblicaAggiornamenti(&motivo);
        if (chiave.isEmpty()) {
            mMsg(motivo);
            return false;
        }
        const ConnessionePreparata fatto = ConnessioneInternetPrepara(rete, mMsg);
        mMsg(QStringLiteral("Ricezione Aggiornamenti"));
        mMsg(DownloadFiles() ? QStringLiteral("Ricezione Aggiornamenti completata") : QStringLiteral("Ricezione Aggiornamenti fallita"));
        mMsg(QStringLiteral("Ricezione aggiornamenti conclusa"));
        // The line is dropped before the extraction, which works on local files alone, and only if
        // fatto.chiamata is set as well as the modem in use.
        if (rete.UseModem() && fatto.chiamata)
            rete.HangUp();
        // Still empty if DownloadFiles ended before it set the folder; the extraction needs it all
        // the same.
        if (mCartella.isEmpty())
            mCartella = ProgramFolder() + QStringLiteral("/Aggiornamenti");
        return estrazione(chiave);
    });
}
