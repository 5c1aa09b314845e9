/*
 * Runs the update from a server share against temporary folders and compares the workstation
 * before and after. Share builds what the server offers, postazione builds an older installation
 * pointed at it, and AggiornamentoDaServer does the work under test. The tests hold it to all or
 * nothing: either program, templates and updater are all put in place and the updater is started,
 * or the old files stay as they were. The order of preparation matters, because checksums are
 * taken from the files as they are when the list is written.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "shell/AggiornamentoServer.h"
#include "shell/Impostazioni.h"
#include "shell/tests/Sostituti.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace {

// Creates missing parent folders and replaces earlier content. The QFile closes on return, so the
// data can be read at once.
void scrivi(const QString& path, const QByteArray& dati)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(dati);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray leggi(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One line of the list in the sha256sum layout: hex digest, two spaces, path relative to the
// share. The digest is of the current content, so a file changed afterwards no longer matches its
// line.
QByteArray riga(const QString& share, const QString& nome)
{
    return QCryptographicHash::hash(leggi(share + "/" + nome), QCryptographicHash::Sha256).toHex() + "  " + nome.toUtf8() +
           "\n";
}

// A share as the server offers it: program, updater, two report templates, version and checksums.
struct Share {
    QString path;
    QString marcatore;
    // The list is written last because it hashes the files above it. VERSIONE is not listed, so
    // tests can change it without renewing the checksums.
    void completa()
    {
        scrivi(path + "/Nevari", "programma nuovo");
        ScriptMarcatoreScrivi(path + "/NevariUpdate", marcatore);
        scrivi(path + "/Rpt/Report.rpt", "report nuovo");
        scrivi(path + "/Rpt/Etichette/Scaffale.rpt", "etichette nuove");
        scrivi(path + "/VERSIONE", "1.29.19\n");
        elenco({"Nevari", "NevariUpdate", "Rpt/Report.rpt", "Rpt/Etichette/Scaffale.rpt"});
    }
    // Replaces the whole list. The comment line and the empty line at its top must be skipped by
    // the reader, or the complete share would be refused.
    void elenco(const QStringList& nomi)
    {
        QByteArray somme = "# codici di controllo\n\n";
        for (const QString& nome : nomi)
            somme += riga(path, nome);
        scrivi(path + "/SHA256SUMS", somme);
    }
};

const QString kCondivisione = "Non è possibile Aggiornare il Client!\nAccertarsi che la Cartella nel Server sia Condivisa correttamente!";

}  // namespace

class AggiornamentoTest : public ProgramFolderTest {
protected:
    // The started flag outlives a single test, so it is cleared here and again at the end. The
    // share lies in a temporary folder separate from the program folder.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        AggiornamentoAvviatoReset();
        server = std::make_unique<QTemporaryDir>();
    }
    void TearDown() override
    {
        AggiornamentoAvviatoReset();
        WindowRegistry::clear();
        ProgramFolderTest::TearDown();
    }
    // A program folder of its own, with an older updater and templates, pointed at the share.
    QString postazione(const QString& nome, const QString& share)
    {
        // The program folder is switched before the settings path is asked for, and the local
        // QSettings writes the share's path out on return. Proprio.rpt exists only on the
        // workstation, to show that an update does not remove templates the share lacks.
        const QString dir = folder() + "/" + nome;
        QDir().mkpath(dir);
        ProgramFolderSet(dir);
        scrivi(dir + "/NevariUpdate", "updater vecchio");
        scrivi(dir + "/Rpt/Report.rpt", "report vecchio");
        scrivi(dir + "/Rpt/Proprio.rpt", "report del negozio");
        QSettings s(ImpostazioniPathGet(), QSettings::IniFormat);
        s.setValue("Aggiornamenti/CartellaServer", share);
        return dir;
    }
    std::unique_ptr<QTemporaryDir> server;
};

TEST_F(AggiornamentoTest, UpdateFromTheShareCopiesChecksAndStartsTheUpdaterOnlyWhenAllIsRight)
{
    // Each case starts from a complete share and spoils one thing in it, so a refusal can be
    // traced to that change. The last one instead points to a folder that does not exist.
    struct Caso {
        const char* nome;
        std::function<void(Share&)> prepara;
        bool riuscito;
        QString messaggio;   // empty: no message
        bool programma;      // the new program lies in Aggiornamenti/1.29.19: only when all went well
    };
    const QList<Caso> casi = {
        {"completa", [](Share& s) { s.completa(); }, true, "", true},
        {"senza updater",
         [](Share& s) {
             // The list is rewritten without the updater, so every checksum is right and only its
             // absence can stop the update.
             s.completa();
             QFile::remove(s.path + "/NevariUpdate");
             s.elenco({"Nevari", "Rpt/Report.rpt", "Rpt/Etichette/Scaffale.rpt"});
         },
         false, "", false},
        {"updater alterato",
         [](Share& s) {
             // Written after the list, so the digest still belongs to the former script.
             s.completa();
             scrivi(s.path + "/NevariUpdate", "#!/bin/sh\nrm -rf ~\n");
         },
         false,
         "Aggiornamento annullato: il file \"NevariUpdate\" del Server non corrisponde al codice di controllo indicato in SHA256SUMS.",
         false},
        {"report fuori elenco",
         [](Share& s) {
             // A template without a line in the list is refused with the same message as one whose
             // digest differs.
             s.completa();
             scrivi(s.path + "/Rpt/Aggiunto.rpt", "non elencato");
         },
         false,
         "Aggiornamento annullato: il file \"Rpt/Aggiunto.rpt\" del Server non corrisponde al codice di controllo indicato in SHA256SUMS.",
         false},
        {"programma alterato",
         [](Share& s) {
             s.completa();
             scrivi(s.path + "/Nevari", "altro programma");
         },
         false,
         "Aggiornamento annullato: il file \"Nevari\" del Server non corrisponde al codice di controllo indicato in SHA256SUMS.",
         false},
        {"senza elenco",
         [](Share& s) {
             // Without a list nothing can be checked; the update stops with no message box, but
             // with a log entry.
             s.completa();
             QFile::remove(s.path + "/SHA256SUMS");
         },
         false, "", false},
        {"elenco illeggibile",
         [](Share& s) {
             // The first line is valid and the second has no digest: one unreadable line makes the
             // whole list unusable.
             s.completa();
             scrivi(s.path + "/SHA256SUMS", riga(s.path, "Nevari") + "Nevari NevariUpdate\n");
         },
         false, "Aggiornamento annullato: l'elenco dei codici di controllo SHA256SUMS del Server non è leggibile.", false},
        {"versione che esce dalla cartella",
         [](Share& s) {
             // Taken as a folder name below Aggiornamenti, this would climb two levels and end at
             // fuori beside the workstation's folder, which is looked for after the run.
             s.completa();
             scrivi(s.path + "/VERSIONE", "../../fuori\n");
         },
         false, "", false},
        {"cartella non raggiungibile", [](Share& s) { s.path += "/manca"; }, false, kCondivisione, false},
    };
    int n = 0;
    for (const Caso& c : casi) {
        // The number keeps the cases apart: the third uses share3, avviato3 and postazione3, so no
        // leftover of an earlier case can pass for its result.
        ++n;
        AggiornamentoAvviatoReset();
        MsgBoxScript::clearShown();
        Share share{server->path() + "/share" + QString::number(n), folder() + "/avviato" + QString::number(n)};
        QDir().mkpath(share.path);
        // The preparation may change share.path, so the workstation is set up afterwards with the
        // final path.
        c.prepara(share);
        const QString dir = postazione("postazione" + QString::number(n), share.path);

        // The result and the started flag must agree. Without the reset above, the success of the
        // first case would still be set in the following ones.
        EXPECT_EQ(AggiornamentoDaServer(), c.riuscito) << c.nome;
        EXPECT_EQ(AggiornamentoAvviato(), c.riuscito) << c.nome;
        if (c.messaggio.isEmpty()) {
            EXPECT_TRUE(MsgBoxScript::shown().isEmpty()) << c.nome;
        } else {
            ASSERT_EQ(MsgBoxScript::shown().size(), 1) << c.nome;
            EXPECT_EQ(MsgBoxScript::shown()[0].text, c.messaggio) << c.nome;
            EXPECT_EQ(MsgBoxScript::shown()[0].title, "ATTENZIONE!");
            EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbCritical);
        }
        const QString programma = dir + "/Aggiornamenti/1.29.19/Nevari";
        EXPECT_EQ(QFileInfo(programma).isFile(), c.programma) << c.nome;
        if (c.programma) {
            EXPECT_EQ(leggi(programma), "programma nuovo") << c.nome;
            // The share's copy was written as a plain file without execute permission, so the
            // update itself has to set it.
            EXPECT_TRUE(QFileInfo(programma).isExecutable()) << c.nome;
        }
        // The shop's own templates stay; nothing half-copied is left behind.
        EXPECT_EQ(leggi(dir + "/Rpt/Proprio.rpt"), "report del negozio") << c.nome;
        // Searches the whole workstation, subfolders included, because a partial copy could lie
        // beside any target file.
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_FALSE(it.next().endsWith(".part")) << c.nome << " " << it.filePath().toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder() + "/fuori")) << c.nome;
        // The preparation folder must be gone after success and after failure alike.
        EXPECT_FALSE(QFileInfo::exists(dir + "/Aggiornamenti/.preparazione")) << c.nome;
        if (c.riuscito) {
            EXPECT_EQ(leggi(dir + "/Rpt/Report.rpt"), "report nuovo");
            EXPECT_EQ(leggi(dir + "/Rpt/Etichette/Scaffale.rpt"), "etichette nuove");
            // Compared with the share's script, since its content depends on the marker path.
            EXPECT_EQ(leggi(dir + "/NevariUpdate"), leggi(share.path + "/NevariUpdate"));
            // The updater runs in the program folder, without arguments.
            EXPECT_EQ(MarcatoreAttendi(share.marcatore), dir + "|");
        } else {
            // The updater in place is the old one: only it could have been started, and it was not.
            EXPECT_EQ(leggi(dir + "/NevariUpdate"), "updater vecchio") << c.nome;
            EXPECT_EQ(leggi(dir + "/Rpt/Report.rpt"), "report vecchio") << c.nome;
            EXPECT_FALSE(QFileInfo::exists(dir + "/Rpt/Etichette")) << c.nome;
            EXPECT_FALSE(QFileInfo::exists(dir + "/Aggiornamenti/1.29.19")) << c.nome;
            // Failures that show no message box are expected in the log too.
            const QString errori = ErrorLogText();
            EXPECT_TRUE(errori.contains("Sorgente:Controllare Condivisione Nevari su Server")) << c.nome;
        }
    }
}

// A share whose twelfth of twenty templates fails its checksum, or that offers links.
TEST_F(AggiornamentoTest, AHalfBadShareChangesNothingAndLinksAreNotFollowed)
{
    Share share{server->path() + "/share", folder() + "/avviato"};
    share.completa();
    QStringList nomi = {"Nevari", "NevariUpdate", "Rpt/Report.rpt", "Rpt/Etichette/Scaffale.rpt"};
    // Padding to two digits gives T01 to T20.
    for (int i = 1; i <= 20; ++i) {
        const QString nome = QString("Rpt/T%1.rpt").arg(i, 2, 10, QChar('0'));
        scrivi(share.path + "/" + nome, "modello nuovo " + nome.toUtf8());
        nomi << nome;
    }
    share.elenco(nomi);
    // Changed after the list was written, so only T12 fails while the templates around it are
    // valid.
    scrivi(share.path + "/Rpt/T12.rpt", "modello alterato");
    const QString dir = postazione("postazione", share.path);
    // All twenty have an old copy here, so a template replaced before T12 was found wrong would
    // show up as new.
    for (int i = 1; i <= 20; ++i)
        scrivi(dir + QString("/Rpt/T%1.rpt").arg(i, 2, 10, QChar('0')), "modello vecchio");

    EXPECT_FALSE(AggiornamentoDaServer());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text,
              "Aggiornamento annullato: il file \"Rpt/T12.rpt\" del Server non corrisponde al codice di controllo indicato in SHA256SUMS.");
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(leggi(dir + QString("/Rpt/T%1.rpt").arg(i, 2, 10, QChar('0'))), "modello vecchio") << i;
    EXPECT_EQ(leggi(dir + "/NevariUpdate"), "updater vecchio");
    EXPECT_FALSE(QFileInfo::exists(dir + "/Aggiornamenti/1.29.19"));
    // Hidden entries are included because the preparation folder's name begins with a dot, and a
    // plain listing would miss it.
    EXPECT_TRUE(QDir(dir + "/Aggiornamenti").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // A template that links outside the share is left out, even with a matching checksum.
    const QString segreto = server->path() + "/segreto.txt";
    scrivi(segreto, "dati di un altro");
    // Puts back the content T12 had at first, so the links are all that is unusual in the share.
    scrivi(share.path + "/Rpt/T12.rpt", "modello nuovo Rpt/T12.rpt");
    ASSERT_TRUE(QFile::link(segreto, share.path + "/Rpt/Collegato.rpt"));
    // This link to a folder has no line in the list, yet the update must succeed: links are passed
    // over instead of being refused like an unlisted template.
    ASSERT_TRUE(QFile::link(server->path(), share.path + "/Rpt/Cartella"));
    // Reading follows the link, so the digest listed for Collegato.rpt is that of the target and
    // matches.
    share.elenco(nomi + QStringList{"Rpt/Collegato.rpt"});
    MsgBoxScript::clearShown();
    EXPECT_TRUE(AggiornamentoDaServer());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(leggi(dir + "/Rpt/T12.rpt"), "modello nuovo Rpt/T12.rpt");
    EXPECT_FALSE(QFileInfo::exists(dir + "/Rpt/Collegato.rpt"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/Rpt/Cartella"));
    EXPECT_FALSE(MarcatoreAttendi(share.marcatore).isEmpty());

    // A linked program is no program.
    AggiornamentoAvviatoReset();
    // The program moves out of the share with its content unchanged, so its digest still matches
    // and the link alone is the reason to refuse it. Version 1.29.20 gives a folder name that the
    // successful run before cannot have created.
    const QString altrove = server->path() + "/Nevari";
    ASSERT_TRUE(QFile::rename(share.path + "/Nevari", altrove));
    ASSERT_TRUE(QFile::link(altrove, share.path + "/Nevari"));
    scrivi(share.path + "/VERSIONE", "1.29.20\n");
    EXPECT_FALSE(AggiornamentoDaServer());
    EXPECT_FALSE(QFileInfo::exists(dir + "/Aggiornamenti/1.29.20"));
}

TEST_F(AggiornamentoTest, TheSameVersionTwiceReusesItsFolderAndTellsTheUpdateWindow)
{
    SostitutiReset();
    // Registers frmUpdates so that the update finds a window to notify.
    SostitutiRegistra({"frmUpdates"});
    Share share{server->path() + "/share", folder() + "/avviato"};
    share.completa();
    // The workstation has no VERSIONE file, so there is no installed version to compare with and
    // 1.29.19 can be taken twice.
    const QString dir = postazione("postazione", share.path);
    ASSERT_TRUE(AggiornamentoDaServer());
    // Waits until the first updater has run before the second update replaces its file.
    EXPECT_FALSE(MarcatoreAttendi(share.marcatore).isEmpty());

    scrivi(share.path + "/Nevari", "programma corretto");
    // The changed program needs a new digest, or the second update would be refused.
    share.elenco({"Nevari", "NevariUpdate", "Rpt/Report.rpt", "Rpt/Etichette/Scaffale.rpt"});
    ASSERT_TRUE(AggiornamentoDaServer());
    EXPECT_EQ(leggi(dir + "/Aggiornamenti/1.29.19/Nevari"), "programma corretto");
    // The second run replaces the program inside the same folder and adds no other one.
    EXPECT_EQ(QDir(dir + "/Aggiornamenti").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"1.29.19"}));
    EXPECT_FALSE(MarcatoreAttendi(share.marcatore).isEmpty());
    auto* updates = WindowRegistry::existing("frmUpdates");
    // The window must exist by now and carry the property, but the update must not bring it to the
    // front.
    ASSERT_NE(updates, nullptr);
    EXPECT_EQ(updates->property("ResetNevari"), QVariant(true));
    EXPECT_FALSE(updates->isVisible());
}

// A share that is not newer than the installation brings nothing: no template, no updater and no
// program of an older or the same version are put in place, and the user is told both versions.
TEST_F(AggiornamentoTest, AShareNotNewerThanTheInstallationChangesNothing)
{
    Share share{server->path() + "/share", folder() + "/avviato"};
    share.completa();
    const QString dir = postazione("postazione", share.path);
    // One equal and one older version. As text 1.3.0 would sort after 1.29.19; compared number by
    // number, 3 is less than 29, so it is older.
    for (const char* versione : {"1.29.19", "1.3.0"}) {
        SCOPED_TRACE(versione);
        MsgBoxScript::clearShown();
        AggiornamentoAvviatoReset();
        scrivi(share.path + "/VERSIONE", QByteArray(versione) + "\n");
        // The installed version stays 1.29.19 in both rounds, and the message has to name it next
        // to the share's.
        scrivi(dir + "/VERSIONE", "1.29.19\n");
        EXPECT_FALSE(AggiornamentoDaServer());
        EXPECT_EQ(leggi(dir + "/NevariUpdate"), "updater vecchio");
        EXPECT_EQ(leggi(dir + "/Rpt/Report.rpt"), "report vecchio");
        EXPECT_FALSE(QFileInfo::exists(dir + "/Rpt/Etichette/Scaffale.rpt"));
        EXPECT_FALSE(QFileInfo::exists(dir + "/Aggiornamenti/" + versione));
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, QString("Aggiornamento annullato: la versione ") + versione +
                                                     " del Server non è più recente della versione 1.29.19 installata.");
    }
    // With 1.29.18 installed, the same share is newer and goes through, which shows that the
    // version alone held it back before.
    scrivi(share.path + "/VERSIONE", "1.29.19\n");
    scrivi(dir + "/VERSIONE", "1.29.18\n");
    EXPECT_TRUE(AggiornamentoDaServer());
    EXPECT_EQ(leggi(dir + "/Rpt/Report.rpt"), "report nuovo");
}

TEST_F(AggiornamentoTest, WithoutTheSettingTheShareIsTheServersMountPoint)
{
    struct Caso { const char* server; const char* cartella; };
    // A port after a colon or a comma is cut off before the name becomes a folder below /mnt. A
    // name that would climb out of it gives an empty path.
    const Caso casi[] = {{"srvnegozio", "/mnt/srvnegozio/Nevari"},
                         {"srvnegozio:5433", "/mnt/srvnegozio/Nevari"},
                         {"srvnegozio,5433", "/mnt/srvnegozio/Nevari"},
                         {"../etc", ""}};
    for (const Caso& c : casi) {
        // The database server's name is the only input here, as this test writes no CartellaServer
        // setting.
        gDBServerName = c.server;
        EXPECT_EQ(CartellaServerAggiornamentiGet(), c.cartella) << c.server;
    }
}
