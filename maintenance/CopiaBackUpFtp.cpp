/*
 * Turns a finished backup into a zip in its own folder, uploads it over FTP and deletes the local
 * zip again. Control runs straight down one function: compress, bring up the line, read the
 * account, connect, send, clean up. A step that fails throws, and the caller receives the outcome
 * recorded at that moment instead of an exception. The path of the zip and that outcome live
 * outside the guarded body, because the cleanup and the failure handler both need them after the
 * body has been left.
 */
#include "maintenance/CopiaBackUpFtp.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "core/Logs.h"
#include "core/Parametri.h"
#include "core/Procedura.h"
#include "exchange/transport/CWinInetConnection.h"
#include "exchange/transport/cFTP.h"
#include "exchange/transport/cZip.h"
#include "platform/Clock.h"
#include "platform/Confine.h"

namespace {

const QString kSorgente = QStringLiteral("CopiaBackUpFTP");
const QString kRiga = QStringLiteral("** ---------------------------------------");

// Zips the one file into zipPath; whether the archive was written.
bool Comprimi(const QString& file, const QString& base, const QString& zipPath, const QString& zipNome)
{
    DebugLog(kRiga);
    DebugLog(QStringLiteral("** INIZIO COMRESSIONE FLUSSI"));
    DebugLog(kRiga);
    cZip zip;
    zip.setBasePath(base);
    DebugLog(QStringLiteral("** Directory di lettura dei file zip: ") + base);
    DebugLog(QStringLiteral("** File in lavorazione [localfilepathname]:  ") + file);
    DebugLog(QStringLiteral("** Nome File Zippato: ") + zipNome);
    DebugLog(QStringLiteral("** Path File Zippato: ") + zipPath);
    DebugLog(QStringLiteral("** Inizio Parametri di Zip "));
    zip.setEncrypt(false);
    zip.setStoreFolderNames(false);
    zip.setRecurseSubDirs(false);
    zip.ClearFileSpecs();
    zip.AddFileSpec(file);
    zip.setZipFile(zipPath);
    // The archive holds the whole backup: it exists owner-only before its first byte, and the
    // archive writer keeps the mode of the file it replaces.
    QFile::remove(zipPath);
    // O_EXCL makes the open fail if the name exists again after the removal, so the mode 0600
    // applies to a file created here and not to one found in place. The failure counts as a failed
    // compression.
    const int fd = ::open(QFile::encodeName(zipPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    zip.Zip();
    DebugLog(QStringLiteral("** ZIP success: ") + (zip.Success() ? QStringLiteral("True") : QStringLiteral("False")));
    DebugLog(QStringLiteral("** Fine Parametri ZIP"));
    // The file created empty above would pass isFile() by itself, so the verdict rests on
    // Success().
    return zip.Success() && QFileInfo(zipPath).isFile();
}

}  // namespace

ContoFtpBackUp ContoFtpBackUpGet()
{
    // The values fill the fields in declaration order and all are QString, so reordering the
    // struct would swap settings without a compile error.
    return {GetParametro(8), GetParametro(9), GetParametro(10), GetParametro(11), GetParametro(12)};
}

QString CartellaRemotaBackUp(const ContoFtpBackUp& conto)
{
    // Separators are not normalised: "/a" and "b" give "/a/b", while "/a" with an empty folder
    // gives "/a/".
    return conto.percorso.isEmpty() ? conto.cartella : conto.percorso + QLatin1Char('/') + conto.cartella;
}

QString FileRemotoBackUp(const ContoFtpBackUp& conto, const QString& nome)
{
    return CartellaRemotaBackUp(conto) + QLatin1Char('/') + nome;
}

QString ZipBackUpNome(const QDateTime& quando)
{
    // MM is the month and mm the minutes. The name is unique only to the second: a second run in
    // the same folder within that second would replace the first zip.
    return QStringLiteral("BACKUP_") + quando.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".ZIP");
}

EsitoCopiaFtp CopiaBackUpFTP(const QString& file, const std::function<void(const QString&)>& msgAdd,
                             const std::function<void()>& eventi)
{
    // Declared before the guard, which reads it by reference on leaving; empty means there is
    // nothing to delete.
    QString zipPath;
    // Whatever ends the copy early, no zip of it stays beside the backup.
    auto togli = qScopeGuard([&] {
        if (!zipPath.isEmpty())
            QFile::remove(zipPath);
    });
    // The failure handler returns this value. It starts at ZipFallito, so the throw after
    // compression sets nothing, while the connection and transfer steps assign their own value
    // just before throwing.
    EsitoCopiaFtp esito = EsitoCopiaFtp::ZipFallito;
    return ProceduraCon(kSorgente, [&] {
        msgAdd(QStringLiteral("Compressione BackUp da Copiare su FTP"));
        const QFileInfo scelto(file);
        const QString base = scelto.absolutePath() + QLatin1Char('/');
        const QString zipNome = ZipBackUpNome(Clock::now());
        // Set before compressing, so that a half-written archive is removed too.
        zipPath = base + zipNome;
        const bool compresso = Comprimi(scelto.absoluteFilePath(), base, zipPath, zipNome);
        if (!compresso) {
            msgAdd(QStringLiteral("Compressione BackUp fallita"));
            DebugLog(QStringLiteral("** Compressione BackUp fallita"));
            // Nothing is sent when there is nothing whole to send.
            throw Fallimento(QStringLiteral("Compressione BackUp fallita: ") + file, kSorgente);
        }
        msgAdd(QStringLiteral("Compressione BackUp completata"));
        DebugLog(QStringLiteral("** Compressione BackUp completata"));
        msgAdd(QStringLiteral("Compressione BackUp conclusa"));
        DebugLog(kRiga);
        DebugLog(QStringLiteral("** FINE COMPRESSIONE FLUSSI"));
        DebugLog(kRiga);

        CWinInetConnection rete;
        const ConnessionePreparata linea = ConnessioneInternetPrepara(rete, msgAdd);

        const ContoFtpBackUp conto = ContoFtpBackUpGet();
        cFTP ftp;
        if (!ftp.Connect(conto.server, conto.utente, conto.password)) {
            msgAdd(QStringLiteral("FTP non trovato! Controllare che i Parametri siano corretti."));
            esito = EsitoCopiaFtp::FtpNonTrovato;
            throw Fallimento(QStringLiteral("FTP non trovato: ") + conto.server, kSorgente);
        }
        msgAdd(QStringLiteral("Trasmissione del BackUp in corso..."));
        // Calling an empty std::function throws, hence the test; msgAdd has no such test and must
        // be given.
        if (eventi)
            eventi();
        // Sent under a temporary name and renamed once whole: the server never shows part of a backup.
        if (!ftp.PutFileIntero(zipPath, FileRemotoBackUp(conto, zipNome))) {
            msgAdd(QStringLiteral("Trasmissione del File di BackUp fallita"));
            ftp.Disconnect();
            esito = EsitoCopiaFtp::TrasmissioneFallita;
            throw Fallimento(QStringLiteral("Trasmissione del File di BackUp fallita: ") + zipNome, kSorgente);
        }
        msgAdd(QStringLiteral("Trasmissione del File di BackUp completata"));
        QFile::remove(zipPath);
        // Disarms the guard, since the zip is already gone.
        zipPath.clear();
        msgAdd(QStringLiteral("Trasmissione del BackUp completata"));
        ftp.Disconnect();
        // Hangs up only when the modem is in use and the preparation reported a call.
        if (rete.UseModem() && linea.chiamata)
            rete.HangUp();
        if (linea.inLinea) {
            msgAdd(QStringLiteral("Impostazione connessione offline"));
            rete.SetGlobalOffline();
        }
        return EsitoCopiaFtp::Riuscita;
    }, [&](const Failure&) { return esito; });
}
