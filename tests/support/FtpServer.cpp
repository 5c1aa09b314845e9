/*
 * Runs a Python FTP server as a child process on loopback and gives tests direct access to the
 * folder it serves. The constructor picks a free port, starts the process and returns once the
 * server greets or the attempts are used up, so running() must be checked before use. write, read
 * and exists go to the disk, not through FTP, and work whether or not the server runs. The
 * temporary folder lives as long as the object, beyond stop().
 */
#include "tests/support/FtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Debian's own interpreter: another python3 may come first on the PATH without pyftpdlib.
const char* const kPython = "/usr/bin/python3";

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binding to port 0 lets the system choose, and getsockname tells which port it chose. The socket
// is closed before returning, so the port is free but not reserved. Gives 0 on failure.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// True when an FTP server greets on the port.
bool greets(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    // Without this limit of 2 s, a port that accepts but sends nothing would block recv.
    timeval tv{2, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a = loopback(port);
    bool ok = false;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        char buf[64] = {};
        const ssize_t n = ::recv(s, buf, sizeof buf - 1, 0);
        // 220 is FTP's reply code for a server ready for a new user.
        ok = n >= 3 && buf[0] == '2' && buf[1] == '2' && buf[2] == '0';
        if (ok) {
            static const char quit[] = "QUIT\r\n";
            ::send(s, quit, sizeof quit - 1, MSG_NOSIGNAL);
        }
    }
    ::close(s);
    return ok;
}

}  // namespace

FtpServer::FtpServer(const QString& user, const QString& password, const QString& script)
    : dir_(std::make_unique<QTemporaryDir>())
    , user_(user)
    , password_(password)
    , script_(script)
{
    if (!dir_->isValid() || !QDir().mkpath(root()))
        return;
    // The port may be taken between the probe and the server's bind: try a few.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        const int port = freePort();
        if (port > 0)
            running_ = startOn(port);
    }
}

FtpServer::~FtpServer()
{
    stop();
}

bool FtpServer::startOn(int port)
{
    process_ = std::make_unique<QProcess>();
    process_->setWorkingDirectory(dir_->path());
    // The log lies beside root, not in it, so FTP clients do not see it. Append keeps the output
    // of earlier attempts.
    process_->setStandardOutputFile(dir_->path() + QStringLiteral("/server.log"), QIODevice::Append);
    process_->setStandardErrorFile(dir_->path() + QStringLiteral("/server.log"), QIODevice::Append);
    const QStringList programma = script_.isEmpty() ? QStringList{QStringLiteral("-m"), QStringLiteral("pyftpdlib")} : QStringList{script_};
    process_->start(QString::fromLatin1(kPython),
                    programma + QStringList{QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                     QString::number(port), QStringLiteral("-u"), user_, QStringLiteral("-P"), password_, QStringLiteral("-d"), root(),
                     QStringLiteral("-w")});
    if (!process_->waitForStarted(-1)) {
        process_.reset();
        return false;
    }
    // Until it greets or ends, however slow the machine is to start it.
    for (;;) {
        if (greets(port)) {
            port_ = port;
            return true;
        }
        // Doubles as the pause between probes: it waits up to 50 ms and returns true only if the
        // process has ended.
        if (process_->waitForFinished(50))
            break;  // it could not take the port
    }
    stop();
    return false;
}

// Asks the process to end and kills it if it is still there after 5 s. A second call finds no
// process and returns, so the destructor can follow an explicit stop. The port number is kept.
void FtpServer::stop()
{
    running_ = false;
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}

QString FtpServer::host() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(port_);
}

QString FtpServer::root() const
{
    return dir_->path() + QStringLiteral("/root");
}

QString FtpServer::path(const QString& relative) const
{
    return root() + QLatin1Char('/') + relative;
}

bool FtpServer::write(const QString& relative, const QByteArray& content) const
{
    const QString p = path(relative);
    if (!QDir().mkpath(QFileInfo(p).path()))
        return false;
    QFile f(p);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QByteArray FtpServer::read(const QString& relative) const
{
    QFile f(path(relative));
    // A missing file and an empty one both give an empty array; exists tells them apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool FtpServer::exists(const QString& relative) const
{
    return QFileInfo::exists(path(relative));
}

int FtpServer::closedPort()
{
    return freePort();
}
