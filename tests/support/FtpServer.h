#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QProcess;
class QTemporaryDir;

// A real FTP server on loopback for one test: Debian's pyftpdlib on a free port, one account
// with write access to a folder of its own, which it shows as "/". Stopped and removed when
// the object goes.
class FtpServer {
public:
    // With a script, the server is that Python script instead of pyftpdlib's own (the same arguments).
    explicit FtpServer(const QString& user = QStringLiteral("nevari"), const QString& password = QStringLiteral("Segreta-Ftp-4721"),
                       const QString& script = QString());

    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool running() const { return running_; }
    int port() const { return port_; }
    QString host() const;  // "127.0.0.1:PORT"
    QString user() const { return user_; }
    QString password() const { return password_; }

    QString root() const;                           // the served folder
    QString path(const QString& relative) const;    // a file or folder under it
    bool write(const QString& relative, const QByteArray& content) const;  // makes its folders
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;

    void stop();

    // A loopback port where nothing listens.
    static int closedPort();

private:
    bool startOn(int port);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    QString user_;
    QString password_;
    QString script_;
    int port_ = 0;
    bool running_ = false;
};
