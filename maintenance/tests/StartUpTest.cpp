/*
 * Walks the first-start wizard from page to page by clicking its buttons, checking the current
 * step, the page's message and the databases behind it. Tests that need a server without shop
 * databases call versoServerVuoto before opening the window; the others stay on the fixture's own
 * server. The empty server is started once and shared by the suite, so a database restored there
 * by one test is seen by the next unless it is dropped. SetUp saves the global connection settings
 * and TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/frmStartUp.h"
#include "maintenance/tests/AggiornamentiProva.h"
#include "parties/PartiesWindows.h"
#include "parties/frmSoggetto.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "shell/frmLogin.h"
#include "shell/modNevari.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Percorsi.h"

namespace {

// The starting password in clear: the ini file holds only its hash, while the tests type it into
// the login window.
const QString kAvvio = QStringLiteral("Avvio-Installazione-1");

// A database server of its own, without any shop database, for the wizard's first page.
struct ServerVuoto {
    QString stato;
    QHash<QString, QString> env;
    bool avviato = false;
    // Runs the cluster script and waits up to five minutes for it, then loads the settings it
    // wrote to the env file. SetUp checks avviato, so a server that did not start fails each test
    // there.
    void avvia()
    {
        // The process id in the folder name keeps test programs running at the same time apart.
        stato = QDir::tempPath() + QStringLiteral("/nevari-vuoto-%1").arg(QCoreApplication::applicationPid());
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Sorgente("tests/support/pg_cluster.sh"), {"start", stato, CartellaProgrammi()});
        p.waitForFinished(300000);
        avviato = p.exitCode() == 0;
        QFile f(stato + "/env");
        // Only the first equals sign splits a line, so "A=b=c" gives the key A with the value
        // "b=c". Lines without a key are skipped.
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& riga : f.readAll().split('\n'))
                if (const int eq = riga.indexOf('='); eq > 0)
                    env.insert(QString::fromUtf8(riga.left(eq)), QString::fromUtf8(riga.mid(eq + 1)));
    }
    void ferma()
    {
        // An empty path means that avvia never ran, so there is nothing to stop.
        if (!stato.isEmpty())
            QProcess::execute(Sorgente("tests/support/pg_cluster.sh"), {"stop", stato});
    }
};
ServerVuoto gVuoto;

class StartUpTest : public AlLavoroTest {
protected:
    static void SetUpTestSuite() { gVuoto.avvia(); }
    static void TearDownTestSuite() { gVuoto.ferma(); }

    void SetUp() override
    {
        // The year agrees with the database name Nevari_2024 that the tests expect the wizard to
        // create.
        adesso = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        AlLavoroTest::SetUp();
        ASSERT_TRUE(gVuoto.avviato);
        MaintenanceWindowsRegister();
        PartiesWindowsRegister();
        modNevari::ShellWindowsRegister();
        WriteTestConfig(folder() + "/Nevari.XML");
        QFile ini(folder() + "/Nevari.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // This hash is what allows a restore; one test removes the file to see the wizard refuse.
        ini.write(("[PrimoAvvio]\nPasswordAmministratore=" + PasswordHashMake(kAvvio) + "\n").toUtf8());
        ini.close();
        QDir().mkpath(folder() + "/BACKUP");
        // The tests work on a copy, so they can rename it without touching the backup the build
        // made.
        ASSERT_TRUE(QFile::copy(CartellaProgrammi() + "/BACKUP/NEVARISTARTUP.BAK", folder() + "/BACKUP/NEVARISTARTUP.BAK"));
        // An empty marker file: finishing the wizard removes it, while closing the wizard early
        // leaves the set-up pending.
        QFile(folder() + "/PrimoAvvio").open(QIODevice::WriteOnly);
        // The program that "&Fine" starts records its arguments.
        QFile nevari(folder() + "/Nevari");
        ASSERT_TRUE(nevari.open(QIODevice::WriteOnly));
        nevari.write("#!/bin/sh\necho \"avviato $*\" > \"$(dirname \"$0\")/avviato\"\n");
        nevari.close();
        nevari.setPermissions(nevari.permissions() | QFileDevice::ExeOwner);
        // TearDown restores these by position, so the order here and the indexes there must change
        // together.
        salvati = {gDBServerName, gDBAdminUsername, gDBAdminPassword, gDBUsername, gDBPassword, gDataBaseName, gApp->Name};
        MsgBoxScript::install({});
        MsgBoxScript::clearShown();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::clear();
        gDBServerName = salvati[0];
        gDBAdminUsername = salvati[1];
        gDBAdminPassword = salvati[2];
        gDBUsername = salvati[3];
        gDBPassword = salvati[4];
        gDataBaseName = salvati[5];
        gApp->Name = salvati[6];
        ConnectionPool::closeIdle();
        AlLavoroTest::TearDown();
    }
    // Points the global settings at the empty server and forgets the database, the company and the
    // user. The user matters because an administrator already logged in would pass the login page
    // without being asked. Call it before mostra, since the window lists the server's databases as
    // soon as it is shown.
    void versoServerVuoto()
    {
        gDBServerName = "127.0.0.1:" + gVuoto.env.value("PORT");
        gDBAdminUsername = gVuoto.env.value("ADMIN_USER");
        gDBAdminPassword = gVuoto.env.value("ADMIN_PASSWORD");
        gDBUsername = gVuoto.env.value("DATA_USER");
        gDBPassword = gVuoto.env.value("DATA_PASSWORD");
        gDataBaseName.clear();
        gApp->Name.clear();
        gApp->User.reset();
    }
    // Reads the globals at the time of the call, so it means the new server only after
    // versoServerVuoto. True gives the administrator's login, false the data login.
    ConnectionParams sulNuovo(bool amministratore) const
    {
        return amministratore ? ConnectionParams{gDBServerName, "Nevari_2024", gDBAdminUsername, gDBAdminPassword}
                              : ConnectionParams{gDBServerName, "Nevari_2024", gDBUsername, gDBPassword};
    }
    frmStartUp* mostra()
    {
        auto* w = WindowRegistry::get<frmStartUp>("frmStartUp");
        w->show();
        return w;
    }
    // CurrentStep counts from 0 while the captions count from 1: step 0 is "Passo 1 di 8".
    QString messaggio(frmStartUp* w) const { return w->lblMsg.at(w->CurrentStep)->text(); }
    // The login window, driven with the name and password given, while "Successivo" waits on it.
    void accedi(frmStartUp* w, const QString& database, const QString& utente, const QString& password)
    {
        auto* login = WindowRegistry::get<frmLogin>("frmLogin");
        // The actions are registered before the click, because the click does not return until the
        // login window is done.
        inAttesa(login, [=] {
            const int i = login->cboAziende->findData(database);
            if (i >= 0)
                login->cboAziende->setCurrentIndex(i);
            login->txtUserName->setText(utente);
            login->txtPassword->setText(password);
            QTest::mouseClick(login->cmdOk, Qt::LeftButton);
            // A refused login leaves the window open; cancelling it ends the wait, otherwise the
            // click below would not return.
            if (login->isVisible())
                login->cmdCancel->click();
        });
        QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    }
    QStringList salvati;
};

// Without the installation's starting password no one could log in to the starter database:
// nothing is restored.
// The starter backup the build makes is a backup as any other: readable by its owner only.
TEST_F(StartUpTest, IlBackupDiPartenzaELeggibileSoloDalProprietario)
{
    const QFileInfo file(CartellaProgrammi() + "/BACKUP/NEVARISTARTUP.BAK");
    ASSERT_TRUE(file.exists());
    // Only the read and write bits of group and others are compared, so the owner's bits and the
    // execute bits do not affect the result.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(StartUpTest, SenzaPasswordDiInstallazioneNienteRipristino)
{
    // The window is opened with no ini file, so there is no starting password hash to be found.
    QFile::remove(folder() + "/Nevari.ini");
    versoServerVuoto();
    frmStartUp* w = mostra();
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Impossibile completare l'operazione.");
    EXPECT_EQ(MsgBoxScript::shown().at(0).title, "Restore Database");
    EXPECT_EQ(w->CurrentStep, 0);
    w->close();
    // The catalogue is asked directly, through the postgres database. Comparing in lower case
    // catches the name however it was created, and a null means no such row.
    Connection master({gDBServerName, "postgres", gDBAdminUsername, gDBAdminPassword});
    EXPECT_TRUE(ScalarOrThrow(master, "SELECT 1 FROM pg_database WHERE lower(datname) = 'nevari_2024'").isNull());
}

// The starter database is a backup of when the installation was made: it gets the updates the
// installation has had since. A starter backup that is not there is named.
TEST_F(StartUpTest, IlDatabaseInizialeRiceveGliAggiornamentiDellInstallazioneEUnFileMancanteSiNomina)
{
    versoServerVuoto();
    const QString iniziale = folder() + "/BACKUP/NEVARISTARTUP.BAK";
    // The backup is moved aside rather than deleted, so the same window can try again once it is
    // back.
    ASSERT_TRUE(QFile::rename(iniziale, folder() + "/BACKUP/altrove.BAK"));
    frmStartUp* w = mostra();
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Impossibile completare l'operazione.\nIl file di BackUp " + iniziale + " non esiste.");
    EXPECT_EQ(w->CurrentStep, 0);

    ASSERT_TRUE(QFile::rename(folder() + "/BACKUP/altrove.BAK", iniziale));
    // The update creates a table holding 7. Reading that 7 back from the restored database shows
    // that the update ran after the restore.
    AggiornamentiConservatiScrivi(folder(), "0.9.0", {{"1.0.0", "0.9.0", "CREATE TABLE agg_avvio (x int); INSERT INTO agg_avvio VALUES (7)"}},
                                  "1.0.0");
    MsgBoxScript::clearShown();
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Operazione completata correttamente");
    EXPECT_EQ(w->CurrentStep, 1);
    {
        Connection dati(sulNuovo(false));
        ASSERT_TRUE(dati.isOpen());
        EXPECT_EQ(ScalarOrThrow(dati, "SELECT x FROM agg_avvio").toInt(), 7);
    }
    w->close();
    // The next test expects this server to have no shop database. Idle connections are closed
    // first, the command is sent from the postgres database because PostgreSQL cannot drop the one
    // in use, and FORCE ends any session left.
    ConnectionPool::closeIdle();
    Connection master({gDBServerName, "postgres", gDBAdminUsername, gDBAdminPassword});
    ExecOrThrow(master, "DROP DATABASE \"Nevari_2024\" WITH (FORCE)");
}

// The whole route on an empty server: restore, login, new password, shop, distributor,
// initialization and end. Each refusal is provoked before the valid input is given, and the step
// must not move meanwhile.
TEST_F(StartUpTest, UnServerSenzaDatabaseVieneConfiguratoFinoAllaFine)
{
    versoServerVuoto();
    frmStartUp* w = mostra();
    EXPECT_EQ(w->lblStep->text(), "Passo 1 di 8 - Inizializzazione database");
    EXPECT_EQ(w->cboDatabase->count(), 0);
    EXPECT_TRUE(messaggio(w).startsWith("Non è stato rilevato nessun database Nevari esistente.\r\n"));
    EXPECT_FALSE(w->cmdPrevious->isEnabled());
    EXPECT_FALSE(w->cmdEnd->isEnabled());

    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Operazione completata correttamente");
    EXPECT_EQ(MsgBoxScript::shown().at(0).title, "Restore Database");
    EXPECT_EQ(w->CurrentStep, 1);
    // Index 0 shows that the list was filled again after the restore, with the new database first.
    EXPECT_EQ(w->cboDatabase->findData("Nevari_2024"), 0);
    {
        // The data login works on the restored database.
        Connection dati(sulNuovo(false));
        ASSERT_TRUE(dati.isOpen()) << dati.lastFailure().descrizione.toStdString();
        ExecOrThrow(dati, "INSERT INTO Messaggi (IDMessaggio) VALUES (1)");
        EXPECT_EQ(ScalarOrThrow(dati, "SELECT count(*) FROM Messaggi").toInt(), 1);
    }
    EXPECT_EQ(messaggio(w), "E' necessario effettuare il login specificando l'account Amminstratore per proseguire.");

    // The administrator logs in with the installation's password and must replace it at once.
    accedi(w, "Nevari_2024", "admin", kAvvio);
    ASSERT_EQ(w->CurrentStep, 2);
    EXPECT_EQ(w->lblStep->text(), "Passo 3 di 8 - Cambia Password");
    // Three refusals in turn: nothing typed, two different passwords, and the installation
    // password used again. All leave the wizard on step 2.
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(w->CurrentStep, 2);
    EXPECT_EQ(MsgBoxScript::shown().last().text, "Digitare due volte la nuova password.");
    w->txtPassword->setText("Nuova-1");
    w->txtPasswordConferma->setText("Nuova-2");
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().last().text, "Le due password digitate non coincidono.");
    w->txtPassword->setText(kAvvio);
    w->txtPasswordConferma->setText(kAvvio);
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().last().text, "La nuova password deve essere diversa da quella di installazione.");
    ASSERT_EQ(w->CurrentStep, 2);

    // Page 4 without the shop's party opens the editor for a new "ED" party at once.
    auto* soggetto = WindowRegistry::get<frmSoggetto>("frmSoggetto");
    QString tipo;
    // Registered before the click that opens the editor. The type is read while the editor is
    // open, and closing it without saving leaves the shop still to be configured.
    inAttesa(soggetto, [&] {
        tipo = soggetto->IDTipoSoggetto;
        soggetto->close();
    });
    w->txtPassword->setText("Nuova-Sicura-1");
    w->txtPasswordConferma->setText("Nuova-Sicura-1");
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(w->CurrentStep, 3);
    EXPECT_EQ(tipo, "ED");
    EXPECT_FALSE(w->cmdEdicolaModify->isEnabled());
    EXPECT_EQ(messaggio(w), "E' necessario configurare i dati dell'Edicola per proseguire.");
    // The change must have reached the database: the starting password no longer logs in and the
    // new one does.
    EXPECT_FALSE(gApp->Login("admin", kAvvio));
    EXPECT_TRUE(gApp->Login("admin", "Nuova-Sicura-1"));

    Connection admin2(sulNuovo(true));
    // The shop is written straight to the table in place of the editor, so the next click has to
    // read the data again to move on.
    ExecOrThrow(admin2, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (50, 'ED', 'Edicola Centrale')");
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(w->CurrentStep, 4);
    EXPECT_EQ(messaggio(w), "E' necessario configurare almeno un DL.");
    MsgBoxScript::clearShown();
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(w->CurrentStep, 4);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "E' necessario definire almeno un Distributore Locale.");

    // Back from page 5 to page 4; back from page 4 passes through page 3 and stays on 4.
    QTest::mouseClick(w->cmdPrevious, Qt::LeftButton);
    ASSERT_EQ(w->CurrentStep, 3);
    EXPECT_EQ(messaggio(w), "Edicola configurata.");
    EXPECT_EQ(w->lblEdicolaRagioneSociale->text(), "Edicola Centrale");
    // Step 2 is not a place to return to here: the password is already changed, so going back ends
    // on step 3 again.
    QTest::mouseClick(w->cmdPrevious, Qt::LeftButton);
    EXPECT_EQ(w->CurrentStep, 3);

    ExecOrThrow(admin2, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (60, 'DL', 'Distribuzione Nord')");
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(w->CurrentStep, 4);
    ASSERT_EQ(w->lstDL->count(), 1);
    EXPECT_EQ(w->lstDL->item(0)->text(), "Distribuzione Nord");
    // The listed distributor is also the selected one, with the id inserted above.
    EXPECT_EQ(w->IDDL, 60);
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    // The wizard goes from step 4 straight to 6, so step 5 is not shown on this route.
    ASSERT_EQ(w->CurrentStep, 6);
    EXPECT_TRUE(w->cmdInitialize->isEnabled());
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(w->CurrentStep, 7);
    // On the last page the only way on is the end button.
    EXPECT_FALSE(w->cmdPrevious->isEnabled());
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_TRUE(w->cmdEnd->isEnabled());

    MsgBoxScript::clearShown();
    QTest::mouseClick(w->cmdEnd, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().at(0).text, "Operazione conclusa correttamente.");
    EXPECT_FALSE(QFile::exists(folder() + "/PrimoAvvio"));
    EXPECT_FALSE(SetupPending());
    EXPECT_FALSE(w->isVisible());
    // The program is started as a separate process, so its file may appear a little after the
    // click returns.
    EXPECT_TRUE(aspetta([&] { return QFile::exists(folder() + "/avviato"); }));

    // The next start finds the set-up done: the login, not the wizard.
    auto* login = WindowRegistry::get<frmLogin>("frmLogin");
    bool mostrato = false;
    // Main waits on the login window, so the cancel has to be registered first. The flag tells a
    // login that was really shown from a Main that returned without one.
    inAttesa(login, [&] {
        mostrato = true;
        login->cmdCancel->click();
    });
    EXPECT_EQ(modNevari::Main(""), 0);
    EXPECT_TRUE(mostrato);
    EXPECT_FALSE(w->isVisible());
}

// Stays on the fixture's server, which already has a database: the first page must pass without a
// restore and without any message box.
TEST_F(StartUpTest, UnDatabaseEsistenteNonVieneRipristinato)
{
    DatiProva::Soggetto(*admin, 50, "ED", "Edicola Centrale");
    // The stored password is replaced by a known one that differs from the installation's; the
    // wizard then goes from step 1 to 3, past the password change.
    esegui("UPDATE Utenti SET Password = ? WHERE IDUtente = 1", {PasswordHashMake("Pw-Admin-1")});
    ASSERT_TRUE(gApp->Login("admin", "Pw-Admin-1"));
    frmStartUp* w = mostra();
    EXPECT_GT(w->cboDatabase->count(), 0);
    EXPECT_EQ(messaggio(w), "Esiste già almeno un database Nevari.");
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(w->CurrentStep, 1);
    // The administrator of the fixture is logged in: the login page passes without a login.
    EXPECT_EQ(messaggio(w), "Login effettuato.");
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(w->CurrentStep, 3);
    EXPECT_EQ(messaggio(w), "Edicola configurata.");
    EXPECT_TRUE(w->cmdEdicolaModify->isEnabled());
    w->close();
}

TEST_F(StartUpTest, UnUtenteNonAmministratoreNonPassaLAccesso)
{
    esegui("INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) VALUES (5, 'mario', ?, '', false)",
           {PasswordHashMake("Pw-Mario-1")});
    // Without this reset the administrator of the fixture could carry the wizard past the login
    // page.
    gApp->User.reset();
    frmStartUp* w = mostra();
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(w->CurrentStep, 1);
    // The credentials are right but the account is not an administrator, so the message speaks of
    // the role; the wrong password below gives a plain login failure instead.
    accedi(w, db->name(), "mario", "Pw-Mario-1");
    EXPECT_EQ(w->CurrentStep, 1);
    EXPECT_EQ(messaggio(w), "E' necessario avere il ruolo di amministratore per proseguire.");
    accedi(w, db->name(), "mario", "sbagliata");
    EXPECT_EQ(messaggio(w), "Login fallito");
    EXPECT_EQ(w->CurrentStep, 1);
    // "Chiudi" asks; No keeps the wizard, Yes closes it and the set-up stays pending.
    MsgBoxScript::install({vbNo, vbYes});
    QTest::mouseClick(w->CmdClose, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(w->CmdClose, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(SetupPending());
}

// Only the owner's write permission is added: the other permissions stay as they were.
TEST_F(StartUpTest, IFileDellaCartellaDiventanoScrivibili)
{
    // The file lies two folders down, so the change has to reach subfolders too.
    QDir().mkpath(folder() + "/Rpt/sotto");
    QFile f(folder() + "/Rpt/sotto/modello.rpt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The execute bit for others is an unusual one to set, so its loss would show if the
    // permissions were replaced instead of extended.
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ExeOther));
    EXPECT_TRUE(frmStartUp::SetFolderFilesReadWrite(folder()));
    // Qt's User flags describe whoever runs the test and repeat other bits, so they are masked out
    // before the comparison.
    const QFileDevice::Permissions senzaUtente = QFile(f.fileName()).permissions() &
                                                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(senzaUtente, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ExeOther);
}

}  // namespace
