#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <unistd.h>
#include <vector>

#include "platform/Connection.h"
#include "tests/support/Percorsi.h"

// scripts/run.sh started several times at once, as a shop does from two terminals or from a
// double click that went twice: each start must reach the program, whatever the order in which
// they meet, on one server with one set of accounts. The starts take the programs already built
// (no packages, no build) from program folders of their own, where a small script stands for
// the program and only tells that it was started.

namespace {

// A program folder as the build leaves it, but for the program itself.
void CartellaProgrammaPrepara(const QString& bin)
{
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::link(Programma(QStringLiteral("NevariDb")), bin + QStringLiteral("/NevariDb")));
    ASSERT_TRUE(QFile::link(Programma(QStringLiteral("db")), bin + QStringLiteral("/db")));
    QFile programma(bin + QStringLiteral("/Nevari"));
    ASSERT_TRUE(programma.open(QIODevice::WriteOnly));
    programma.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/avviato-$1\"\n");
    programma.close();
    ASSERT_TRUE(programma.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther));
}

// The newest PostgreSQL's programs, as the script takes them.
QString ProgrammiPostgres()
{
    int versione = 0;
    for (const QString& v : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        versione = std::max(versione, v.toInt());
    return QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versione);
}

// The server that the starts leave running in the data folder, stopped however the test ends.
struct ServerDellaProva {
    QString pgdata;
    ~ServerDellaProva()
    {
        if (!QFileInfo::exists(pgdata + QStringLiteral("/postmaster.pid")))
            return;
        QStringList stop = {ProgrammiPostgres() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), pgdata,
                            QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")};
        // As root the server is the postgres account's.
        if (::getuid() == 0)
            stop = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + stop;
        QProcess p;
        p.start(stop.first(), stop.mid(1));
        p.waitForFinished(120000);
    }
};

}  // namespace

TEST(ScriptAvvioTest, StartsMadeAtOnceOnAFreshDataFolderTakeTurnsAndEachStartsTheProgram)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // As root the server runs as the postgres account, which must reach the data folder.
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                      QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString dati = tmp.path() + QStringLiteral("/dati");
    // Two starts share a build folder and the third has its own: they meet at both locks.
    const QStringList build = {tmp.path() + QStringLiteral("/build-a"), tmp.path() + QStringLiteral("/build-b")};
    for (const QString& b : build)
        CartellaProgrammaPrepara(b + QStringLiteral("/bin"));
    ServerDellaProva server{dati + QStringLiteral("/pgdata")};

    struct Avvio {
        QString build;
        std::unique_ptr<QProcess> processo = std::make_unique<QProcess>();
    };
    std::vector<Avvio> avvii;
    for (int i = 0; i < 3; ++i) {
        Avvio a{build[i == 2 ? 1 : 0]};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NEVARI_DATA"), dati);
        env.insert(QStringLiteral("NEVARI_RUN_BUILD_DIR"), a.build);
        env.insert(QStringLiteral("NEVARI_RUN_NO_BUILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("NEVARI_PG_PORT"), QStringLiteral("0"));  // a free port, not the shop's 5433
        env.insert(QStringLiteral("NEVARI_ADMIN_PASSWORD"), QStringLiteral("Avvio-Prova-7"));
        // The stand-in for the program needs no display: no virtual one is started for it.
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        a.processo->setProcessEnvironment(env);
        a.processo->setProcessChannelMode(QProcess::MergedChannels);
        a.processo->start(Sorgente(QStringLiteral("scripts/run.sh")), {QStringLiteral("avvio%1").arg(i)});
        avvii.push_back(std::move(a));
    }
    for (std::size_t i = 0; i < avvii.size(); ++i) {
        QProcess& p = *avvii[i].processo;
        ASSERT_TRUE(p.waitForFinished(600000)) << i;
        const QString uscita = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << i;
        EXPECT_EQ(p.exitCode(), 0) << i << ":\n" << uscita.toStdString();
        EXPECT_FALSE(uscita.contains(QStringLiteral("ERROR"))) << uscita.toStdString();
        EXPECT_TRUE(QFileInfo::exists(avvii[i].build + QStringLiteral("/bin/avviato-avvio%1").arg(i))) << i << ":\n"
                                                                                                     << uscita.toStdString();
    }

    // One server and one set of accounts: the data account of the secrets (one "NAME=value" a
    // line, a settings file without groups) reaches the shop database, which has its first
    // administrator.
    const QSettings segreti(dati + QStringLiteral("/secrets"), QSettings::IniFormat);
    const QString porta = segreti.value(QStringLiteral("PORT")).toString();
    const QString password = segreti.value(QStringLiteral("DATA_PASSWORD")).toString();
    ASSERT_FALSE(porta.isEmpty());
    Connection cn(ConnectionParams{QStringLiteral("127.0.0.1:") + porta, QStringLiteral("NEVARI"),
                                   QStringLiteral("nevari_dati"), password});
    ASSERT_TRUE(cn.isOpen()) << cn.lastFailure().descrizione.toStdString();
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM Utenti WHERE Username = 'admin'")).toInt(), 1);
    // Each program folder's configuration names that server and account.
    for (const QString& b : build) {
        QFile config(b + QStringLiteral("/bin/Nevari.XML"));
        ASSERT_TRUE(config.open(QIODevice::ReadOnly)) << b.toStdString();
        const QString testo = QString::fromUtf8(config.readAll());
        EXPECT_TRUE(testo.contains(QStringLiteral("<DBServerName>127.0.0.1:") + porta + QLatin1Char('<')));
        EXPECT_TRUE(testo.contains(QStringLiteral("<DBPassword>") + password + QLatin1Char('<')));
    }
}
