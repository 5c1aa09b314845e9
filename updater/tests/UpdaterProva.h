#pragma once

// What the updater's tests share: a PostgreSQL server of their own (the updater applies its
// packages to every NEV database of the server, so it must not see the databases of the other
// tests), with three databases made once, an installation folder with its program, its version
// and its configuration, and package folders written by the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <sys/types.h>

#include "platform/Connection.h"
#include "tests/support/TestServer.h"
#include "updater/CPatch.h"
#include "updater/Installazione.h"

extern const QStringList kDatabases;

// The run's window: its lines, and hooks at the points where a test stops the run.
struct Righe : FinestraAggiornamento {
    QStringList righe;
    std::function<void(const QString&)> dopoRiga;
    std::function<void(const QString&)> dopoFile;
    std::function<void(const QString&)> dopoCommit;
    std::function<void()> dopoFileAlPosto;
    void MsgAdd(const QString& t) override;
    void FileScritto(const QString& t) override;
    void DatabaseConfermato(const QString& nome) override;
    void FileAlPosto() override;
};

void scrivi(const QString& path, const QByteArray& dati, QFileDevice::Permissions modo = {});
QByteArray leggi(const QString& path);
extern const QFileDevice::Permissions kEseguibile;

ConnectionParams verso(const QString& db);
ConnectionParams comeDati(const QString& db);
QVariant valore(const ConnectionParams& p, const QString& sql);
bool esiste(const QString& db, const QString& tabella);

QString descrizione(const QString& versione, const QString& applicabile, const QString& files, const QString& scripts);
// A program as the build marks its version, here a script that says who it is.
QByteArray programma(const QByteArray& chi, const QString& versione);

// The sessions a stopped run left open end before the next run looks at their databases.
void sessioniChiudi();
void nelleBasiDati(const QString& sql);

class UpdaterTest : public ProgramFolderTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A package folder below Aggiornamenti with its description and files.
    QString pacchetto(const QString& nome, const QString& xml, const QMap<QString, QByteArray>& file = {});

    // The install run in a child process, without the databases' backup, with the hooks that
    // prepara sets on its window; the child's pid.
    pid_t corsaInFiglio(const std::function<void(Righe&)>& prepara);

    QString inst;
    StatoAggiornamento stato;
};

// An install run in a child process that stops where its hooks call fermati(): it tells this
// process and waits for the word to go on, so that this process acts at that very point (a
// restore, a kill) without any guess of time.
class CorsaFermata {
public:
    // The child runs the install run on stato with the window prepara sets up; its exit status
    // is 0 for a completed run, 1 for a stopped one.
    CorsaFermata(StatoAggiornamento stato, const std::function<void(Righe&, CorsaFermata&)>& prepara);
    ~CorsaFermata();
    // In the child, at a hook.
    void fermati();
    // In this process: true when the child stopped at its next hook, false when it ended.
    bool aspetta();
    void continua();
    // SIGKILL, then its end awaited.
    void uccidi();
    // Its end awaited: its exit status, -1 for a signal.
    int fine();

private:
    pid_t pid_ = -1;
    int verso_[2] = {-1, -1}, via_[2] = {-1, -1};
    bool finito_ = false;
    int esito_ = -1;
};
