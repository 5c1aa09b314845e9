/*
 * Runs the send/receive window from the button click to the summary box against a local FTP
 * server, a tree of INFORIV folders and a database, then checks what each run leaves behind. The
 * folder names cross over: a run takes files from a distributor's OUTPUT on the server into the
 * local INPUT, and sends the local OUTPUT into the server's INPUT. A file's suffix tells its
 * state: .DAT is waiting, .OLD is dealt with, .ERR is set aside. The click returns when the run
 * has ended, so server files and database rows must be in place before it. Results are then read
 * from the folders, the activity list, the recorded message boxes and the tables.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QTcpServer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include "core/Globals.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "exchange/flussi/ControlliFlussi.h"
#include "exchange/inviaricevi/InviaRiceviWindows.h"
#include "exchange/inviaricevi/frmInfoRiv.h"
#include "exchange/transport/CWinInetConnection.h"
#include "inforiv/tests/gen/InfoRivGen.h"
#include "platform/MsgBox.h"
#include "exchange/inviaricevi/tests/FileProva.h"
#include "admin/AdminWindows.h"
#include "admin/frmOperazioniLog.h"
#include "catalogue/products/FotoOnLine.h"
#include "catalogue/products/FotoWindows.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/DatiProva.h"
#include "tests/support/FtpServer.h"
#include "tests/support/HttpProva.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"
#include "tests/support/Percorsi.h"

namespace {

// A received flow of the distributor: its messages to the shop.
QByteArray flusso(const QString& fieg, int righe = 2)
{
    // Tests call this again with the same arguments to get the bytes they compare with the
    // received file, so the generator has to give identical output for identical parameters.
    InfoRivGen::Parametri p;
    p.fieg = fieg;
    return InfoRivGen::Unisci(InfoRivGen::Genera("MB", p, righe), false);
}

// A delivery note of the distributor 123 for another shop: its import is refused whole.
QByteArray bollaAltraEdicola()
{
    InfoRivGen::Bolla b;
    // Neither distributor of the fixture knows the shop as 9999: their codes for it are 0456 and
    // 0789.
    b.edicola = "9999";
    return InfoRivGen::RigaBC(b) + "\r\n";
}

// The InfoRiv settings are globals that outlive a test, so SetUp assigns each one it depends on
// instead of relying on what the previous test left. A test that wants compression or a photo
// server switches it on after SetUp.
class frmInfoRivTest : public AlLavoroTest {
protected:
    // The order matters: the base class comes first because folder() is used for the base path,
    // and the server comes before the distributors because their rows store its host and their
    // folders are made under its root. If the server does not run, the ASSERT leaves SetUp early,
    // and googletest then skips the test body but still calls TearDown.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        gInfoRivBasePath = folder() + "/INFORIV";
        gInfoRivCompression = false;
        gFotoServerUrl.clear();
        InviaRiceviWindowsRegister();
        MsgBoxScript::install();
        server = std::make_unique<FtpServer>("nevari", "Segreta-Ftp-4721", Sorgente(QStringLiteral("exchange/inviaricevi/tests/data/ftp_prova.py")));
        ASSERT_TRUE(server->running());
        distributore(100, "Distribuzione Uno", "123", "0456");
        distributore(200, "Distribuzione Due", "987", "0789");
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // Some tests end without closing their window, and TearDown also runs after a failed
        // ASSERT, so windows still loaded are dropped here, while the server and the base class
        // set-up still exist.
        WindowRegistry::unloadAll();
        server.reset();
        gInfoRivCompression = false;
        AlLavoroTest::TearDown();
    }
    // Adds a distributor with its local and server folders and one unsent message. The server path
    // comes from the id, so 100 lives in dl100, and the message id is ten times the id, giving
    // 1000 and 2000; messages added by the tests must avoid these two.
    void distributore(int id, const char* nome, const char* fieg, const char* edicola)
    {
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola, FTPServer, FTPUserName, FTPPassword, "
               "FTPPath) VALUES (?, 'DL', ?, ?, ?, ?, 'nevari', 'Segreta-Ftp-4721', ?)",
               {id, nome, fieg, edicola, server->host(), QString("dl%1").arg(id)});
        // mkpath makes the missing parent folders as well and succeeds when the folder already
        // exists.
        QDir().mkpath(input(fieg));
        QDir().mkpath(output(fieg));
        QDir().mkpath(server->path(QString("dl%1/INPUT").arg(id)));
        QDir().mkpath(server->path(QString("dl%1/OUTPUT").arg(id)));
        // Something pending, so that the outgoing file carries a record.
        esegui("INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, IDDL, Data, Oggetto, Testo, Riferito, IDUscita, IDBolla, IDEstrattoConto, Priorita) "
               "VALUES (?, 'MR', ?, '2024-06-11', 'Da spedire', 'Testo', 'N', 0, 0, 0, 'B')",
               {id * 10, id});
    }
    // Local folders go by the FIEG code and server folders by the distributor id, so the local
    // 123/INPUT is fed from dl100/OUTPUT on the server.
    QString input(const QString& fieg) const { return gInfoRivBasePath + "/" + fieg + "/INPUT"; }
    QString output(const QString& fieg) const { return gInfoRivBasePath + "/" + fieg + "/OUTPUT"; }
    // Returns the window without showing it, for tests that must set something before it loads.
    // The network state it will read is fixed here, so the outcome of a run does not depend on the
    // network cards of the machine.
    frmInfoRiv* finestra(bool connesso = true)
    {
        frmInfoRiv* w = WindowRegistry::get<frmInfoRiv>("frmInfoRiv");
        // The flag is captured by value because the function is handed to the connection object
        // and can be called after this method has returned.
        w->ReteImposta(std::make_unique<CWinInetConnection>([connesso] {
            StatoRete s;
            s.connesso = connesso;
            s.nome = "eth0";
            return s;
        }, ComandiChiamata()));
        return w;
    }
    // The wait is checked with EXPECT because a googletest ASSERT can stand only in a function
    // that returns void.
    frmInfoRiv* apri(bool connesso = true)
    {
        frmInfoRiv* w = finestra(connesso);
        w->show();
        EXPECT_TRUE(aspetta([w] { return w->isVisible(); }));
        return w;
    }
    // Drops the first 20 characters of each item, so that lines can be compared by their text
    // alone. An item shorter than that gives an empty string instead of an error.
    QStringList attivita(frmInfoRiv* w)
    {
        QStringList r;
        for (int i = 0; i < w->lstMsg->count(); ++i)
            r << w->lstMsg->item(i)->text().mid(20);
        return r;
    }
    // The lines given appear in this order among the activity lines.
    void inOrdine(const QStringList& righe, const QStringList& attese)
    {
        // The search for each line starts just after the previous match, and other lines may stand
        // in between. With A, B, C in the list, asking for A, C passes: A is found at 0, the
        // search goes on from 1 and C is found at 2. Asking for C, A fails, because A is sought
        // from 3 on. A line not found leaves the start where it was, so the lines after it are
        // still checked.
        int da = 0;
        for (const QString& a : attese) {
            const int i = righe.indexOf(a, da);
            EXPECT_GE(i, 0) << a.toStdString();
            if (i >= 0)
                da = i + 1;
        }
    }
    // Gives the text of the first recorded box with one of the two summary titles, and a null
    // string when there is none, which makes the callers' comparisons fail. As the first match
    // wins, the recorded boxes must be cleared before a second run or the old summary is read
    // again.
    QString riepilogo()
    {
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            if (m.title == "Invia/Ricevi" || m.title == "Attenzione!")
                return m.text;
        return QString();
    }
    // The -j option stores the entries without their folders, so an archive holds plain names such
    // as 24061203.DAT. A failed ASSERT here leaves this helper alone; the calling test goes on
    // with the failure recorded.
    static void zip(const QString& archivio, const QStringList& file)
    {
        QProcess p;
        p.start("zip", QStringList{"-j", "-q", archivio} + file);
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0);
    }

    // Reset by hand in TearDown: left to the destructor, it would outlive the base class clean-up.
    std::unique_ptr<FtpServer> server;
};

TEST_F(frmInfoRivTest, AWholeRunWithTwoDistributorsPlainAndCompressed)
{
    // Both rounds share one database and one folder tree. The plain round starts from empty
    // folders and can compare whole lists; the compressed one finds the first round's files still
    // there and therefore mostly asks whether a name is contained.
    for (const bool compresso : {false, true}) {
        SCOPED_TRACE(compresso ? "compressed" : "plain");
        gInfoRivCompression = compresso;
        if (!compresso) {
            server->write("dl100/OUTPUT/24061201.DAT", flusso("123"));
            server->write("dl200/OUTPUT/24061202.DAT", flusso("987"));
        } else {
            // One archive with two entries for the first, one entry for the second.
            const QString t = folder() + "/zip";
            scrivi(t + "/24061203.DAT", flusso("123", 1));
            scrivi(t + "/24061204.DAT", flusso("123", 3));
            scrivi(t + "/24061205.DAT", flusso("987", 1));
            // The archive name begins with the shop's code and the FIEG code of the same
            // distributor: 0456 and 123 here, 0789 and 987 below.
            zip(server->path("dl100/OUTPUT/0456_123_240612_090000.ZIP"), {t + "/24061203.DAT", t + "/24061204.DAT"});
            zip(server->path("dl200/OUTPUT/0789_987_240612_090000.ZIP"), {t + "/24061205.DAT"});
            // The first round has already sent messages 1000 and 2000, so a new one is needed for
            // an outgoing file to exist. It goes to distributor 100 alone, which is why the
            // compression lines below are expected for Distribuzione Uno only.
            esegui("INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, IDDL, Data, Oggetto, Testo, Riferito, IDUscita, IDBolla, IDEstrattoConto, "
                   "Priorita) VALUES (1001, 'MR', 100, '2024-06-12', 'Ancora', 'Testo', 'N', 0, 0, 0, 'B')");
        }
        MsgBoxScript::install();
        MsgBoxScript::clearShown();
        frmInfoRiv* w = apri();
        ASSERT_TRUE(w->chkDL->isVisible());
        ASSERT_TRUE(w->chkDL->isChecked());
        QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
        EXPECT_TRUE(riepilogo().startsWith("Operazione Completata Correttamente\r\n")) << riepilogo().toStdString() << ErrorLogText().toStdString();
        // A completed run leaves the button disabled with its usual caption, so the next round
        // needs the window closed and opened again.
        EXPECT_FALSE(w->cmdSendReceive->isEnabled());
        EXPECT_EQ(w->cmdSendReceive->text(), "Invia/Ricevi");
        EXPECT_TRUE(w->CmdClose->isEnabled());

        const QStringList righe = attivita(w);
        // Each call of inOrdine starts again from the first activity line. The order is therefore
        // checked within each call, not between one call and the next.
        inOrdine(righe, {"Elaborazione su tutti i DL", "Generazione flussi PV->DL", "Generazione flusso InfoRiv PV->Distribuzione Uno completata",
                         "Generazione flusso InfoRiv PV->Distribuzione Due completata", "Generazione flussi PV->DL conclusa"});
        if (compresso)
            inOrdine(righe, {"Compressione flussi PV->DL", "Compressione flusso InfoRiv PV->Distribuzione Uno completata",
                             "Compressione flussi PV->DL conclusa", "Decompressione flusso InfoRiv PV<-Distribuzione Uno completata",
                             "Decompressione flussi PV<-DL conclusa"});
        // Receiving comes before sending, and importing comes last. The tests of a compromised
        // file and of a cancelled import depend on this order.
        inOrdine(righe, {"Rilevata connessione internet attiva", "Ricezione flussi PV<-DL", "Ricezione flussi PV<-Distribuzione Uno completata",
                         "Ricezione flussi PV<-Distribuzione Due completata", "Trasmissione flussi PV->DL",
                         "Trasmissione flussi PV->Distribuzione Uno conclusa", "Trasmissione flussi PV->DL conclusa", "Elaborazione flussi PV<-DL",
                         "Controllo bolle   PV<-DL", "Elaborazione flussi PV<-Distribuzione Uno", "Elaborazione flussi PV<-DL conclusa",
                         "Elaborazione su tutti i DL conclusa", "FINE"});
        // Every line is in the operations log too.
        EXPECT_GE(valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO' AND Messaggio = 'Generazione flussi PV->DL'")
                      .toInt(),
                  1);

        // Sent to the 'I' folder and archived; received, imported and archived; cleared from the server.
        const QStringList inviati = nomi(server->path("dl100/INPUT"));
        const QStringList ricevuti1 = nomi(input("123"));
        if (!compresso) {
            // The file generated for sending happens to have the same name as the received one,
            // 24061201.DAT. They are different files, kept apart by the INPUT and OUTPUT folders.
            EXPECT_EQ(inviati, QStringList({"24061201.DAT"}));
            EXPECT_EQ(nomi(output("123")), QStringList({"24061201.OLD"}));
            // The bytes that reached the server must equal those archived locally, so the transfer
            // may not convert line ends.
            EXPECT_EQ(leggi(server->path("dl100/INPUT/24061201.DAT")), leggi(output("123") + "/24061201.OLD"));
            EXPECT_EQ(ricevuti1, QStringList({"24061201.OLD"}));
            EXPECT_EQ(leggi(input("123") + "/24061201.OLD"), flusso("123"));
            EXPECT_EQ(nomi(input("987")), QStringList({"24061202.OLD"}));
            // On the server a received flow is renamed to .OLD and not deleted.
            EXPECT_EQ(nomi(server->path("dl100/OUTPUT")), QStringList({"24061201.OLD"}));
        } else {
            EXPECT_TRUE(inviati.contains("0456_123_240612_103000.ZIP")) << inviati.join(",").toStdString();
            EXPECT_TRUE(nomi(output("123")).contains("0456_123_240612_103000.OLD"));
            EXPECT_TRUE(ricevuti1.contains("24061203.OLD") && ricevuti1.contains("24061204.OLD")) << ricevuti1.join(",").toStdString();
            // After unpacking, the entries take the archive's place in INPUT and nothing ending in
            // .ZIP stays.
            EXPECT_FALSE(ricevuti1.join(",").contains(".ZIP"));
            EXPECT_TRUE(nomi(input("987")).contains("24061205.OLD"));
        }
        // Sending stamps each message with its date. A row still NULL would go out again with the
        // next run.
        EXPECT_EQ(valore("SELECT count(*) FROM Messaggi WHERE TipoMessaggio = 'MR' AND InfoRivDataInvio IS NULL").toInt(), 0);
        w->reject();
    }
}

// Titles of product-type letters the shop's types lack: the run goes on by itself and says so in
// its list (a scheduled run has nobody to close a box).
TEST_F(frmInfoRivTest, UnknownProductTypesAreALineOfTheRunsListNotABox)
{
    InfoRivGen::Parametri p;
    p.fieg = "123";
    server->write("dl100/OUTPUT/24061201.DAT", InfoRivGen::Unisci(InfoRivGen::Genera("AP", p, 2), false));
    MsgBoxScript::install();
    MsgBoxScript::clearShown();
    frmInfoRiv* w = apri();
    QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
    EXPECT_TRUE(riepilogo().startsWith("Operazione Completata Correttamente\r\n")) << riepilogo().toStdString() << ErrorLogText().toStdString();
    for (const MsgBoxShown& m : MsgBoxScript::shown())
        EXPECT_NE(m.title, "Tipi Prodotto") << m.text.toStdString();
    // The single box is the summary; the unknown types must not have added another under any
    // title.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    const QStringList righe = attivita(w);
    // The letters come from the generator, so the pattern leaves them open, while the anchors
    // still hold the rest of the line to the exact wording.
    const QStringList sconosciuti = righe.filter(QRegularExpression("^Tipi prodotto sconosciuti: .*: testate registrate senza tipo prodotto$"));
    EXPECT_EQ(sconosciuti.size(), 1) << righe.join('\n').toStdString();
    // Both generated records must be stored, with type 0 in place of the unknown one.
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti WHERE IDTipoProdotto = 0").toInt(), 2);
    w->reject();
}

TEST_F(frmInfoRivTest, AServerThatIsNotThereIsToldOnceAStepAndTheBarReachesItsEnd)
{
    quint16 chiusa = 0;
    {
        // Listening on port 0 makes the system pick a free port. The listener closes at the end of
        // the block, so nothing answers on that number afterwards and a connection to it is
        // refused at once instead of running into a timeout.
        QTcpServer libera;
        ASSERT_TRUE(libera.listen(QHostAddress::LocalHost, 0));
        chiusa = libera.serverPort();
    }
    esegui("UPDATE Soggetti SET FTPServer = ? WHERE IDSoggetto = 200", {QStringLiteral("127.0.0.1:%1").arg(chiusa)});
    esegui("UPDATE Parametri SET Valore = '' WHERE IdParametro = 3");  // no update server: an ordinary set-up
    frmInfoRiv* w = apri();
    QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
    const QStringList righe = attivita(w);
    // Each step of the distributor not reached has one outcome, and it is the failure.
    for (const char* passo : {"Ricezione flussi PV<-Distribuzione Due", "Trasmissione flussi PV->Distribuzione Due"}) {
        EXPECT_EQ(righe.count(QString(passo) + " fallita"), 1) << passo;
        EXPECT_EQ(righe.count(QString(passo) + " completata"), 0) << passo;
    }
    EXPECT_EQ(righe.count("Trasmissione flussi PV->Distribuzione Uno completata"), 1);
    EXPECT_EQ(righe.count("Trasmissione flussi PV->Distribuzione Uno fallita"), 0);
    // One cause for the failed receive and one for the failed send of distributor 200. Distributor
    // 100 adds none.
    EXPECT_EQ(righe.count("Causa: Server non raggiungibile"), 2) << righe.join("\n").toStdString();
    EXPECT_TRUE(ErrorLogText().contains(QStringLiteral("Server non raggiungibile: 127.0.0.1:%1").arg(chiusa))) << ErrorLogText().toStdString();
    EXPECT_FALSE(ErrorLogText().contains("Parametri di connessione Ftp non corretti"));
    EXPECT_FALSE(ErrorLogText().contains("ControlUpDateFTP"));
    // Failed steps must move the bar forward too, or it would stop short of its end. The check
    // that the maximum is above 0 rules out a bar that was never set up, where 0 would equal 0.
    EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->maximum());
    EXPECT_GT(w->ProgressBar1->maximum(), 0);
    w->reject();
}

TEST_F(frmInfoRivTest, APreviewWithoutAFlowAndALogThatCannotOpenSaySo)
{
    frmInfoRiv* w = apri();
    MsgBoxScript::clearShown();
    w->lvwFlussiInput->clearSelection();
    w->cmdFlussoInputPreview->click();
    // Stops the test here if no box was recorded, since reading element 0 of an empty list would
    // crash.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Selezionare nell'elenco dei flussi ricevuti il flusso da visualizzare");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Anteprima");
    // With today's log file gone, the log button has nothing to open. The earlier box is not
    // cleared, so the new one is found at index 1.
    QFile::remove(LogAppPathGet());
    w->cmdLogErrori->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_TRUE(MsgBoxScript::shown()[1].text.startsWith("Il log di oggi non esiste ancora")) << MsgBoxScript::shown()[1].text.toStdString();
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Errori Log");
    w->reject();
}

TEST_F(frmInfoRivTest, AWrongPasswordAtOneDistributorLetsTheOtherComplete)
{
    // Changes the password stored for distributor 200 and not the one the server accepts, so the
    // login of distributor 100 still works.
    esegui("UPDATE Soggetti SET FTPPassword = 'sbagliata' WHERE IDSoggetto = 200");
    server->write("dl100/OUTPUT/24061201.DAT", flusso("123"));
    frmInfoRiv* w = apri();
    QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
    // One failed distributor is enough for the failed heading, while each keeps its own pair of
    // outcomes for sending and receiving.
    EXPECT_EQ(riepilogo(), "Operazione Fallita !\r\n\r\n"
                           "Distributore: Distribuzione Uno\r\n  -  Invio dati completato correttamente\r\n  -  Ricezione dati completata correttamente\r\n"
                           "Distributore: Distribuzione Due\r\n  -  Invio dati fallito\r\n  -  Ricezione dati fallita\r\n"
                           "\r\nControllare i messaggi in 'Elenco delle attività'\r\nPer maggiori dettagli consultare le informazioni di log.");
    EXPECT_EQ(nomi(input("123")), QStringList({"24061201.OLD"}));
    EXPECT_EQ(nomi(server->path("dl100/INPUT")).size(), 1);
}

TEST_F(frmInfoRivTest, AFailedReceiveAtOneDistributorLeavesTheOtherAndTheNextRunTakesUpWhatIsLeft)
{
    // One text serves all three cases: whatever goes wrong, the first distributor's sending
    // succeeds and its receiving counts as failed, even when the fault lies in the rename or the
    // import.
    const QString atteso =
        "Operazione Fallita !\r\n\r\n"
        "Distributore: Distribuzione Uno\r\n  -  Invio dati completato correttamente\r\n  -  Ricezione dati fallita\r\n"
        "Distributore: Distribuzione Due\r\n  -  Invio dati completato correttamente\r\n  -  Ricezione dati completata correttamente\r\n"
        "\r\nControllare i messaggi in 'Elenco delle attività'\r\nPer maggiori dettagli consultare le informazioni di log.";
    const QByteArray lungo = flusso("123", 300);
    // A case lists the set-up, the failure line and the folder contents expected after the first
    // run and, where a second is made, after that one. The folder lists are compared whole, so a
    // surplus file fails the case as much as a missing one.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString riga;                 // the activity line of the failure
        QStringList input, server;    // after the run: the first distributor's INPUT folder and its server folder
        // When this is false the loop goes on to the next case before it reads the four fields
        // below.
        bool ripeti;                  // a second run is made
        QString esitoRipetuto;        // the second run's summary starts so
        bool ancora;                  // and shows the failure again
        QStringList input2, server2;  // and leaves the folders so
    };
    const Caso casi[] = {
        // The file received whole is still imported; the server keeps it under its name.
        {"the server refuses the rename",
         [&] {
             server->write("dl100/OUTPUT/24061201.DAT", flusso("123"));
             QDir().mkpath(server->path("dl100/OUTPUT/24061201.OLD"));  // the archive name is taken by a folder
         },
         "Eliminazione del flusso 1 di 1 File: 24061201.DAT sul Server fallita", {"24061201.OLD"}, {"24061201.DAT", "24061201.OLD"}, false, {}, false,
         {}, {}},
        // Set aside, so that it does not fail every later run; the further file is imported.
        {"the import of a file fails",
         [&] {
             // The transfer of this file succeeds and its import fails later. That is why the
             // server already has it as .OLD while the local copy ends as .ERR.
             server->write("dl100/OUTPUT/24061201.DAT", bollaAltraEdicola());
             server->write("dl100/OUTPUT/24061202.DAT", flusso("123"));
         },
         "Elaborazione flusso PV<-Distribuzione Uno 24061201.DAT fallita", {"24061201.ERR", "24061202.OLD"}, {"24061201.OLD", "24061202.OLD"}, true,
         "Operazione Completata Correttamente", false, {"24061201.ERR", "24061202.OLD"}, {"24061201.OLD", "24061202.OLD"}},
        {"the transfer is cut midway", [&] { server->write("dl100/OUTPUT/24061201TAGLIO.DAT", lungo); },
         "Ricezione del flusso 1 di 1 File: 24061201TAGLIO.DAT fallito", {}, {"24061201TAGLIO.DAT"}, true, "Operazione Completata Correttamente",
         false, {"24061201TAGLIO.OLD"}, {"24061201TAGLIO.OLD"}},
    };
    // The cases share one window, one database and one server. The messages added in each pass
    // take the highest id plus one, starting with 2001 and 2002 after the fixture's 1000 and 2000,
    // so no pass collides with another.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        for (const QString& cartella : {input("123"), output("123"), input("987"), output("987"), server->path("dl100/OUTPUT"), server->path("dl100/INPUT"),
                                        server->path("dl200/INPUT")}) {
            QDir(cartella).removeRecursively();
            QDir().mkpath(cartella);
        }
        // Must follow the emptying of the folders, which would otherwise wipe what the case puts
        // on the server.
        c.prepara();
        // The second distributor gets a good file in each pass, to show that the first one's
        // failure does not hold it up.
        server->write("dl200/OUTPUT/24061209.DAT", flusso("987"));
        // Something to send to each.
        for (const int dl : {100, 200})
            esegui("INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, IDDL, Data, Oggetto, Testo, Riferito, IDUscita, IDBolla, IDEstrattoConto, "
                   "Priorita) VALUES ((SELECT max(IDMessaggio) + 1 FROM Messaggi), 'MR', ?, '2024-06-12', 'Ancora', 'Testo', 'N', 0, 0, 0, 'B')",
                   {dl});
        MsgBoxScript::clearShown();
        frmInfoRiv* w = apri();
        QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
        EXPECT_EQ(riepilogo(), atteso) << ErrorLogText().toStdString();
        QStringList righe = attivita(w);
        EXPECT_EQ(righe.count(c.riga), 1) << righe.join("\n").toStdString();
        // Ties the activity list to the folder: the import line of 24061202.DAT is there exactly
        // when the case expects that file as .OLD. In the rename and cut cases both sides are
        // false.
        EXPECT_EQ(righe.contains("Elaborazione flusso PV<-Distribuzione Uno 24061202.DAT"), c.input.contains("24061202.OLD"));
        if (c.input.contains("24061201.ERR")) {
            EXPECT_TRUE(righe.contains("Flusso 24061201.DAT rinominato in .ERR: importazione non riuscita"));
        }
        EXPECT_EQ(nomi(input("123")), c.input);
        EXPECT_EQ(nomi(server->path("dl100/OUTPUT")), c.server);
        // The other distributor was received, imported and sent to.
        EXPECT_EQ(nomi(input("987")), QStringList({"24061209.OLD"}));
        // Exactly one file must have arrived for each distributor; the failed receive neither
        // stops the sending nor doubles it.
        EXPECT_EQ(nomi(server->path("dl200/INPUT")).size(), 1);
        EXPECT_EQ(nomi(server->path("dl100/INPUT")).size(), 1);
        w->reject();
        if (!c.ripeti)
            continue;

        MsgBoxScript::clearShown();
        w = apri();
        // The list can already hold lines when the window is opened again. Their number is noted
        // before the click, and cutting the list at that point leaves the lines of the second run
        // alone.
        const int prima = attivita(w).size();
        QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
        EXPECT_TRUE(riepilogo().startsWith(c.esitoRipetuto)) << riepilogo().toStdString();
        righe = attivita(w).mid(prima);
        EXPECT_EQ(righe.count(c.riga), c.ancora ? 1 : 0);
        // A file that is already .OLD must not be imported twice.
        EXPECT_FALSE(righe.contains("Elaborazione flusso PV<-Distribuzione Uno 24061202.DAT"));
        EXPECT_EQ(nomi(input("123")), c.input2);
        EXPECT_EQ(nomi(server->path("dl100/OUTPUT")), c.server2);
        w->reject();
    }
    // The cut file came whole the second time.
    EXPECT_EQ(leggi(input("123") + "/24061201TAGLIO.OLD"), lungo);
}

TEST_F(frmInfoRivTest, AnUnsafeArchiveIsSetAsideAndTheNextRunWithAGoodOneCompletes)
{
    gInfoRivCompression = true;
    const QString t = folder() + "/zip";
    scrivi(t + "/24061201.DAT", flusso("123"));
    auto prova = [&](const QString& tipo, const QString& archivio, const QString& voce) {
        QProcess p;
        // Merges the error output into the normal one, so that readAll below can show why the
        // script failed.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The script gets the kind of archive, the path to write, the name of the entry and the
        // file that supplies its content.
        p.start("/usr/bin/python3", {Sorgente("exchange/inviaricevi/tests/data/archivi_prova.py"), tipo, archivio, voce, t + "/24061201.DAT"});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    };
    const QString nome = "0456_123_240612_090000.ZIP";
    struct Caso {
        const char* nome;
        std::function<void(const QString&)> prepara;
        QString motivo;
    };
    // Each archive arrives whole as far as FTP is concerned and is turned down only when it is
    // unpacked. The reason given here is appended to the line about the .ERR rename, so it must
    // match word for word.
    const Caso casi[] = {
        {"a zip bomb", [&](const QString& a) { prova("bomba", a, "24061201.DAT"); },
         "Archivio rifiutato: la voce 24061201.DAT espande a 3072 MB, oltre il limite di 512 MB"},
        {"an entry outside its folder", [&](const QString& a) { prova("fuori", a, "../24061201.DAT"); },
         "Archivio rifiutato: la voce ../24061201.DAT uscirebbe dalla cartella"},
        {"a link entry", [&](const QString& a) { prova("collegamento", a, "collegamento.DAT"); },
         "Archivio rifiutato: la voce collegamento.DAT è un collegamento"},
        {"a truncated archive",
         [&](const QString& a) {
             zip(a, {t + "/24061201.DAT"});
             QFile f(a);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // A ZIP file keeps its directory of entries at the end, so cutting off the second
             // half removes the part needed to read it.
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         "Archivio danneggiato o incompleto"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Removes the whole tree and not just the INPUT folder, because the checks below also look
        // at the levels above it and must not find what an earlier case left.
        QDir(gInfoRivBasePath).removeRecursively();
        for (const QString& cartella : {input("123"), output("123"), input("987"), output("987")})
            QDir().mkpath(cartella);
        c.prepara(server->path("dl100/OUTPUT/" + nome));
        MsgBoxScript::clearShown();
        frmInfoRiv* w = apri();
        // The error log keeps growing through the cases. The count taken here lets the later check
        // read the lines added by this run and no others.
        const int errori = ErrorLogCount();
        QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
        // Never reported as completed: the distributor's receive side failed.
        EXPECT_TRUE(riepilogo().startsWith("Operazione Fallita !")) << riepilogo().toStdString();
        EXPECT_TRUE(riepilogo().contains("Distributore: Distribuzione Uno\r\n  -  Invio dati completato correttamente\r\n  -  Ricezione dati fallita"));
        const QStringList righe = attivita(w);
        const QString messa = "Flusso " + nome + " rinominato in .ERR: " + c.motivo;
        inOrdine(righe, {"Decompressione flusso InfoRiv PV<-Distribuzione Uno fallita", messa});
        EXPECT_TRUE(ErrorLogLines().mid(errori).join("\n").contains(messa)) << ErrorLogText().toStdString();
        // Set aside in its folder; nothing written beside it or above it.
        EXPECT_EQ(nomi(input("123")), QStringList({"0456_123_240612_090000.ERR"}));
        // From INPUT, an entry named ../24061201.DAT would land in this folder, so the exact list
        // of two names shows that it was not written. The next check looks one level higher.
        EXPECT_EQ(nomi(gInfoRivBasePath + "/123"), QStringList({"INPUT", "OUTPUT"}));
        EXPECT_FALSE(QFileInfo::exists(gInfoRivBasePath + "/24061201.DAT"));
        EXPECT_FALSE(QFileInfo::exists("/tmp/fuori.DAT"));
        w->reject();

        // The next run, with a good archive, completes.
        zip(server->path("dl100/OUTPUT/0456_123_240612_100000.ZIP"), {t + "/24061201.DAT"});
        MsgBoxScript::clearShown();
        w = apri();
        QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
        EXPECT_TRUE(riepilogo().startsWith("Operazione Completata Correttamente")) << riepilogo().toStdString() << ErrorLogText().toStdString();
        // The .ERR file is still there and was not tried again, or this run would have failed as
        // well. The good archive leaves its unpacked entry as .OLD.
        EXPECT_EQ(nomi(input("123")), QStringList({"0456_123_240612_090000.ERR", "24061201.OLD"}));
        w->reject();
    }
}

TEST_F(frmInfoRivTest, AReceivedFileWithoutLineEndsIsSetAsideAndTheNextRunCompletes)
{
    server->write("dl100/OUTPUT/24061201.DAT", "BC123" + QByteArray(8 << 20, 'A'));
    frmInfoRiv* w = apri();
    QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
    EXPECT_TRUE(riepilogo().contains("Distributore: Distribuzione Uno\r\n  -  Invio dati completato correttamente\r\n  -  Ricezione dati fallita"))
        << riepilogo().toStdString();
    // The limit is read from the program, so the expected message follows a change of its value.
    const QString messa = QString("Flusso 24061201.DAT rinominato in .ERR: non è un flusso InfoRiv, la riga 1 supera %1 caratteri").arg(FlussoRigaMassima());
    EXPECT_TRUE(attivita(w).contains(messa)) << attivita(w).join("\n").toStdString();
    EXPECT_TRUE(ErrorLogText().contains(messa));
    // The file is turned down before its import begins, so the usual import line is missing.
    EXPECT_FALSE(attivita(w).contains("Elaborazione flusso PV<-Distribuzione Uno 24061201.DAT"));
    EXPECT_EQ(nomi(input("123")), QStringList({"24061201.ERR"}));
    // Setting a file aside must not shorten it: 5 + 8388608 gives 8388613 bytes.
    EXPECT_EQ(QFileInfo(input("123") + "/24061201.ERR").size(), 5 + (8 << 20));
    w->reject();

    server->write("dl100/OUTPUT/24061202.DAT", flusso("123"));
    MsgBoxScript::clearShown();
    w = apri();
    QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
    EXPECT_TRUE(riepilogo().startsWith("Operazione Completata Correttamente")) << riepilogo().toStdString();
    EXPECT_EQ(nomi(input("123")), QStringList({"24061201.ERR", "24061202.OLD"}));
    w->reject();
}

TEST_F(frmInfoRivTest, ACompromisedFileStopsTheRunBeforeAnythingIsSent)
{
    server->write("dl100/OUTPUT/24061201BUGIA.DAT", flusso("123"));
    server->write("dl200/OUTPUT/24061202.DAT", flusso("987"));
    frmInfoRiv* w = apri();
    QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
    // This summary replaces the list of distributors and asks for the run to be repeated.
    EXPECT_EQ(riepilogo(), "Ripetere la funzione di Invio\\Ricezione dati\r\nTrovato un file compromesso");
    EXPECT_TRUE(attivita(w).contains("Ripetere l'operazione di Invio\\Ricezione dei dati"));
    EXPECT_FALSE(attivita(w).contains("Ricezione flussi PV<-Distribuzione Due"));  // the list is in key order
    // Sending starts after all receiving is done, so stopping at the first distributor leaves both
    // server INPUT folders empty.
    EXPECT_TRUE(nomi(server->path("dl100/INPUT")).isEmpty());
    EXPECT_TRUE(nomi(server->path("dl200/INPUT")).isEmpty());
    EXPECT_FALSE(attivita(w).contains("Elaborazione su tutti i DL conclusa"));
    // The file keeps its .DAT name on the server, so the repeated run can fetch it again.
    EXPECT_TRUE(server->exists("dl100/OUTPUT/24061201BUGIA.DAT"));
}

TEST_F(frmInfoRivTest, ACancelDuringAnImportStopsItRolledBackAndTheWindowWaitsForTheRun)
{
    // With 300 records the import lasts long enough to signal progress while it is still under
    // way.
    server->write("dl100/OUTPUT/24061201.DAT", flusso("123", 300));
    frmInfoRiv* w = apri();
    bool chiesto = false;
    bool disabilitati = true;
    // Asked while the import shows its records (the bar also shows the run's phases).
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int v) {
        // The record type label is filled during an import, which tells its progress apart from
        // that of the run's other phases. The flag lets a single click through; it is set before
        // the click because further progress signals can arrive while the click is being handled.
        if (v > 0 && !chiesto && !w->lblTipoRecord->text().isEmpty()) {
            chiesto = true;
            // This click arrives inside the one at the end of the set-up, which has not returned
            // yet. During a run the same button means cancel.
            QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
            // The controls are enabled again once the run is over, so their state is noted here
            // and checked later.
            disabilitati = !w->CmdClose->isEnabled() && !w->cboDL->isEnabled();
        }
    });
    QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
    // Has to come before the check of disabilitati, which starts as true and would pass even if
    // the handler had never clicked.
    ASSERT_TRUE(chiesto);
    EXPECT_TRUE(disabilitati);
    EXPECT_EQ(riepilogo(), "Elaborazione interrotta dall'utente");
    EXPECT_TRUE(attivita(w).contains("Elaborazione interrotta dall'utente"));
    // The file stays to be imported again by the next run.
    EXPECT_EQ(nomi(input("123")), QStringList({"24061201.DAT"}));
    // The steps after the run ran once.
    EXPECT_EQ(attivita(w).count("FINE"), 1);
}

TEST_F(frmInfoRivTest, TheDistributorChoiceTheProgressAndARunAtLoad)
{
    frmInfoRiv* w = apri();
    EXPECT_EQ(w->cboDL->count(), 2);
    EXPECT_TRUE(w->chkDL->isVisible());
    EXPECT_TRUE(w->chkDL->isChecked());
    // The arguments are the total, the current record and the record type. 120 and 37 give a bar
    // at 37 of 120 and the text 37/120.
    w->InfoRivReader_Progress(120, 37, "BC");
    EXPECT_EQ(w->ProgressBar1->maximum(), 120);
    EXPECT_EQ(w->ProgressBar1->value(), 37);
    EXPECT_EQ(w->lblTipoRecord->text(), "BC");
    EXPECT_EQ(w->LblRecordCount->text(), "37/120");
    w->reject();

    esegui("DELETE FROM Soggetti WHERE IDSoggetto = 200");
    // A flow left over from an earlier run, already waiting in OUTPUT. The run must send it along
    // with what it generates itself.
    scrivi(output("123") + "/24061109.DAT", "in attesa");
    server->write("dl100/OUTPUT/24061201.DAT", flusso("123"));
    w = finestra();
    // Must be set before show(), because the window reads it while loading. That is why finestra()
    // is used here and not apri(), which shows the window at once.
    w->flgSendReceive = true;
    MsgBoxScript::clearShown();
    w->show();
    // The run takes place during the load; the button stays usable after it.
    EXPECT_TRUE(riepilogo().startsWith("Operazione Completata Correttamente"));
    // With one distributor left there is nothing to choose between, so the box for all
    // distributors is hidden.
    EXPECT_EQ(w->cboDL->count(), 1);
    EXPECT_FALSE(w->chkDL->isVisible());
    EXPECT_TRUE(w->cmdSendReceive->isEnabled());
    EXPECT_EQ(nomi(input("123")), QStringList({"24061201.OLD"}));
    EXPECT_TRUE(nomi(server->path("dl100/INPUT")).contains("24061109.DAT"));
}

TEST_F(frmInfoRivTest, TheManualButtonsAddAndRemoveFlowsOfTheChosenDistributor)
{
    frmInfoRiv* w = apri();
    const QString scelto = folder() + "/altrove/24061107.DAT";
    scrivi(scelto, "nuovo");
    scrivi(output("123") + "/24061107.DAT", "vecchio");
    // Names the file the add button is to take. It is set again before the second add.
    w->FlussoScelto = scelto;
    QTest::mouseClick(w->cmdFlussoOutputAdd, Qt::LeftButton);
    // A flow of the same name already in the folder is overwritten, with neither a second copy nor
    // a renamed one.
    EXPECT_EQ(leggi(output("123") + "/24061107.DAT"), "nuovo");
    EXPECT_EQ(nomi(output("123")), QStringList({"24061107.DAT"}));
    ASSERT_EQ(w->lvwFlussiOutput->topLevelItemCount(), 1);
    EXPECT_EQ(w->lvwFlussiOutput->topLevelItem(0)->text(0), "24061107.DAT");
    EXPECT_EQ(w->lvwFlussiInput->topLevelItemCount(), 0);
    w->FlussoScelto = scelto;
    QTest::mouseClick(w->cmdFlussoInputAdd, Qt::LeftButton);
    EXPECT_EQ(w->lvwFlussiInput->topLevelItemCount(), 1);

    // Nothing selected: nothing asked, nothing removed; the preview asks for a flow.
    w->lvwFlussiInput->clearSelection();
    // Qt keeps the current item apart from the selection, so clearing the selection alone would
    // leave a row the button could still act on.
    w->lvwFlussiInput->setCurrentItem(nullptr);
    QTest::mouseClick(w->cmdFlussoInputRemove, Qt::LeftButton);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    QTest::mouseClick(w->cmdFlussoInputPreview, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Anteprima");
    MsgBoxScript::clearShown();
    EXPECT_TRUE(QFileInfo::exists(input("123") + "/24061107.DAT"));
    // Scripts the answer Yes, since this time a row is chosen and the removal asks for
    // confirmation first.
    MsgBoxScript::install({vbYes});
    w->lvwFlussiInput->setCurrentItem(w->lvwFlussiInput->topLevelItem(0));
    QTest::mouseClick(w->cmdFlussoInputRemove, Qt::LeftButton);
    // value(0) gives an empty entry when no box was shown, so the comparison fails without a
    // crash.
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Elimina il flusso selezionato");
    EXPECT_FALSE(QFileInfo::exists(input("123") + "/24061107.DAT"));
    EXPECT_EQ(w->lvwFlussiInput->topLevelItemCount(), 0);
    w->reject();
}

}  // namespace

// A cashier opens the operations log from the send/receive window and reads it, but its
// "Elimina" deletes nothing: deleting entries needs an administrator, whoever opens the log.
TEST_F(frmInfoRivTest, AfterTheRunThePhotoListUpdateDrivesTheBarWhichIsHiddenAgain)
{
    FotoWindowsRegister();
    HttpProva foto;
    gFotoServerUrl = foto.indirizzo();
    esegui("DELETE FROM Soggetti WHERE IDSoggetto = 200");
    esegui("UPDATE Parametri SET Valore = '' WHERE IdParametro = 3");
    DatiProva::Titolo(*admin, 700, "Settimanale", 1);
    QByteArray elenco = "00037\r\n";
    for (int i = 0; i < 37; ++i) {
        const QString barcode = QStringLiteral("97700000%1").arg(2000 + i);
        DatiProva::Uscita(*admin, 7000 + i, 700, "1", QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
        esegui("UPDATE Uscite SET BarcodeAddon = ? WHERE IDUscita = ?", {barcode, 7000 + i});
        // Lists every third issue: the indexes 0, 3, up to 36 make 13 of the 37. The final count
        // of issues marked OnLine must be the same 13.
        if (i % 3 == 0)
            elenco += FotoOnLine::Chiave(barcode).toLatin1() + "\r\n";
    }
    foto.imposta("/ListaFoto.asp", 200, elenco);
    frmInfoRiv* w = apri();
    struct Passo { int massimo; int valore; bool visibile; };
    QList<Passo> passi;
    // Notes the state of the bar at each change, because by the end of the click it is hidden
    // again and its values are gone.
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w,
                     [&](int v) { passi << Passo{w->ProgressBar1->maximum(), v, w->ProgressBar1->isVisible()}; });
    QTest::mouseClick(w->cmdSendReceive, Qt::LeftButton);
    QList<int> valori;
    for (const Passo& p : passi)
        if (p.massimo == 37) {
            valori << p.valore;
            EXPECT_TRUE(p.visibile);
        }
    // The run moves the same bar with other maximums, so the steps are picked out by the maximum
    // of 37. The photo update shows progress after each ten issues, which gives 10, 20 and 30 and
    // no step for the last seven.
    EXPECT_EQ(valori, (QList<int>{10, 20, 30}));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->CmdClose->isEnabled());
    // The whole list comes with one request, not one for each issue.
    EXPECT_EQ(foto.richieste(), QStringList{"/ListaFoto.asp"});
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE Foto = 'OnLine'").toInt(), 13);
    bool detto = false;
    // The run's own summary is among the recorded boxes too, so the text is looked for in all of
    // them.
    for (const MsgBoxShown& m : MsgBoxScript::shown())
        detto = detto || m.text == "Scarico informazioni foto Completata";
    EXPECT_TRUE(detto);
    // The photo server is local to this test and ends with it, so the global address must not go
    // on pointing to it.
    gFotoServerUrl.clear();
    w->reject();
}

TEST_F(frmInfoRivTest, TheOperationsLogOpenedHereRefusesToDeleteForACashier)
{
    AdminWindowsRegister();
    esegui("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) VALUES "
           "(91, 1, 'LOGIN', 'uno', '2024-06-10 08:00'), (92, 1, 'LOGIN', 'due', '2024-06-11 08:00'), (93, 1, 'LOGIN', 'tre', '2024-06-12 08:00')");
    frmInfoRiv* w = apri();
    // Fetched before it is shown, so that the steps below are attached by the time the button
    // opens it.
    auto* log = WindowRegistry::get<frmOperazioniLog>("frmOperazioniLog");
    // Stays at -1 if the log never becomes visible, and the later check for at least 3 rows then
    // fails.
    int righe = -1;
    quandoVisibile(log, [&] {
        righe = log->lvwOperazioniLog->topLevelItemCount();
        // A Yes is ready for any confirmation, so the entries cannot survive merely because a
        // question was answered with No.
        MsgBoxScript::install({vbYes});
        QTest::mouseClick(log->cmdDelete, Qt::LeftButton);
        // Closing the log from inside the steps lets the click that opened it return.
        QTest::mouseClick(log->cmdChiudi, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdLog, Qt::LeftButton);
    EXPECT_GE(righe, 3);
    // The refusal is the only box: the user is turned away before being asked to confirm.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE");
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog WHERE IDOperazioneLog IN (91, 92, 93)").toInt(), 3);
}
