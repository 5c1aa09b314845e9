/*
 * Checks the log functions by comparing whole files on disk with exact text, so a changed space,
 * tab or line end in the output fails a test. The fixture fixes the clock at one instant, which
 * makes both the timestamps and the dated file names predictable. Each test then writes through
 * the log calls and looks at the result under LOGS in the test's folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Globals.h"
#include "core/Logs.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "tests/support/TestServer.h"

class LogsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        now = QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30));
        // The lambda reads the member at each call, so a test moves time just by assigning to now.
        Clock::set([this] { return now; });
    }
    QDateTime now;
};

TEST_F(LogsTest, ErrorReportWritesItsExactLineToBothLogs)
{
    ErrorReport("ConfigLoad", "");
    ErrorReport("Salva", "riga 3", Failure("23505", "chiave duplicata", "Query"));
    // An empty detail still leaves its separator, hence the space after Vuoto in the expected
    // text. The failure's third argument, such as Query above, does not appear in the line.
    ErrorReport("Vuoto", "", Failure("7", "memoria", ""));
    const QString expected =
        // Without a detail and without a failure the line still names its procedure.
        "16/12/2026 10:15:30 ERROR:\tSorgente:ConfigLoad\n"
        "16/12/2026 10:15:30 ERROR:\tErrore numero: 23505 Descrizione: chiave duplicata Sorgente:Salva riga 3\n"
        "16/12/2026 10:15:30 ERROR:\tErrore numero: 7 Descrizione: memoria Sorgente:Vuoto \n";
    EXPECT_EQ(readLog("Nevari_2026_12_16.LOG"), expected);
    EXPECT_EQ(readLog("Errore_2026_12_16.txt"), expected);
}

TEST_F(LogsTest, AnEntryIsOneLineWhateverItsTextHolds)
{
    // A server's reply of several lines, in a detail and in a failure's description.
    ErrorReport("cFTP::Connect", "Cannot Connect to ftp.example.it\r\n\r\n530 Login incorrect.\r\n");
    ErrorReport("Salva", "riga\r3", Failure("1", "prima\nseconda", "Query"));
    LogInfoRivWrite("file\nricevuto");
    // Each run of line breaks becomes one space: the four characters before 530 give one, and the
    // final pair leaves one before the newline. With a detail and no failure, the line is the
    // detail alone, without cFTP::Connect.
    EXPECT_EQ(readLog("Nevari_2026_12_16.LOG"),
              "16/12/2026 10:15:30 ERROR:\tCannot Connect to ftp.example.it 530 Login incorrect. \n"
              "16/12/2026 10:15:30 ERROR:\tErrore numero: 1 Descrizione: prima seconda Sorgente:Salva riga 3\n");
    EXPECT_EQ(readLog("InfoRiv_2026_12_16.LOG"), "16/12/2026 10:15:30 file ricevuto\n");
}

TEST_F(LogsTest, DebugLinesOnlyWithDebugOnAndOnlyInTheApplicationLog)
{
    DebugLog("nascosta");
    gDebug = true;
    DebugLog("visibile");
    EXPECT_EQ(readLog("Nevari_2026_12_16.LOG"), "16/12/2026 10:15:30 DEBUG:\tvisibile\n");
    EXPECT_FALSE(QFile::exists(folder() + "/LOGS/Errore_2026_12_16.txt"));
    LogInfoRivWrite("Ricevuto file");
    EXPECT_EQ(readLog("InfoRiv_2026_12_16.LOG"), "16/12/2026 10:15:30 Ricevuto file\n");
}

TEST_F(LogsTest, ALineAfterMidnightGoesToTheNextDaysFile)
{
    now = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0));
    LogAppWrite("prima");
    // 23:59:00 plus 60 seconds is midnight, so day, month and year all change between the two
    // lines.
    now = now.addSecs(60);
    LogAppWrite("dopo");
    EXPECT_EQ(readLog("Nevari_2026_12_31.LOG"), "31/12/2026 23:59:00 prima\n");
    EXPECT_EQ(readLog("Nevari_2027_01_01.LOG"), "01/01/2027 00:00:00 dopo\n");
    EXPECT_EQ(LogAppFileNameGet(), "Nevari_2027_01_01.LOG");
}

TEST_F(LogsTest, AWriteThatFailsNeverEscapes)
{
    // LOGS is a plain file: no log can be written, and nothing is thrown or crashes.
    QFile block(folder() + "/LOGS");
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    ErrorReport("Qualcosa", "dettaglio", Failure("1", "x"));
    gDebug = true;
    DebugLog("riga");
    QString motivo;
    EXPECT_FALSE(LogAppShow(&motivo));  // no file to open: nothing happens but the reason
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_TRUE(QFileInfo(folder() + "/LOGS").isFile());
}

TEST_F(LogsTest, LogFolderIsCreatedByTheFirstLine)
{
    EXPECT_FALSE(QDir(folder() + "/LOGS").exists());
    LogErrorWrite("x");
    EXPECT_TRUE(QFile::exists(folder() + "/LOGS/Errore_2026_12_16.txt"));
}

TEST_F(LogsTest, TheLogStaysOpenEachLineIsOnDiskAndARemovedFileIsMadeAgain)
{
    LogInfoRivWrite("prima");
    const QString path = folder() + "/LOGS/InfoRiv_2026_12_16.LOG";
    // Open in this process, and the line already readable from outside.
    bool aperto = false;
    // On Linux this folder holds one link per open descriptor. The links carry resolved paths, so
    // the log's path is made canonical before comparing.
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        aperto = aperto || fd.symLinkTarget() == QFileInfo(path).canonicalFilePath();
    EXPECT_TRUE(aperto);
    EXPECT_EQ(readLog("InfoRiv_2026_12_16.LOG"), "16/12/2026 10:15:30 prima\n");

    // Linux lets a process keep writing to a deleted file it holds open. Unless the logger notices
    // the removal, the second line would vanish with the old file.
    ASSERT_TRUE(QFile::remove(path));
    LogInfoRivWrite("seconda");
    EXPECT_EQ(readLog("InfoRiv_2026_12_16.LOG"), "16/12/2026 10:15:30 seconda\n");
}
