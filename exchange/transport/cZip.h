#pragma once

#include <QString>
#include <QStringList>

// Builds a ZIP archive from file specifications (paths or wildcards) taken relative to
// BasePath. A new instance stores bare file names: no folder names, no folder entries, no
// recursion, no encryption, no comment; the archive is new unless AllowAppend is set.
// The current folder of the process is never changed.
//
// The options that no caller sets (Encrypt, AddComment, StoreVolumeLabel, UpdateOnlyIfNewer,
// FreshenFiles, the line-end conversions, MessageLevel) are kept for whoever reads them and do
// not change the archive.
class cZip {
public:
    QString ZipFile() const { return sFileName_; }
    void setZipFile(const QString& sFileName) { sFileName_ = sFileName; }
    QString BasePath() const { return sBasePath_; }
    void setBasePath(const QString& sBasePath) { sBasePath_ = sBasePath; }

    bool Encrypt() const { return encrypt_; }
    void setEncrypt(bool bState) { encrypt_ = bState; }
    bool AddComment() const { return addComment_; }
    void setAddComment(bool bState) { addComment_ = bState; }
    bool IncludeSystemAndHiddenFiles() const { return hidden_; }
    void setIncludeSystemAndHiddenFiles(bool bState) { hidden_ = bState; }
    bool StoreVolumeLabel() const { return volumeLabel_; }
    void setStoreVolumeLabel(bool bState) { volumeLabel_ = bState; }
    bool StoreDirectories() const { return storeDirectories_; }
    void setStoreDirectories(bool bState) { storeDirectories_ = bState; }
    bool StoreFolderNames() const { return storeFolderNames_; }
    void setStoreFolderNames(bool bState) { storeFolderNames_ = bState; }
    bool RecurseSubDirs() const { return recurse_; }
    void setRecurseSubDirs(bool bState) { recurse_ = bState; }
    bool UpdateOnlyIfNewer() const { return onlyNewer_; }
    void setUpdateOnlyIfNewer(bool bState) { onlyNewer_ = bState; }
    bool FreshenFiles() const { return freshen_; }
    void setFreshenFiles(bool bState) { freshen_ = bState; }
    // 0, 1 or 2; any other value reads back as 2.
    long MessageLevel() const { return messageLevel_; }
    void setMessageLevel(long eLevel) { messageLevel_ = (eLevel == 0 || eLevel == 1) ? eLevel : 2; }
    bool ConvertCRLFToLF() const { return crlfToLf_; }
    void setConvertCRLFToLF(bool bState) { crlfToLf_ = bState; }
    bool ConvertLFToCRLF() const { return lfToCrlf_; }
    void setConvertLFToCRLF(bool bState) { lfToCrlf_ = bState; }
    bool AllowAppend() const { return allowAppend_; }
    void setAllowAppend(bool bState) { allowAppend_ = bState; }

    void ClearFileSpecs() { specs_.clear(); }
    long AddFileSpec(const QString& sSpec);
    long FileSpecCount() const { return static_cast<long>(specs_.size()); }
    // 1-based; an empty text outside the list.
    QString FileSpec(long nIndex) const;

    // Writes the archive; Success tells whether the result was 0. The archive appears whole
    // or not at all: a file that cannot be read leaves an existing archive as it was.
    void Zip();
    bool Success() const { return result_ == 0; }
    long Result() const { return result_; }
    // Removes the entries whose names match the specifications from ZipFile; its result is
    // given back and Success is not changed.
    long Delete();

    // The results, numbered as the usual zip tools number them.
    static constexpr long kNothingToDo = 12;
    static constexpr long kWriteError = 14;
    static constexpr long kCannotCreate = 15;
    static constexpr long kBadArguments = 16;
    static constexpr long kCannotOpen = 18;
    // The name record of the original library held 1023 names and a closing one.
    static constexpr int kMaxSpecs = 1023;

private:
    struct DaArchiviare {
        QString path;
        QString entry;  // name inside the archive
        bool folder = false;
    };
    long raccogli(QList<DaArchiviare>& out) const;
    long scrivi(const QList<DaArchiviare>& files) const;
    QString risolvi(const QString& spec) const;

    QString sFileName_;
    QString sBasePath_;
    bool encrypt_ = false;
    bool addComment_ = false;
    bool hidden_ = false;
    bool volumeLabel_ = false;
    bool storeDirectories_ = false;
    bool storeFolderNames_ = false;
    bool recurse_ = false;
    bool onlyNewer_ = false;
    bool freshen_ = false;
    long messageLevel_ = 2;
    bool crlfToLf_ = false;
    bool lfToCrlf_ = false;
    bool allowAppend_ = false;
    QStringList specs_;
    long result_ = 0;
};
