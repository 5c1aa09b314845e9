/*
 * Checks the operations log on a test database: the program's own functions write the entries, and
 * an admin connection reads back what reached the tables. OperazioneLogAdd has to answer the key
 * of the new entry and register its type on first use, while LogInfoRivError stores a detail row
 * for a rejected record. The failure tests first take away a counter row or a right, then look at
 * the returned value, the tables and the error log.
 */
#include <gtest/gtest.h>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/OperazioniLog.h"
#include "core/PasswordHash.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

class OperazioniLogTest : public DbTest {};

TEST_F(OperazioniLogTest, ANewTypeIsRegisteredOnceWithItsFirstMessage)
{
    const int first = OperazioneLogAdd("PROVA", "Prima volta");
    // The second call takes the next key, first + 1, but must leave the type's description as the
    // first call set it.
    const int second = OperazioneLogAdd("PROVA", "Seconda volta");
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    Connection cn(db->admin());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT Descrizione FROM TipiOperazioniLog WHERE IDTipoOperazione = 'PROVA'").toString(), "Prima volta");
    // The lower-case search has to find the row stored as PROVA, so this also shows that the
    // column compares without regard to case.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM TipiOperazioniLog WHERE IDTipoOperazione = 'prova'").toInt(), 1);
    Query q(cn, "SELECT IDUtente, Messaggio, Descrizione, DatiRecord FROM vOperazioniLog WHERE IDOperazioneLog = ?", {second});
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("IDUtente").toInt(), 0);  // nobody logged in yet
    EXPECT_EQ(q.value("Messaggio").toString(), "Seconda volta");
    EXPECT_EQ(q.value("Descrizione").toString(), "Prima volta");
    EXPECT_EQ(q.value("DatiRecord").toString(), "");
}

// The run remembers which types it registered: a second database (a restore, another shop)
// must still get its own type row.
TEST_F(OperazioniLogTest, AKnownTypeIsRegisteredAgainInAnotherDatabase)
{
    OperazioneLogAdd("PROVA2", "Nella prima");
    OperazioneLogAdd("PROVA2", "Ancora nella prima");
    // Kept so that the last line can put it back: working on the second database changes the
    // program's current name.
    const QString prima = gApp->Name;
    TestDatabase seconda;  // the program now works on it
    OperazioneLogAdd("PROVA2", "Nella seconda");
    Connection cn(seconda.admin());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT Descrizione FROM TipiOperazioniLog WHERE IDTipoOperazione = 'PROVA2'").toString(),
              "Nella seconda");
    // The third call's entry alone belongs here; the two before it went to the first database.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM OperazioniLog").toInt(), 1);
    gApp->Name = prima;
}

TEST_F(OperazioniLogTest, EntriesCarryTheLoggedInUser)
{
    {
        Connection cn(db->admin());
        ExecOrThrow(cn, "INSERT INTO Utenti (IDUtente, Username, Password, Amministratore) VALUES (5, 'Mario', ?, false)",
                    {PasswordHashMake("pw")});
    }
    // The name is stored as Mario and typed as mario, so the login has to ignore its case.
    ASSERT_TRUE(gApp->Login("mario", "pw"));
    const int id = OperazioneLogAdd("LOGIN", "Completato");
    Connection cn(db->admin());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT IDUtente FROM OperazioniLog WHERE IDOperazioneLog = ?", {id}).toInt(), 5);
}

TEST_F(OperazioniLogTest, ACounterWithoutKeyFailsTheEntryInsteadOfWritingMinusOne)
{
    {
        Connection cn(db->admin());
        // With its counter row gone, no key can be drawn for the entry: the call must answer 0 and
        // leave the log table empty.
        ExecOrThrow(cn, "DELETE FROM Contatori WHERE Nome = 'IDOperazioneLog'");
    }
    EXPECT_EQ(OperazioneLogAdd("PROVA", "x"), 0);
    Connection cn(db->admin());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM OperazioniLog").toInt(), 0);
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:LogApp"));
}

TEST_F(OperazioniLogTest, RejectedRecordKeepsItsDetailEvenWhenTheEntryFails)
{
    ASSERT_TRUE(LogInfoRivError(3, "Record errato", "BC", "BC0001 riga", "2"));
    {
        Connection cn(db->admin());
        Query q(cn, "SELECT TipoRecordErrato, DatiRecord, NumFieldErr, Messaggio FROM vOperazioniLog "
                    "WHERE IDTipoOperazione = 'INFORIV_ERR'");
        q.execOrThrow();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value("TipoRecordErrato").toString(), "BC");
        EXPECT_EQ(q.value("DatiRecord").toString(), "BC0001 riga");
        EXPECT_EQ(q.value("NumFieldErr").toString(), "2");
        EXPECT_EQ(q.value("Messaggio").toString(), "Record errato");
        // The data account can no longer write the log: the detail row still goes in, with no entry.
        ExecOrThrow(cn, "REVOKE INSERT ON OperazioniLog FROM " + QuoteIdentifier(TestServer::dataUser()));
    }
    // Drops the idle pooled connections, so that the next write starts on a new one after the
    // change of rights.
    ConnectionPool::closeIdle();
    ASSERT_TRUE(LogInfoRivError(0, "Altro", "FO", "FO riga", "1"));
    Connection cn(db->admin());
    // toInt gives 0 for a NULL too, so this accepts either way of storing a detail row that has no
    // entry.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT IDOperazioneLog FROM Errori WHERE TipoRecordErrato = 'FO'").toInt(), 0);
    // A detail row that cannot be written answers False with an error line under its own name.
    ExecOrThrow(cn, "REVOKE INSERT ON Errori FROM " + QuoteIdentifier(TestServer::dataUser()));
    ConnectionPool::closeIdle();
    // By now the data account can insert neither the entry nor the detail, so nothing of the
    // record is kept and the answer turns to false.
    EXPECT_FALSE(LogInfoRivError(0, "Terzo", "AP", "AP riga", "0"));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:LogInfoRivError")) << ErrorLogText().toStdString();
}

TEST_F(OperazioniLogTest, InfoRivNotes)
{
    InfoRivLogInfo("Importazione completata");
    Connection cn(db->admin());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO'").toString(),
              "Importazione completata");
}
