/*
 * Packs files into a ZIP archive through libzip, and removes entries from one. Zip turns the
 * specifications in specs_ into a flat list of paths and entry names with raccogli, then scrivi
 * hands that list to libzip, which does the reading and packing when the archive is closed. Delete
 * uses the same specs_ differently, as wildcard patterns held against the names inside the
 * archive. Zip leaves its code in result_, while Delete returns its own.
 */
#include "exchange/transport/cZip.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "core/Logs.h"
#include "core/Procedura.h"
#include "exchange/transport/cZipComune.h"

namespace {

// The zip command's default: libzip's own (the best compression) takes twice its time for an
// archive a few per cent smaller.
constexpr zip_uint32_t kLivello = 6;

bool haJolly(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('['));
}

QString erroreZip(zip_t* za)
{
    return QString::fromUtf8(zip_strerror(za));
}

}  // namespace

// The count after the addition is also the 1-based number under which FileSpec gives this
// specification back.
long cZip::AddFileSpec(const QString& sSpec)
{
    specs_.append(sSpec);
    return FileSpecCount();
}

QString cZip::FileSpec(long nIndex) const
{
    return nIndex >= 1 && nIndex <= FileSpecCount() ? specs_.at(nIndex - 1) : QString();
}

// With base "/dati", "a/../b.txt" becomes "/dati/b.txt"; an absolute specification ignores the
// base. The path has to be clean because raccogli compares its beginning with the cleaned base.
QString cZip::risolvi(const QString& spec) const
{
    const QString base = sBasePath_.trimmed();
    if (base.isEmpty() || QDir::isAbsolutePath(spec))
        return QDir::cleanPath(spec);
    return QDir::cleanPath(QDir(base).filePath(spec));
}

// The files the specifications name, each with its name inside the archive.
long cZip::raccogli(QList<DaArchiviare>& out) const
{
    const QString base = QDir::cleanPath(sBasePath_.trimmed());
    // With base "/dati", "/dati/ordini/a.xml" is stored as "ordini/a.xml". The slash added to the
    // base keeps "/dati2/a.xml" from matching; a path outside the base keeps its folders without
    // the leading slash, as "dati2/a.xml".
    auto nomeVoce = [&](const QString& path, const QString& bare) {
        if (!storeFolderNames_)
            return bare;
        QString rel = !base.isEmpty() && path.startsWith(base + QLatin1Char('/')) ? path.mid(base.size() + 1) : path;
        while (rel.startsWith(QLatin1Char('/')))
            rel.remove(0, 1);
        return rel;
    };
    QDir::Filters filtri = QDir::Files | QDir::NoDotAndDotDot;
    if (hidden_)
        filtri |= QDir::Hidden | QDir::System;
    auto aggiungiCartella = [&](const QString& dir, const QStringList& filtro) {
        QDirIterator it(dir, filtro, filtri | (storeDirectories_ && storeFolderNames_ ? QDir::Dirs : QDir::Filter(0)),
                        recurse_ ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        QStringList trovati;
        while (it.hasNext())
            trovati.append(it.next());
        // Sorted because the iterator follows the order of the file system, and the archive should
        // not depend on it.
        trovati.sort();
        for (const QString& p : trovati) {
            const QFileInfo fi(p);
            out.append({p, nomeVoce(p, fi.fileName()) + (fi.isDir() ? QStringLiteral("/") : QString()), fi.isDir()});
        }
    };
    for (const QString& spec : specs_) {
        if (spec.trimmed().isEmpty())
            continue;
        const QString path = risolvi(spec);
        const QFileInfo fi(path);
        // Only the last part may be a pattern; wildcards in the folders before it are taken
        // literally. A pattern that finds nothing is no error by itself.
        if (haJolly(fi.fileName())) {
            aggiungiCartella(fi.path(), {fi.fileName()});
        } else if (fi.isDir()) {
            // Without recursion a plain folder adds nothing, and if nothing else is named the run
            // ends with kNothingToDo.
            if (recurse_)
                aggiungiCartella(path, {});
        } else if (fi.isFile()) {
            out.append({path, nomeVoce(path, fi.fileName()), false});
        } else {
            // One missing file ends the run here, before the archive is opened.
            ErrorReport(QStringLiteral("Zip"), QStringLiteral("File da archiviare non trovato: ") + path);
            return kCannotOpen;
        }
    }
    if (out.isEmpty())
        return kNothingToDo;
    // Without folder names "/a/x.txt" and "/b/x.txt" both become "x.txt". scrivi adds with
    // ZIP_FL_OVERWRITE, so the second would silently replace the first.
    QSet<QString> nomi;
    for (const DaArchiviare& d : out) {
        if (nomi.contains(d.entry)) {
            ErrorReport(QStringLiteral("Zip"), QStringLiteral("Due file con lo stesso nome nell'archivio: ") + d.entry);
            return kBadArguments;
        }
        nomi.insert(d.entry);
    }
    return 0;
}

long cZip::scrivi(const QList<DaArchiviare>& files) const
{
    int errore = 0;
    // When appending, the entries already there stay, except those replaced by a file of the same
    // name; otherwise the archive starts empty.
    const int modo = ZIP_CREATE | (allowAppend_ ? 0 : ZIP_TRUNCATE);
    zip_t* za = zip_open(QFile::encodeName(sFileName_).constData(), modo, &errore);
    if (!za) {
        ErrorReport(QStringLiteral("Zip"), QStringLiteral("Impossibile creare l'archivio ") + sFileName_ + QStringLiteral(": ") + ZipErroreTesto(errore));
        return kCannotCreate;
    }
    for (const DaArchiviare& d : files) {
        const QByteArray nome = d.entry.toUtf8();
        // Stays -1 when the source cannot be made, so every failure ends in the one check below.
        zip_int64_t i = -1;
        if (d.folder) {
            i = zip_dir_add(za, nome.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* src = zip_source_file(za, QFile::encodeName(d.path).constData(), 0, -1);
            if (src) {
                // Once added, the source belongs to the archive; only when the addition fails must
                // it be freed here.
                i = zip_file_add(za, nome.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
                if (i < 0)
                    zip_source_free(src);
                else if (zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, kLivello) != 0)
                    i = -1;
            }
        }
        if (i < 0) {
            ErrorReport(QStringLiteral("Zip"), QStringLiteral("Impossibile aggiungere ") + d.path + QStringLiteral(": ") + erroreZip(za));
            // Dropping the changes leaves an archive already on disk as it was.
            zip_discard(za);
            return kCannotOpen;
        }
    }
    // libzip writes beside the archive and renames it into place only when every file was read.
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the archive open, so it must still be discarded, and only
        // after its error text has been read.
        ErrorReport(QStringLiteral("Zip"), QStringLiteral("Impossibile scrivere l'archivio ") + sFileName_ + QStringLiteral(": ") + erroreZip(za));
        zip_discard(za);
        return kWriteError;
    }
    return 0;
}

void cZip::Zip()
{
    result_ = -1;
    result_ = Procedura("Zip", -1L, [&]() -> long {
        if (specs_.size() > kMaxSpecs) {
            ErrorReport(QStringLiteral("Zip"), QStringLiteral("Troppi file da archiviare: ") + QString::number(specs_.size()));
            return kBadArguments;
        }
        for (const QString& spec : specs_)
            DebugLog(QStringLiteral("file spec. in zipclass") + spec);
        DebugLog(QStringLiteral("szipfile ") + sFileName_);
        DebugLog(QStringLiteral("ifilecount ") + QString::number(specs_.size()));
        long r = 0;
        if (sFileName_.trimmed().isEmpty()) {
            ErrorReport(QStringLiteral("Zip"), QStringLiteral("Nome dell'archivio mancante"));
            r = kBadArguments;
        } else {
            QList<DaArchiviare> files;
            r = raccogli(files);
            // The archive is touched only when every specification was resolved.
            if (r == 0)
                r = scrivi(files);
        }
        DebugLog(QStringLiteral("vbzip ") + QString::number(r));
        return r;
    });
}

long cZip::Delete()
{
    return Procedura("Delete", -1L, [&]() -> long {
        int errore = 0;
        // Without ZIP_CREATE a missing archive is an error and no empty one is made.
        zip_t* za = zip_open(QFile::encodeName(sFileName_).constData(), 0, &errore);
        if (!za) {
            ErrorReport(QStringLiteral("Delete"), QStringLiteral("Impossibile aprire l'archivio ") + sFileName_ + QStringLiteral(": ") + ZipErroreTesto(errore));
            return kCannotOpen;
        }
        // The expression covers the whole entry name and "*" does not cross a slash: "*.xml"
        // matches "a.xml" but not "ordini/a.xml". Specifications are not joined to the base path
        // here.
        QList<QRegularExpression> modelli;
        for (const QString& spec : specs_)
            modelli.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(spec),
                                              QRegularExpression::CaseInsensitiveOption));
        const zip_int64_t n = zip_get_num_entries(za, 0);
        int tolte = 0;
        for (zip_int64_t i = 0; i < n; ++i) {
            const QString nome = QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
            for (const QRegularExpression& m : modelli) {
                if (m.match(nome).hasMatch()) {
                    // Only marks the entry; the positions of the others hold until the close, so
                    // the loop can go on. The break keeps an entry that fits two patterns from
                    // being counted twice.
                    zip_delete(za, static_cast<zip_uint64_t>(i));
                    ++tolte;
                    break;
                }
            }
        }
        // Discarding avoids rewriting an archive that has not changed.
        if (tolte == 0) {
            zip_discard(za);
            return kNothingToDo;
        }
        // The deletions reach the disk here. If no entry is left, libzip removes the archive file
        // itself.
        if (zip_close(za) != 0) {
            ErrorReport(QStringLiteral("Delete"), QStringLiteral("Impossibile scrivere l'archivio ") + sFileName_ + QStringLiteral(": ") + erroreZip(za));
            zip_discard(za);
            return kWriteError;
        }
        return 0L;
    });
}
