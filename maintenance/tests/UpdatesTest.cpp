// The update download against a real FTP server on loopback, with archives made and signed here.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QListWidget>
#include <QSettings>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include "exchange/transport/CWinInetConnection.h"
#include "maintenance/frmUpdates.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Percorsi.h"
#include "tests/support/TestServer.h"
#include "tests/support/ZipProva.h"

namespace {

// Fixture whose tests each sign with a key pair of their own: the public half goes into the
// program folder, named by Nevari.ini, and the secret half signs what the test publishes. Tests
// call avvia first, because pubblica writes through server, which holds nothing until then; they
// then open a window with finestra, click its download and check its log, the server's folder and
// the local one.
class UpdatesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // sodium_init gives 1 when the library is already initialised, as it is from the second
        // test of one process on, so anything but a negative result passes.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk, sk);
        QFile chiave(folder() + QStringLiteral("/chiave.pub"));
        ASSERT_TRUE(chiave.open(QIODevice::WriteOnly));
        // The key file is text: the 32 key bytes become 64 hexadecimal digits and a newline.
        chiave.write(QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toHex() + "\n");
        chiave.close();
        // The temporary QSettings writes its value out when it is destroyed at the end of the
        // statement, so the ini file is on disk before a window is opened.
        QSettings(folder() + QStringLiteral("/Nevari.ini"), QSettings::IniFormat)
            .setValue(QStringLiteral("Aggiornamenti/ChiavePubblica"), QStringLiteral("chiave.pub"));
        MsgBoxScript::install();
    }

    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // Destroyed here and not with the fixture's members, which would outlive the base class's
        // TearDown.
        server.reset();
        DbTest::TearDown();
    }

    void avvia(const QString& script = QString())
    {
        server = std::make_unique<FtpServer>(QStringLiteral("nevari"), QStringLiteral("Segreta-Ftp-4721"), script);
        ASSERT_TRUE(server->running());
        Connection cn(db->admin());
        // The list order matters: position i goes to parameter i + 3, so the host is 3, the user
        // 4, the password 5, the folder "agg" 6 and the empty text 7.
        const QStringList valori = {server->host(), server->user(), server->password(), QStringLiteral("agg"), QString()};
        for (int i = 0; i < valori.size(); ++i)
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Parametri (IDParametro, Valore) VALUES (?, ?) "
                                           "ON CONFLICT (IDParametro) DO UPDATE SET Valore = EXCLUDED.Valore"),
                        {i + 3, valori.at(i)});
        QDir().mkpath(server->path(QStringLiteral("agg")));
        // The updater that the window starts records that it ran.
        updater(QStringLiteral("vecchio"));
    }

    // Writes a shell script as the updater; once started it puts the word chi into "avviato", so
    // that file tells which updater ran, if one did.
    void updater(const QString& chi)
    {
        QFile f(folder() + QStringLiteral("/NevariUpdate"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("#!/bin/sh\necho %1 > \"%2/avviato\"\n").arg(chi, folder()).toUtf8());
        f.close();
        // Without the execute bit the script could not be started as a program.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    // A detached signature: the 64 bytes stand apart from the archive, which is published
    // unchanged.
    QByteArray firma(const QByteArray& dati)
    {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(dati.constData()), dati.size(), sk);
        return QByteArray(reinterpret_cast<const char*>(sig), sizeof sig);
    }

    // Puts an archive in the server's folder with its signature beside it, A.ZIP with A.ZIP.SIG;
    // with firmato false the signature is left out.
    void pubblica(const QString& nome, const QByteArray& dati, bool firmato = true)
    {
        server->write(QStringLiteral("agg/") + nome, dati);
        if (firmato)
            server->write(QStringLiteral("agg/") + nome + QStringLiteral(".SIG"), firma(dati));
    }

    std::unique_ptr<frmUpdates> finestra()
    {
        auto w = std::make_unique<frmUpdates>();
        // The window gets a connection whose network state is fixed to connected, so the result
        // does not depend on the network state of the machine running the tests.
        w->ReteImposta(std::make_unique<CWinInetConnection>([] {
            StatoRete s;
            s.connesso = true;
            return s;
        }));
        return w;
    }

    QString locale(const QString& nome) const { return folder() + QStringLiteral("/Aggiornamenti/") + nome; }

    // The log lines without their first two space-separated words, so that tests can compare whole
    // messages: "p q Ricezione di 0 completata" gives "Ricezione di 0 completata".
    QStringList righe(const frmUpdates& w) const
    {
        QStringList out;
        for (int i = 0; i < w.lstMsg->count(); ++i)
            out << w.lstMsg->item(i)->text().section(QLatin1Char(' '), 2);
        return out;
    }

    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    std::unique_ptr<FtpServer> server;
};

// The full successful path: two signed archives are fetched, unpacked and retired on the server,
// and the updater carried by the first replaces the installed one and is started.
TEST_F(UpdatesTest, DueArchiviFirmatiArrivanoEAvvianoIlNuovoUpdater)
{
    avvia();
    // This updater writes "nuovo" where the one left by avvia writes "vecchio", which tells the
    // two apart at the end.
    const QByteArray a = ZipFa({{QStringLiteral("1.0.1/DATA/NevariPATCH.XML"), "<NevariPatch/>"},
                                {QStringLiteral("NevariUpdate"), QStringLiteral("#!/bin/sh\necho nuovo > \"%1/avviato\"\n").arg(folder()).toUtf8()}});
    // One name climbs out of the target folder and the other is absolute; both files are expected
    // inside Aggiornamenti, under their bare names.
    const QByteArray b = ZipFa({{QStringLiteral("../fuori.txt"), "x"}, {QStringLiteral("/assoluto.txt"), "y"}});
    // The pipe must exist before the click: the script's redirection writes into an existing pipe,
    // but would create an ordinary file if there were none.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder() + QStringLiteral("/avviato")).constData(), 0600), 0);
    pubblica(QStringLiteral("A.ZIP"), a);
    pubblica(QStringLiteral("B.ZIP"), b);
    auto w = finestra();
    MsgBoxScript::install({vbYes});
    w->cmdScarica_Click();
    ASSERT_FALSE(MsgBoxScript::shown().isEmpty()) << righe(*w).join('\n').toStdString();
    EXPECT_EQ(MsgBoxScript::shown().first().text, QStringLiteral("Aggiornamenti scaricati!\r\nVuoi installarli ?"));
    // A processed archive stays on the server with the same bytes, renamed from .ZIP to .OLD.
    EXPECT_EQ(server->read(QStringLiteral("agg/A.OLD")), a);
    EXPECT_EQ(server->read(QStringLiteral("agg/B.OLD")), b);
    EXPECT_FALSE(server->exists(QStringLiteral("agg/A.ZIP")));
    EXPECT_TRUE(QFileInfo::exists(locale(QStringLiteral("1.0.1/DATA/NevariPATCH.XML"))));
    EXPECT_TRUE(QFileInfo::exists(locale(QStringLiteral("fuori.txt"))));
    EXPECT_TRUE(QFileInfo::exists(locale(QStringLiteral("assoluto.txt"))));
    // This is where "../fuori.txt" would land if the step to the parent folder were followed from
    // Aggiornamenti.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/fuori.txt")));
    // Archives and signatures are removed once used, and the unpacked updater is moved out to the
    // program folder, so none of them stays behind.
    for (const char* via : {"A.ZIP", "A.ZIP.SIG", "B.ZIP", "B.ZIP.SIG", "NevariUpdate"})
        EXPECT_FALSE(QFileInfo::exists(locale(QString::fromLatin1(via)))) << via;
    EXPECT_TRUE(w->ResetNevari);
    // The new updater took the old one's place, still executable, and is the one that started.
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/NevariUpdate")).isExecutable());
    // A pipe: opening it waits for the started updater to open it for writing, and reading it
    // ends when that updater has written all it writes.
    QFile avviato(folder() + QStringLiteral("/avviato"));
    ASSERT_TRUE(avviato.open(QIODevice::ReadOnly));
    EXPECT_EQ(avviato.readAll(), "nuovo\n");
}

// Two archives that must not be unpacked: C was altered after signing and D has no signature.
TEST_F(UpdatesTest, FirmaSbagliataOMancanteNonSiApre)
{
    avvia();
    QByteArray c = ZipFa({{QStringLiteral("2.0.0/leggimi.txt"), "c"}});
    // Signed before the next line changes the data, so the signature is well formed but belongs to
    // other bytes.
    const QByteArray sigC = firma(c);
    // Flipping the lowest bit of the middle byte keeps the size, so a comparison of sizes cannot
    // notice the change and only the signature can.
    c[c.size() / 2] = char(c[c.size() / 2] ^ 0x01);
    server->write(QStringLiteral("agg/C.ZIP"), c);
    server->write(QStringLiteral("agg/C.ZIP.SIG"), sigC);
    pubblica(QStringLiteral("D.ZIP"), ZipFa({{QStringLiteral("3.0.0/leggimi.txt"), "d"}}), false);
    auto w = finestra();
    MsgBoxScript::install({vbNo});
    w->cmdScarica_Click();
    // Two failures, one for each archive: the first refusal does not keep the second archive from
    // being handled.
    EXPECT_EQ(righe(*w).count(QStringLiteral("Decompressione Aggiornamenti fallita")), 2) << righe(*w).join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(locale(QStringLiteral("2.0.0"))));
    EXPECT_FALSE(QFileInfo::exists(locale(QStringLiteral("3.0.0"))));
    EXPECT_FALSE(QFileInfo::exists(locale(QStringLiteral("C.ZIP"))));
    EXPECT_FALSE(QFileInfo::exists(locale(QStringLiteral("D.ZIP"))));
    EXPECT_FALSE(w->ResetNevari);
    // No pipe is made in this test, so a started updater would have created this file itself.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/avviato")));
}

TEST_F(UpdatesTest, DimensioneDiversaEServerVuoto)
{
    avvia(Sorgente(QStringLiteral("exchange/inviaricevi/tests/data/ftp_prova.py")));
    pubblica(QStringLiteral("BUGIA.ZIP"), ZipFa({{QStringLiteral("x.txt"), "x"}}));
    auto w = finestra();
    w->cmdScarica_Click();
    // The folder also holds BUGIA.ZIP.SIG, yet the total is 1: signatures are not counted as
    // updates.
    EXPECT_TRUE(righe(*w).contains(QStringLiteral("Ricezione aggiornamento 1 di 1 File: BUGIA.ZIP Fallita (File Compromesso)")))
        << righe(*w).join('\n').toStdString();
    EXPECT_TRUE(righe(*w).contains(QStringLiteral("Ricezione Aggiornamenti fallita")));
    EXPECT_FALSE(QFileInfo::exists(locale(QStringLiteral("BUGIA.ZIP"))));
    // A refused archive keeps its name on the server instead of becoming .OLD.
    EXPECT_TRUE(server->exists(QStringLiteral("agg/BUGIA.ZIP")));

    QFile::remove(server->path(QStringLiteral("agg/BUGIA.ZIP")));
    QFile::remove(server->path(QStringLiteral("agg/BUGIA.ZIP.SIG")));
    // A second window starts with an empty list, so r holds the lines of the second run alone.
    auto vuoto = finestra();
    // The messages of the first run are dropped, or the count of exactly one below would include
    // them.
    MsgBoxScript::clearShown();
    vuoto->cmdScarica_Click();
    const QStringList r = righe(*vuoto);
    EXPECT_TRUE(r.contains(QStringLiteral("Ricezione di 0 Aggiornamenti in corso..."))) << r.join('\n').toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Ricezione di 0 completata")));
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().first().text, QStringLiteral("Non ci sono nuovi aggiornamenti scaricati"));
}

TEST_F(UpdatesTest, SenzaChiaveNullaVieneScaricato)
{
    avvia();
    pubblica(QStringLiteral("A.ZIP"), ZipFa({{QStringLiteral("x.txt"), "x"}}));
    // The archive is correctly signed and chiave.pub is still there; removing the setting that
    // names it is what stops the download.
    QFile::remove(folder() + QStringLiteral("/Nevari.ini"));
    auto w = finestra();
    w->cmdScarica_Click();
    EXPECT_TRUE(righe(*w).contains(QStringLiteral("Chiave pubblica degli aggiornamenti non configurata: nessun aggiornamento scaricato")));
    EXPECT_TRUE(server->exists(QStringLiteral("agg/A.ZIP")));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

}  // namespace
