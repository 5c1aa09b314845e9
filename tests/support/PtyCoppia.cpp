/*
 * Has socat link two pseudo-terminals in a temporary folder, ttyA for the program and ttyB for the
 * test, and opens ttyB. Reads wait in poll through LeggiBlocco; writes try again while the line is
 * full. If the pair does not come up, fd_ stays -1 and reads give nothing and writes false.
 */
#include "tests/support/PtyCoppia.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

PtyCoppia::PtyCoppia() : dir_(std::make_unique<QTemporaryDir>()), socat_(std::make_unique<QProcess>())
{
    const QString a = dir_->filePath(QStringLiteral("ttyA"));
    const QString b = dir_->filePath(QStringLiteral("ttyB"));
    socat_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat_->start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
    if (!socat_->waitForStarted(-1))
        return;
    // Until both ends are there or socat has given up, however slow the machine is.
    while (!(QFileInfo::exists(a) && QFileInfo::exists(b)) && !socat_->waitForFinished(20)) {
    }
    // If ttyB is missing here, socat has ended. O_NOCTTY keeps it from becoming the process's
    // controlling terminal; O_NONBLOCK makes a full line answer EAGAIN, which scrivi handles.
    if (QFileInfo::exists(b))
        fd_ = ::open(QFile::encodeName(b).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

PtyCoppia::~PtyCoppia()
{
    if (fd_ >= 0)
        ::close(fd_);
    socat_->terminate();
    if (!socat_->waitForFinished(3000))
        socat_->kill();
    socat_->waitForFinished(3000);
}

QString PtyCoppia::programma() const
{
    return dir_->filePath(QStringLiteral("ttyA"));
}

namespace {
// What the device has sent within attesaMs, appended; false when nothing came or the end closed.
bool LeggiBlocco(int fd, int attesaMs, QByteArray& letti)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, attesaMs) <= 0)
        return false;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0)
        return false;
    letti.append(buf, n);
    return true;
}
}  // namespace

QByteArray PtyCoppia::leggi(int quieteMs)
{
    QByteArray letti;
    if (fd_ < 0)
        return letti;
    // The quiet time starts again with each block: at 300 ms, pieces 200 ms apart are all read.
    while (LeggiBlocco(fd_, quieteMs, letti)) {
    }
    return letti;
}

QByteArray PtyCoppia::leggiFino(const QByteArray& fine)
{
    QByteArray letti;
    // The ending is looked for in all the bytes gathered, so one split over two reads is still
    // found.
    while (fd_ >= 0 && !letti.endsWith(fine) && LeggiBlocco(fd_, 60000, letti)) {
    }
    return letti;
}

bool PtyCoppia::scrivi(const QByteArray& dati)
{
    if (fd_ < 0)
        return false;
    qsizetype fatti = 0;
    while (fatti < dati.size()) {
        const ssize_t n = ::write(fd_, dati.constData() + fatti, size_t(dati.size() - fatti));
        if (n < 0) {
            if (errno != EAGAIN)
                return false;
            QThread::msleep(1);
            continue;
        }
        // A write may take only part of the bytes; the next round goes on from there.
        fatti += n;
    }
    return true;
}
