#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Lists the entries of a ZIP archive and extracts the selected ones into UnzipFolder, with
// the entries' folders recreated under it.
//
// Nothing lands outside UnzipFolder: an entry whose name holds "..", a backslash or an
// absolute path, an entry that is a symbolic link, or a folder of the way that is a link
// refuses the whole run before anything is written. An existing file is kept unless
// OverwriteExisting is set, and the run then says it was not complete (Unzip gives False).
// Each file appears whole or not at all.
//
// An archive cannot make the run write without bound: an entry larger than MaxEntrySize, a
// total larger than MaxTotalSize, or an entry that expands more than kMaxRatio times its packed
// size refuses the whole run before anything is written, and an entry whose data come out
// larger than its directory says stops there. A refused or damaged archive leaves nothing of
// this run behind. Motivo() tells why in a sentence for the shop.
//
// ExtractOnlyNewer, PromptToOverwrite, MessageLevel, ConvertCRToCRLF and
// CaseSensitiveFileNames are kept for whoever reads them; no caller sets them and they do not
// change the extraction.
class cUnzip {
public:
    // Setting the archive empties the entry list.
    QString ZipFile() const { return sFileName_; }
    void setZipFile(const QString& sFileName);
    QString UnzipFolder() const { return sFolder_; }
    void setUnzipFolder(const QString& sFolder) { sFolder_ = sFolder; }

    bool ExtractOnlyNewer() const { return onlyNewer_; }
    void setExtractOnlyNewer(bool b) { onlyNewer_ = b; }
    // Entries whose names would leave UnzipFolder are brought inside it instead of refusing the
    // run: a drive, leading separators, "." and ".." parts are dropped and "\\" read as "/".
    bool DropUnsafeParts() const { return dropUnsafe_; }
    void setDropUnsafeParts(bool b) { dropUnsafe_ = b; }
    bool SpaceToUnderScore() const { return spaceToUnderscore_; }
    void setSpaceToUnderScore(bool b) { spaceToUnderscore_ = b; }
    bool PromptToOverwrite() const { return prompt_; }
    void setPromptToOverwrite(bool b) { prompt_ = b; }
    long MessageLevel() const { return messageLevel_; }
    void setMessageLevel(long eLevel) { messageLevel_ = eLevel; }
    // Reads every selected entry through and writes nothing.
    bool TestZip() const { return testZip_; }
    void setTestZip(bool b) { testZip_ = b; }
    bool UseFolderNames() const { return useFolderNames_; }
    void setUseFolderNames(bool b) { useFolderNames_ = b; }
    bool OverwriteExisting() const { return overwrite_; }
    void setOverwriteExisting(bool b) { overwrite_ = b; }
    bool ConvertCRToCRLF() const { return crToCrlf_; }
    void setConvertCRToCRLF(bool b) { crToCrlf_ = b; }
    bool CaseSensitiveFileNames() const { return caseSensitive_; }
    void setCaseSensitiveFileNames(bool b) { caseSensitive_ = b; }

    // Adds one selected record per file entry of ZipFile (folder entries are left out) and
    // gives 0, or kNotFound / kBadArchive. The list is not emptied first.
    long Directory();
    long FileCount() const { return static_cast<long>(entries_.size()); }

    // The entry records, 1-based; outside the list an empty value.
    QString Filename(long lIndex) const;
    QString FileDirectory(long lIndex) const;
    qint64 fileSize(long lIndex) const;
    long FileCompressionRatio(long lIndex) const;  // packed size in percent of the size
    qint64 FilePackedSize(long lIndex) const;      // fileSize * ratio / 100
    QDateTime FileDate(long lIndex) const;         // to the minute
    quint32 FileCRC(long lIndex) const;
    QString FileCompressionMethod(long lIndex) const;
    bool FileEncrypted(long lIndex) const;
    // Outside the list: an error line and nothing changes.
    bool FileSelected(long lIndex) const;
    void setFileSelected(long lIndex, bool selected);

    // Extracts the selected entries (all of them when the list is empty or every entry is
    // selected). True only when every one was written.
    bool Unzip();
    long Result() const { return result_; }
    // Why the last Directory or Unzip failed, in Italian; empty after a success.
    QString Motivo() const { return motivo_; }

    // The limits of one run, in bytes; by default those of the workstation's settings.
    qint64 MaxEntrySize() const { return maxVoce_; }
    void setMaxEntrySize(qint64 n) { maxVoce_ = n; }
    qint64 MaxTotalSize() const { return maxTotale_; }
    void setMaxTotalSize(qint64 n) { maxTotale_ = n; }
    static constexpr qint64 kMaxRatio = 200;
    // Entries up to this size are not judged by their ratio: a small file of blanks packs well.
    static constexpr qint64 kRatioFrom = qint64(1) << 20;
    // "[Archivi] MassimaVoceMB" (512) and "MassimaEspansioneMB" (1024) of Nevari.ini.
    static qint64 MaxEntrySizeSetting();
    static qint64 MaxTotalSizeSetting();

    void GetVersion(long& lMajor, long& lMinor, long& lRevision, QDate& dDate, QString& sExtraInfo) const;

    // The results, numbered as the usual unzip tools number them.
    static constexpr long kNotWritten = 1;   // an entry was skipped: its file already exists
    static constexpr long kError = 2;
    static constexpr long kBadArchive = 3;   // not an archive, or damaged
    static constexpr long kNotFound = 9;
    static constexpr long kBadArguments = 10;
    static constexpr long kRefused = 80;     // an entry would leave the folder
    static constexpr long kDiskError = 50;

private:
    struct Voce {
        qint64 indice = 0;  // in the archive
        QString Filename;
        QString FileDirectory;
        qint64 fileSize = 0;
        long FileCompressionRatio = 0;
        QDateTime FileDate;
        quint32 FileCRC = 0;
        QString FileCompressionMethod;
        bool FileEncrypted = false;
        bool FileSelected = true;
    };
    const Voce* voce(long lIndex) const;
    long estrai();
    long rifiuta(long codice, const QString& motivo);

    QString sFileName_;
    QString sFolder_;
    bool onlyNewer_ = false;
    bool spaceToUnderscore_ = false;
    bool dropUnsafe_ = false;
    bool prompt_ = false;
    long messageLevel_ = 0;
    bool testZip_ = false;
    bool useFolderNames_ = false;
    bool overwrite_ = false;
    bool crToCrlf_ = false;
    bool caseSensitive_ = false;
    QList<Voce> entries_;
    long result_ = 0;
    QString motivo_;
    qint64 maxVoce_ = MaxEntrySizeSetting();
    qint64 maxTotale_ = MaxTotalSizeSetting();
};
