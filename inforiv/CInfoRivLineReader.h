#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <memory>

// The one way a received file is cut into lines: a line ends at CR, LF or CR LF, and a last
// line without an end counts too. Counting and the record tables both read through it, so the
// line numbers that the counts give are the lines that the tables find.
class CInfoRivLineReader {
public:
    // A line longer than this (a file that is not text) keeps only its first bytes; its full
    // length is still reported, so a length test refuses it.
    static constexpr qsizetype MaxLineKept = qsizetype(1) << 20;
    // The first reads are this large; the buffer grows only for lines that do not fit.
    static constexpr qsizetype ReadSize = qsizetype(1) << 16;

    CInfoRivLineReader();
    ~CInfoRivLineReader();
    CInfoRivLineReader(const CInfoRivLineReader&) = delete;
    CInfoRivLineReader& operator=(const CInfoRivLineReader&) = delete;

    bool Open(const QString& path);  // false when the file cannot be opened for reading
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // The next line, without its end, valid until the next call; false at the end of the file
    // or when reading fails (then Failed()). *length gets the full length of the line, *nul
    // whether it holds a NUL byte.
    bool Next(QByteArrayView* line, qint64* length = nullptr, bool* nul = nullptr);
    bool Failed() const { return failed_; }
    qint64 LineIndex() const { return lines_; }  // lines read so far

    // Where the lines of each record-type code are: the index of the first, and how many.
    struct Conteggio {
        qint32 Offset = -1;
        qint32 RecordCount = 0;
    };
    // Every code found, registered or not; empty lines count for none. False when the file
    // cannot be read.
    static bool CountTypes(const QString& path, QHash<QString, Conteggio>* counts);

private:
    struct Cache {
        qsizetype pos = -1;     // where the byte was found, or -1
        qsizetype scanned = 0;  // with pos -1: no such byte before this index
    };
    bool fill();  // reads more at the end of the buffer; false at the end of the file
    qsizetype find(char c, Cache& k, qsizetype from);
    void compact();

    int fd_ = -1;
    std::unique_ptr<char[]> buf_;
    qsizetype cap_ = 0;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool skipLf_ = false;  // the last line ended with a CR at the end of the buffer
    qint64 lines_ = 0;
    Cache cr_, lf_, nul_;
    QByteArray long_;
};
