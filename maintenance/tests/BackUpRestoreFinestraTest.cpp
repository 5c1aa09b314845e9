/*
 * Drives the backup window through real clicks against a PostgreSQL server, covering backup,
 * restore, copy, compaction, deletion, the scheduled run and the sending to FTP. Each step is
 * checked by its effects: the databases on the server, the files in the BACKUP folder, the
 * operation log, the error log and the last message. MsgBoxScript answers the message and input
 * boxes and records them. Most tests go through apri, which prepares the window as a caller would,
 * runs the test's steps during the modal wait and then closes it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Parametri.h"
#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "exchange/transport/cUnzip.h"
#include "maintenance/BackUpRegole.h"
#include "maintenance/CopiaBackUpFtp.h"
#include "maintenance/DataBaseAdmin.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/frmBackUpRestore.h"
#include "maintenance/tests/AggiornamentiProva.h"
#include "maintenance/tests/SequenzeProva.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ModalDriver.h"

namespace {

class BackUpRestoreFinestraTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        MaintenanceWindowsRegister();
        // The table holds a hash, so the clear password of the next line can be checked against
        // it. The login must be an administrator's, since the buttons for copying and deleting are
        // hidden from others.
        esegui("UPDATE Utenti SET Password = ? WHERE IDUtente = 1", {PasswordHashMake("Pw-Admin-1")});
        ASSERT_TRUE(gApp->Login("admin", "Pw-Admin-1"));
        // From here on message boxes are recorded and answered by the script; a real one would
        // leave the test waiting for a click.
        MsgBoxScript::install({});
        MsgBoxScript::clearShown();
        cartella = folder() + QStringLiteral("/BACKUP");
        // Takes what follows the second underscore: a name shaped A_B_C_D gives C_D. Added to the
        // names below, it ties the databases a test makes to that test's own database.
        suffisso = db->name().section(QLatin1Char('_'), 2);
        // Dropping before the test as well clears what an interrupted run left. This matters above
        // all for Nevari_prova, whose name has no suffix and is the same in each run.
        for (const QString& d : daTogliere())
            togli(d);
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        for (const QString& d : daTogliere())
            togli(d);
        AlLavoroTest::TearDown();
    }
    // The databases a test may make: dropped before and after it.
    QStringList daTogliere() const
    {
        return {QStringLiteral("Nevari_prova"), QStringLiteral("Nevari_copia_") + suffisso, QStringLiteral("Nevari_gia_") + suffisso,
                QStringLiteral("MiaNevari_") + suffisso};
    }
    static void togli(const QString& nome)
    {
        // Idle pooled connections would go stale once the database is dropped. FORCE ends the
        // sessions that remain, and IF EXISTS lets this run where the database was not made.
        ConnectionPool::closeIdle(nome);
        Connection cn(TestServer::master());
        ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(nome) + QStringLiteral(" WITH (FORCE)"));
    }
    static bool esiste(const QString& nome)
    {
        return DataBaseExists(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), nome);
    }
    // The program's data account or the administrator's: the first shows that a restored database
    // is usable by the program, the second reads it whole.
    ConnectionParams come(const QString& database, bool dati) const
    {
        return {TestServer::server(), database, dati ? TestServer::dataUser() : TestServer::adminUser(),
                dati ? TestServer::dataPassword() : TestServer::adminPassword()};
    }
    // The window opened as an opener opens it, driven by azione, then closed with "Chiudi".
    frmBackUpRestore* apri(const CampiFinestra& campi, const std::function<void(frmBackUpRestore*)>& azione)
    {
        // The fields are set before the window is shown, and azione is queued between the two
        // steps because ModaleMostra returns only when the window has closed.
        QWidget* w = Finestre::Prepara(QStringLiteral("frmBackUpRestore"), campi);
        auto* f = qobject_cast<frmBackUpRestore*>(w);
        EXPECT_NE(f, nullptr);
        inAttesa(w, [=] {
            azione(f);
            // An action may already have closed the window. If it has not, this click ends the
            // modal wait, which would otherwise hold up the test.
            if (f->isVisible())
                QTest::mouseClick(f->cmdChiudi, Qt::LeftButton);
        });
        Finestre::ModaleMostra(w);
        return f;
    }
    // One window serves both uses; flgBackUp chooses whether it opens for a backup or for a
    // restore.
    static CampiFinestra backUp() { return {{"flgInteractive", true}, {"flgBackUp", true}}; }
    static CampiFinestra restore() { return {{"flgInteractive", true}, {"flgBackUp", false}}; }
    // The last message shown, as its title and text.
    static std::string ultimo()
    {
        const QList<MsgBoxShown>& m = MsgBoxScript::shown();
        // With no message yet it returns an empty string, so a comparison fails in the normal way
        // and last() is not called on an empty list.
        return m.isEmpty() ? std::string() : (m.last().title + QStringLiteral(": ") + m.last().text).toStdString();
    }
    QString logOperazione(const QString& tipo)
    {
        // With no rows the aggregate is null, which coalesce turns into empty text. The bar
        // separates entries, so counting bars tells how many there are beyond the first.
        return testo("SELECT coalesce(string_agg(Messaggio, '|' ORDER BY IDOperazioneLog), '') FROM OperazioniLog WHERE IDTipoOperazione = ?",
                     {tipo});
    }
    QStringList fileDelBackUp() const { return QDir(cartella).entryList(QDir::Files, QDir::Name); }

    QString cartella, suffisso;
};

}  // namespace

TEST_F(BackUpRestoreFinestraTest, UnBackUpDellaFinestraRipristinatoComeProvaDaNevariProvaConLeStesseRighe)
{
    // The quotes, accents, euro sign, semicolon and double dash here and below are what wrong
    // quoting or encoding would damage on the way through a backup file.
    DatiProva::Soggetto(*admin, 700, QStringLiteral("DL"), QStringLiteral("L'Edicola d'Àngelo \"Più\" ß €"), QStringLiteral("F'1"));
    DatiProva::Titolo(*admin, 700, QStringLiteral("Città & Società; --"), 2, 700);
    DatiProva::Uscita(*admin, 700, 700, QStringLiteral("12/2005"), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    DatiProva::Uscita(*admin, 701, 700, QStringLiteral("13"), QDateTime(QDate(2005, 3, 7), QTime(9, 5)));
    // Four decimal places show that prices are neither rounded nor passed through a shorter
    // format; the value is read back at the end.
    esegui("UPDATE Uscite SET PrezzoNetto = 2.8765, PrezzoCopertinaEuroDistributore = 3.5 WHERE IDUscita = 701");
    // Taken before the backup, to be compared with the same reading of the restored database.
    const QMap<QString, QString> prima = DatiProva::Impronta(db->admin());
    // The window lists database names in capitals, while the log further down keeps the name as
    // the server has it.
    const QString nomeDb = db->name().toUpper();

    // The clock stands on a Wednesday: the weekly copy is the fourth.
    QString file;
    apri(backUp(), [&](frmBackUpRestore* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("BackUp"));
        EXPECT_EQ(w->lblServer->text(), TestServer::server().toUpper());
        EXPECT_EQ(w->cboDataBaseNevari->currentText(), nomeDb);
        EXPECT_EQ(w->txtDBBackUpPath->text(), cartella);
        EXPECT_EQ(w->txtDBBackUpFileName->text(), BackUpFileNameProposed(nomeDb, adesso));
        EXPECT_TRUE(w->lblDataBaseSize->text().endsWith(QLatin1String(" MB"))) << w->lblDataBaseSize->text().toStdString();
        EXPECT_TRUE(w->tbBackUpRestore->isTabVisible(0));
        EXPECT_FALSE(w->tbBackUpRestore->isTabVisible(1));
        EXPECT_TRUE(w->cmdClone->isVisibleTo(w));
        EXPECT_FALSE(w->cmdCopiaFTP->isEnabled());
        // The proposed name contains the time; a fixed one makes the two expected files easy to
        // name.
        w->txtDBBackUpFileName->setText(QStringLiteral("DB1.BAK"));
        QTest::mouseClick(w->cmdBackUp, Qt::LeftButton);
        // The window must be usable again once the work is over, or the user could not even close
        // it.
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->cmdBackUp->isEnabled());
        file = w->txtDBBackUpPath->text() + QStringLiteral("/DB1.BAK");
    });
    EXPECT_EQ(ultimo(), std::string("BackUp DataBase: Operazione completata correttamente"));
    // One backup leaves two files: the named one and the weekly copy with the day's number, where
    // Wednesday is 4 when counting from Sunday as 1.
    EXPECT_EQ(fileDelBackUp(), (QStringList{QStringLiteral("DB1.BAK"), QStringLiteral("DB1_4.bak")}));
    // Owner and User both appear because Qt reports the owner's rights and also those of the
    // current user, who here is the same. Group and others must have none.
    for (const QString& nome : fileDelBackUp())
        EXPECT_EQ(QFileInfo(cartella + QLatin1Char('/') + nome).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser)
            << nome.toStdString();
    EXPECT_EQ(logOperazione(QStringLiteral("BACKUP")), QStringLiteral("Backup Database ") + db->name() + QStringLiteral(" su file ") + file);

    apri(restore(), [&](frmBackUpRestore* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Restore"));
        EXPECT_FALSE(w->tbBackUpRestore->isTabVisible(0));
        EXPECT_TRUE(w->tbBackUpRestore->isTabVisible(1));
        w->txtDBRestoreFilePathName->setText(file);
        // The user types only the last part of the name. The window completes it to Nevari_prova,
        // as the check after the click shows.
        w->cboDBRestoreName->setEditText(QStringLiteral("prova"));
        QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
        EXPECT_EQ(w->cboDBRestoreName->currentText(), QStringLiteral("Nevari_prova"));
    });
    EXPECT_EQ(ultimo(), std::string("Restore Database: Operazione completata correttamente"));
    EXPECT_EQ(logOperazione(QStringLiteral("RESTORE")), QStringLiteral("Restore Database Nevari_prova su file ") + file);
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();

    ConnectionPool::closeIdle(QStringLiteral("Nevari_prova"));
    // Two empty readings would also be equal, so the comparison below counts only if there was
    // something to compare.
    EXPECT_GT(prima.size(), 10);
    EXPECT_EQ(DatiProva::Impronta(come(QStringLiteral("Nevari_prova"), false)), prima);
    {
        // Opened with the data account: it must be able to connect, update and read, although the
        // administrator's account is used to create databases.
        Connection d(come(QStringLiteral("Nevari_prova"), true));
        ASSERT_TRUE(d.isOpen());
        EXPECT_GT(SequenzeSopraLeChiavi(d), 0);
        EXPECT_EQ(ExecOrThrow(d, QStringLiteral("UPDATE Uscite SET NumeroCopertina = ? WHERE IDUscita = ?"), {QStringLiteral("14"), 701}), 1);
        EXPECT_EQ(DatiProva::Colonna(d, QStringLiteral("Uscite"), QStringLiteral("IDUscita"), 701, QStringLiteral("PrezzoNetto")).toString(),
                  QStringLiteral("2.8765"));
    }
}

TEST_F(BackUpRestoreFinestraTest, UnRestoreCheNonPuoRiuscireNonCreaNulla)
{
    ASSERT_TRUE(QDir().mkpath(cartella));
    // Made by calling the function directly, so the restore is tested on a sound file without
    // depending on the window's backup tab.
    ASSERT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db->name(),
                               cartella + QStringLiteral("/NEVARI.BAK")));
    const QString intero = cartella + QStringLiteral("/NEVARI.BAK"), tronco = cartella + QStringLiteral("/TRONCO.BAK");
    {
        QFile a(intero), t(tronco);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && t.open(QIODevice::WriteOnly));
        // Loses its last 4096 bytes: the file begins like a valid backup and fails only when its
        // end is reached.
        t.write(a.readAll().chopped(4096));
    }
    {
        Connection cn(TestServer::master());
        // Both names are already taken, but only the second begins with Nevari_ and is in the
        // window's list. The first has to be found by asking the server.
        for (const QString& nome : {QStringLiteral("MiaNevari_") + suffisso, QStringLiteral("Nevari_gia_") + suffisso})
            ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(nome));
    }
    const QString giaEsiste = QStringLiteral("Impossibile effettuare il Restore. Esiste già un database con il nome: ");
    // Each case gives what is typed, the exact message expected, and in creato the database that
    // must not be left behind. The two taken names are typed in other letters, so the check has to
    // ignore case. They already contain the program's name and are reported as typed, whereas "pro
    // va" is completed to "Nevari_pro va" first.
    const struct {
        const char* caso;
        QString file, nome, messaggio, creato;
    } casi[] = {
        {"nessun file", QString(), QStringLiteral("prova"),
         ProgramTitle() + QStringLiteral(": E' necessario specificare il percorso del file di backup del database da ripristinare"), {}},
        {"nessun nome", intero, QString(), ProgramTitle() + QStringLiteral(": E' necessario specificare il nome del database da ripristinare"), {}},
        {"un database dell'elenco in altre lettere", intero, QStringLiteral("NEVARI_GIA_") + suffisso,
         ProgramTitle() + QStringLiteral(": ") + giaEsiste + QStringLiteral("NEVARI_GIA_") + suffisso, {}},
        {"un database del server fuori dall'elenco", intero, QStringLiteral("mianevari_") + suffisso,
         ProgramTitle() + QStringLiteral(": ") + giaEsiste + QStringLiteral("mianevari_") + suffisso, {}},
        {"un nome con spazi", intero, QStringLiteral("pro va"),
         ProgramTitle() + QStringLiteral(": ") + DatabaseNameError(QStringLiteral("Nevari_pro va")), {}},
        {"un file troncato", tronco, QStringLiteral("prova"), QStringLiteral("Restore Database: Impossibile completare l'operazione."),
         QStringLiteral("Nevari_prova")},
        {"un file che non c'è", cartella + QStringLiteral("/NESSUNO.BAK"), QStringLiteral("prova"),
         QStringLiteral("Restore Database: Impossibile completare l'operazione.\nIl file di BackUp ") + cartella +
             QStringLiteral("/NESSUNO.BAK non esiste."),
         QStringLiteral("Nevari_prova")},
    };
    // All cases run in a single showing, so each refusal must also leave the window ready for the
    // next attempt.
    apri(restore(), [&](frmBackUpRestore* w) {
        for (const auto& c : casi) {
            SCOPED_TRACE(c.caso);
            w->txtDBRestoreFilePathName->setText(c.file);
            w->cboDBRestoreName->setEditText(c.nome);
            QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
            EXPECT_EQ(ultimo(), c.messaggio.toStdString());
            // A restore that fails halfway must also remove the database it had begun.
            if (!c.creato.isEmpty()) {
                EXPECT_FALSE(esiste(c.creato));
            }
        }
    });
    EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("DataBaseRestore")));
    // The server's failures are logged with details, and the password must not be among them.
    EXPECT_FALSE(ErrorLogText().contains(TestServer::adminPassword()));
    // The operation log gets a RESTORE entry only for a restore that succeeded.
    EXPECT_TRUE(logOperazione(QStringLiteral("RESTORE")).isEmpty());
}

TEST_F(BackUpRestoreFinestraTest, UnRestoreEUnaDuplicaPortanoIlDatabaseAllaVersioneDellInstallazione)
{
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString file = cartella + QStringLiteral("/VECCHIO.BAK");
    ASSERT_TRUE(DataBaseBackUp(TestServer::server(), TestServer::dataUser(), TestServer::dataPassword(), db->name(), file));
    // The installation went from 1.0.0 to 1.0.2 through two packages; the backup is of before.
    AggiornamentiConservatiScrivi(folder(), QStringLiteral("1.0.0"),
                                  {{QStringLiteral("1.0.1"), QStringLiteral("1.0.0"), QStringLiteral("CREATE TABLE agg_finestra (x int)")},
                                   {QStringLiteral("1.0.2"), QStringLiteral("1.0.1"), QStringLiteral("INSERT INTO agg_finestra VALUES (2)")}},
                                  QStringLiteral("1.0.2"));
    // Returns the versions applied and the table's content in one string: "1.0.1,1.0.2:2" means
    // that both packages are recorded and that the second one's row is there. It reads through the
    // data account, on a connection opened anew.
    const auto versioni = [&](const QString& database) {
        ConnectionPool::closeIdle(database);
        Connection d(come(database, true));
        return ScalarOrThrow(d, QStringLiteral("SELECT string_agg(Versione, ',' ORDER BY Versione) || ':' || "
                                               "(SELECT string_agg(x::text, ',') FROM agg_finestra) FROM AggiornamentiApplicati"))
            .toString();
    };
    apri(restore(), [&](frmBackUpRestore* w) {
        w->txtDBRestoreFilePathName->setText(file);
        w->cboDBRestoreName->setEditText(QStringLiteral("prova"));
        QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
    });
    EXPECT_EQ(ultimo(), std::string("Restore Database: Operazione completata correttamente"));
    // The second script inserts into the table the first one creates, so this result is possible
    // only if they ran in version order.
    EXPECT_EQ(versioni(QStringLiteral("Nevari_prova")), QStringLiteral("1.0.1,1.0.2:2"));

    // A copy is brought to the installation's version as a restore is: with the first kept
    // package gone, the copy is made and the window says what it lacks.
    QDir(folder() + QStringLiteral("/AggiornamentiApplicati/1.0.1")).removeRecursively();
    // Restored straight from the old file, this database is still at 1.0.0 and needs the package
    // that has just been removed.
    ASSERT_TRUE(DataBaseRestore(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), file,
                                QStringLiteral("Nevari_gia_") + suffisso));
    togli(QStringLiteral("Nevari_prova"));
    // The copy's name is asked for in an input box. This answer is completed to Nevari_copia_ and
    // the suffix.
    MsgBoxScript::installInput({QStringLiteral("copia_") + suffisso});
    apri(backUp(), [&](frmBackUpRestore* w) {
        w->cboDataBaseNevari->setCurrentIndex(w->cboDataBaseNevari->findText((QStringLiteral("Nevari_gia_") + suffisso).toUpper()));
        // A failed ASSERT leaves only this lambda; apri still closes the window, so the test does
        // not hang.
        ASSERT_GE(w->cboDataBaseNevari->currentIndex(), 0);
        QTest::mouseClick(w->cmdClone, Qt::LeftButton);
    });
    // 1.0.2 applies only on top of 1.0.1, so with that one missing it cannot be applied either,
    // and the message names both.
    EXPECT_EQ(ultimo(), (QStringLiteral("Duplicazione DataBase: Al database Nevari_copia_") + suffisso +
                         QStringLiteral(" manca l'aggiornamento dalla versione 1.0.0 alla versione 1.0.1, che l'installazione non conserva: "
                                        "non sono applicati neppure 1.0.2."))
                            .toStdString());
    EXPECT_TRUE(esiste(QStringLiteral("Nevari_copia_") + suffisso));
}

TEST_F(BackUpRestoreFinestraTest, LaDuplicaLaCompattazioneEdElimina)
{
    DatiProva::Titolo(*admin, 700, QStringLiteral("Città"), 2);
    const QMap<QString, QString> prima = DatiProva::Impronta(db->admin());
    const QString copia = QStringLiteral("Nevari_copia_") + suffisso;
    // The server counts the vacuums of each table. The difference from the first reading shows how
    // often the compaction ran.
    auto vacuum = [&] {
        return valore("SELECT vacuum_count FROM pg_stat_user_tables WHERE relname = 'prodotti'").toInt();
    };
    const int vacuumPrima = vacuum();

    // The name of a listed database, in other letters, is asked again; an empty answer ends.
    {
        Connection cn(TestServer::master());
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(QStringLiteral("Nevari_gia_") + suffisso));
    }
    // The three answers serve two clicks. The first click uses two of them, because the first name
    // is taken and the question is repeated; the second click gets the empty one.
    MsgBoxScript::installInput({QStringLiteral("GIA_") + suffisso, QStringLiteral("copia_") + suffisso, QString()});
    apri(backUp(), [&](frmBackUpRestore* w) {
        QTest::mouseClick(w->cmdClone, Qt::LeftButton);
        EXPECT_EQ(MsgBoxScript::inputsShown().size(), 2);
        EXPECT_EQ(ultimo(), std::string("Duplicazione DataBase: Operazione completata correttamente"));
        // The copy is added without being selected, so what the user does next still applies to
        // the original database.
        EXPECT_EQ(w->cboDataBaseNevari->currentText(), db->name().toUpper());
        EXPECT_TRUE(w->isEnabled() && w->cmdCopiaFTP->isEnabled());
        QTest::mouseClick(w->cmdClone, Qt::LeftButton);
        EXPECT_EQ(ultimo(), std::string("Duplica Database: E' necessario specificare il nome da assegnare alla copia del Database."));

        const QString dimensione = w->lblDataBaseSize->text();
        QTest::mouseClick(w->cmdCompact, Qt::LeftButton);
        EXPECT_EQ(ultimo(), std::string("Compattazione DataBase: Operazione completata correttamente"));
        QString ora;
        ASSERT_TRUE(DataBaseSize(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name(), ora));
        // The label must show the size measured after the compaction. The size from before is kept
        // only to explain a failure.
        EXPECT_EQ(w->lblDataBaseSize->text(), ora) << dimensione.toStdString();

        // The database in use cannot go; the copy can.
        MsgBoxScript::install({vbYes, vbOK, vbYes, vbOK, vbNo, vbYes, vbOK});
        // The answers just installed are used up in order by four clicks: yes and OK for the
        // refused deletion, yes and OK for the copy, a single no, then yes and OK with nothing
        // selected.
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        EXPECT_EQ(ultimo(), std::string("Eliminazione DataBase: Impossibile completare l'operazione."));
        // An attempt to delete leaves nothing selected, even when it fails, so the next database
        // has to be chosen explicitly.
        EXPECT_EQ(w->cboDataBaseNevari->currentIndex(), -1);
        w->cboDataBaseNevari->setCurrentIndex(w->cboDataBaseNevari->findText(copia.toUpper()));
        ASSERT_GE(w->cboDataBaseNevari->currentIndex(), 0);
        EXPECT_EQ(w->txtDBBackUpFileName->text(), BackUpFileNameProposed(copia.toUpper(), adesso));
        // The test's own idle connections would count as sessions in the copy and could get the
        // deletion below refused.
        ConnectionPool::closeIdle(copia);
        EXPECT_EQ(DatiProva::Impronta(come(copia, false)), prima);
        EXPECT_TRUE(Connection(come(copia, true)).isOpen());
        ConnectionPool::closeIdle(copia);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        EXPECT_EQ(ultimo(), std::string("Eliminazione DataBase: Operazione completata correttamente"));
        EXPECT_EQ(w->cboDataBaseNevari->findText(copia.toUpper()), -1);
        // After a "No" only the question itself may be added to the list, with no message about a
        // result.
        const int mostrati = MsgBoxScript::shown().size();
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);  // "No"
        EXPECT_EQ(MsgBoxScript::shown().size(), mostrati + 1);
        // With nothing chosen, nothing is dropped.
        ASSERT_EQ(w->cboDataBaseNevari->currentIndex(), -1);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        EXPECT_EQ(ultimo(), std::string("Eliminazione DataBase: Impossibile completare l'operazione."));
    });
    EXPECT_FALSE(esiste(copia));
    EXPECT_TRUE(esiste(db->name()));
    // The temporary backup and its weekly copy are gone.
    EXPECT_TRUE(fileDelBackUp().isEmpty()) << fileDelBackUp().join(QLatin1Char(' ')).toStdString();
    // A copy is made as a backup to TMP.BAK followed by a restore under the new name, which is why
    // it appears in the log as a restore.
    EXPECT_EQ(logOperazione(QStringLiteral("RESTORE")), QStringLiteral("Restore Database ") + copia + QStringLiteral(" su file ") + cartella +
                                                            QStringLiteral("/TMP.BAK"));
    // The compaction ran again until the size stayed.
    EXPECT_TRUE(aspetta([&] { return vacuum() >= vacuumPrima + 2; })) << vacuum() - vacuumPrima;

    // A copy whose user the server refuses (the administrator's own account) is dropped, and only
    // the failure is told.
    gDBUsername = TestServer::adminUser();
    MsgBoxScript::install({});
    MsgBoxScript::clearShown();
    MsgBoxScript::installInput({QStringLiteral("copia_") + suffisso});
    apri(backUp(), [&](frmBackUpRestore* w) { QTest::mouseClick(w->cmdClone, Qt::LeftButton); });
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // global would stay wrong for those that follow.
    gDBUsername = TestServer::dataUser();
    // Exactly one box: a second message, of success or of the same failure, would confuse the
    // user.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(ultimo(), std::string("Restore Database: Impossibile completare l'operazione."));
    EXPECT_FALSE(esiste(copia));
    EXPECT_TRUE(fileDelBackUp().isEmpty());
    EXPECT_FALSE(ErrorLogText().contains(TestServer::adminPassword()));
    // No bar means that the log still has the single entry of the earlier copy, so the failed one
    // was not recorded.
    EXPECT_EQ(logOperazione(QStringLiteral("RESTORE")).count(QLatin1Char('|')), 0);

    // A user who is not an administrator neither clones nor drops.
    auto utente = std::make_shared<CUser>();
    // Taking the place of the logged-in administrator in gApp is enough, since the window looks at
    // the current user when it opens.
    utente->Initialize(1);
    ASSERT_FALSE(utente->Admin());
    gApp->User = utente;
    apri(backUp(), [&](frmBackUpRestore* w) {
        EXPECT_FALSE(w->cmdClone->isVisibleTo(w));
        EXPECT_FALSE(w->cmdDelete->isVisibleTo(w));
        EXPECT_TRUE(w->cmdCompact->isVisibleTo(w));
    });
}

TEST_F(BackUpRestoreFinestraTest, EliminaNonTogliUnDatabaseSuCuiLavoraUnAltraPostazione)
{
    const QString copia = QStringLiteral("Nevari_copia_") + suffisso;
    {
        // Copying the template on the server is quicker than a backup and a restore, and gives a
        // database with the program's tables.
        Connection cn(TestServer::master());
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(copia) + QStringLiteral(" TEMPLATE ") +
                            QuoteIdentifier(TestServer::templateName()));
    }
    // Another workstation works in the copy: two sessions of the program's data account.
    auto altra = std::make_unique<Connection>(come(copia, true));
    auto seconda = std::make_unique<Connection>(come(copia, true));
    ASSERT_TRUE(altra->isOpen() && seconda->isOpen());
    // Three deletions, each with a yes to the question and an OK to the result.
    MsgBoxScript::install({vbYes, vbOK, vbYes, vbOK, vbYes, vbOK});
    apri(backUp(), [&](frmBackUpRestore* w) {
        // The selection is lost after each attempt, so it is made again before each click.
        const auto scegli = [&] {
            w->cboDataBaseNevari->setCurrentIndex(w->cboDataBaseNevari->findText(copia.toUpper()));
            ASSERT_GE(w->cboDataBaseNevari->currentIndex(), 0);
        };
        scegli();
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        // The message tells the sessions apart by number: two in the plural here, one in the
        // singular after the next reset.
        EXPECT_EQ(ultimo(), (QStringLiteral("Eliminazione DataBase: Impossibile completare l'operazione.\nIl database ") + copia +
                             QStringLiteral(" è in uso: 2 sessioni aperte."))
                                .toStdString());
        EXPECT_TRUE(esiste(copia));
        // Its sessions go on.
        EXPECT_EQ(ScalarOrThrow(*altra, QStringLiteral("SELECT count(*) FROM Prodotti")).toInt() >= 0, true);
        // Ending one of the two sessions must not be enough: the copy stays as long as anybody is
        // connected.
        seconda.reset();
        scegli();
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        EXPECT_EQ(ultimo(), (QStringLiteral("Eliminazione DataBase: Impossibile completare l'operazione.\nIl database ") + copia +
                             QStringLiteral(" è in uso: 1 sessione aperta."))
                                .toStdString());
        EXPECT_TRUE(esiste(copia));
        altra.reset();
        scegli();
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        EXPECT_EQ(ultimo(), std::string("Eliminazione DataBase: Operazione completata correttamente"));
    });
    EXPECT_FALSE(esiste(copia));
}

TEST_F(BackUpRestoreFinestraTest, IlBackUpProgrammatoPartePocoDopoLApertura)
{
    // Worked out beforehand from the same fixed clock the window uses, so both arrive at the same
    // name.
    const QString proposto = BackUpFileNameProposed(db->name().toUpper(), adesso);
    // The weekly copy of a proposed name leaves out its date and time, so that it rotates.
    const QString lungo = QString(kNomeBackUpMassimo - 3, QLatin1Char('L')) + QStringLiteral(".BAK"),
                  massimo = lungo.mid(1);
    // The name lungo has kNomeBackUpMassimo - 3 letters plus the four of ".BAK", one more than the
    // limit, and massimo drops one to match it exactly. An empty file means that the name must be
    // refused and no file written.
    const struct {
        QString parametri;
        QString file, settimanale, messaggio;
    } casi[] = {
        {QStringLiteral("n:SERALE.BAK"), QStringLiteral("SERALE.BAK"), QStringLiteral("SERALE_4.bak"),
         QStringLiteral("BackUp DataBase: Operazione completata correttamente")},
        {QString(), proposto, db->name().toUpper() + QStringLiteral("_4.bak"), QStringLiteral("BackUp DataBase: Operazione completata correttamente")},
        {QStringLiteral("n:../FUORI.BAK"), QString(), QString(),
         QStringLiteral("BackUp DataBase: ") + BackUpFileNameError(QStringLiteral("../FUORI.BAK"))},
        // The longest name fits with its temporary files; one byte more is refused before anything runs.
        {QStringLiteral("n:") + massimo, massimo, massimo.left(massimo.size() - 4) + QStringLiteral("_4.bak"),
         QStringLiteral("BackUp DataBase: Operazione completata correttamente")},
        {QStringLiteral("n:") + lungo, QString(), QString(), QStringLiteral("BackUp DataBase: ") + BackUpFileNameError(lungo)},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.parametri.toStdString());
        MsgBoxScript::clearShown();
        // Starting with no folder, the files found afterwards can only be from this case.
        QDir(cartella).removeRecursively();
        // Nobody is at the window: it backs up, tells the log, and closes by itself.
        QWidget* finestra = Finestre::Prepara(QStringLiteral("frmBackUpRestore"),
                                              {{"flgInteractive", false}, {"flgBackUp", true}, {"Parameters", c.parametri}});
        auto* w = qobject_cast<frmBackUpRestore*>(finestra);
        ASSERT_NE(w, nullptr);
        bool partito = false;
        // Only looks at the window and does not click. partito shows that the modal wait was
        // really entered, and the timer must fire once, 100 ms after the opening.
        inAttesa(w, [&] {
            partito = true;
            EXPECT_TRUE(w->tmrShow->isSingleShot());
            EXPECT_EQ(w->tmrShow->interval(), 100);
        });
        // Returns only because the window closes by itself; if it stayed open, the test would stop
        // here.
        Finestre::ModaleMostra(w);
        EXPECT_TRUE(partito);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->tmrShow->isActive());
        EXPECT_TRUE(w->isEnabled());
        // With nobody there to answer, a message box would block the machine, so success and
        // refusal alike go only to the program's log.
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty()) << ultimo();
        QFile log(LogAppPathGet());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QStringList righe = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(righe.isEmpty());
        EXPECT_TRUE(righe.last().endsWith(c.messaggio)) << righe.last().toStdString();
        QStringList attesi = c.file.isEmpty() ? QStringList() : QStringList{c.file, c.settimanale};
        // The folder listing is sorted by name, so the expected names have to be as well.
        attesi.sort();
        EXPECT_EQ(fileDelBackUp(), attesi);
        // A shop's backup holds its passwords: the owner alone reads it.
        for (const QString& nome : attesi)
            EXPECT_EQ(QFileInfo(cartella + QLatin1Char('/') + nome).permissions(),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser)
                << nome.toStdString();
    }
    // With "../" accepted, the file would have landed here, one level above the BACKUP folder.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/FUORI.BAK")));

    // Opened again as "Gestione Database..." opens it, it waits for the user.
    MsgBoxScript::clearShown();
    apri(backUp(), [&](frmBackUpRestore* w) {
        // Three times the timer's 100 ms: a start left over from the unattended showings would
        // have fired by now.
        QTest::qWait(300);
        EXPECT_FALSE(w->tmrShow->isActive());
    });
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

TEST_F(BackUpRestoreFinestraTest, LaDimensioneSulRossoSottoIlVentiPerCentoLibero)
{
    apri(backUp(), [&](frmBackUpRestore* w) {
        // The percentages are of 2000 MB: 1700 is 85%. Above the full size the label goes on to
        // 115% while the bar stops at 100. At 1600 exactly 20% is free, which is not yet below the
        // limit, so the label is not red.
        const struct {
            const char* dimensione;
            const char* etichetta;
            int barra;
            bool rosso;
        } casi[] = {
            {"1700.00 MB", "Spazio occupato: 85%", 85, true},
            {"2300.00 MB", "Spazio occupato: 115%", 100, true},
            {"1600.00 MB", "Spazio occupato: 80%", 80, false},
        };
        for (const auto& c : casi) {
            SCOPED_TRACE(c.dimensione);
            // Given a size as text, the display can be tested without a database that large.
            w->DimensioneMostra(QString::fromUtf8(c.dimensione));
            EXPECT_EQ(w->lblDataBaseSize->text(), QString::fromUtf8(c.dimensione));
            EXPECT_EQ(w->lblPercSizeOccupated->text(), QString::fromUtf8(c.etichetta));
            EXPECT_EQ(w->prbSizeActual->value(), c.barra);
            EXPECT_EQ(w->lblDataBaseSize->palette().color(QPalette::Window) == QColor(Qt::red), c.rosso);
        }
    });
}

TEST_F(BackUpRestoreFinestraTest, LaCopiaSuFtpMandaLoZipNellaCartellaDelPercorso)
{
    FtpServer ftp;
    ASSERT_TRUE(ftp.running());
    // The folder must already be on the server: it is made from the path "p" and the folder "f"
    // set in the parameters below.
    ASSERT_TRUE(QDir().mkpath(ftp.path(QStringLiteral("p/f"))));
    ASSERT_TRUE(QDir().mkpath(cartella));
    // Random bytes hardly compress, so the zip stays near 300000 bytes and the transfer needs more
    // than one small block.
    QByteArray contenuto(300000, Qt::Uninitialized);
    for (char& b : contenuto)
        b = char(QRandomGenerator::global()->bounded(256));
    const QString file = cartella + QStringLiteral("/SERA.BAK");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    // Parameters 8 to 12 hold, in this order, the host, the user, the password, the folder and the
    // path above it.
    ASSERT_TRUE(SetParametro(8, QString(), ftp.host()));
    ASSERT_TRUE(SetParametro(9, QString(), ftp.user()));
    ASSERT_TRUE(SetParametro(10, QString(), ftp.password()));
    ASSERT_TRUE(SetParametro(11, QString(), QStringLiteral("f")));
    ASSERT_TRUE(SetParametro(12, QString(), QStringLiteral("p")));
    // The zip's name comes from the clock: 31/12/2005 14:05:09 gives 051231_140509.
    adesso = QDateTime(QDate(2005, 12, 31), QTime(14, 5, 9));
    const QString zip = QStringLiteral("BACKUP_051231_140509.ZIP");
    // Each row starts with the date and the time, separated by spaces; dropping the first two
    // parts leaves the message.
    auto righe = [](QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text().section(QLatin1Char(' '), 2);
        return r;
    };

    apri(restore(), [&](frmBackUpRestore* w) {
        EXPECT_TRUE(w->tbBackUpRestore->isTabVisible(2));
        EXPECT_FALSE(w->cmdCopiaFTP->isEnabled());
        w->txtBackUpCopiare->setText(file);
        // The button starts disabled. Typing the path directly does not go through the window's
        // own way of choosing a file, so the test enables it.
        w->cmdCopiaFTP->setEnabled(true);
        QTest::mouseClick(w->cmdCopiaFTP, Qt::LeftButton);
        const QStringList r = righe(w->lstMsg);
        // Stops the lambda if there are too few rows, since the first and the last are read next.
        ASSERT_GE(r.size(), 5);
        EXPECT_EQ(r.first(), QStringLiteral("Compressione BackUp da Copiare su FTP"));
        EXPECT_TRUE(r.contains(QStringLiteral("Compressione BackUp completata")));
        EXPECT_EQ(r.last(), QStringLiteral("Trasmissione del BackUp completata"));
        EXPECT_TRUE(w->lstMsg->item(0)->text().startsWith(QLatin1String("31/12/2005 14:05:09 ")));
        EXPECT_EQ(w->lstMsg->currentRow(), w->lstMsg->count() - 1);
        EXPECT_TRUE(w->cmdCopiaFTP->isEnabled());
    });
    ASSERT_TRUE(ftp.exists(QStringLiteral("p/f/") + zip));
    // The finished zip stands alone on the server, with no partial file beside it.
    EXPECT_FALSE(ftp.exists(QStringLiteral("p/f/") + zip + QStringLiteral(".part")));
    // The local zip is only a means of sending and must be gone; the backup itself stays.
    EXPECT_EQ(fileDelBackUp(), QStringList{QStringLiteral("SERA.BAK")});
    {
        // Unpacks what arrived on the server, to prove that the bytes survived both the
        // compression and the transfer.
        QTemporaryDir fuori;
        cUnzip u;
        u.setZipFile(ftp.path(QStringLiteral("p/f/") + zip));
        u.setUnzipFolder(fuori.path());
        ASSERT_EQ(u.Directory(), 0);
        ASSERT_EQ(u.FileCount(), 1);
        EXPECT_EQ(u.Filename(1), QStringLiteral("SERA.BAK"));
        ASSERT_TRUE(u.Unzip());
        QFile f(fuori.path() + QStringLiteral("/SERA.BAK"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared as a condition, so that a mismatch does not print both contents in full.
        EXPECT_TRUE(f.readAll() == contenuto);
    }
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();

    // A wrong password, a zip that cannot be written, a file gone: each ends where it failed.
    adesso = adesso.addSecs(1);
    ASSERT_TRUE(SetParametro(10, QString(), QStringLiteral("sbagliata")));
    apri(backUp(), [&](frmBackUpRestore* w) {
        w->txtBackUpCopiare->setText(file);
        w->cmdCopiaFTP->setEnabled(true);
        QTest::mouseClick(w->cmdCopiaFTP, Qt::LeftButton);
        EXPECT_EQ(righe(w->lstMsg).last(), QStringLiteral("FTP non trovato! Controllare che i Parametri siano corretti."));
        // After a failed sending the button stays disabled, so the steps below enable it again by
        // hand.
        EXPECT_FALSE(w->cmdCopiaFTP->isEnabled());
        EXPECT_EQ(fileDelBackUp(), QStringList{QStringLiteral("SERA.BAK")});
        EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("CopiaBackUpFTP")));

        ASSERT_TRUE(SetParametro(10, QString(), ftp.password()));
        adesso = adesso.addSecs(1);
        // A folder that already has the zip's name keeps the file from being created. The clock
        // has moved on two seconds since the first sending, hence 140511.
        ASSERT_TRUE(QDir().mkpath(cartella + QStringLiteral("/BACKUP_051231_140511.ZIP")));
        w->lstMsg->clear();
        w->cmdCopiaFTP->setEnabled(true);
        QTest::mouseClick(w->cmdCopiaFTP, Qt::LeftButton);
        EXPECT_EQ(righe(w->lstMsg).last(), QStringLiteral("Compressione BackUp fallita"));
        // With no zip made, the transfer must not even be announced.
        EXPECT_FALSE(righe(w->lstMsg).contains(QStringLiteral("Trasmissione del BackUp in corso...")));

        const int mostrati = MsgBoxScript::shown().size();
        // With the backup gone, the window warns in a box before it does any work.
        QFile::remove(file);
        w->cmdCopiaFTP->setEnabled(true);
        QTest::mouseClick(w->cmdCopiaFTP, Qt::LeftButton);
        EXPECT_EQ(MsgBoxScript::shown().size(), mostrati + 1);
        EXPECT_EQ(ultimo(), std::string("Attenzione!: Controllare che il Percorso sia Corretto!"));
    });
    // None of the three failures left anything on the server: only the first zip is there.
    EXPECT_EQ(QDir(ftp.path(QStringLiteral("p/f"))).entryList(QDir::Files), QStringList{zip});
    EXPECT_FALSE(ErrorLogText().contains(ftp.password()));
}

TEST(CopiaFtpNomi, CartellaRemotaENomeDelloZip)
{
    // An empty path adds no slash of its own, so the folder "f" alone gives "f/Z.ZIP"; with both
    // empty the file goes to the root, and a leading slash in the path is kept.
    const struct {
        const char* percorso;
        const char* cartella;
        const char* remoto;
    } casi[] = {{"p", "f", "p/f/Z.ZIP"}, {"", "f", "f/Z.ZIP"}, {"", "", "/Z.ZIP"}, {"/backup", "negozio", "/backup/negozio/Z.ZIP"}};
    for (const auto& c : casi) {
        ContoFtpBackUp conto;
        conto.percorso = QString::fromUtf8(c.percorso);
        conto.cartella = QString::fromUtf8(c.cartella);
        EXPECT_EQ(FileRemotoBackUp(conto, QStringLiteral("Z.ZIP")), QString::fromUtf8(c.remoto)) << c.percorso << "|" << c.cartella;
    }
    // Each part of the date and time has two digits: 7 March 2005 at 9:30:05 gives 050307_093005,
    // so names sort by time within a century.
    EXPECT_EQ(ZipBackUpNome(QDateTime(QDate(2005, 3, 7), QTime(9, 30, 5))), QStringLiteral("BACKUP_050307_093005.ZIP"));
    EXPECT_EQ(ZipBackUpNome(QDateTime(QDate(2005, 12, 31), QTime(14, 5, 9))), QStringLiteral("BACKUP_051231_140509.ZIP"));
}
