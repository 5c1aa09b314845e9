/*
 * Checks two parts of the program that read their setup from the database: the cash register
 * settings and departments, and the scheduled events. ControlloRegistratori copies the parameter
 * rows into globals, which the tests compare after each change of the table. EventsLoad fills
 * gApp->Events with the events still to run today, and EventUpdate writes one of them back, so the
 * event test alternates loads and writes and its later steps depend on the earlier ones.
 */
#include <gtest/gtest.h>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/Registratori.h"
#include "platform/Clock.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

class RegistratoriEventiTest : public DbTest {
protected:
    // The register settings are globals that outlive a test, so they are cleared after the base
    // setup; a value left by one test could otherwise satisfy a check in the next.
    void SetUp() override
    {
        DbTest::SetUp();
        gRegistratorePorta = 0;
        gRegistratoreSettings.clear();
        gRegistratoreHandshaking = 0;
        gRegistratoreAttivo = false;
        gRegistratoreTipo.clear();
    }
    // Replaces all the parameter rows: valori[0] goes under key 1, valori[1] under key 2 and so
    // on. The type is written on row 4 only, the row whose value says whether a register is in
    // use, so a list of fewer than four values stores no type.
    void setRows(const QStringList& valori, const QString& tipo)
    {
        Connection cn(db->admin());
        ExecOrThrow(cn, "DELETE FROM ParametriRegistratore");
        // Inserted out of key order: the reading goes by key, not by storage.
        for (int i = valori.size(); i >= 1; --i)
            ExecOrThrow(cn, "INSERT INTO ParametriRegistratore VALUES (?, '', ?, ?)", {i, valori[i - 1], i == 4 ? tipo : QString()});
    }
};

TEST_F(RegistratoriEventiTest, RegisterSettingsAreReadByPosition)
{
    setRows({"3", "9600,n,8,1", "0", "1", "/tmp/scontrini"}, "RCH");
    EXPECT_TRUE(ControlloRegistratori());
    EXPECT_EQ(gRegistratorePorta, 3);
    EXPECT_EQ(gRegistratoreSettings, "9600,n,8,1");
    EXPECT_EQ(gRegistratoreHandshaking, 0);
    EXPECT_TRUE(gRegistratoreAttivo);
    EXPECT_EQ(gRegistratoreTipo, "RCH");

    // The fourth value is now 0, meaning no register in use: port, settings and handshaking must
    // come back empty although the rows hold 3, 9600,n,8,1 and 2.
    setRows({"3", "9600,n,8,1", "2", "0"}, "FASY");
    EXPECT_FALSE(ControlloRegistratori());
    EXPECT_EQ(gRegistratorePorta, 0);
    EXPECT_EQ(gRegistratoreSettings, "");
    EXPECT_EQ(gRegistratoreHandshaking, 0);
    EXPECT_EQ(gRegistratoreTipo, "RCH");  // unchanged while no register is in use

    // The port has to be a number: COM3 makes the reading fail, with an error line, even though
    // the register is marked as in use.
    setRows({"COM3", "9600,n,8,1", "0", "1"}, "RCH");
    EXPECT_FALSE(ControlloRegistratori());
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:ControlloRegistratori"));
}

TEST_F(RegistratoriEventiTest, DepartmentOfAProductType)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, "INSERT INTO RepartoRegistratori VALUES (1, '8', 2, 'Cartoleria'), (2, '9', NULL, NULL)");
    EXPECT_EQ(getNumeroRepartoRegistratori(8), 2);
    EXPECT_EQ(getNomeRepartoRegistratori(8), "Cartoleria");
    // A type without a row falls back to department 1 with an empty name, unlike type 9 below,
    // whose row exists but holds nulls.
    EXPECT_EQ(getNumeroRepartoRegistratori(5), 1);
    EXPECT_EQ(getNomeRepartoRegistratori(5), "");
    EXPECT_EQ(getNumeroRepartoRegistratori(9), 0);  // a null value is a failure
    EXPECT_EQ(getNomeRepartoRegistratori(9), "");
}

TEST_F(RegistratoriEventiTest, EventsDueTodayAndTheirWriteBack)
{
    {
        Connection cn(db->admin());
        ExecOrThrow(cn, "INSERT INTO Eventi (IDEvento, Descrizione, Azione, Ora, DataScadenza, Ignorabile, Parametri) VALUES "
                        "(1, 'Mai eseguito', 'BackUp', '9.00.00', NULL, false, 'n:/tmp/x.bak'),"
                        "(2, 'Ieri', 'InfoRivSendReceive', '10.30.00', current_date - 1, true, NULL),"
                        "(3, 'Oggi', 'BackUp', '11.00.00', current_date, false, NULL)");
    }
    ASSERT_TRUE(gApp->EventsLoad());
    // Event 3 already carries today's date and is left out; a null date or yesterday's leaves an
    // event due.
    ASSERT_EQ(gApp->Events.size(), 2);
    EXPECT_EQ(gApp->Events[0]->Descrizione, "Mai eseguito");
    EXPECT_EQ(gApp->Events[0]->Parametri, "n:/tmp/x.bak");
    EXPECT_EQ(gApp->Events[1]->IDEvent, 2);
    EXPECT_TRUE(gApp->Events[1]->Ignorabile);
    EXPECT_EQ(gApp->Events[1]->Parametri, "");

    const auto e = gApp->Events[0];
    e->Scaduto = true;
    e->Ora = "9.15.00";
    ASSERT_TRUE(e->EventUpdate());
    ASSERT_TRUE(gApp->EventsLoad());
    // The write-back marks event 1 as done for today, so the reload leaves only event 2.
    EXPECT_EQ(gApp->Events.size(), 1);
    Connection cn(db->admin());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT Ora FROM Eventi WHERE IDEvento = 1").toString(), "9.15.00");

    // A deleted row is not written and the write-back still succeeds.
    ExecOrThrow(cn, "DELETE FROM Eventi WHERE IDEvento = 2");
    // Events[0] is event 2 since the last reload, and its row has just been deleted.
    EXPECT_TRUE(gApp->Events[0]->EventUpdate());

    // Rows without their time or their flag are left out and reported; the others load.
    ExecOrThrow(cn, "INSERT INTO Eventi (IDEvento, Descrizione, Azione, Ora, Ignorabile) VALUES "
                    "(4, 'Senza ora', 'BackUp', NULL, false), (5, 'Ora vuota', 'BackUp', ' ', false), "
                    "(6, 'Senza flag', 'BackUp', '8.00.00', NULL), (7, 'Dopo', 'BackUp', '8.00.00', true)");
    // Rows 4, 5 and 6 must add one error each, the blank time of row 5 counting as missing; events
    // 1 and 3 are already done today, which leaves 7 alone in the list.
    const int errori = ErrorLogCount();
    ASSERT_TRUE(gApp->EventsLoad());
    QStringList caricati;
    for (const auto& e : gApp->Events)
        caricati << QString::number(e->IDEvent);
    EXPECT_EQ(caricati, QStringList({"7"}));
    EXPECT_EQ(ErrorLogCount(), errori + 3);
    EXPECT_TRUE(ErrorLogLast().contains("Evento 6 senza Ora o Ignorabile")) << ErrorLogLast().toStdString();

    // A failed reading is reported and gives false.
    ExecOrThrow(cn, "ALTER TABLE Eventi RENAME TO EventiAltrove");
    EXPECT_FALSE(gApp->EventsLoad());
    EXPECT_TRUE(ErrorLogLast().contains("EventsLoad")) << ErrorLogLast().toStdString();
    ExecOrThrow(cn, "ALTER TABLE EventiAltrove RENAME TO Eventi");
}
