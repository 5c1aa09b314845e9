/*
 * Drives the settings window by mouse clicks and compares what it leaves behind: the text of the
 * configuration file, the rows of Parametri, the globals read back from the file, and the message
 * boxes. The fixture writes a known file and loads it before each test. Most tests then go through
 * apri, which runs their steps while the opened window waits and closes it if they have not. The
 * FTP test shows the window directly instead, because it clicks the test buttons many times and
 * saves nothing.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "admin/ConfigurazioneSchermo.h"
#include "admin/frmAppConfig.h"
#include "admin/tests/AdminTest.h"
#include "core/AccountSms.h"
#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "shell/Openers.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestServer.h"

namespace {

class AppConfigTest : public AdminTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the file's text needs the name of the test database.
        AdminTest::SetUp();
        path = ConfigFilePathGet();
        QFile f(path);
        // Truncate drops whatever an earlier run left, so the later comparisons of the whole text
        // start from a known file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(configurazione("0", "Cassa 1", "0", "9600,n,8,1").toUtf8());
        // Closing flushes the text to disk; ConfigLoad opens the file by its path and would
        // otherwise find it empty or cut short.
        f.close();
        ASSERT_TRUE(ConfigLoad(path));
    }
    // The file as a shop has it: the screen's items among others of its own, with a comment (the
    // writer keeps no blanks outside the root element, so the file has none).
    QString configurazione(const QString& debug, const QString& terminale, const QString& porta, const QString& settings) const
    {
        // The first arg call fills %1 to %9 in one pass. %10 is then the lowest marker left, so
        // the second call puts the data password there. The values follow the numbers of the
        // markers and not the parameters: porta is %4, after the database name.
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<!-- configurazione della cassa -->"
                   "<Nevari infoRivCompression=\"0\" debug=\"%1\" terminal=\"%2\" inforivMaster=\"1\" toolbarShow=\"0\" "
                   "dataBaseName=\"%3\" bancobarcode=\"2100099\">\n"
                   "  <barcodeScannerCom port=\"%4\" settings=\"%5\"/>\n"
                   "  <DBServerName>%6</DBServerName>\n"
                   "  <Altro>resta</Altro>\n"
                   "  <DBAdminUsername>%7</DBAdminUsername>\n"
                   "  <DBAdminPassword>%8</DBAdminPassword>\n"
                   "  <DBUsername>%9</DBUsername>\n"
                   "  <DBPassword>%10</DBPassword>\n"
                   "</Nevari>")
            .arg(debug, terminale, db->name(), porta, settings, TestServer::server(), TestServer::adminUser(),
                 TestServer::adminPassword(), TestServer::dataUser())
            .arg(TestServer::dataPassword());
    }
    QString file() const
    {
        // A file that cannot be opened reads as empty text, so a comparison with the expected file
        // fails.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // With two arguments parametro writes, with one it reads. The write is a plain UPDATE: on a
    // row that has been deleted it changes nothing and adds nothing.
    void parametro(int id, const QString& v) { esegui("UPDATE Parametri SET Valore = ? WHERE IDParametro = ?", {v, id}); }
    QString parametro(int id) { return testo("SELECT Valore FROM Parametri WHERE IDParametro = ?", {id}); }

    // The screen opened as the menu opens it, driven by azione while it waits.
    void apri(const std::function<void(frmAppConfig*)>& azione)
    {
        auto* w = WindowRegistry::get<frmAppConfig>("frmAppConfig");
        bool aperta = false;
        // The steps are handed over before the window opens, because AppConfigOpen returns only
        // once the window has closed. A refused save leaves it visible, so the click on CmdClose
        // is what ends the wait in those cases.
        inAttesa(w, [&] {
            aperta = true;
            azione(w);
            if (w->isVisible())
                QTest::mouseClick(w->CmdClose, Qt::LeftButton);
        });
        Openers::AppConfigOpen();
        // If the window never opened, the checks inside azione would not run at all and the test
        // would pass unnoticed; this flag makes that a failure.
        EXPECT_TRUE(aperta);
    }
    QString path;
};

TEST_F(AppConfigTest, ASaveChangesTheItemsInPlaceAndTheParametersThenReloads)
{
    // Each row starts with a value that differs from the one expected after the save, so a row the
    // window forgot to write shows up. Rows 13 and 14 hold "True" with a capital to test how the
    // boxes read it.
    parametro(13, "True");
    parametro(14, "True");
    parametro(3, "ftp.aggiornamenti");
    esegui("UPDATE Parametri SET Valore = 'vecchio' WHERE IDParametro BETWEEN 4 AND 17 AND IDParametro NOT IN (13, 14)");
    const QString prima = file();
    apri([&](frmAppConfig* w) {
        EXPECT_EQ(w->tabConfig->count(), 6);
        EXPECT_EQ(w->tabConfig->tabText(2), "Lettore Barcode Seriale");
        EXPECT_EQ(w->txtServerName->text(), TestServer::server());
        EXPECT_EQ(w->txtTerminale->text(), "Cassa 1");
        EXPECT_TRUE(w->chkInfoRivMaster->isChecked());
        // "True" is not "true": the boxes open clear.
        EXPECT_FALSE(w->chkEliminaBollaftp->isChecked());
        EXPECT_FALSE(w->ChkEliminaBollaDoppia->isChecked());
        EXPECT_FALSE(w->chkSerialScanner->isChecked());
        EXPECT_FALSE(w->txtSerialPort->isEnabled());
        EXPECT_EQ(w->txtSerialPort->text(), "0");
        EXPECT_EQ(w->txtServerAggiornamenti->text(), "ftp.aggiornamenti");
        for (QLineEdit* p : {w->txtPassword, w->txtAdminPassword, w->txtPasswordAggiornamenti, w->txtPassBackUp, w->TxtPasswordSMS})
            EXPECT_EQ(p->echoMode(), QLineEdit::Password);

        w->txtTerminale->setText("Banco 2");
        w->chkDebug->setChecked(true);
        w->chkEliminaBollaftp->setChecked(true);
        // The port typed while the scanner is switched off is not what is saved.
        QTest::mouseClick(w->chkSerialScanner, Qt::LeftButton);
        EXPECT_TRUE(w->txtSerialPort->isEnabled());
        // Both fields are filled while the scanner is on, then it is switched off again. The
        // expected file below has port 0 but settings 4800,n,8,1: the switch holds back the port
        // and not the settings.
        w->txtSerialPort->setText("7");
        w->txtSerialConfig->setText("4800,n,8,1");
        QTest::mouseClick(w->chkSerialScanner, Qt::LeftButton);
        EXPECT_FALSE(w->txtSerialConfig->isEnabled());
        // The fields stand in the order of their rows, 3 to 12: entry 0 gets "p3" and entry 9 gets
        // "p12". Each text names its own row, so two fields stored the wrong way round are found
        // by the loop over the rows.
        QLineEdit* const campi[] = {w->txtServerAggiornamenti, w->txtUserNameAggiornamenti, w->txtPasswordAggiornamenti,
                                    w->txtFTPCartellaAggiornamenti, w->txtFTPPath, w->txtServerBackUp, w->txtUserBackUp,
                                    w->txtPassBackUp, w->txtCartellaBackUp, w->txtPathBackUp};
        for (int i = 0; i < 10; ++i)
            campi[i]->setText(QStringLiteral("p%1").arg(3 + i));
        w->TxtUtenteSMS->setText("p15");
        w->TxtPasswordSMS->setText("p16");
        w->TxtMittenteSMS->setText("p17");
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        // A successful save closes the window by itself, so apri has nothing left to click.
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_TRUE(WindowRegistry::get<frmAppConfig>("frmAppConfig")->ConfigSaved);
    EXPECT_EQ(MsgBoxScript::shown().size(), 0);
    // Only the screen's items changed; the comment, the other element and attribute stay in order.
    QString atteso = configurazione("1", "Banco 2", "0", "4800,n,8,1");
    // The whole text is compared, so a changed indent, order or comment fails the test as much as
    // a wrong value.
    EXPECT_EQ(file().toStdString(), atteso.toStdString());
    EXPECT_NE(file(), prima);
    // Rows 13, 14 and 16 are left out because they do not hold the typed text: two hold a box as a
    // word, one is encrypted.
    for (int id : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 17})
        EXPECT_EQ(parametro(id), QStringLiteral("p%1").arg(id)) << id;
    // The SMS password is stored encrypted.
    EXPECT_TRUE(PasswordSmsProtetta(parametro(16)));
    EXPECT_EQ(PasswordSmsInChiaro(parametro(16)), "p16");
    // The ticked box gives "true". The clear one gives "false" in place of the old "True", so a
    // clear box is written and not skipped.
    EXPECT_EQ(parametro(13), "true");
    EXPECT_EQ(parametro(14), "false");
    // Reloaded at once.
    EXPECT_EQ(gTerminal, "Banco 2");
    EXPECT_TRUE(gDebug);
    EXPECT_EQ(gBarcodeScannerSettings, "4800,n,8,1");
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(AppConfigTest, MissingRowsAreToldOrAddedAndTheOthersStillWritten)
{
    // One row is taken from the updates group, one from the backup group, and both rows of the
    // delivery-note boxes. The neighbours 4, 9 and 17 remain, to show that a gap does not stop the
    // rest of the save.
    esegui("DELETE FROM Parametri WHERE IDParametro IN (3, 8, 13, 14)");
    apri([&](frmAppConfig* w) {
        // A missing row opens as an empty field.
        EXPECT_EQ(w->txtServerAggiornamenti->text(), "");
        w->ChkEliminaBollaDoppia->setChecked(true);
        w->chkEliminaBollaftp->setChecked(true);
        w->txtUserNameAggiornamenti->setText("utente-agg");
        w->txtUserBackUp->setText("utente-bk");
        w->TxtMittenteSMS->setText("Edicola");
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    });
    QStringList avvisi;
    for (const MsgBoxShown& m : MsgBoxScript::shown()) {
        avvisi << m.text;
        EXPECT_EQ(m.title, "Attenzione");
        EXPECT_EQ(m.icon, int(vbExclamation));
    }
    // Two messages, one for each FTP account, in this order; the row that is added for box 14
    // gives none.
    EXPECT_EQ(avvisi, (QStringList{"Impossibile salvare i parametri per gli aggiornamenti!",
                                   "Impossibile salvare i parametri per la copia del BackUp!"}));
    // The missing rows count as a warning: the save as a whole is still reported as done.
    EXPECT_TRUE(WindowRegistry::get<frmAppConfig>("frmAppConfig")->ConfigSaved);
    EXPECT_EQ(parametro(4), "utente-agg");
    EXPECT_EQ(parametro(9), "utente-bk");
    EXPECT_EQ(parametro(17), "Edicola");
    // Row 14 is created together with its description, while 3, 8 and 13 stay missing.
    EXPECT_EQ(testo("SELECT Descrizione || '=' || Valore FROM Parametri WHERE IDParametro = 14"), "EliminaBollaDoppia=true");
    EXPECT_EQ(conta("SELECT count(*) FROM Parametri WHERE IDParametro IN (3, 8, 13)"), 0);
}

TEST_F(AppConfigTest, APortThatIsNoWholeNumberIsRefusedAndNothingSaved)
{
    const QString prima = file();
    // Letters, a negative number, a fraction and an empty field: none is a whole number from 0 up.
    for (const char* porta : {"COM1", "-1", "1.5", ""}) {
        SCOPED_TRACE(porta);
        // Cleared in each round, so the count of one message below belongs to this port alone.
        MsgBoxScript::clearShown();
        apri([&](frmAppConfig* w) {
            // The scanner has to be on, since a port typed while it is off is not what gets saved.
            w->chkSerialScanner->setChecked(true);
            w->txtSerialPort->setText(porta);
            // A valid change on another field, to show that the refusal holds back the whole save
            // and not just the port.
            w->txtTerminale->setText("Non salvato");
            QTest::mouseClick(w->cmdSave, Qt::LeftButton);
            EXPECT_TRUE(w->isVisible());
            // Tab 2 is the serial scanner's. The test does not select it, so the refused save has
            // brought the wrong field to the front.
            EXPECT_EQ(w->tabConfig->currentIndex(), 2);
        });
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "La porta seriale deve essere un numero intero, 0 o più.");
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "Salva Configurazione Applicazione");
        EXPECT_FALSE(WindowRegistry::get<frmAppConfig>("frmAppConfig")->ConfigSaved);
        EXPECT_EQ(file(), prima);
    }
    // A port that is a number is saved as typed, and the scanner's next start reads it.
    apri([&](frmAppConfig* w) {
        w->chkSerialScanner->setChecked(true);
        w->txtSerialPort->setText("3");
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    });
    // The global is read back from the saved file, without a restart.
    EXPECT_EQ(gBarcodeScannerPort, 3);

    // A file without the screen's items is not written, and the window stays open.
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The root element alone, with only one of the attributes and none of the child elements that
    // the screen writes.
    f.write("<Nevari debug=\"0\"/>\n");
    f.close();
    MsgBoxScript::clearShown();
    esegui("UPDATE Parametri SET Valore = 'prima' WHERE IDParametro = 4");
    apri([&](frmAppConfig* w) {
        w->txtUserNameAggiornamenti->setText("dopo");
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
    });
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione.");
    // The new user name was typed but row 4 keeps its old value: when the file cannot be written,
    // the parameters are not written either.
    EXPECT_EQ(parametro(4), "prima");
    EXPECT_TRUE(ErrorLogLast().contains("il file non ha tutte le voci da scrivere")) << ErrorLogLast().toStdString();
}

TEST_F(AppConfigTest, AServerThatCannotBeReachedIsRefusedAndTheSessionKeepsItsOwn)
{
    const QString prima = file();
    // Copied before the attempts, to compare with the global after each one.
    const QString server = gDBServerName;
    // A null server or password leaves that field as the window loaded it. The last case thus has
    // the right server with a wrong password, and the others the right password with a wrong
    // server.
    const struct {
        const char* server;
        const char* password;
        const char* messaggio;
    } casi[] = {
        {"", nullptr, "E' necessario specificare il nome del server del database."},
        {"   ", nullptr, "E' necessario specificare il nome del server del database."},
        {"127.0.0.1:1", nullptr, "Impossibile effettuare connessione"},
        {nullptr, "sbagliata", "Impossibile effettuare connessione"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.messaggio);
        MsgBoxScript::clearShown();
        apri([&](frmAppConfig* w) {
            if (c.server)
                w->txtServerName->setText(c.server);
            if (c.password)
                w->txtAdminPassword->setText(c.password);
            QTest::mouseClick(w->cmdSave, Qt::LeftButton);
            EXPECT_TRUE(w->isVisible());
            // The refused save leaves the window on the first tab.
            EXPECT_EQ(w->tabConfig->currentIndex(), 0);
        });
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        // Only the start is compared, so the message may go on with details of the failed
        // connection.
        EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith(c.messaggio)) << MsgBoxScript::shown()[0].text.toStdString();
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "Salva Configurazione Applicazione");
        EXPECT_FALSE(WindowRegistry::get<frmAppConfig>("frmAppConfig")->ConfigSaved);
        EXPECT_EQ(file(), prima);
        EXPECT_EQ(gDBServerName, server);
        // A query must still be answered after the refusal, so the attempt has not broken the
        // connection in use.
        EXPECT_EQ(testo("SELECT 'ancora'"), "ancora");
    }
}

TEST_F(AppConfigTest, TheFtpTestLogsInToARealServer)
{
    FtpServer server;
    ASSERT_TRUE(server.running());
    auto* w = WindowRegistry::get<frmAppConfig>("frmAppConfig");
    // Shown without waiting, so the test goes on and can click the buttons in a loop.
    w->show();
    const QString chiusa = QStringLiteral("127.0.0.1:%1").arg(FtpServer::closedPort());
    struct Caso {
        QString server;
        QString user;
        QString password;
        bool backup;
        const char* esito;
    };
    // Both buttons with a good account, then a wrong password, a port where nothing answers, and
    // an empty server name. The fourth value picks the backup account and its own button.
    const Caso casi[] = {
        {server.host(), server.user(), server.password(), false, "Operazione riuscita."},
        {server.host(), server.user(), server.password(), true, "Operazione riuscita."},
        {server.host(), server.user(), "Sbagliata-Pw-9931", false, "Impossibile completare l'operazione."},
        {chiusa, server.user(), server.password(), true, "Impossibile completare l'operazione."},
        {"", server.user(), server.password(), false, "Impossibile completare l'operazione."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.esito + (" " + c.server).toStdString());
        QLineEdit* campi[3] = {w->txtServerAggiornamenti, w->txtUserNameAggiornamenti, w->txtPasswordAggiornamenti};
        if (c.backup) {
            campi[0] = w->txtServerBackUp;
            campi[1] = w->txtUserBackUp;
            campi[2] = w->txtPassBackUp;
        }
        campi[0]->setText(c.server);
        campi[1]->setText(c.user);
        campi[2]->setText(c.password);
        // Yes to the question, OK to the result. Installing the answers also clears the boxes
        // shown, so the count of two holds for each case.
        risposte({vbYes, vbOK});
        QTest::mouseClick(c.backup ? w->cmdTestBackUp : w->cmdTest, Qt::LeftButton);
        ASSERT_EQ(MsgBoxScript::shown().size(), 2);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "E' richiesta una connessione ad Internet attiva\nVuoi effettuare il test ora ?");
        EXPECT_EQ(MsgBoxScript::shown()[1].text, c.esito);
        EXPECT_EQ(MsgBoxScript::shown()[1].title, "FTP Test connessione");
    }
    // No saving: the test only tries the account.
    EXPECT_FALSE(w->ConfigSaved);
    EXPECT_TRUE(ErrorLogText().contains("TestConnessioneFTP "));
    // The failed logins are logged, but neither log may contain the right password or the wrong
    // one.
    for (const QString& log : {appLog(), ErrorLogText()}) {
        EXPECT_FALSE(log.contains(server.password()));
        EXPECT_FALSE(log.contains("Sbagliata-Pw-9931"));
    }
    // "No" tests nothing.
    risposte({vbNo});
    QTest::mouseClick(w->cmdTest, Qt::LeftButton);
    // The question is the only box: without a Yes there is no attempt and so no result to show.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    w->close();
}

}  // namespace
