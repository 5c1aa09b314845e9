/*
 * Moves flows between a distributor's FTP server and its local folders. The two downloads and the
 * upload run inside Procedura, which gives false when a Fallimento is thrown, and begin with
 * Prepara, which finds the folders and logs in. A download then lists the server folder, fetches
 * each file through Ricevi and records it as taken, either on the server or in the table
 * BolleScaricate. An upload sends each file and then archives it locally as .OLD, so that it is
 * not sent twice.
 */
#include "exchange/inviaricevi/Trasferimenti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <memory>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Parametri.h"
#include "core/Procedura.h"
#include "exchange/transport/ElencoFtp.h"
#include "exchange/transport/cFTP.h"
#include "inforiv/lookups/Distributori.h"
#include "parties/CSoggetto.h"
#include "parties/InfoRivCartelle.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

namespace {

Connection propria()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

struct Preparazione {
    CSoggetto dl;
    std::unique_ptr<cFTP> ftp = std::make_unique<cFTP>();
    QString locale;
    QString remota;
};

}  // namespace

// Tells the user the cause of the last FTP failure and puts the server's reply in the error
// report. The callers use it right after the failed operation, before Disconnect. An empty msgAdd
// is accepted here; the report is still made.
void FtpCausaRiporta(const char* procedura, const cFTP& ftp, const AttivitaFn& msgAdd)
{
    const FtpGuasto g = ftp.UltimoGuasto();
    if (g.causa == FtpCausa::Nessuna)
        return;
    const QString testo = FtpCausaTesto(g.causa);
    if (msgAdd)
        msgAdd(QStringLiteral("Causa: ") + testo);
    ErrorReport(QString::fromUtf8(procedura), testo + QStringLiteral(" - risposta del server: ") + g.risposta);
}

namespace {

// Steps shared by the three procedures: the party, the local and remote folders, the login.
void Prepara(Preparazione& p, int IDDL, bool download, const char* procedura, const AttivitaFn& msgAdd)
{
    if (!p.dl.Initialize(IDDL, QStringLiteral("DL")) || IDDL == 0)
        throw Fallimento(QStringLiteral("Non è stato inserito il Distributore"), QString());
    p.locale = download ? DLInfoRivPathInputGet(p.dl.CodiceFIEG()) : DLInfoRivPathOutputGet(p.dl.CodiceFIEG());
    if (p.locale.isEmpty())
        throw Fallimento(QStringLiteral("Non è stato inserito il Distributore"), QString());
    const std::optional<QString> base = DLFTPPathGet(IDDL);
    if (!base)
        throw Fallimento(QStringLiteral("Percorso FTP del distributore non leggibile"), QString());
    // The names cross over: what the distributor puts in its output folder is this side's input,
    // and the other way round.
    const QString cartella = download ? OutputFolderGet() : InputFolderGet();
    if (base->isEmpty())
        p.remota = cartella;
    else
        p.remota = *base + (download ? QStringLiteral("\\") : QStringLiteral("/")) + cartella;
    if (!p.ftp->Connect(p.dl.FTPServer(), p.dl.FTPUserName(), p.dl.FTPPassword())) {
        FtpCausaRiporta(procedura, *p.ftp, msgAdd);
        // Only a refused login is a matter of the connection's parameters: a server not reached
        // is told as such.
        const FtpCausa causa = p.ftp->UltimoGuasto().causa;
        if (causa != FtpCausa::AccessoRifiutato && causa != FtpCausa::Nessuna)
            throw Fallimento(FtpCausaTesto(causa) + QStringLiteral(": ") + p.dl.FTPServer(), QString());
        throw Fallimento(QStringLiteral("Parametri di connessione Ftp non corretti"), QString());
    }
}

// Builds a line such as "Ricezione del flusso 2 di 5 File: A1.DAT in corso...".
QString Riga(const char* inizio, int i, int n, const QString& nome, const char* fine)
{
    return QString::fromUtf8(inizio) + QString::number(i) + QStringLiteral(" di ") + QString::number(n) + QStringLiteral(" File: ") + nome +
           QString::fromUtf8(fine);
}

// Parametri row 13 as a Boolean: "True"/"False" or a number, 0 being false.
bool EliminaSulServer()
{
    // "TRUE" and "-1" give true, "False" and "0" give false. An empty or other text throws, which
    // ends the download as failed instead of guessing whether to delete.
    const QString v = GetParametro(13).trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double numero = v.toDouble(&ok);
    if (!ok)
        throw Fallimento(QStringLiteral("Il parametro 13 non è un valore Vero/Falso: \"%1\"").arg(v), QStringLiteral("GetParametro"));
    return numero != 0;
}

// The callers stop at Fallito alone. GiaEsistente goes on like Ricevuto, so a file fetched earlier
// still gets its server copy dealt with or its row written.
enum class Ricezione { Ricevuto, GiaEsistente, Fallito };

// Steps 2.1 to 2.5 of a fetch: the file reaches its name in INPUT only whole and of the listed size.
Ricezione Ricevi(const char* procedura, Preparazione& p, const ElencoFtp::Riga& r, int i, int n, const AttivitaFn& msgAdd, bool& fileCompromesso)
{
    msgAdd(Riga("Ricezione del flusso ", i, n, r.Name, " in corso..."));
    const QString locale = p.locale + QLatin1Char('/') + r.Name;
    // A file under its final name is taken as whole, because it gets that name only after the size
    // check below.
    if (QFileInfo::exists(locale)) {
        msgAdd(Riga("Ricezione del flusso ", i, n, r.Name, " non effettuato, flusso già esistente"));
        return Ricezione::GiaEsistente;
    }
    // Not a name the flow lists ever take: a part left by a crash is never imported.
    const QString parziale = p.locale + QStringLiteral("/.") + r.Name + QStringLiteral(".part");
    QFile::remove(parziale);
    if (!p.ftp->GetFile(r.Name, parziale)) {
        QFile::remove(parziale);
        msgAdd(Riga("Ricezione del flusso ", i, n, r.Name, " fallito"));
        FtpCausaRiporta(procedura, *p.ftp, msgAdd);
        return Ricezione::Fallito;
    }
    // With 1200 bytes listed and 1100 on disk the part is deleted and the mark set. The throw
    // makes the download return false, and the mark is what tells the caller to stop the run
    // rather than go on to the next distributor.
    if (QFileInfo(parziale).size() != static_cast<qint64>(r.Size)) {
        QFile::remove(parziale);
        fileCompromesso = true;
        msgAdd(Riga("Ricezione del flusso ", i, n, r.Name, " Fallita (File Compromesso)"));
        p.ftp->Disconnect();
        throw Fallimento(QStringLiteral("Il file è compromesso"), QString());
    }
    if (!QFile::rename(parziale, locale)) {
        QFile::remove(parziale);
        msgAdd(Riga("Ricezione del flusso ", i, n, r.Name, " fallito"));
        return Ricezione::Fallito;
    }
    msgAdd(Riga("Ricezione del flusso ", i, n, r.Name, " completato"));
    return Ricezione::Ricevuto;
}

std::unique_ptr<ElencoFtp> Elenco(const char* procedura, Preparazione& p, const QString& ext, const AttivitaFn& msgAdd)
{
    // A folder the server does not have is a failure, not the login folder's files.
    std::unique_ptr<ElencoFtp> elenco;
    // The change of folder also serves the later GetFile, DeleteFile and RenameFile, which are
    // given bare names.
    if (p.ftp->RemoteChDir(p.remota))
        elenco = p.ftp->GetDirectoryList(QString(), QStringLiteral("*.") + ext);
    if (!elenco) {
        FtpCausaRiporta(procedura, *p.ftp, msgAdd);
        throw Fallimento(QStringLiteral("Elenco dei flussi sul Server non leggibile"), QString());
    }
    msgAdd(QStringLiteral("Ricezione di ") + QString::number(elenco->RecordCount()) + QStringLiteral(" flussi in corso..."));
    return elenco;
}

// A server name that would leave the INPUT folder is never fetched.
bool Accettato(const char* procedura, const QString& nome)
{
    if (NomeFlussoAccettabile(nome))
        return true;
    ErrorReport(QString::fromUtf8(procedura), QStringLiteral("Nome di flusso non accettato, il file non viene ricevuto: ") + nome);
    return false;
}

// The day a name of the distributor 999 carries in its characters 10 to 15 (YYMMDD).
QDate DataDelNome(const QString& nome)
{
    // Position 9 counts from 0, hence the tenth character. The digits 991231 give the last day of
    // 2099, as 2000 is added to the first two. A name without a valid day throws and so ends the
    // whole download, not just this file.
    const QString cifre = nome.mid(9, 6);
    bool ok = cifre.size() == 6;
    for (QChar c : cifre)
        ok = ok && c.isDigit();
    const QDate d = ok ? QDate(2000 + cifre.left(2).toInt(), cifre.mid(2, 2).toInt(), cifre.mid(4, 2).toInt()) : QDate();
    if (!d.isValid())
        throw Fallimento(QStringLiteral("Il nome del flusso non contiene una data: ") + nome, QString());
    return d;
}

}  // namespace

bool NomeFlussoAccettabile(const QString& nome)
{
    // The name is appended to a local folder, so separators, a colon and ".." anywhere in it are
    // refused; "A..DAT" fails as well.
    if (nome.isEmpty() || nome == QLatin1String(".") || nome.contains(QLatin1String("..")) || nome.contains(QLatin1Char('/')) ||
        nome.contains(QLatin1Char('\\')) || nome.contains(QLatin1Char(':')))
        return false;
    for (QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool DLFittizio(const QString& CodiceFIEG)
{
    // Compared as a number: "0999" and " 999 " count too, while a text that is no number gives
    // false.
    bool ok = false;
    const double v = CodiceFIEG.trimmed().toDouble(&ok);
    return ok && v == 999;
}

bool DLInfoRivFlussiInputDownload(int IDDL, const QString& InfoRivFlussiExt, const AttivitaFn& msgAdd, bool& fileCompromesso)
{
    // Cleared before anything can fail, so an old mark is not taken for this download's.
    fileCompromesso = false;
    static const char* const kNome = "DLInfoRivFlussiInputDownload";
    return Procedura(kNome, false, [&] {
        Preparazione p;
        Prepara(p, IDDL, true, kNome, msgAdd);
        const std::unique_ptr<ElencoFtp> elenco = Elenco(kNome, p, InfoRivFlussiExt, msgAdd);
        const int n = elenco->RecordCount();
        bool riuscito = true;
        int i = 0;
        for (const ElencoFtp::Riga& r : elenco->Righe()) {
            ++i;
            if (!Accettato("DLInfoRivFlussiInputDownload", r.Name))
                continue;
            // Stops at the first failure; the files not yet reached stay on the server for a later
            // run.
            if (Ricevi(kNome, p, r, i, n, msgAdd, fileCompromesso) == Ricezione::Fallito) {
                riuscito = false;
                break;
            }
            msgAdd(Riga("Inizio Eliminazione del flusso ", i, n, r.Name, " sul Server in corso..."));
            // The server copy is dealt with only once the local one is in place. Renamed, A1.DAT
            // becomes A1.OLD, which the listing by extension no longer matches.
            const bool ok = EliminaSulServer() ? p.ftp->DeleteFile(r.Name) : p.ftp->RenameFile(r.Name, r.Name.left(r.Name.size() - 3) + QStringLiteral("OLD"));
            if (!ok) {
                msgAdd(Riga("Eliminazione del flusso ", i, n, r.Name, " sul Server fallita"));
                riuscito = false;
                break;
            }
            msgAdd(Riga("Eliminazione del flusso ", i, n, r.Name, " sul Server completata"));
        }
        msgAdd(QStringLiteral("Ricezione di ") + QString::number(n) + QStringLiteral(" completata"));
        p.ftp->Disconnect();
        return riuscito;
    });
}

// Leaves the server's files untouched, so what was already taken is known from BolleScaricate, and
// flows dated before the latest CARICA_STOR operation are passed over.
bool DLInfoRivFlussiInputDownload_Fittizio(int IDDL, const QString& InfoRivFlussiExt, const AttivitaFn& msgAdd, bool& fileCompromesso)
{
    fileCompromesso = false;
    static const char* const kNome = "DLInfoRivFlussiInputDownload_Fittizio";
    return Procedura(kNome, false, [&] {
        Preparazione p;
        Prepara(p, IDDL, true, kNome, msgAdd);
        Connection cn = propria();
        const QDateTime caricamento =
            ColonnaData(ScalarOrThrow(cn, QStringLiteral("SELECT DataOra FROM OperazioniLog WHERE IDTipoOperazione = 'CARICA_STOR' "
                                                         "ORDER BY IDOperazioneLog DESC LIMIT 1")));
        QSet<QString> scaricate;
        {
            Query q(cn, QStringLiteral("SELECT nomefile AS NOMEFILE FROM BolleScaricate"));
            q.execOrThrow();
            while (q.next())
                scaricate.insert(ColonnaTesto(q, QStringLiteral("NOMEFILE")));
        }
        const std::unique_ptr<ElencoFtp> elenco = Elenco(kNome, p, InfoRivFlussiExt, msgAdd);
        const int n = elenco->RecordCount();
        bool riuscito = true;
        int i = 0;
        for (const ElencoFtp::Riga& r : elenco->Righe()) {
            ++i;
            if (scaricate.contains(r.Name))
                continue;
            const QDate giorno = DataDelNome(r.Name);
            // The day counts from midnight: with a load at 10:00, a flow of that same day is
            // earlier and is skipped. Without a valid load time no flow is skipped by date.
            if (caricamento.isValid() && QDateTime(giorno, QTime(0, 0)) < caricamento)
                continue;
            if (!Accettato("DLInfoRivFlussiInputDownload_Fittizio", r.Name))
                continue;
            if (Ricevi(kNome, p, r, i, n, msgAdd, fileCompromesso) == Ricezione::Fallito) {
                riuscito = false;
                break;
            }
            // Written after the file is in INPUT, so a failed fetch is not recorded and is tried
            // again.
            ExecOrThrow(cn, QStringLiteral("INSERT INTO BolleScaricate (nomefile, data) VALUES (?, ?)"), {r.Name, Clock::today()});
        }
        msgAdd(QStringLiteral("Ricezione di ") + QString::number(n) + QStringLiteral(" completata"));
        p.ftp->Disconnect();
        return riuscito;
    });
}

bool DLInfoRivFlussiInputUpload(int IDDL, const QString& InfoRivFlussiExt, const AttivitaFn& msgAdd)
{
    static const char* const kNome = "DLInfoRivFlussiInputUpload";
    return Procedura(kNome, false, [&] {
        Preparazione p;
        Prepara(p, IDDL, false, kNome, msgAdd);
        const QFileInfoList flussi =
            QDir(p.locale).entryInfoList({QStringLiteral("*.") + InfoRivFlussiExt}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        const int n = static_cast<int>(flussi.size());
        msgAdd(QStringLiteral("Trasmissione di ") + QString::number(n) + QStringLiteral(" in corso..."));
        int i = 0;
        for (const QFileInfo& f : flussi) {
            ++i;
            const QString nome = f.fileName();
            // An empty file is not sent, but it is archived like the others.
            if (f.size() != 0) {
                msgAdd(Riga("Trasmissione del flusso ", i, n, nome, " in corso..."));
                // Under a temporary name until the server holds all of it.
                if (!p.ftp->PutFileIntero(f.filePath(), p.remota + QLatin1Char('/') + nome)) {
                    msgAdd(Riga("Trasmissione del flusso ", i, n, nome, " fallita"));
                    FtpCausaRiporta(kNome, *p.ftp, msgAdd);
                    // The failed file and those after it keep their names and are listed by the
                    // next upload; those already sent have become .OLD.
                    p.ftp->Disconnect();
                    throw Fallimento(QStringLiteral("Trasmissione flusso fallita"), QString());
                }
                msgAdd(Riga("Trasmissione del flusso ", i, n, nome, " completata"));
            }
            const QString archivio = f.path() + QLatin1Char('/') + nome.left(nome.size() - 3) + QStringLiteral("OLD");
            // QFile::copy does not overwrite, so an earlier archive of the same name has to go
            // first.
            QFile::remove(archivio);
            if (!QFile::copy(f.filePath(), archivio) || !QFile::remove(f.filePath()))
                throw Fallimento(QStringLiteral("Archiviazione del flusso non riuscita: ") + nome, QString());
        }
        msgAdd(QStringLiteral("Trasmissione di ") + QString::number(n) + QStringLiteral(" completata"));
        p.ftp->Disconnect();
        return true;
    });
}
