// Signed archives made here, fetched from a real FTP server on loopback and unpacked by the
// program's update download, then installed by the updater: an archive that carries only the
// program takes the version check of a package.
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>
#include <sodium.h>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "exchange/transport/CWinInetConnection.h"
#include "maintenance/AggiornamentiScarica.h"
#include "platform/ProgramFolder.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ZipProva.h"
#include "updater/tests/UpdaterProva.h"

namespace {

class ArchivioFirmatoTest : public UpdaterTest {};

// Follows three signed archives from the FTP server to the installation: one older than the
// installed 1.29.18, one whose program carries no version, and one newer. Only the last may be
// installed.
TEST_F(ArchivioFirmatoTest, UnArchivioColSoloIlProgrammaPassaPerLaVersioneCheIlProgrammaPorta)
{
    // sodium_init gives 1 when the library is already initialised, so any result from 0 up is
    // good.
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    // A fresh key pair for each run: the public half goes to the installation as hex text, the
    // private half signs the archives below.
    crypto_sign_keypair(pk, sk);
    // The download works in the installation's folder, with the shop's database of the server.
    ProgramFolderSet(inst);
    scrivi(inst + QStringLiteral("/chiave.pub"), QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toHex() + "\n");
    QSettings(inst + QStringLiteral("/Nevari.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("Aggiornamenti/ChiavePubblica"), QStringLiteral("chiave.pub"));
    gDBServerName = TestServer::server();
    gDBUsername = TestServer::dataUser();
    gDBPassword = TestServer::dataPassword();
    gApp = new CNevari;
    gApp->Name = QStringLiteral("nevdati");
    FtpServer server;
    ASSERT_TRUE(server.running());
    {
        Connection cn;
        cn.openOrThrow(verso(QStringLiteral("nevdati")));
        const QStringList valori = {server.host(), server.user(), server.password(), QStringLiteral("agg"), QString()};
        // The values go to consecutive parameters from 3: the host is 3, the user 4, the password
        // 5, the folder "agg" 6 and the empty text 7. A row already there is overwritten instead
        // of breaking the insert.
        for (int i = 0; i < valori.size(); ++i)
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Parametri (IDParametro, Valore) VALUES (?, ?) "
                                           "ON CONFLICT (IDParametro) DO UPDATE SET Valore = EXCLUDED.Valore"),
                        {i + 3, valori.at(i)});
    }
    // Puts an archive and its detached signature side by side, as in A.ZIP and A.ZIP.SIG. The
    // signature has a fixed size, so its length is not asked for.
    const auto pubblica = [&](const QString& nome, const QByteArray& dati) {
        unsigned char firma[crypto_sign_BYTES];
        crypto_sign_detached(firma, nullptr, reinterpret_cast<const unsigned char*>(dati.constData()), dati.size(), sk);
        server.write(QStringLiteral("agg/") + nome, dati);
        server.write(QStringLiteral("agg/") + nome + QStringLiteral(".SIG"), QByteArray(reinterpret_cast<const char*>(firma), sizeof firma));
    };
    // Signed long ago, a program of before; a folder named after a version its program does not
    // carry; and the next version.
    pubblica(QStringLiteral("A.ZIP"), ZipFa({{QStringLiteral("0.5.0/Nevari"), programma("vecchio", QStringLiteral("0.5.0"))}}));
    // Going by the folder's name, 9.9.9 would be above 1.29.18 and be installed; the script inside
    // carries no version, which shows that the name is not relied on.
    pubblica(QStringLiteral("B.ZIP"), ZipFa({{QStringLiteral("9.9.9/Nevari"), "#!/bin/sh\necho chissà\n"}}));
    pubblica(QStringLiteral("C.ZIP"), ZipFa({{QStringLiteral("1.29.19/Nevari"), programma("nuovo", QStringLiteral("1.29.19"))}}));
    ScaricoAggiornamenti scarico([](const QString&) {});
    CWinInetConnection rete([] {
        StatoRete s;
        s.connesso = true;
        return s;
    });
    ASSERT_TRUE(scarico.DownloadUpdates(rete));
    // All three signatures are valid, so all three archives must arrive; the choice between them
    // is left to the updater.
    ASSERT_EQ(scarico.archiviPresi(), 3);
    for (const char* cartella : {"0.5.0", "9.9.9", "1.29.19"})
        ASSERT_TRUE(QFileInfo::exists(inst + QStringLiteral("/Aggiornamenti/") + QLatin1String(cartella) + QStringLiteral("/Nevari")))
            << cartella;

    stato.riga_comando = QStringLiteral("VBIDE");
    CPatch patch;
    Righe w;
    // Folders left out do not stop the run, so it still ends as Completata. On a mismatch the
    // run's messages are printed.
    ASSERT_EQ(InstallazioneEsegui(stato, patch, w), EsitoInstallazione::Completata) << w.righe.join('\n').toStdString();
    EXPECT_TRUE(w.righe.contains(QStringLiteral("Programma 0.5.0 della cartella 0.5.0 non installato: la versione installata 1.29.18 non è precedente")));
    EXPECT_TRUE(w.righe.contains(QStringLiteral("Cartella 9.9.9 non applicata: la versione del programma che contiene non è leggibile")));
    EXPECT_TRUE(w.righe.contains(QStringLiteral("Programma 1.29.19 installato")));
    EXPECT_EQ(leggi(inst + QStringLiteral("/Nevari")), programma("nuovo", QStringLiteral("1.29.19")));
    // The new file must keep the right to run, not just have the right content.
    EXPECT_TRUE(QFileInfo(inst + QStringLiteral("/Nevari")).isExecutable());
    EXPECT_EQ(leggi(inst + QStringLiteral("/VERSIONE")), "1.29.19\n");
    // The old program's folder is removed like the installed one; the folder with the unreadable
    // version stays.
    EXPECT_EQ(QDir(inst + QStringLiteral("/Aggiornamenti")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("9.9.9")});
    // string_agg joins all recorded versions, so this also proves that neither 0.5.0 nor 9.9.9 was
    // recorded.
    EXPECT_EQ(valore(verso(QStringLiteral("nevdati")), QStringLiteral("SELECT string_agg(Versione, ',') FROM AggiornamentiApplicati")).toString(),
              QStringLiteral("1.29.19"));
    // Points the program folder away from this test's installation again, for whatever runs next
    // in the same process.
    ProgramFolderSet(folder());
}

}  // namespace
