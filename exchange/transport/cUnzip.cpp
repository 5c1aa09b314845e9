/*
 * Reads the directory of a ZIP archive into a list of records and extracts the chosen entries
 * under a folder, through libzip. Directory fills entries_, the caller may change the selection,
 * and Unzip hands over to estrai, which opens the archive again and finds each entry by the
 * position kept in indice. estrai works in two passes: the first checks names and declared sizes,
 * the second reads the data and writes it. An error that ends Directory or estrai goes through
 * rifiuta, so the sentence in motivo_ and the returned code are set together.
 */
#include "exchange/transport/cUnzip.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <memory>

#include <sys/stat.h>

#include "core/Logs.h"
#include "core/Procedura.h"
#include "exchange/transport/cZipComune.h"
#include "platform/ProgramFolder.h"

namespace {

// Lets unique_ptr release the archive on every early return. zip_discard fits because the archives
// held this way are opened read-only and have no change to save.
struct ChiudiZip {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archivio = std::unique_ptr<zip_t, ChiudiZip>;

struct ChiudiVoce {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString metodo(zip_uint16_t m)
{
    // A method outside the list keeps its number in the text, so 98 gives "Unk:98".
    switch (m) {
    case ZIP_CM_STORE:
        return QStringLiteral("Stored");
    case ZIP_CM_DEFLATE:
        return QStringLiteral("Deflated");
    case ZIP_CM_DEFLATE64:
        return QStringLiteral("Deflat64");
    case ZIP_CM_BZIP2:
        return QStringLiteral("BZip2");
    case ZIP_CM_LZMA:
        return QStringLiteral("LZMA");
    case ZIP_CM_XZ:
        return QStringLiteral("XZ");
    default:
        return QStringLiteral("Unk:") + QString::number(m);
    }
}

// Why a name may not become a path under the folder: empty when it may.
QString nomeRifiutato(const QString& nome)
{
    if (nome.contains(QLatin1Char('\\')))
        return QStringLiteral("barra rovesciata nel nome");
    // The second test catches a drive in front, as in "C:x" or "C:/x", whatever the platform.
    if (nome.startsWith(QLatin1Char('/')) || (nome.size() >= 2 && nome.at(1) == QLatin1Char(':')))
        return QStringLiteral("percorso assoluto");
    // ".." counts only as a whole part: "a/../b" is refused while "a..b" passes.
    const QStringList parti = nome.split(QLatin1Char('/'));
    for (const QString& p : parti)
        if (p == QLatin1String(".."))
            return QStringLiteral("\"..\" nel percorso");
    return QString();
}

// The name with whatever would take it out of the folder dropped.
QString nomeDentro(QString nome)
{
    // Backslashes go first, so the later steps see a single separator. "C:\\..\\dati\\x.txt"
    // becomes "C:/../dati/x.txt", loses the drive, then the empty and ".." parts, and ends as
    // "dati/x.txt".
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (nome.size() >= 2 && nome.at(1) == QLatin1Char(':'))
        nome = nome.mid(2);
    QStringList tenute;
    for (const QString& p : nome.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (p != QLatin1String("..") && p != QLatin1String("."))
            tenute.append(p);
    // A folder entry keeps its ending; one that was only the way out is the folder itself.
    if (nome.endsWith(QLatin1Char('/')))
        return tenute.isEmpty() ? QStringLiteral("./") : tenute.join(QLatin1Char('/')) + QLatin1Char('/');
    return tenute.join(QLatin1Char('/'));
}

bool eCollegamento(zip_t* za, zip_uint64_t i)
{
    // For an entry made on Unix the upper 16 bits of the attributes hold the file mode. 0xA1FF0000
    // shifted gives 0xA1FF, and masked with S_IFMT leaves 0xA000, which is S_IFLNK. For other
    // systems those bits have no such meaning, hence the test on sistema.
    zip_uint8_t sistema = 0;
    zip_uint32_t attributi = 0;
    if (zip_file_get_external_attributes(za, i, 0, &sistema, &attributi) != 0)
        return false;
    return sistema == ZIP_OPSYS_UNIX && ((attributi >> 16) & S_IFMT) == S_IFLNK;
}

// True when no existing part of the way from the folder to the target is a link.
bool viaSenzaCollegamenti(const QString& cartella, const QString& relativo)
{
    // For "a/b/c.txt" it looks at a, then a/b, then a/b/c.txt under the folder. The folder itself
    // is not looked at, so it may be a link, and parts that do not exist yet pass.
    QString via = cartella;
    for (const QString& p : relativo.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        via += QLatin1Char('/') + p;
        if (QFileInfo(via).isSymLink())
            return false;
    }
    return true;
}

QString inMb(qint64 n)
{
    // Small sizes get more decimals so that they do not show as zero: 524288 bytes give "0,50 MB",
    // 1572864 give "1,5 MB", and from 10 MB up there are none.
    const int decimali = n < (qint64(1) << 20) ? 2 : n < (qint64(10) << 20) ? 1 : 0;
    return QString::number(double(n) / (1024 * 1024), 'f', decimali).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" MB");
}

// Reads a limit in megabytes and gives it in bytes: 512 becomes 536870912. A missing key, text
// that is not a number, zero or a negative value gives the default.
qint64 limiteMb(const char* chiave, qint64 predefinito)
{
    const QSettings settings(ProgramFolder() + QStringLiteral("/Nevari.ini"), QSettings::IniFormat);
    bool ok = false;
    const qint64 mb = settings.value(QLatin1String(chiave)).toString().trimmed().toLongLong(&ok);
    return (ok && mb > 0 ? mb : predefinito) << 20;
}

}  // namespace

qint64 cUnzip::MaxEntrySizeSetting()
{
    return limiteMb("Archivi/MassimaVoceMB", 512);
}

qint64 cUnzip::MaxTotalSizeSetting()
{
    return limiteMb("Archivi/MassimaEspansioneMB", 1024);
}

// Gives the code back unchanged, so a caller can record the reason and return in one statement.
long cUnzip::rifiuta(long codice, const QString& motivo)
{
    motivo_ = motivo;
    return codice;
}

// The records hold positions inside the previous archive, which would point at unrelated entries
// in the new one, so they go with it.
void cUnzip::setZipFile(const QString& sFileName)
{
    sFileName_ = sFileName;
    entries_.clear();
}

// The one place where the 1-based numbers of the callers become list positions: 1 is
// entries_.at(0), while 0 and FileCount() + 1 give nullptr. The pointer lasts only until the list
// changes.
const cUnzip::Voce* cUnzip::voce(long lIndex) const
{
    return lIndex >= 1 && lIndex <= FileCount() ? &entries_.at(lIndex - 1) : nullptr;
}

QString cUnzip::Filename(long i) const { return voce(i) ? voce(i)->Filename : QString(); }
QString cUnzip::FileDirectory(long i) const { return voce(i) ? voce(i)->FileDirectory : QString(); }
qint64 cUnzip::fileSize(long i) const { return voce(i) ? voce(i)->fileSize : 0; }
long cUnzip::FileCompressionRatio(long i) const { return voce(i) ? voce(i)->FileCompressionRatio : 0; }
// An estimate, since the percentage was already rounded down: 1000 bytes packed to 333 have ratio
// 33 and give 330 here.
qint64 cUnzip::FilePackedSize(long i) const { return voce(i) ? voce(i)->fileSize * voce(i)->FileCompressionRatio / 100 : 0; }
QDateTime cUnzip::FileDate(long i) const { return voce(i) ? voce(i)->FileDate : QDateTime(); }
quint32 cUnzip::FileCRC(long i) const { return voce(i) ? voce(i)->FileCRC : 0; }
QString cUnzip::FileCompressionMethod(long i) const { return voce(i) ? voce(i)->FileCompressionMethod : QString(); }
bool cUnzip::FileEncrypted(long i) const { return voce(i) && voce(i)->FileEncrypted; }

bool cUnzip::FileSelected(long lIndex) const
{
    if (!voce(lIndex)) {
        ErrorReport(QStringLiteral("FileSelected"), QStringLiteral("Indice fuori dall'elenco: ") + QString::number(lIndex));
        return false;
    }
    return voce(lIndex)->FileSelected;
}

void cUnzip::setFileSelected(long lIndex, bool selected)
{
    if (!voce(lIndex)) {
        ErrorReport(QStringLiteral("FileSelected"), QStringLiteral("Indice fuori dall'elenco: ") + QString::number(lIndex));
        return;
    }
    entries_[lIndex - 1].FileSelected = selected;
}

long cUnzip::Directory()
{
    DebugLog(QStringLiteral("m_sZipFile : ") + sFileName_);
    DebugLog(QStringLiteral("Prima di VBUnzip"));
    motivo_.clear();
    if (!QFileInfo(sFileName_).isFile())
        return rifiuta(kNotFound, QStringLiteral("Archivio non trovato"));
    int errore = 0;
    Archivio za(zip_open(QFile::encodeName(sFileName_).constData(), ZIP_RDONLY, &errore));
    if (!za) {
        ErrorReport(QStringLiteral("Directory"), QStringLiteral("Archivio illeggibile ") + sFileName_ + QStringLiteral(": ") + ZipErroreTesto(errore));
        return rifiuta(kBadArchive, QStringLiteral("Archivio danneggiato o incompleto"));
    }
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // With ZIP_FL_ENC_GUESS libzip hands the name over as UTF-8 whatever encoding it detects,
        // which is what fromUtf8 below needs. Records added before a failing entry stay in the
        // list.
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0)
            return rifiuta(kBadArchive, QStringLiteral("Archivio danneggiato o incompleto"));
        const QString nome = QString::fromUtf8(st.name);
        // Cuts at the last separator of either kind. "a/b.txt" gives folder "a" and name "b.txt";
        // without a separator taglio is -1, so mid(0) keeps the whole name and the folder is
        // empty.
        const qsizetype taglio = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
        Voce v;
        // The position in the archive differs from the one in the list as soon as a folder entry
        // is skipped: with "a/" and "a/b.txt" the first record has indice 1.
        v.indice = i;
        v.Filename = nome.mid(taglio + 1);
        v.FileDirectory = taglio >= 0 ? nome.left(taglio) : QString();
        // A name ending in a separator is a folder entry and gets no record.
        if (v.Filename.isEmpty())
            continue;
        v.fileSize = static_cast<qint64>(st.size);
        // An empty file would divide by zero, so its ratio is 0.
        v.FileCompressionRatio = st.size ? static_cast<long>(st.comp_size * 100 / st.size) : 0;
        QDateTime data = QDateTime::fromSecsSinceEpoch(st.mtime);
        data.setTime(QTime(data.time().hour(), data.time().minute()));
        v.FileDate = data;
        v.FileCRC = st.crc;
        v.FileCompressionMethod = metodo(st.comp_method);
        v.FileEncrypted = st.encryption_method != ZIP_EM_NONE;
        entries_.append(v);
    }
    return 0;
}

// Checks the settings, opens the archive, picks the entries, checks them all and only then writes.
// Gives 0, kNotWritten when files already present were left alone, or the code of the error that
// ended the run.
long cUnzip::estrai()
{
    motivo_.clear();
    if (sFolder_.trimmed().isEmpty()) {
        ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Cartella di destinazione mancante per ") + sFileName_);
        return rifiuta(kBadArguments, QStringLiteral("Cartella di destinazione mancante"));
    }
    if (!QFileInfo(sFileName_).isFile()) {
        ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Archivio non trovato: ") + sFileName_);
        return rifiuta(kNotFound, QStringLiteral("Archivio non trovato"));
    }
    const QString danneggiato = QStringLiteral("Archivio danneggiato o incompleto");
    int errore = 0;
    Archivio za(zip_open(QFile::encodeName(sFileName_).constData(), ZIP_RDONLY, &errore));
    if (!za) {
        ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Archivio illeggibile ") + sFileName_ + QStringLiteral(": ") + ZipErroreTesto(errore));
        return rifiuta(kBadArchive, danneggiato);
    }
    QList<zip_uint64_t> scelte;
    // Stays true for an empty list, so Unzip works without a call to Directory before it.
    bool tutte = true;
    for (const Voce& v : entries_)
        tutte = tutte && v.FileSelected;
    // The full run takes the positions from the archive and not from entries_, because the list
    // has no folder entries and empty folders would otherwise not be created.
    if (tutte) {
        const zip_int64_t n = zip_get_num_entries(za.get(), 0);
        for (zip_int64_t i = 0; i < n; ++i)
            scelte.append(static_cast<zip_uint64_t>(i));
    } else {
        // Directory adds to the list, so two calls give two records with the same indice. The set
        // keeps such an entry from being extracted twice.
        QSet<qint64> viste;
        for (const Voce& v : entries_)
            if (v.FileSelected && !viste.contains(v.indice)) {
                viste.insert(v.indice);
                scelte.append(static_cast<zip_uint64_t>(v.indice));
            }
    }

    // Every name and every size is checked before the first file is written.
    const QString cartella = QDir::cleanPath(sFolder_);
    // nomi and dimensioni run parallel to scelte, and the second pass reads all three with the
    // same k. Each turn of the loop must therefore append to both or end the run.
    QStringList nomi;
    QList<qint64> dimensioni;
    qint64 totale = 0;
    for (zip_uint64_t i : scelte) {
        const char* grezzo = zip_get_name(za.get(), i, ZIP_FL_ENC_GUESS);
        zip_stat_t st;
        // Both sizes must be known, because the limits below are judged on them before any data is
        // read.
        if (!grezzo || zip_stat_index(za.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            return rifiuta(kBadArchive, danneggiato);
        QString nome = QString::fromUtf8(grezzo);
        if (dropUnsafe_)
            nome = nomeDentro(nome);
        // The test is needed even after nomeDentro: "/C:/x" comes out of it as "C:/x" and is
        // refused here, and ".." comes out empty.
        QString perche = nome.isEmpty() ? QStringLiteral("nome vuoto") : nomeRifiutato(nome);
        QString motivo = QStringLiteral("la voce ") + nome + QStringLiteral(" uscirebbe dalla cartella");
        if (perche.isEmpty() && eCollegamento(za.get(), i)) {
            perche = QStringLiteral("collegamento simbolico");
            motivo = QStringLiteral("la voce ") + nome + QStringLiteral(" è un collegamento");
        }
        // Must come before the look at the links and before the name is stored, so that the path
        // checked is the path written.
        if (spaceToUnderscore_)
            nome.replace(QLatin1Char(' '), QLatin1Char('_'));
        if (perche.isEmpty() && !viaSenzaCollegamenti(cartella, nome))
            perche = QStringLiteral("la via passa per un collegamento simbolico");
        if (!perche.isEmpty()) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Voce rifiutata (") + perche + QStringLiteral("): ") + QString::fromUtf8(grezzo) +
                                                     QStringLiteral(" in ") + sFileName_);
            return rifiuta(kRefused, QStringLiteral("Archivio rifiutato: ") + motivo);
        }
        // libzip gives unsigned sizes. Without the cap a value of 2^63 or more would turn negative
        // in the cast and slip under every limit.
        const qint64 dimensione = static_cast<qint64>(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
        const qint64 compressa = static_cast<qint64>(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(1) << 62));
        totale += dimensione;
        QString oltre;
        // The first limit passed gives the reason. The ratio is a whole division: 10 MB packed in
        // 40 KB is 256, above 200, and refused. A large entry with packed size 0 is refused
        // without dividing.
        if (dimensione > maxVoce_)
            oltre = QStringLiteral("la voce ") + nome + QStringLiteral(" espande a ") + inMb(dimensione) + QStringLiteral(", oltre il limite di ") +
                    inMb(maxVoce_);
        else if (totale > maxTotale_)
            oltre = QStringLiteral("l'archivio espande a oltre ") + inMb(maxTotale_);
        else if (dimensione > kRatioFrom && (compressa == 0 || dimensione / compressa > kMaxRatio))
            oltre = QStringLiteral("la voce ") + nome + QStringLiteral(" espande oltre %1 volte la sua dimensione compressa").arg(kMaxRatio);
        if (!oltre.isEmpty()) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Archivio rifiutato, ") + oltre + QStringLiteral(": ") + sFileName_);
            return rifiuta(kRefused, QStringLiteral("Archivio rifiutato: ") + oltre);
        }
        nomi.append(nome);
        dimensioni.append(dimensione);
    }

    // A refused or damaged archive leaves none of the files this run wrote.
    QStringList scritti;
    // scritti holds only files already committed; the one being written when the error comes is
    // dropped by its QSaveFile.
    auto annulla = [&](long codice, const QString& motivo) {
        for (const QString& f : scritti)
            QFile::remove(f);
        scritti.clear();
        return rifiuta(codice, motivo);
    };
    long esito = 0;
    for (qsizetype k = 0; k < scelte.size(); ++k) {
        const QString& nome = nomi.at(k);
        const QString destinazione = cartella + QLatin1Char('/') + nome;
        if (nome.endsWith(QLatin1Char('/'))) {
            // A folder that cannot be made does not stop the loop; the code is kept in esito and
            // the run is undone after it. Folder entries have no data, so a test run passes over
            // them.
            if (!testZip_ && useFolderNames_ && !QDir().mkpath(destinazione)) {
                ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Impossibile creare la cartella ") + destinazione);
                esito = kDiskError;
            }
            continue;
        }
        // A folder in the file's place blocks it even when overwriting is allowed.
        if (!testZip_ && QFileInfo::exists(destinazione) && (!overwrite_ || QFileInfo(destinazione).isDir())) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("File già presente, non sostituito: ") + destinazione);
            // The larger code wins, so an earlier kDiskError is not hidden by a skipped file.
            esito = std::max(esito, kNotWritten);
            motivo_ = QStringLiteral("Il file ") + nome + QStringLiteral(" è già presente");
            continue;
        }
        std::unique_ptr<zip_file_t, ChiudiVoce> f(zip_fopen_index(za.get(), scelte.at(k), 0));
        if (!f) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Voce illeggibile ") + nome + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za.get())));
            return annulla(kBadArchive, danneggiato);
        }
        // Writes to a temporary file that takes the final name only at commit(), so leaving early
        // puts no partial file there. In a test run it is never opened.
        QSaveFile out(destinazione);
        if (!testZip_) {
            if (!QDir().mkpath(QFileInfo(destinazione).path()) || !out.open(QIODevice::WriteOnly)) {
                ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Impossibile scrivere ") + destinazione);
                return annulla(kDiskError, QStringLiteral("Impossibile scrivere ") + nome);
            }
        }
        // The data may not come out larger than the directory said.
        const qint64 attesa = dimensioni.at(k);
        qint64 estratti = 0;
        char buf[64 * 1024];
        zip_int64_t letti = 0;
        bool scritto = true;
        bool troppi = false;
        // Ends with 0 at the end of the data and a negative count on an error, which includes a
        // CRC that does not match. The size is compared before the write, so no block beyond the
        // declared size reaches the file.
        while ((letti = zip_fread(f.get(), buf, sizeof buf)) > 0) {
            estratti += letti;
            if (estratti > attesa) {
                troppi = true;
                break;
            }
            if (!testZip_ && out.write(buf, letti) != letti) {
                scritto = false;
                break;
            }
        }
        // A failed write also leaves estratti short. Without the test on scritto a full disk would
        // be reported as a damaged archive; it is handled further down as a disk error.
        if (troppi || letti < 0 || (scritto && estratti != attesa)) {
            out.cancelWriting();
            const QString perche = letti < 0 ? QString::fromUtf8(zip_file_strerror(f.get()))
                                             : QStringLiteral("i dati non corrispondono alla dimensione dichiarata (%1 byte)").arg(attesa);
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Voce danneggiata ") + nome + QStringLiteral(": ") + perche);
            return annulla(kBadArchive, danneggiato + QStringLiteral(": voce ") + nome);
        }
        if (testZip_)
            continue;
        if (!scritto || !out.commit()) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Impossibile scrivere ") + destinazione);
            return annulla(kDiskError, QStringLiteral("Impossibile scrivere ") + nome);
        }
        scritti.append(destinazione);
        // The time is set after commit(), on the file under its final name. A failure here does
        // not fail the run, as the contents are already complete.
        zip_stat_t st;
        if (zip_stat_index(za.get(), scelte.at(k), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME)) {
            QFile fatto(destinazione);
            if (fatto.open(QIODevice::ReadOnly))
                fatto.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime), QFileDevice::FileModificationTime);
        }
    }
    if (esito == kDiskError)
        return annulla(kDiskError, QStringLiteral("Impossibile creare le cartelle dell'archivio"));
    return esito;
}

bool cUnzip::Unzip()
{
    return Procedura("Unzip", false, [&] {
        DebugLog(QStringLiteral("** Inizio Unzip dei File [Unzip.Unzip]"));
        // The result that stands when no archive name is set, since estrai is then not called.
        result_ = kBadArguments;
        if (!sFileName_.isEmpty()) {
            useFolderNames_ = true;
            DebugLog(QStringLiteral("Prima di Wiz_SingleEntryUnzip"));
            result_ = estrai();
            DebugLog(QStringLiteral("Fine Unzip dei File"));
        }
        DebugLog(QStringLiteral("Unzip File Completata"));
        return result_ == 0;
    });
}

void cUnzip::GetVersion(long& lMajor, long& lMinor, long& lRevision, QDate& dDate, QString& sExtraInfo) const
{
    // "1.10.1" gives 1, 10 and 1; a missing part reads as an empty string and gives 0. libzip
    // reports no date, so dDate is left null.
    const QStringList parti = QString::fromLatin1(zip_libzip_version()).split(QLatin1Char('.'));
    lMajor = parti.value(0).toLong();
    lMinor = parti.value(1).toLong();
    lRevision = parti.value(2).toLong();
    dDate = QDate();
    sExtraInfo = QStringLiteral("libzip ") + QString::fromLatin1(zip_libzip_version());
}
