/*
 * Installs a new release from a shared server folder and starts the program that completes the
 * update. The version and the checksum list are read first; then the main program goes into a
 * folder named after the version, the files under Rpt into the program folder, and NevariUpdate
 * last, just before it is started. Copies are checked against the list before they take their
 * final name. Helpers report trouble by throwing a Failure, which the entry function turns into
 * messages and a false result. A flag shared by the last three functions remembers that the
 * updater was started.
 */
#include "core/shell/AggiornamentoServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "core/shell/Impostazioni.h"
#include "core/shell/ProgrammiEsterni.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {

// Set once NevariUpdate has started and kept until AggiornamentoAvviatoReset; a later failed
// attempt does not clear it.
bool gAvviato = false;

// These codes travel in Failure::numero and choose the message shown by AggiornamentoDaServer.
// kFileNonTrovato also marks failed copies, reads, renames and starts and an invalid version; it
// has no message box of its own and goes to ErrorReport alone.
const QString kPercorsoNonTrovato = QStringLiteral("76");
const QString kFileNonTrovato = QStringLiteral("53");
const QString kControlloFallito = QStringLiteral("SHA256");
const QString kElencoIlleggibile = QStringLiteral("SHA256SUMS");

using Somme = QHash<QString, QByteArray>;

Failure fileMancante(const QString& path)
{
    return Failure(kFileNonTrovato, QStringLiteral("File non trovato: ") + path, QStringLiteral("AggiornamentoDaServer"));
}

// Maps file names, relative to the share, to their lower-case hex checksums. If a name is listed
// twice, the later line wins.
Somme sommeLeggi(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw fileMancante(path);
    // Accepts 64 hex digits, a space, then a second space or an asterisk, then the name: the
    // layout written by sha256sum in text and binary mode.
    static const QRegularExpression riga(QStringLiteral("^([0-9A-Fa-f]{64}) [ *](.+)$"));
    Somme somme;
    int numero = 0;
    while (!f.atEnd()) {
        // Counted before blank and comment lines are skipped, so the number in the error matches
        // the line seen in an editor.
        ++numero;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = riga.match(line);
        // A list that cannot be read whole vouches for nothing.
        if (!m.hasMatch())
            throw Failure(kElencoIlleggibile, QStringLiteral("Riga %1 non valida in ").arg(numero) + path,
                          QStringLiteral("AggiornamentoDaServer"));
        // A leading "./" is dropped because copiaVerificata looks names up without it:
        // "./Rpt/a.rpt" is stored as "Rpt/a.rpt".
        QString name = m.captured(2);
        if (name.startsWith(QLatin1String("./")))
            name = name.mid(2);
        // Lower case matches what toHex returns in sha256, so the two can be compared byte by
        // byte.
        somme.insert(name, m.captured(1).toLower().toLatin1());
    }
    return somme;
}

// Takes the first line of the file. One to four groups of up to nine digits pass, such as
// "2.10.3"; an empty line, "2..1" or "../x" is refused before the text becomes part of a path.
QString versioneLeggi(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw fileMancante(path);
    const QString versione = QString::fromUtf8(f.readLine()).trimmed();
    // The version names a folder of ours: digits and dots only.
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    if (!forma.match(versione).hasMatch())
        throw Failure(kFileNonTrovato, QStringLiteral("Versione non valida in ") + path, QStringLiteral("AggiornamentoDaServer"));
    return versione;
}

// Feeds the file to the hash through the open device, so it need not be held in memory whole.
QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw fileMancante(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        throw Failure(kFileNonTrovato, QStringLiteral("Impossibile leggere ") + path, QStringLiteral("AggiornamentoDaServer"));
    return hash.result().toHex();
}

// Copies one file of the share: beside the destination first, then checked, then in place.
void copiaVerificata(const QString& share, const QString& nome, const QString& destinazione, const Somme& somme,
                     bool eseguibile)
{
    // The same relative name locates the file on the share and its entry in the checksum list, so
    // both must be spelled alike.
    const QString sorgente = share + QLatin1Char('/') + nome;
    if (!QFileInfo(sorgente).isFile())
        throw fileMancante(sorgente);
    const QString parziale = destinazione + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a partial file left by an interrupted run would make
    // every later copy fail.
    QFile::remove(parziale);
    if (!QFile::copy(sorgente, parziale))
        throw Failure(kFileNonTrovato, QStringLiteral("Impossibile copiare ") + sorgente + QStringLiteral(" in ") + parziale,
                      QStringLiteral("AggiornamentoDaServer"));
    const auto atteso = somme.constFind(nome);
    // The local copy is hashed, not the source, so damage in transit is caught as well. A file
    // missing from the list is refused like one that differs, and the existing destination is
    // still untouched at this point.
    if (atteso == somme.constEnd() || sha256(parziale) != atteso.value()) {
        QFile::remove(parziale);
        throw Failure(kControlloFallito, nome, QStringLiteral("AggiornamentoDaServer"));
    }
    QFile copia(parziale);
    // QFile::copy carries over the source's permissions. Owner read and write are added so that a
    // read-only file on the share does not leave a read-only copy here.
    QFile::Permissions permessi = copia.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (eseguibile)
        permessi |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    copia.setPermissions(permessi);
    // QFile::rename refuses an existing destination, so the old file has to go first.
    QFile::remove(destinazione);
    if (!QFile::rename(parziale, destinazione))
        throw Failure(kFileNonTrovato, QStringLiteral("Impossibile sostituire ") + destinazione,
                      QStringLiteral("AggiornamentoDaServer"));
}

void cartellaCrea(const QString& path)
{
    if (!QDir().mkpath(path))
        throw Failure(kPercorsoNonTrovato, QStringLiteral("Impossibile creare ") + path, QStringLiteral("AggiornamentoDaServer"));
}

}  // namespace

// Returns true once NevariUpdate has been started, not when the update is complete. Any
// std::exception on the way is reported to the user and gives false. Files are put in place one by
// one, so those replaced before a failure stay replaced.
bool AggiornamentoDaServer()
{
    try {
        const QString share = CartellaServerAggiornamentiGet();
        if (share.isEmpty() || !QFileInfo(share).isDir())
            throw Failure(kPercorsoNonTrovato, QStringLiteral("Impossibile trovare il percorso: ") + share,
                          QStringLiteral("AggiornamentoDaServer"));
        const QString versione = versioneLeggi(share + QStringLiteral("/VERSIONE"));
        const Somme somme = sommeLeggi(share + QStringLiteral("/SHA256SUMS"));

        const QString programFolder = ProgramFolder();
        const QString cartellaVersione = programFolder + QStringLiteral("/Aggiornamenti/") + versione;
        cartellaCrea(cartellaVersione);
        // Goes into the version's own folder, leaving the main program in the program folder as it
        // is.
        copiaVerificata(share, QStringLiteral("Nevari"), cartellaVersione + QStringLiteral("/Nevari"), somme, true);

        const QString rptShare = share + QStringLiteral("/Rpt");
        if (!QFileInfo(rptShare).isDir())
            throw Failure(kPercorsoNonTrovato, QStringLiteral("Impossibile trovare il percorso: ") + rptShare,
                          QStringLiteral("AggiornamentoDaServer"));
        QDirIterator it(rptShare, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Taken relative to the share, not to Rpt, so the name keeps its "Rpt/" prefix: it
            // matches the checksum list and recreates the same subfolders under the program
            // folder.
            const QString relativo = QDir(share).relativeFilePath(it.filePath());
            const QString destinazione = programFolder + QLatin1Char('/') + relativo;
            cartellaCrea(QFileInfo(destinazione).absolutePath());
            copiaVerificata(share, relativo, destinazione, somme, false);
        }

        // Copied after everything else has passed its check, so a bad report file stops the update
        // before the updater is replaced or started.
        copiaVerificata(share, QStringLiteral("NevariUpdate"), programFolder + QStringLiteral("/NevariUpdate"), somme, true);

        if (!ProgrammaAvvia(programFolder + QStringLiteral("/NevariUpdate"), QStringList(), programFolder))
            throw Failure(kFileNonTrovato, QStringLiteral("Impossibile avviare ") + programFolder + QStringLiteral("/NevariUpdate"),
                          QStringLiteral("AggiornamentoDaServer"));
        gAvviato = true;
        // The update window tells the main window that the program is being replaced.
        if (WindowRegistry::has(QStringLiteral("frmUpdates")))
            if (QWidget* updates = WindowRegistry::get(QStringLiteral("frmUpdates")))
                updates->setProperty("ResetNevari", true);
        return true;
    } catch (const std::exception& e) {
        // Brings other exceptions to the same form, so the code can be tested below. For a failed
        // check, descrizione holds just the file name, which the message quotes.
        const Failure failure = Failure::from(e);
        if (failure.numero == kPercorsoNonTrovato)
            MsgBox(QStringLiteral("Non è possibile Aggiornare il Client!") + QLatin1Char('\n') +
                       QStringLiteral("Accertarsi che la Cartella nel Server sia Condivisa correttamente!"),
                   vbCritical, QStringLiteral("ATTENZIONE!"));
        else if (failure.numero == kControlloFallito)
            MsgBox(QStringLiteral("Aggiornamento annullato: il file \"") + failure.descrizione +
                       QStringLiteral("\" del Server non corrisponde al codice di controllo indicato in SHA256SUMS."),
                   vbCritical, QStringLiteral("ATTENZIONE!"));
        else if (failure.numero == kElencoIlleggibile)
            MsgBox(QStringLiteral("Aggiornamento annullato: l'elenco dei codici di controllo SHA256SUMS del Server non è leggibile."),
                   vbCritical, QStringLiteral("ATTENZIONE!"));
        // Reached for all failures, after the specific message box if there was one.
        ErrorReport(QStringLiteral("Controllare Condivisione Nevari su Server"), QString(), failure);
        return false;
    }
}

bool AggiornamentoAvviato()
{
    return gAvviato;
}

void AggiornamentoAvviatoReset()
{
    gAvviato = false;
}
