/*
 * Splits a file into lines ended by CR, LF or CRLF, even when they are mixed, reading it in blocks
 * through one reusable buffer. Next() looks for the nearest line end in the buffered bytes, and
 * when there is none it makes room and reads more. It hands out views into its own storage, so a
 * line must be used or copied before the next call. Very long lines are cut to a prefix while
 * their full length is still counted. CountTypes() runs over a whole file this way to tally its
 * record codes.
 */
#include "inforiv/CInfoRivLineReader.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1252.h"
#include "inforiv/InfoRivLetture.h"

CInfoRivLineReader::CInfoRivLineReader() = default;

CInfoRivLineReader::~CInfoRivLineReader()
{
    Close();
}

bool CInfoRivLineReader::Open(const QString& path)
{
    Close();
    const QByteArray name = QFile::encodeName(path);
    fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    struct stat st {};
    // Opening a directory read-only succeeds and only reading it would fail, so it is refused
    // here.
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        Close();
        return false;
    }
    // The buffer outlives Close(), with any growth it had, and serves the next file.
    if (!buf_) {
        cap_ = ReadSize;
        buf_.reset(new char[size_t(cap_)]);
    }
    begin_ = end_ = 0;
    eof_ = failed_ = skipLf_ = false;
    lines_ = 0;
    cr_ = lf_ = nul_ = Cache{};
    return true;
}

void CInfoRivLineReader::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    begin_ = end_ = 0;
    // With eof_ set, fill() never reaches read() on the closed descriptor. failed_ and lines_ are
    // left alone, so they still describe the last file.
    eof_ = true;
    long_.clear();
}

bool CInfoRivLineReader::fill()
{
    // A full buffer must stop here: a read of zero bytes would return 0 and be taken for the end
    // of the file.
    if (eof_ || end_ >= cap_)
        return false;
    for (;;) {
        const ssize_t n = ::read(fd_, buf_.get() + end_, size_t(cap_ - end_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // An error also ends the input: Next() still delivers the bytes already buffered, and
            // failed_ is what tells this from a normal end.
            failed_ = true;
            eof_ = true;
            return false;
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        end_ += n;
        return true;
    }
}

void CInfoRivLineReader::compact()
{
    if (begin_ == 0)
        return;
    std::memmove(buf_.get(), buf_.get() + begin_, size_t(end_ - begin_));
    // The caches hold offsets into the buffer, so they move with the bytes. With begin_ at 100, a
    // hit at 130 becomes 30 and a search that stopped at 150 now stopped at 50; a hit before
    // begin_ is forgotten.
    for (Cache* k : {&cr_, &lf_, &nul_}) {
        if (k->pos >= begin_)
            k->pos -= begin_;
        else if (k->pos >= 0)
            *k = Cache{};
        else
            k->scanned = qMax<qsizetype>(0, k->scanned - begin_);
    }
    end_ -= begin_;
    begin_ = 0;
}

// The first c at or after from. Each byte is searched once even when CR and LF are mixed:
// the cache remembers where the last search stopped.
qsizetype CInfoRivLineReader::find(char c, Cache& k, qsizetype from)
{
    if (k.pos >= from)
        return k.pos;
    qsizetype start = from;
    // After a miss at 1000 buffered bytes, the search resumes at 1000 once more have been read.
    if (k.pos < 0 && k.scanned > from)
        start = k.scanned;
    if (start < end_) {
        if (const void* p = std::memchr(buf_.get() + start, c, size_t(end_ - start))) {
            k.pos = static_cast<const char*>(p) - buf_.get();
            return k.pos;
        }
    }
    k.pos = -1;
    k.scanned = end_;
    return -1;
}

bool CInfoRivLineReader::Next(QByteArrayView* line, qint64* length, bool* nul)
{
    if (fd_ < 0)
        return false;
    bool overlong = false;
    qint64 dropped = 0;
    for (;;) {
        // The last line ended with a CR at the very end of the buffer. If the next byte is LF it
        // belongs to that same line end; left in place, it would produce an extra empty line.
        if (skipLf_) {
            if (begin_ < end_) {
                if (buf_[begin_] == '\n')
                    ++begin_;
                skipLf_ = false;
            } else if (eof_) {
                skipLf_ = false;
            } else {
                begin_ = end_ = 0;
                cr_ = lf_ = nul_ = Cache{};
                fill();
                continue;
            }
        }
        const qsizetype cr = find('\r', cr_, begin_);
        const qsizetype lf = find('\n', lf_, begin_);
        const qsizetype e = cr < 0 ? lf : (lf < 0 ? cr : qMin(cr, lf));
        if (e >= 0 || eof_) {
            const qsizetype stop = e >= 0 ? e : end_;
            // Nothing is left, so a final line end does not add an empty line. An overlong line
            // still has to be returned here, even if its last bytes were already dropped.
            if (e < 0 && begin_ == end_ && !overlong)
                return false;
            if (overlong) {
                *line = QByteArrayView(long_);
                // The view holds only the kept prefix, but the length counts the whole line: the
                // bytes dropped so far plus those before its end.
                if (length)
                    *length = dropped + (stop - begin_);
                if (nul)
                    *nul = long_.contains('\0');
            } else {
                *line = QByteArrayView(buf_.get() + begin_, stop - begin_);
                if (length)
                    *length = stop - begin_;
                if (nul) {
                    // Like the line ends, each byte is searched for NUL once.
                    const qsizetype z = find('\0', nul_, begin_);
                    *nul = z >= 0 && z < stop;
                }
            }
            qsizetype next = stop;
            if (e >= 0) {
                next = e + 1;
                if (buf_[e] == '\r') {
                    if (e + 1 < end_) {
                        if (buf_[e + 1] == '\n')
                            next = e + 2;
                    } else if (!eof_) {
                        // Reading on now would overwrite the bytes that the returned view points
                        // to, so the check for LF waits for the next call.
                        skipLf_ = true;
                    }
                }
            }
            begin_ = next;
            ++lines_;
            return true;
        }
        // No end of line in the buffer: make room and read on.
        if (end_ - begin_ >= MaxLineKept) {
            // Only the first block supplies the kept prefix; later blocks of the same line are
            // just counted. A line whose end is already in the buffer does not come here and is
            // returned whole.
            if (!overlong)
                long_ = QByteArray(buf_.get() + begin_, MaxLineKept);
            overlong = true;
            dropped += end_ - begin_;
            begin_ = end_ = 0;
            cr_ = lf_ = nul_ = Cache{};
        } else {
            compact();
            // Still full after compacting, so the unfinished line takes up the whole buffer. The
            // caches stay valid because they hold offsets, not pointers.
            if (end_ == cap_) {
                // A line longer than the buffer: twice as large, up to what a kept line needs.
                const qsizetype cap = qMin(2 * cap_, 2 * MaxLineKept);
                std::unique_ptr<char[]> bigger(new char[size_t(cap)]);
                std::memcpy(bigger.get(), buf_.get(), size_t(end_));
                buf_ = std::move(bigger);
                cap_ = cap;
            }
        }
        // The result can be ignored: there is room by now, so a failure has set eof_, which the
        // next pass handles.
        fill();
    }
}

bool CInfoRivLineReader::CountTypes(const QString& path, QHash<QString, Conteggio>* counts)
{
    counts->clear();
    CInfoRivLineReader r;
    if (!r.Open(path))
        return false;
    // Codes are at most 3 bytes: packed with their length into one key, no allocation per line.
    QHash<quint32, Conteggio> packed;
    QByteArrayView line;
    qint32 index = 0;
    quint32 lastKey = 0;
    Conteggio* last = nullptr;
    while (r.Next(&line)) {
        const QByteArrayView code = InfoRivLettura::TipoRecord(line);
        if (!code.isEmpty()) {
            // The length goes in the top byte and the first character in the lowest: "A1" gives
            // 0x02003141. A fourth character would overlap the length.
            quint32 key = quint32(code.size()) << 24;
            for (qsizetype i = 0; i < code.size(); ++i)
                key |= quint32(quint8(code[i])) << (8 * i);
            // Runs of the same code skip the hash lookup. The pointer stays usable because an
            // insertion, which may move the entries, happens only where last is replaced.
            if (!last || key != lastKey) {
                last = &packed[key];
                lastKey = key;
            }
            // Offset is the zero-based index of the first line with this code; lines without a
            // code advance the index too.
            if (last->Offset < 0)
                last->Offset = index;
            ++last->RecordCount;
        }
        ++index;
    }
    for (auto it = packed.cbegin(); it != packed.cend(); ++it) {
        QByteArray code;
        const int n = int(it.key() >> 24);
        for (int i = 0; i < n; ++i)
            code.append(char((it.key() >> (8 * i)) & 0xFF));
        counts->insert(Cp1252::ToUnicode(code), it.value());
    }
    // After a read error the counts gathered so far stay in counts, though the result is false.
    return !r.Failed();
}
