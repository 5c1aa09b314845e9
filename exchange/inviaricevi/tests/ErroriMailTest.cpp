/*
 * Mails an error log to the dealer through ErroriLogInvia and MailInvia, with a local SMTP server
 * or a plain program standing at the far end, and checks what the user and the dealer get. The
 * fixture tests write an account file, queue the message box answers, make the call and then look
 * at the boxes shown, the mail the server stored and the logs left in the folder. The dealer's
 * address comes from a Soggetti row that the tests change to provoke a case. Answers are queued
 * before the call that consumes them, and a server must be ready before an account names its port.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include "core/Logs.h"
#include "exchange/inviaricevi/ErroriMail.h"
#include "platform/MsgBox.h"
#include "exchange/inviaricevi/tests/FileProva.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"
#include "tests/support/Percorsi.h"

namespace {

// A local SMTP server (aiosmtpd) on a free port; received messages land in its folder.
class SmtpServer {
public:
    // An empty user leaves out the login arguments and a dimensione of 0 leaves out the size
    // limit. The constructor blocks until the server greets or its process ends, so a caller
    // checks pronto() before relying on the port.
    SmtpServer(const QString& cartella, const QString& user = QString(), const QString& password = QString(), int dimensione = 0)
        : cartella_(cartella)
    {
        QDir().mkpath(cartella);
        port_ = FtpServer::closedPort();
        QStringList args = {Sorgente(QStringLiteral("exchange/inviaricevi/tests/data/smtp_prova.py")), "--port", QString::number(port_), "--dir", cartella};
        if (!user.isEmpty())
            args << "--user" << user << "--password" << password;
        if (dimensione > 0)
            args << "--size" << QString::number(dimensione);
        p_.start("/usr/bin/python3", args);
        // -1 waits without a time limit. If the program cannot start, its state is not Running, so
        // the loop below is skipped and pronto_ stays false.
        p_.waitForStarted(-1);
        // Until it greets or ends, however slow the machine is to start it.
        while (!pronto_ && p_.state() == QProcess::Running) {
            QTcpSocket s;
            s.connectToHost("127.0.0.1", static_cast<quint16>(port_));
            // An SMTP server speaks first, with a 220 line. An accepted connection alone does not
            // count as ready: 100 ms are given to connect and 1000 ms for the greeting.
            pronto_ = s.waitForConnected(100) && s.waitForReadyRead(1000) && s.readAll().startsWith("220");
            if (!pronto_)
                QTest::qWait(50);
        }
    }
    ~SmtpServer()
    {
        p_.terminate();
        // After five seconds without an orderly end the process is killed. The second wait lets it
        // finish before p_ is destroyed.
        if (!p_.waitForFinished(5000)) {
            p_.kill();
            p_.waitForFinished(5000);
        }
    }
    bool pronto() const { return pronto_; }
    int port() const { return port_; }
    // Reads the folder again at each call, so a test can poll it while the server process is still
    // saving. The messages come in file name order.
    QStringList messaggi() const
    {
        QStringList r;
        for (const QString& n : QDir(cartella_).entryList({"*.eml"}, QDir::Files, QDir::Name))
            r << QString::fromUtf8(leggi(cartella_ + "/" + n));
        return r;
    }

private:
    QString cartella_;
    QProcess p_;
    int port_ = 0;
    bool pronto_ = false;
};

// Sets up one dealer, row 40 of type CC, and a log folder with three dated logs. Each log holds
// its own name, so the text of a mail tells which one was attached.
class ErroriMailTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        MsgBoxScript::install();
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Email) VALUES (40, 'CC', 'Concessionario Uno', 'assistenza@concessionario.test')");
        logs = LogFolderGet();
        // The newest log stands in the middle of the list, and the one of 2023 has the highest
        // month and day, so neither the writing order nor a comparison without the year would pick
        // 2024_06_20.
        for (const char* n : {"Errore_2024_05_30.txt", "Errore_2024_06_20.txt", "Errore_2023_12_31.txt"})
            scrivi(logs + "/" + n, QByteArray("ERROR:\triga di ") + n);
        // Shares the prefix but has no date. By name it sorts after the dated logs, so taking the
        // last name would choose it wrongly.
        scrivi(logs + "/Errore_copia.txt", "non un log del giorno");
        config = folder() + "/Posta.XML";
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }
    void account(const QString& attributi, const QString& dentro = QString())
    {
        // The two-argument arg() fills both places in one pass, so percent signs inside the values
        // stay as they are. The values go in unescaped and must already be valid XML.
        scrivi(config, QString("<Nevari><mail %1>%2</mail></Nevari>").arg(attributi, dentro).toUtf8());
    }
    void risposte(const QList<MsgBoxResult>& r)
    {
        // Clearing the boxes already shown makes shown() count from here, so the tests can index
        // it from 0 for the next call.
        MsgBoxScript::install(r);
        MsgBoxScript::clearShown();
    }
    bool presente(const char* nome) { return QFileInfo::exists(logs + "/" + nome); }

    QString logs;
    QString config;
};

TEST_F(ErroriMailTest, TheNewestOfThreeLogsGoesAndIsDeleted)
{
    SmtpServer smtp(folder() + "/posta", "negozio", "Segreta-Smtp-1");
    ASSERT_TRUE(smtp.pronto());
    account(QString("server=\"smtp://127.0.0.1:%1\" user=\"negozio\" password=\"Segreta-Smtp-1\" from=\"edicola@negozio.test\"").arg(smtp.port()));
    // One answer is enough: the confirmation is the sole box when the mail goes through.
    risposte({vbOK});
    ErroriLogInvia(config);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Invio Errore di Nevari");
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.contains("assistenza@concessionario.test"));
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.contains("Errore_2024_06_20.txt"));
    // The server is another process and may save the message after the call has returned.
    ASSERT_TRUE(aspetta([&] { return smtp.messaggi().size() == 1; }));
    const QString m = smtp.messaggi()[0];
    EXPECT_TRUE(m.contains("X-Rcpt: assistenza@concessionario.test"));
    EXPECT_TRUE(m.contains("Subject: Invio Errore di Nevari"));
    EXPECT_TRUE(m.contains("Note di invio errore al concessionario"));
    EXPECT_TRUE(m.contains("Errore_2024_06_20.txt"));
    // The attachment travels in Base64. The 36 bytes of the log become 48 characters, short enough
    // to stay on one line and be found whole.
    EXPECT_TRUE(m.contains(QByteArray("ERROR:\triga di Errore_2024_06_20.txt").toBase64()));
    EXPECT_FALSE(presente("Errore_2024_06_20.txt"));
    EXPECT_TRUE(presente("Errore_2024_05_30.txt"));
    EXPECT_TRUE(presente("Errore_2023_12_31.txt"));
    EXPECT_FALSE(ErrorLogText().contains("Segreta-Smtp-1"));
}

TEST_F(ErroriMailTest, ACancelAndEachFailureShowTheirTextAndKeepTheLog)
{
    SmtpServer smtp(folder() + "/posta", "negozio", "Segreta-Smtp-1");
    // The log has 36 bytes, but its Base64 form and the body text together already pass the limit
    // of 64.
    SmtpServer piccolo(folder() + "/piccola", QString(), QString(), 64);  // takes no message of the log's size
    ASSERT_TRUE(smtp.pronto());
    ASSERT_TRUE(piccolo.pronto());
    // One failure for each row: the account and the dealer's address to set, the answer to the
    // confirmation, and the code and text that the second box must show.
    struct Caso {
        const char* nome;
        QString attributi;
        QString email;
        MsgBoxResult risposta;
        int codice;
        const char* testo;  // the first line of the message
    };
    const QString server = QString("server=\"smtp://127.0.0.1:%1\" ").arg(smtp.port());
    const QString mittente = "from=\"edicola@negozio.test\" ";
    const QString accesso = "user=\"negozio\" password=\"Segreta-Smtp-1\"";
    const QString dealer = "assistenza@concessionario.test";
    // The rows start from a working account and dealer and spoil one thing, so the code can be
    // traced to it. The cancelled row is fully valid, which leaves the answer as the sole reason
    // to stop. The row that is not an address holds a line break and a second RCPT command, and
    // must fail as an address. The last row gives the live SMTP port under another scheme.
    const Caso casi[] = {
        {"cancelled", server + mittente + accesso, dealer, vbCancel, kMailAnnullata, "L'utente ha annullato l'operazione."},
        {"login", server + mittente + "user=\"negozio\" password=\"sbagliata\"", dealer, vbOK, kMailLogin, "Login fallito."},
        {"no account", "", dealer, vbOK, kMailLogin, "Login fallito."},
        {"recipient", server + mittente + accesso, "sconosciuto@concessionario.test", vbOK, kMailDestinatario, "Destinatario sconosciuto."},
        {"no recipient", server + mittente + accesso, "", vbOK, kMailNessunDestinatario,
         "Impossibile eseguire l'operazione. Non vi sono destinatari."},
        {"not an address", server + mittente + accesso, "a@b.test\r\nRCPT TO:<altro@b.test>", vbOK, kMailDestinatarioErrato,
         "Destinatari non validi."},
        {"sender", server + "from=\"rifiutato@negozio.test\" " + accesso, dealer, vbOK, kMailAccessoNegato, "Accesso negato."},
        {"no room", server + mittente + accesso, "pieno@concessionario.test", vbOK, kMailDiscoPieno, "Disco pieno."},
        {"too large", QString("server=\"smtp://127.0.0.1:%1\" ").arg(piccolo.port()) + mittente, dealer, vbOK, kMailTroppoGrande,
         "Testo troppo lungo."},
        {"not there", QString("server=\"smtp://127.0.0.1:%1\" user=\"negozio\" password=\"x\"").arg(FtpServer::closedPort()), dealer, vbOK,
         kMailRete, "Errore di rete."},
        {"not smtp", QString("server=\"ftp://127.0.0.1:%1\" ").arg(smtp.port()) + mittente, dealer, vbOK, kMailNonSupportata,
         "Operazione non supportata."},
    };
    for (const Caso& c : casi) {
        // The address is bound as a parameter, so its line break reaches the column unchanged.
        esegui("UPDATE Soggetti SET Email = ? WHERE IDSoggetto = 40", {c.email});
        account(c.attributi);
        // The first answer goes to the confirmation and the second closes the error box.
        risposte({c.risposta, vbOK});
        ErroriLogInvia(config);
        ASSERT_EQ(MsgBoxScript::shown().size(), 2) << c.nome;
        EXPECT_EQ(MsgBoxScript::shown()[1].text, MailErroreTesto(c.codice)) << c.nome;
        // Compares with a literal too, since the check above takes its expected text from
        // MailErroreTesto itself.
        EXPECT_TRUE(MsgBoxScript::shown()[1].text.startsWith(QString::fromUtf8(c.testo))) << c.nome;
        EXPECT_EQ(MsgBoxScript::shown()[1].title, "Invio Documento") << c.nome;
        EXPECT_EQ(MsgBoxScript::shown()[1].icon, vbExclamation) << c.nome;
        // A kept log also means that the next row starts with the same newest file.
        EXPECT_TRUE(presente("Errore_2024_06_20.txt")) << c.nome;
    }
    EXPECT_TRUE(MailErroreTesto(kMailAnnullata).startsWith("L'utente ha annullato l'operazione.\r\n"));
    EXPECT_TRUE(smtp.messaggi().isEmpty());
    EXPECT_TRUE(piccolo.messaggi().isEmpty());
    EXPECT_FALSE(ErrorLogText().contains("Segreta-Smtp-1"));

    // An attachment that is not there, or not a file to read, goes nowhere.
    MailAccount a;
    a.server = QString("smtp://127.0.0.1:%1").arg(smtp.port());
    a.user = "negozio";
    a.password = "Segreta-Smtp-1";
    // MailInvia is called directly, because the attachment has to be a path of the test's
    // choosing.
    MailMessaggio m{dealer, "Invio Errore di Nevari", "Note di invio errore al concessionario", logs + "/Errore_1999_01_01.txt"};
    EXPECT_EQ(MailInvia(a, m), kMailAllegatoAssente);
    EXPECT_TRUE(MailErroreTesto(kMailAllegatoAssente).startsWith("Impossibile trovare l'allegato.\r\n"));
    // A folder exists but cannot be opened for reading as a file, hence the opening error and not
    // the missing one.
    m.allegato = logs;
    EXPECT_EQ(MailInvia(a, m), kMailAllegatoApertura);
    EXPECT_TRUE(MailErroreTesto(kMailAllegatoApertura).startsWith("Errore di apertura dell'allegato.\r\n"));
    EXPECT_TRUE(smtp.messaggi().isEmpty());
}

// Every code of the mail errors has its text, and no other code has one.
TEST(ErroriMailTesti, EveryMailErrorCodeHasItsText)
{
    // The range goes one past both ends and crosses the gap: 32026 must have a text, 32027 to
    // 32049 none, 32050 one again.
    for (int codice = 31999; codice <= 32059; ++codice) {
        const bool noto = (codice >= 32000 && codice <= 32026) || (codice >= 32050 && codice <= 32058);
        EXPECT_EQ(MailErroreTesto(codice).isEmpty(), !noto) << codice;
    }
    // 32018 has a heading, a line break and an explanation, while 32051 has its explanation alone.
    EXPECT_EQ(MailErroreTesto(32018), QString::fromUtf8("Testo troppo lungo.\r\nIl testo del messaggio è troppo lungo per poterlo inviare. "
                                                        "la posta non è stata inviata. Il limite massimo per il testo è 32 KB."));
    EXPECT_EQ(MailErroreTesto(32051), QString::fromUtf8("La proprietà è di sola lettura se non si utilizza il buffer di scrittura. "
                                                        "Impostare MsgIndex = –1."));
}

TEST_F(ErroriMailTest, NoDealerNoLogAndAMailProgram)
{
    // Without a row of type CC there is no dealer, and the call stops at that message before the
    // account's server matters.
    esegui("UPDATE Soggetti SET IDTipoSoggetto = 'CL' WHERE IDSoggetto = 40");
    account("server=\"smtp://127.0.0.1:1\"");
    ErroriLogInvia(config);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Per inviare il messaggio di errore bisogna configurare il Concessinario");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbCritical);

    esegui("UPDATE Soggetti SET IDTipoSoggetto = 'CC' WHERE IDSoggetto = 40");
    // The mail program is only started: its outcome is unknown, so the log stays.
    const QString copia = folder() + "/copia.txt";
    // cp plays the mail program: the copy proves that %ALLEGATO% was replaced with the log's path.
    // arg() fills %1 and leaves %ALLEGATO% alone, as no digit follows its percent sign.
    account("", QString("<comando><arg>/bin/cp</arg><arg>%ALLEGATO%</arg><arg>%1</arg></comando>").arg(copia));
    risposte({vbOK});
    ErroriLogInvia(config);
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    // cp creates the file before it writes it: wait for the whole text.
    const QByteArray atteso = "ERROR:\triga di Errore_2024_06_20.txt";
    // The result of the wait is ignored, because the comparison below fails with the actual
    // content if the time runs out.
    aspetta([&] { return leggi(copia) == atteso; });
    EXPECT_EQ(leggi(copia), atteso);
    EXPECT_TRUE(presente("Errore_2024_06_20.txt"));

    // Errore_copia.txt stays in the folder, so the message below also shows that it does not count
    // as a log to send.
    for (const char* n : {"Errore_2024_05_30.txt", "Errore_2024_06_20.txt", "Errore_2023_12_31.txt"})
        QFile::remove(logs + "/" + n);
    risposte({});
    ErroriLogInvia(config);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Il file non e' piu presente su archivio dati");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "File non presente");
}

}  // namespace
