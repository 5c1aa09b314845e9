/*
 * Runs the fetch and the upload of flow files against a local FTP server, then compares the
 * activity lines, the files on both sides and the logs. The folders are named from each side's own
 * view: the server's OUTPUT fills the local INPUT, and the local OUTPUT fills the server's INPUT.
 * The fixture holds one distributor whose row carries the connection data, and the tests alter
 * that row or the files to bring about a case. Certain file names, such as those with TAGLIO,
 * PIENO or BUGIA, go with a fault on the server's side. The helpers that start a transfer empty
 * the collected lines first, so the lines describe the latest call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/Globals.h"
#include "core/Logs.h"
#include "exchange/inviaricevi/Trasferimenti.h"
#include "exchange/inviaricevi/tests/FileProva.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/FtpServer.h"
#include "tests/support/QtPrint.h"
#include "tests/support/Percorsi.h"

namespace {

// A flow's content as a distributor writes it: bytes of every value, so that a text-mode
// transfer would show.
QByteArray flusso(const QByteArray& testa)
{
    // The result is 260 bytes longer than testa: two line ends and the 256 values. flusso("uno")
    // has 263 bytes.
    QByteArray b = testa + "\r\n";
    for (int i = 0; i < 256; ++i)
        b.append(static_cast<char>(i));
    return b + "\r\n";
}

// Distributor 20 has the code ABC, which names its local folder, and the FTP path dl20, which
// names its folder on the server. compromesso is handed to the fetch by reference and is not reset
// by the helpers.
class TrasferimentiTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        // input() and output() build their paths from this global, so it is set before the folders
        // are made.
        gInfoRivBasePath = folder() + "/INFORIV";
        QDir().mkpath(input());
        QDir().mkpath(output());
        server = std::make_unique<FtpServer>("nevari", "Segreta-Ftp-4721", Sorgente(QStringLiteral("exchange/inviaricevi/tests/data/ftp_prova.py")));
        // A fatal failure here keeps the test body from running against a server that did not
        // start.
        ASSERT_TRUE(server->running());
        DatiProva::Soggetto(*admin, 20, "DL", "Distribuzione Nord", "ABC", "1234");
        // The connection data follow in a second step, since the address is known once the server
        // runs.
        esegui("UPDATE Soggetti SET FTPServer = ?, FTPUserName = 'nevari', FTPPassword = 'Segreta-Ftp-4721', FTPPath = 'dl20' WHERE IDSoggetto = 20",
               {server->host()});
    }
    void TearDown() override
    {
        // The server goes first, in the reverse order of SetUp.
        server.reset();
        AlLavoroTest::TearDown();
    }
    QString input(const QString& codice = "ABC") const { return gInfoRivBasePath + "/" + codice + "/INPUT"; }
    QString output(const QString& codice = "ABC") const { return gInfoRivBasePath + "/" + codice + "/OUTPUT"; }
    bool scarica(int IDDL = 20)
    {
        righe.clear();
        // The callback collects the activity lines in order. DAT is the extension asked for, so a
        // name ending in OLD is not counted among the flows.
        return DLInfoRivFlussiInputDownload(IDDL, "DAT", [this](const QString& t) { righe << t; }, compromesso);
    }
    bool scaricaFittizio(int IDDL)
    {
        // Same call shape as scarica(), but through the variant that leaves the server's files
        // alone and relies on recorded names.
        righe.clear();
        return DLInfoRivFlussiInputDownload_Fittizio(IDDL, "DAT", [this](const QString& t) { righe << t; }, compromesso);
    }
    bool invia()
    {
        righe.clear();
        return DLInfoRivFlussiInputUpload(20, "DAT", [this](const QString& t) { righe << t; });
    }

    std::unique_ptr<FtpServer> server;
    QStringList righe;
    bool compromesso = false;
};

TEST_F(TrasferimentiTest, FetchedAndPresentFilesAreClearedFromTheServerAsParametro13Says)
{
    const QByteArray a = flusso("primo"), b = flusso("secondo");
    server->write("dl20/OUTPUT/24061201.DAT", a);
    server->write("dl20/OUTPUT/24061202.DAT", b);
    server->write("dl20/OUTPUT/24061100.OLD", "vecchio");
    // The text differs from the server's copy, so an overwritten local file would show.
    scrivi(input() + "/24061202.DAT", "già qui");
    ASSERT_TRUE(scarica());
    EXPECT_FALSE(compromesso);
    // The whole list is compared, which also fixes the order: a file is cleared from the server
    // after its receipt is complete, and before the next one starts. A file already present is
    // cleared as well.
    EXPECT_EQ(righe, QStringList({
                         "Ricezione di 2 flussi in corso...",
                         "Ricezione del flusso 1 di 2 File: 24061201.DAT in corso...",
                         "Ricezione del flusso 1 di 2 File: 24061201.DAT completato",
                         "Inizio Eliminazione del flusso 1 di 2 File: 24061201.DAT sul Server in corso...",
                         "Eliminazione del flusso 1 di 2 File: 24061201.DAT sul Server completata",
                         "Ricezione del flusso 2 di 2 File: 24061202.DAT in corso...",
                         "Ricezione del flusso 2 di 2 File: 24061202.DAT non effettuato, flusso già esistente",
                         "Inizio Eliminazione del flusso 2 di 2 File: 24061202.DAT sul Server in corso...",
                         "Eliminazione del flusso 2 di 2 File: 24061202.DAT sul Server completata",
                         "Ricezione di 2 completata",
                     }));
    EXPECT_EQ(leggi(input() + "/24061201.DAT"), a);
    EXPECT_EQ(leggi(input() + "/24061202.DAT"), "già qui");
    EXPECT_EQ(nomi(input()), QStringList({"24061201.DAT", "24061202.DAT"}));
    // Clearing here means renaming to OLD, and the older OLD file is left as it was.
    EXPECT_EQ(nomi(server->path("dl20/OUTPUT")), QStringList({"24061100.OLD", "24061201.OLD", "24061202.OLD"}));
    EXPECT_EQ(server->read("dl20/OUTPUT/24061201.OLD"), a);

    // Row 13 read as a Boolean: "True" and numbers other than 0 delete, "0" renames.
    struct Caso {
        const char* valore;
        bool elimina;
    };
    for (const Caso& c : {Caso{"True", true}, Caso{"1", true}, Caso{"0", false}}) {
        esegui("UPDATE Parametri SET Valore = ? WHERE IDParametro = 13", {c.valore});
        // Without this the file of the previous round would count as already present and would not
        // be fetched again.
        QDir(input()).removeRecursively();
        QDir().mkpath(input());
        server->write("dl20/OUTPUT/24061203.DAT", a);
        ASSERT_TRUE(scarica()) << c.valore;
        EXPECT_FALSE(server->exists("dl20/OUTPUT/24061203.DAT")) << c.valore;
        // The DAT name disappears in both cases, so the OLD name is what tells a rename from a
        // deletion: with "0" it must exist, with "1" it must not.
        EXPECT_EQ(server->exists("dl20/OUTPUT/24061203.OLD"), !c.elimina) << c.valore;
        // Removes the archived copy of the round, so that it cannot be mistaken for the result of
        // another one.
        QFile::remove(server->path("dl20/OUTPUT/24061203.OLD"));
    }
    // Not a Boolean: the first file handled ends the fetch.
    esegui("UPDATE Parametri SET Valore = 'forse' WHERE IDParametro = 13");
    // The value is needed when a file is to be cleared, so the call fails there and the server
    // keeps the file.
    server->write("dl20/OUTPUT/24061204.DAT", a);
    EXPECT_FALSE(scarica());
    EXPECT_TRUE(server->exists("dl20/OUTPUT/24061204.DAT"));
}

TEST_F(TrasferimentiTest, AnEmptyFolderAndAnEmptyFtpPath)
{
    // With no path the folders are looked for directly under the server's root, hence OUTPUT
    // without dl20.
    esegui("UPDATE Soggetti SET FTPPath = NULL WHERE IDSoggetto = 20");
    QDir().mkpath(server->path("OUTPUT"));
    // An empty listing is a success, with a count of 0 in both lines.
    ASSERT_TRUE(scarica());
    EXPECT_EQ(righe, QStringList({"Ricezione di 0 flussi in corso...", "Ricezione di 0 completata"}));
    server->write("OUTPUT/24061201.DAT", "x");
    ASSERT_TRUE(scarica());
    EXPECT_TRUE(QFileInfo::exists(input() + "/24061201.DAT"));
}

TEST_F(TrasferimentiTest, FailuresOfTheFetch)
{
    // A listed size that differs: the local copy goes, the call ends.
    server->write("dl20/OUTPUT/24061201.DAT", flusso("buono"));
    // The faulty file sits between two good ones, to show what happens before and after it.
    server->write("dl20/OUTPUT/24061202BUGIA.DAT", flusso("bugiardo"));
    server->write("dl20/OUTPUT/24061203.DAT", flusso("dopo"));
    EXPECT_FALSE(scarica());
    EXPECT_TRUE(compromesso);
    EXPECT_EQ(righe.last(), "Ricezione del flusso 2 di 3 File: 24061202BUGIA.DAT Fallita (File Compromesso)");
    // The file received earlier stays, the faulty copy is removed and the third is not fetched.
    // Both unfetched files remain on the server for a later run.
    EXPECT_EQ(nomi(input()), QStringList({"24061201.DAT"}));
    EXPECT_TRUE(server->exists("dl20/OUTPUT/24061202BUGIA.DAT"));
    EXPECT_TRUE(server->exists("dl20/OUTPUT/24061203.DAT"));
    EXPECT_TRUE(ErrorLogText().contains("Il file è compromesso"));
}

TEST_F(TrasferimentiTest, ARefusedRenameStopsTheListWithTheFileKept)
{
    server->write("dl20/OUTPUT/24061201.DAT", flusso("uno"));
    server->write("dl20/OUTPUT/24061202.DAT", flusso("due"));
    QDir().mkpath(server->path("dl20/OUTPUT/24061201.OLD"));  // the archive name is taken by a folder
    // The fetch itself went well, so the call fails without marking the file as compromised.
    EXPECT_FALSE(scarica());
    EXPECT_FALSE(compromesso);
    // The closing line still says that the receipt is complete, so the return value is what
    // reports the failure.
    EXPECT_EQ(righe.mid(righe.size() - 2), QStringList({"Eliminazione del flusso 1 di 2 File: 24061201.DAT sul Server fallita",
                                                         "Ricezione di 2 completata"}));
    EXPECT_EQ(nomi(input()), QStringList({"24061201.DAT"}));
    EXPECT_TRUE(server->exists("dl20/OUTPUT/24061202.DAT"));
}

TEST_F(TrasferimentiTest, ANameThatLeavesTheFolderIsSkippedAndLogged)
{
    // Lies one level above OUTPUT on the server. Saved under the listed name ../x.DAT it would
    // land in ABC, outside the local INPUT.
    server->write("dl20/x.DAT", "fuori");
    server->write("dl20/OUTPUT/.fuori", "");
    server->write("dl20/OUTPUT/24061201.DAT", "dentro");
    // A skipped name is not a failure: the call succeeds and the valid file beside it arrives.
    ASSERT_TRUE(scarica());
    EXPECT_EQ(nomi(input()), QStringList({"24061201.DAT"}));
    EXPECT_FALSE(QFileInfo::exists(gInfoRivBasePath + "/ABC/x.DAT"));
    EXPECT_TRUE(server->exists("dl20/x.DAT"));
    EXPECT_TRUE(ErrorLogText().contains("../x.DAT"));
}

TEST_F(TrasferimentiTest, ATransferCutMidwayLeavesNothingAndTheNextRunFetchesItWhole)
{
    // The long head brings the file to 200260 bytes, so that the cut falls in the middle of the
    // data.
    const QByteArray contenuto = flusso(QByteArray(200000, 'T'));
    server->write("dl20/OUTPUT/24061201TAGLIO.DAT", contenuto);
    EXPECT_FALSE(scarica());
    EXPECT_FALSE(compromesso);
    // The third line, after the count and the start of the file. value() gives an empty string if
    // there are fewer lines, so the check fails without stopping the run.
    EXPECT_EQ(righe.value(2), "Ricezione del flusso 1 di 1 File: 24061201TAGLIO.DAT fallito");
    // nomi() lists hidden files and any extension, so a partial file under another name would be
    // seen too.
    EXPECT_TRUE(nomi(input()).isEmpty());
    EXPECT_TRUE(server->exists("dl20/OUTPUT/24061201TAGLIO.DAT"));
    // The cut does not happen again for the same name, and the second call must start from the
    // beginning to get identical bytes.
    ASSERT_TRUE(scarica());
    EXPECT_EQ(leggi(input() + "/24061201TAGLIO.DAT"), contenuto);
}

TEST_F(TrasferimentiTest, TheDistributor999KeepsItsServerAsItIs)
{
    DatiProva::Soggetto(*admin, 29, "DL", "Distributore di prova", "999", "0001");
    esegui("UPDATE Soggetti SET FTPServer = ?, FTPUserName = 'nevari', FTPPassword = 'Segreta-Ftp-4721', FTPPath = 'dl999' WHERE IDSoggetto = 29",
           {server->host()});
    // Of the two catalogue loads the later one counts, 10 June: the files have to be newer than
    // that day.
    esegui("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) VALUES "
           "(900, 1, 'CARICA_STOR', 'Caricamento', '2024-06-05 08:00'), (901, 1, 'CARICA_STOR', 'Caricamento', '2024-06-10 08:00')");
    esegui("INSERT INTO BolleScaricate (nomefile, data) VALUES ('999000001240611.DAT', '2024-06-11')");
    // The six digits before the extension are the date, so 240611 is 11 June 2024. The first file
    // is newer than the load but already recorded, the second has the day of the load, the third
    // is older, and the fourth, of 12 June, is the one to fetch.
    server->write("dl999/OUTPUT/999000001240611.DAT", "registrato");
    server->write("dl999/OUTPUT/999000002240610.DAT", "del giorno del caricamento");
    server->write("dl999/OUTPUT/999000003240609.DAT", "prima");
    server->write("dl999/OUTPUT/999000004240612.DAT", "nuovo");
    QDir().mkpath(input("999"));
    ASSERT_TRUE(scaricaFittizio(29)) << ErrorLogText().toStdString();
    // The numbering follows the listing, so the one file fetched is 4 of 4. The three skipped
    // files leave no line.
    EXPECT_EQ(righe, QStringList({"Ricezione di 4 flussi in corso...",
                                  "Ricezione del flusso 4 di 4 File: 999000004240612.DAT in corso...",
                                  "Ricezione del flusso 4 di 4 File: 999000004240612.DAT completato", "Ricezione di 4 completata"}));
    EXPECT_EQ(nomi(input("999")), QStringList({"999000004240612.DAT"}));
    // Nothing was renamed or deleted on the server.
    EXPECT_EQ(nomi(server->path("dl999/OUTPUT")).size(), 4);
    // The fetch adds its own row, with the date taken from the name. That row is what makes the
    // next call skip the file.
    EXPECT_EQ(testo("SELECT string_agg(nomefile || '|' || data, ',' ORDER BY nomefile) FROM BolleScaricate"),
              "999000001240611.DAT|2024-06-11,999000004240612.DAT|2024-06-12");
    // Fetched once: the next run skips it without a line.
    ASSERT_TRUE(scaricaFittizio(29));
    // The opening and the closing line, with nothing between them.
    EXPECT_EQ(righe.size(), 2);

    // Without a catalogue load every name not recorded is fetched; a name without its date ends the fetch.
    esegui("DELETE FROM OperazioniLog WHERE IDTipoOperazione = 'CARICA_STOR'");
    ASSERT_TRUE(scaricaFittizio(29));
    // The files of 9 and 10 June join the one of 12 June. The first is still left out, because its
    // name is recorded.
    EXPECT_EQ(nomi(input("999")).size(), 3);
    server->write("dl999/OUTPUT/CORTO.DAT", "x");
    EXPECT_FALSE(scaricaFittizio(29));
}

TEST_F(TrasferimentiTest, TheUploadSendsAndArchivesAndStopsAtTheFirstFailedSend)
{
    QDir().mkpath(server->path("dl20/INPUT"));
    scrivi(output() + "/24061201.DAT", flusso("uno"));
    // An empty file is archived without being sent, so the lines go from flow 1 to flow 3 and the
    // server never gets its name.
    scrivi(output() + "/24061202.DAT", "");
    scrivi(output() + "/24061203.DAT", flusso("tre"));
    // An earlier archive under the same name must give way to the new one, as the last check of
    // this part shows.
    scrivi(output() + "/24061203.OLD", "archiviato prima");
    ASSERT_TRUE(invia());
    EXPECT_EQ(righe, QStringList({"Trasmissione di 3 in corso...", "Trasmissione del flusso 1 di 3 File: 24061201.DAT in corso...",
                                  "Trasmissione del flusso 1 di 3 File: 24061201.DAT completata",
                                  "Trasmissione del flusso 3 di 3 File: 24061203.DAT in corso...",
                                  "Trasmissione del flusso 3 di 3 File: 24061203.DAT completata", "Trasmissione di 3 completata"}));
    EXPECT_EQ(nomi(server->path("dl20/INPUT")), QStringList({"24061201.DAT", "24061203.DAT"}));
    EXPECT_EQ(server->read("dl20/INPUT/24061201.DAT"), flusso("uno"));
    EXPECT_EQ(nomi(output()), QStringList({"24061201.OLD", "24061202.OLD", "24061203.OLD"}));
    EXPECT_EQ(leggi(output() + "/24061203.OLD"), flusso("tre"));

    scrivi(output() + "/24061204.DAT", flusso("quattro"));
    scrivi(output() + "/24061205.DAT", flusso("cinque"));
    scrivi(output() + "/24061206.DAT", flusso("sei"));
    QDir().mkpath(server->path("dl20/INPUT/24061205.DAT"));  // the server refuses the second
    EXPECT_FALSE(invia());
    // The list ends with the cause and has no closing line for the whole transmission.
    EXPECT_EQ(righe.mid(righe.size() - 2), QStringList({"Trasmissione del flusso 2 di 3 File: 24061205.DAT fallita", "Causa: Errore del server FTP"}));
    // The data travel under the name with .part added, and that must not stay behind when the
    // final name is refused.
    EXPECT_FALSE(server->exists("dl20/INPUT/24061205.DAT.part"));
    // The first file was sent and archived before the failure. The other two keep their DAT name,
    // so a later run can take them up.
    EXPECT_TRUE(QFileInfo::exists(output() + "/24061204.OLD"));
    EXPECT_TRUE(QFileInfo::exists(output() + "/24061205.DAT"));
    EXPECT_TRUE(QFileInfo::exists(output() + "/24061206.DAT"));
    EXPECT_TRUE(ErrorLogText().contains("Trasmissione flusso fallita"));
}

TEST_F(TrasferimentiTest, AWrongPasswordOrNoDistributor)
{
    esegui("UPDATE Soggetti SET FTPPassword = 'sbagliata' WHERE IDSoggetto = 20");
    // The login refused is told as such, in the activity list and in the error log.
    EXPECT_FALSE(scarica());
    EXPECT_EQ(righe, QStringList({"Causa: Accesso rifiutato dal server"}));
    EXPECT_FALSE(invia());
    EXPECT_EQ(righe, QStringList({"Causa: Accesso rifiutato dal server"}));
    EXPECT_TRUE(ErrorLogText().contains("Parametri di connessione Ftp non corretti"));
    righe.clear();
    // An identifier of 0 means that no distributor was chosen: the error log tells it, and the
    // activity list stays empty.
    EXPECT_FALSE(scarica(0));
    EXPECT_TRUE(righe.isEmpty());
    EXPECT_TRUE(ErrorLogText().contains("Non è stato inserito il Distributore"));
}

TEST_F(TrasferimentiTest, EachTransferFailureTellsItsCauseWithTheServersReplyInTheLog)
{
    // prepara breaks one thing just before the transfer, and invio chooses between upload and
    // fetch. causa is the line the user reads and risposta the detail beside it in the log.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        bool invio;
        QString causa;
        QString risposta;  // part of the server's reply (or the network's account) in the error log
    };
    // Where the server answers, the expected detail is its reply code, such as 530 for the login.
    // Where no connection is made or it is cut, the log says that there was no reply.
    const Caso casi[] = {
        {"nobody listens",
         [&] { esegui("UPDATE Soggetti SET FTPServer = ? WHERE IDSoggetto = 20", {QString("127.0.0.1:%1").arg(FtpServer::closedPort())}); }, false,
         "Server non raggiungibile", "nessuna risposta"},
        {"the login is refused", [&] { esegui("UPDATE Soggetti SET FTPPassword = 'sbagliata' WHERE IDSoggetto = 20"); }, true,
         "Accesso rifiutato dal server", "530"},
        {"the folder is missing", [&] { esegui("UPDATE Soggetti SET FTPPath = 'manca' WHERE IDSoggetto = 20"); }, false,
         "Cartella non trovata sul server", "550"},
        {"the fetch is cut", [&] { server->write("dl20/OUTPUT/24061201TAGLIO.DAT", flusso(QByteArray(200000, 'T'))); }, false,
         "Trasferimento interrotto", "nessuna risposta"},
        {"the server's disk is full",
         [&] {
             QDir().mkpath(server->path("dl20/INPUT"));
             scrivi(output() + "/24061201PIENO.DAT", flusso("pieno"));
         },
         true, "Spazio su disco esaurito", "552"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Puts back what an earlier case may have changed, so that it cannot carry over into this
        // one.
        esegui("UPDATE Soggetti SET FTPServer = ?, FTPPassword = 'Segreta-Ftp-4721', FTPPath = 'dl20' WHERE IDSoggetto = 20", {server->host()});
        c.prepara();
        // The log keeps growing across the cases. Starting from the count taken here leaves the
        // lines of the present case alone.
        const int errori = ErrorLogCount();
        EXPECT_FALSE(c.invio ? invia() : scarica());
        // Counts whole lines equal to the cause, so a cause told twice fails as well as one not
        // told.
        EXPECT_EQ(righe.count("Causa: " + c.causa), 1) << righe.join("\n").toStdString();
        const QString log = ErrorLogLines().mid(errori).join("\n");
        EXPECT_TRUE(log.contains(c.causa + " - risposta del server: " + c.risposta)) << log.toStdString();
        // The shop reads the cause, not libcurl's own reading of a cut connection: one Italian
        // line for it in the activity list and in the log, with the server's reply beside it.
        EXPECT_FALSE(righe.join("\n").contains("inet_ntop")) << righe.join("\n").toStdString();
        EXPECT_EQ(log.count(" - risposta del server: "), 1) << log.toStdString();
        // Words that come from the library or the system must not reach the log in place of the
        // Italian cause.
        for (const char* libreria : {"inet_ntop", "errno", "Failed to", "Couldn't connect", "partial file", "Recv failure", "Send failure"})
            EXPECT_FALSE(log.contains(QLatin1String(libreria))) << libreria << "\n" << log.toStdString();
        // A failed upload leaves its file in OUTPUT, where it would join the flows of another
        // case.
        QDir(output()).removeRecursively();
        QDir().mkpath(output());
    }
}

TEST_F(TrasferimentiTest, AnUploadCutHalfWayNeverLeavesAPartUnderItsNameAndTheNextRunSendsItWhole)
{
    QDir().mkpath(server->path("dl20/INPUT"));
    QByteArray contenuto;
    // Each block starts with its own offset: "riga 0" makes the first one 266 bytes long and the
    // next begins with "riga 266". A part that is lost, repeated or misplaced would therefore show
    // in the final comparison.
    while (contenuto.size() < 180096)
        contenuto += flusso("riga " + QByteArray::number(contenuto.size()));
    // The loop stops at or past the size wanted, and this brings the content to exactly 180096
    // bytes.
    contenuto.truncate(180096);
    scrivi(output() + "/24061201TAGLIO.DAT", contenuto);
    EXPECT_FALSE(invia());
    EXPECT_TRUE(righe.contains("Trasmissione del flusso 1 di 1 File: 24061201TAGLIO.DAT fallita"));
    EXPECT_TRUE(righe.contains("Causa: Trasferimento interrotto")) << righe.join("\n").toStdString();
    EXPECT_EQ(righe.count("Causa: Trasferimento interrotto"), 1) << righe.join("\n").toStdString();
    EXPECT_TRUE(ErrorLogText().contains("Trasferimento interrotto - risposta del server: ")) << ErrorLogText().toStdString();
    EXPECT_FALSE(ErrorLogText().contains("inet_ntop")) << ErrorLogText().toStdString();
    EXPECT_FALSE(server->exists("dl20/INPUT/24061201TAGLIO.DAT"));
    // The server still lets the part it holds be removed, on a new connection.
    EXPECT_FALSE(server->exists("dl20/INPUT/24061201TAGLIO.DAT.part"));
    // Not archived, so the next run finds the file and sends it again.
    EXPECT_EQ(nomi(output()), QStringList({"24061201TAGLIO.DAT"}));

    ASSERT_TRUE(invia()) << ErrorLogText().toStdString();
    // The final name stands alone, with no .part beside it, and the local file is archived now
    // that the upload is complete.
    EXPECT_EQ(nomi(server->path("dl20/INPUT")), QStringList({"24061201TAGLIO.DAT"}));
    EXPECT_EQ(server->read("dl20/INPUT/24061201TAGLIO.DAT"), contenuto);
    EXPECT_EQ(nomi(output()), QStringList({"24061201TAGLIO.OLD"}));
}

TEST_F(TrasferimentiTest, ListedNamesNoFileCanBearAreSkippedWithOneLineEach)
{
    // Goes with a listing that holds two impossible names, one 5000 bytes long and one with a
    // control character.
    server->write("dl20/OUTPUT/.lungo", "finto");
    server->write("dl20/OUTPUT/24061201.DAT", flusso("buono"));
    // The bad names are passed over without failing the call, and the good file still arrives.
    ASSERT_TRUE(scarica()) << ErrorLogText().toStdString();
    EXPECT_EQ(nomi(input()), QStringList({"24061201.DAT"}));
    // These lines are looked for in the file that LogAppPathGet names, read here directly.
    QFile log(LogAppPathGet());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(log.readAll());
    EXPECT_EQ(testo.count("voce dell'elenco scartata, il nome è lungo 5000 byte"), 1) << testo.toStdString();
    // The control character is written as the four visible characters \x07, so the log line stays
    // readable.
    EXPECT_EQ(testo.count("24061299\\x07.DAT"), 1) << testo.toStdString();
}

}  // namespace
