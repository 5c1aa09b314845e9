#include "exchange/transport/cUnzip.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <memory>

#include <sys/stat.h>

#include "core/Logs.h"
#include "core/Procedura.h"
#include "exchange/transport/cZipComune.h"

namespace {

struct ChiudiZip {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archivio = std::unique_ptr<zip_t, ChiudiZip>;

struct ChiudiVoce {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString metodo(zip_uint16_t m)
{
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
    if (nome.startsWith(QLatin1Char('/')) || (nome.size() >= 2 && nome.at(1) == QLatin1Char(':')))
        return QStringLiteral("percorso assoluto");
    const QStringList parti = nome.split(QLatin1Char('/'));
    for (const QString& p : parti)
        if (p == QLatin1String(".."))
            return QStringLiteral("\"..\" nel percorso");
    return QString();
}

bool eCollegamento(zip_t* za, zip_uint64_t i)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t attributi = 0;
    if (zip_file_get_external_attributes(za, i, 0, &sistema, &attributi) != 0)
        return false;
    return sistema == ZIP_OPSYS_UNIX && ((attributi >> 16) & S_IFMT) == S_IFLNK;
}

// True when no existing part of the way from the folder to the target is a link.
bool viaSenzaCollegamenti(const QString& cartella, const QString& relativo)
{
    QString via = cartella;
    for (const QString& p : relativo.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        via += QLatin1Char('/') + p;
        if (QFileInfo(via).isSymLink())
            return false;
    }
    return true;
}

}  // namespace

void cUnzip::setZipFile(const QString& sFileName)
{
    sFileName_ = sFileName;
    entries_.clear();
}

const cUnzip::Voce* cUnzip::voce(long lIndex) const
{
    return lIndex >= 1 && lIndex <= FileCount() ? &entries_.at(lIndex - 1) : nullptr;
}

QString cUnzip::Filename(long i) const { return voce(i) ? voce(i)->Filename : QString(); }
QString cUnzip::FileDirectory(long i) const { return voce(i) ? voce(i)->FileDirectory : QString(); }
qint64 cUnzip::fileSize(long i) const { return voce(i) ? voce(i)->fileSize : 0; }
long cUnzip::FileCompressionRatio(long i) const { return voce(i) ? voce(i)->FileCompressionRatio : 0; }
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
    if (!QFileInfo(sFileName_).isFile())
        return kNotFound;
    int errore = 0;
    Archivio za(zip_open(QFile::encodeName(sFileName_).constData(), ZIP_RDONLY, &errore));
    if (!za) {
        ErrorReport(QStringLiteral("Directory"), QStringLiteral("Archivio illeggibile ") + sFileName_ + QStringLiteral(": ") + ZipErroreTesto(errore));
        return kBadArchive;
    }
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0)
            return kBadArchive;
        const QString nome = QString::fromUtf8(st.name);
        const qsizetype taglio = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
        Voce v;
        v.indice = i;
        v.Filename = nome.mid(taglio + 1);
        v.FileDirectory = taglio >= 0 ? nome.left(taglio) : QString();
        if (v.Filename.isEmpty())
            continue;
        v.fileSize = static_cast<qint64>(st.size);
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

long cUnzip::estrai()
{
    if (sFolder_.trimmed().isEmpty()) {
        ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Cartella di destinazione mancante per ") + sFileName_);
        return kBadArguments;
    }
    if (!QFileInfo(sFileName_).isFile()) {
        ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Archivio non trovato: ") + sFileName_);
        return kNotFound;
    }
    int errore = 0;
    Archivio za(zip_open(QFile::encodeName(sFileName_).constData(), ZIP_RDONLY, &errore));
    if (!za) {
        ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Archivio illeggibile ") + sFileName_ + QStringLiteral(": ") + ZipErroreTesto(errore));
        return kBadArchive;
    }
    QList<zip_uint64_t> scelte;
    bool tutte = true;
    for (const Voce& v : entries_)
        tutte = tutte && v.FileSelected;
    if (tutte) {
        const zip_int64_t n = zip_get_num_entries(za.get(), 0);
        for (zip_int64_t i = 0; i < n; ++i)
            scelte.append(static_cast<zip_uint64_t>(i));
    } else {
        QSet<qint64> viste;
        for (const Voce& v : entries_)
            if (v.FileSelected && !viste.contains(v.indice)) {
                viste.insert(v.indice);
                scelte.append(static_cast<zip_uint64_t>(v.indice));
            }
    }

    // Every name is checked before the first file is written.
    const QString cartella = QDir::cleanPath(sFolder_);
    QStringList nomi;
    for (zip_uint64_t i : scelte) {
        const char* grezzo = zip_get_name(za.get(), i, ZIP_FL_ENC_GUESS);
        if (!grezzo)
            return kBadArchive;
        QString nome = QString::fromUtf8(grezzo);
        QString perche = nomeRifiutato(nome);
        if (perche.isEmpty() && eCollegamento(za.get(), i))
            perche = QStringLiteral("collegamento simbolico");
        if (spaceToUnderscore_)
            nome.replace(QLatin1Char(' '), QLatin1Char('_'));
        if (perche.isEmpty() && !viaSenzaCollegamenti(cartella, nome))
            perche = QStringLiteral("la via passa per un collegamento simbolico");
        if (!perche.isEmpty()) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Voce rifiutata (") + perche + QStringLiteral("): ") + QString::fromUtf8(grezzo) +
                                                     QStringLiteral(" in ") + sFileName_);
            return kRefused;
        }
        nomi.append(nome);
    }

    long esito = 0;
    for (qsizetype k = 0; k < scelte.size(); ++k) {
        const QString& nome = nomi.at(k);
        const QString destinazione = cartella + QLatin1Char('/') + nome;
        if (nome.endsWith(QLatin1Char('/'))) {
            if (!testZip_ && useFolderNames_ && !QDir().mkpath(destinazione)) {
                ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Impossibile creare la cartella ") + destinazione);
                esito = kDiskError;
            }
            continue;
        }
        if (!testZip_ && QFileInfo::exists(destinazione) && (!overwrite_ || QFileInfo(destinazione).isDir())) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("File già presente, non sostituito: ") + destinazione);
            esito = std::max(esito, kNotWritten);
            continue;
        }
        std::unique_ptr<zip_file_t, ChiudiVoce> f(zip_fopen_index(za.get(), scelte.at(k), 0));
        if (!f) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Voce illeggibile ") + nome + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za.get())));
            esito = kBadArchive;
            continue;
        }
        QSaveFile out(destinazione);
        if (!testZip_) {
            if (!QDir().mkpath(QFileInfo(destinazione).path()) || !out.open(QIODevice::WriteOnly)) {
                ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Impossibile scrivere ") + destinazione);
                esito = kDiskError;
                continue;
            }
        }
        char buf[64 * 1024];
        zip_int64_t letti = 0;
        bool scritto = true;
        while ((letti = zip_fread(f.get(), buf, sizeof buf)) > 0)
            if (!testZip_ && out.write(buf, letti) != letti) {
                scritto = false;
                break;
            }
        if (letti < 0) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Voce danneggiata ") + nome + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(f.get())));
            out.cancelWriting();
            esito = kBadArchive;
            continue;
        }
        if (testZip_)
            continue;
        if (!scritto || !out.commit()) {
            ErrorReport(QStringLiteral("Unzip"), QStringLiteral("Impossibile scrivere ") + destinazione);
            esito = kDiskError;
            continue;
        }
        zip_stat_t st;
        if (zip_stat_index(za.get(), scelte.at(k), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME)) {
            QFile fatto(destinazione);
            if (fatto.open(QIODevice::ReadOnly))
                fatto.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime), QFileDevice::FileModificationTime);
        }
    }
    return esito;
}

bool cUnzip::Unzip()
{
    return Procedura("Unzip", false, [&] {
        DebugLog(QStringLiteral("** Inizio Unzip dei File [Unzip.Unzip]"));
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
    const QStringList parti = QString::fromLatin1(zip_libzip_version()).split(QLatin1Char('.'));
    lMajor = parti.value(0).toLong();
    lMinor = parti.value(1).toLong();
    lRevision = parti.value(2).toLong();
    dDate = QDate();
    sExtraInfo = QStringLiteral("libzip ") + QString::fromLatin1(zip_libzip_version());
}
