/*
 * Brings a newer program version from a server share into the program folder and starts the
 * updater. The share's version and checksum list are read first, then each file is copied into a
 * staging folder while it is hashed, and the staged copies are renamed into place only when all
 * have matched. Steps that fail throw a Failure, whose code decides which message the handler at
 * the end shows. A flag records that the updater was started, for callers to query and reset.
 */
#include "shell/AggiornamentoServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "maintenance/AggiornamentiApplicati.h"
#include "shell/Impostazioni.h"
#include "shell/ProgrammiEsterni.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {

// Set only after the updater has really started, and kept until AggiornamentoAvviatoReset clears
// it.
bool gAvviato = false;

// The handler in AggiornamentoDaServer compares failure.numero with these codes to choose its
// message. kFileNonTrovato also serves for failed writes, renames and starts and for a malformed
// version, and has no message of its own there.
const QString kPercorsoNonTrovato = QStringLiteral("76");
const QString kFileNonTrovato = QStringLiteral("53");
const QString kControlloFallito = QStringLiteral("SHA256");
const QString kElencoIlleggibile = QStringLiteral("SHA256SUMS");
const QString kNonPiuRecente = QStringLiteral("VERSIONE");

using Somme = QHash<QString, QByteArray>;

Failure fileMancante(const QString& path)
{
    return Failure(kFileNonTrovato, QStringLiteral("File non trovato: ") + path, QStringLiteral("AggiornamentoDaServer"));
}

// Returns the digests keyed by path inside the share. If a name is listed twice, the later line
// replaces the earlier one.
Somme sommeLeggi(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw fileMancante(path);
    // The layout sha256sum writes: 64 hex digits, a space, then a space or an asterisk, then the
    // name, which may itself contain spaces.
    static const QRegularExpression riga(QStringLiteral("^([0-9A-Fa-f]{64}) [ *](.+)$"));
    Somme somme;
    int numero = 0;
    while (!f.atEnd()) {
        // Blank and comment lines are counted too, so the number in the error is the one a text
        // editor shows.
        ++numero;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = riga.match(line);
        // A list that cannot be read whole vouches for nothing.
        if (!m.hasMatch())
            throw Failure(kElencoIlleggibile, QStringLiteral("Riga %1 non valida in ").arg(numero) + path,
                          QStringLiteral("AggiornamentoDaServer"));
        QString name = m.captured(2);
        // "./Rpt/a.rpt" is stored as "Rpt/a.rpt", the form FileAggiornato::nome has; with the
        // prefix left on, the lookup would miss it.
        if (name.startsWith(QLatin1String("./")))
            name = name.mid(2);
        // toHex gives lowercase digits and the later comparison is byte by byte, so a list written
        // in capitals has to be lowered here.
        somme.insert(name, m.captured(1).toLower().toLatin1());
    }
    return somme;
}

QString versioneLeggi(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw fileMancante(path);
    const QString versione = QString::fromUtf8(f.readLine()).trimmed();
    // The version names a folder of ours: digits and dots only.
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    // One to four groups of up to nine digits: "2.10.3" passes, while an empty line, "2..1" or
    // anything with a slash does not. This matters because the text becomes a folder name under
    // Aggiornamenti.
    if (!forma.match(versione).hasMatch())
        throw Failure(kFileNonTrovato, QStringLiteral("Versione non valida in ") + path, QStringLiteral("AggiornamentoDaServer"));
    return versione;
}

// One file of the share and where it goes.
struct FileAggiornato {
    // Also the key looked up in SHA256SUMS, so it must be spelled as it is there.
    QString nome;          // path inside the share
    QString destinazione;  // path in the program folder
    bool eseguibile;
    // Empty until preparaVerificato fills it in.
    QString preparato;     // its verified copy in the staging folder
};

// Copies one file of the share into the staging folder, hashing the bytes as they are copied,
// so that what is checked is what will be put in place. A link is not followed.
void preparaVerificato(const QString& share, FileAggiornato& file, const QString& preparazione, int numero,
                       const Somme& somme)
{
    const QString sorgente = share + QLatin1Char('/') + file.nome;
    // The type is checked with fstat on the open descriptor, so the file examined is the very one
    // read below, without looking the path up a second time.
    const int fd = ::open(QFile::encodeName(sorgente).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Until in.open takes the descriptor over with AutoCloseHandle, it has to be closed by
        // hand.
        if (fd >= 0)
            ::close(fd);
        throw fileMancante(sorgente);
    }
    QFile in;
    in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // Staged files are named by their place in the list, so the third is simply "2". Files of the
    // same name from different subfolders cannot collide, and no subfolders are needed here.
    file.preparato = preparazione + QLatin1Char('/') + QString::number(numero);
    QFile out(file.preparato);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure(kFileNonTrovato, QStringLiteral("Impossibile scrivere ") + file.preparato, QStringLiteral("AggiornamentoDaServer"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray blocco;
    // An empty block means either the end of the file or a read error, which is why in.error() is
    // tested after the loop.
    while (!(blocco = in.read(1 << 16)).isEmpty()) {
        hash.addData(blocco);
        if (out.write(blocco) != blocco.size())
            throw Failure(kFileNonTrovato, QStringLiteral("Impossibile scrivere ") + file.preparato,
                          QStringLiteral("AggiornamentoDaServer"));
    }
    // Flushing here makes a full disk show up as a failure; the destructor would also write the
    // buffer out, but could not report it.
    if (in.error() != QFileDevice::NoError || !out.flush())
        throw Failure(kFileNonTrovato, QStringLiteral("Impossibile copiare ") + sorgente, QStringLiteral("AggiornamentoDaServer"));
    // A file missing from the list is refused just like one whose digest differs. The description
    // is the bare file name because the handler puts it inside its own sentence.
    const auto atteso = somme.constFind(file.nome);
    if (atteso == somme.constEnd() || hash.result().toHex() != atteso.value())
        throw Failure(kControlloFallito, file.nome, QStringLiteral("AggiornamentoDaServer"));
    // Mode 0644, or 0755 for programs. A rename keeps the mode, so what is set on the staged copy
    // is what the installed file will have.
    QFile::Permissions permessi = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (file.eseguibile)
        permessi |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    out.setPermissions(permessi);
}

// A folder that already exists counts as success.
void cartellaCrea(const QString& path)
{
    if (!QDir().mkpath(path))
        throw Failure(kPercorsoNonTrovato, QStringLiteral("Impossibile creare ") + path, QStringLiteral("AggiornamentoDaServer"));
}

// The staging folder, removed with whatever it holds when the update ends either way.
struct Preparazione {
    QString path;
    explicit Preparazione(const QString& p) : path(p)
    {
        // A run that was killed never reached the destructor, so its leftovers are cleared before
        // starting.
        QDir(path).removeRecursively();
        cartellaCrea(path);
    }
    // After a successful update the files have already been renamed away and only the folder
    // itself is left to remove.
    ~Preparazione() { QDir(path).removeRecursively(); }
};

// Every file is verified into the staging folder first; only then is each renamed over the
// old one (the same file system, so the old file is never missing). A failure before that
// point leaves the program folder as it was.
void aggiorna(const QString& share, QList<FileAggiornato>& files, const Somme& somme, const QString& programFolder)
{
    const Preparazione preparazione(programFolder + QStringLiteral("/Aggiornamenti/.preparazione"));
    for (int i = 0; i < files.size(); ++i)
        preparaVerificato(share, files[i], preparazione.path, i, somme);
    for (const FileAggiornato& file : files) {
        // The destination can be new: the folder of this version, or a template subfolder this
        // installation does not have yet.
        cartellaCrea(QFileInfo(file.destinazione).absolutePath());
        // The system call replaces an existing target in one step, whereas QFile::rename refuses
        // when the target exists.
        if (::rename(QFile::encodeName(file.preparato).constData(), QFile::encodeName(file.destinazione).constData()) != 0)
            throw Failure(kFileNonTrovato, QStringLiteral("Impossibile sostituire ") + file.destinazione,
                          QStringLiteral("AggiornamentoDaServer"));
    }
}

}  // namespace

// True means that the files are in place and the updater has been started, not that it has
// finished. A Failure thrown in the first lambda ends in the second, which shows the message and
// gives false.
bool AggiornamentoDaServer()
{
    return ProceduraCon("Controllare Condivisione Nevari su Server", [&] {
        const QString share = CartellaServerAggiornamentiGet();
        if (share.isEmpty() || !QFileInfo(share).isDir())
            throw Failure(kPercorsoNonTrovato, QStringLiteral("Impossibile trovare il percorso: ") + share,
                          QStringLiteral("AggiornamentoDaServer"));
        // Both lists are read before anything is written, so a malformed one stops the update with
        // the program folder untouched.
        const QString versione = versioneLeggi(share + QStringLiteral("/VERSIONE"));
        const Somme somme = sommeLeggi(share + QStringLiteral("/SHA256SUMS"));

        const QString programFolder = ProgramFolder();
        // The share's templates and updater are put in place here, before the updater checks the
        // program: a share that is not newer than this installation brings nothing, so that an
        // old share never puts back older files.
        const QString installata = VersioneInstallataGet(programFolder);
        if (!VersionePrecede(installata, versione))
            throw Failure(kNonPiuRecente, QStringLiteral("la versione ") + versione + QStringLiteral(" del Server non è più recente della versione ") +
                                              (installata.isEmpty() ? QStringLiteral("?") : installata) + QStringLiteral(" installata"),
                          QStringLiteral("AggiornamentoDaServer"));
        QList<FileAggiornato> files;
        // The new program does not go over the installed one but into a folder of its version,
        // such as Aggiornamenti/2.10.3/Nevari, where the updater finds it.
        files.append({QStringLiteral("Nevari"), programFolder + QStringLiteral("/Aggiornamenti/") + versione + QStringLiteral("/Nevari"),
                      true, QString()});
        const QString rptShare = share + QStringLiteral("/Rpt");
        if (!QFileInfo(rptShare).isDir() || QFileInfo(rptShare).isSymLink())
            throw Failure(kPercorsoNonTrovato, QStringLiteral("Impossibile trovare il percorso: ") + rptShare,
                          QStringLiteral("AggiornamentoDaServer"));
        // Links are not followed: a linked template or folder is left out, and said so.
        QDirIterator it(rptShare, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        // Folders are listed along with files so that a linked folder turns up here and is logged;
        // the iterator does not descend into it.
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // Relative to the share and not to Rpt, as in "Rpt/a.rpt": the same text serves as
            // checksum key and as path under the program folder.
            const QString relativo = QDir(share).relativeFilePath(info.filePath());
            if (info.isSymLink()) {
                LogAppWrite(QStringLiteral("Aggiornamento: collegamento non seguito: ") + relativo);
                continue;
            }
            // Plain folders need no entry, since aggiorna creates them as files require. Each
            // template added here must be in SHA256SUMS, or the whole update stops.
            if (info.isFile())
                files.append({relativo, programFolder + QLatin1Char('/') + relativo, false, QString()});
        }
        // Appended last, so the updater is replaced only after the program and the templates are
        // in place.
        files.append({QStringLiteral("NevariUpdate"), programFolder + QStringLiteral("/NevariUpdate"), true, QString()});
        aggiorna(share, files, somme, programFolder);

        if (!ProgrammaAvvia(programFolder + QStringLiteral("/NevariUpdate"), QStringList(), programFolder))
            throw Failure(kFileNonTrovato, QStringLiteral("Impossibile avviare ") + programFolder + QStringLiteral("/NevariUpdate"),
                          QStringLiteral("AggiornamentoDaServer"));
        // Reached only if the start succeeded, so a failed attempt does not set the flag.
        gAvviato = true;
        // The update window tells the main window that the program is being replaced.
        if (WindowRegistry::has(QStringLiteral("frmUpdates")))
            if (QWidget* updates = WindowRegistry::get(QStringLiteral("frmUpdates")))
                updates->setProperty("ResetNevari", true);
        return true;
    }, [](const Failure& failure) {
        // The description is used differently by case: a bare file name for a checksum failure,
        // and for a version failure a phrase that the prefix and the full stop complete.
        if (failure.numero == kPercorsoNonTrovato)
            MsgBox(QStringLiteral("Non è possibile Aggiornare il Client!") + QLatin1Char('\n') +
                       QStringLiteral("Accertarsi che la Cartella nel Server sia Condivisa correttamente!"),
                   vbCritical, QStringLiteral("ATTENZIONE!"));
        else if (failure.numero == kControlloFallito)
            MsgBox(QStringLiteral("Aggiornamento annullato: il file \"") + failure.descrizione +
                       QStringLiteral("\" del Server non corrisponde al codice di controllo indicato in SHA256SUMS."),
                   vbCritical, QStringLiteral("ATTENZIONE!"));
        else if (failure.numero == kNonPiuRecente)
            MsgBox(QStringLiteral("Aggiornamento annullato: ") + failure.descrizione + QStringLiteral("."), vbExclamation,
                   QStringLiteral("ATTENZIONE!"));
        else if (failure.numero == kElencoIlleggibile)
            MsgBox(QStringLiteral("Aggiornamento annullato: l'elenco dei codici di controllo SHA256SUMS del Server non è leggibile."),
                   vbCritical, QStringLiteral("ATTENZIONE!"));
        return false;
    });
}

bool AggiornamentoAvviato()
{
    return gAvviato;
}

void AggiornamentoAvviatoReset()
{
    gAvviato = false;
}
