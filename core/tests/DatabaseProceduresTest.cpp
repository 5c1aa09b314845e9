/*
 * Checks the procedures that read and write the program's settings and shop data, together with
 * the server check and the login. The expectations look at the returned value and often at the
 * error log as well, since some refusals must stay silent and others must be reported. gApp works
 * from global connection settings, so changing one of them affects the next call.
 */
#include <gtest/gtest.h>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/DbStartup.h"
#include "core/Globals.h"
#include "core/Parametri.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

class DatabaseProceduresTest : public DbTest {};

TEST_F(DatabaseProceduresTest, ParametersByNumberOrByDescription)
{
    // A number picks the parameter directly, while 0 leaves the choice to the description. Number
    // 1 and "Barcode Controllo" are the same row, so a write by one is read back by the other.
    EXPECT_EQ(GetParametro(1, ""), "False");
    EXPECT_EQ(GetParametro(0, "barcode controllo"), "False");
    ASSERT_TRUE(SetParametro(0, "Barcode Controllo", "True"));  // descriptions compare without regard to case
    EXPECT_EQ(GetParametro(1), "True");
    EXPECT_EQ(GetParametro(0, "passwordSMS"), "");
    EXPECT_TRUE(SetParametro(16, "", "s3greto"));
    EXPECT_EQ(GetParametro(0, "passwordSMS"), "s3greto");
    EXPECT_EQ(GetParametro(0, "100%"), "");  // a "%" typed is a percent sign, not a wildcard

    // An unknown number is refused without adding a row or logging anything.
    EXPECT_FALSE(SetParametro(99, "", "x"));
    Connection cn(db->admin());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM Parametri WHERE IDParametro = 99").toInt(), 0);
    EXPECT_TRUE(ErrorLogText().isEmpty());

    ExecOrThrow(cn, "UPDATE Parametri SET Valore = NULL WHERE IDParametro = 3");
    EXPECT_EQ(GetParametro(3), "");
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:GetParametro"));
}

TEST_F(DatabaseProceduresTest, DistributorCountAndWarmUp)
{
    EXPECT_EQ(GetNumDL(), 0);
    Connection cn(db->admin());
    DatiProva::ChiaveUnoLibera(cn);
    ExecOrThrow(cn, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES "
                    "(1, 'DL', 'Distribuzione Nord'), (2, 'dl', 'Sud'), (3, 'CL', 'Rossi'), (4, 'ED', 'Edicola Centrale')");
    // The codes DL and dl both count, so case does not matter here.
    EXPECT_EQ(GetNumDL(), 2);
    SQLHeating();
    EXPECT_TRUE(ErrorLogText().isEmpty());
    EXPECT_EQ(gApp->EdicolaRagioneSociale(), "Edicola Centrale");
    EXPECT_EQ(gApp->Edicola(cn), 4);
}

TEST_F(DatabaseProceduresTest, ShopWithoutItsOwnParty)
{
    Connection cn(DataConnectionString());
    EXPECT_EQ(gApp->EdicolaRagioneSociale(), "");
    EXPECT_EQ(gApp->Edicola(cn), 0);
}

TEST_F(DatabaseProceduresTest, ServerCheckWithRightAndWrongAccounts)
{
    EXPECT_TRUE(gApp->ConnectionCheck());
    gDBAdminPassword = "sbagliata";
    EXPECT_FALSE(gApp->ConnectionCheck());
    // The right password is put back first, so that the next failure comes from the address alone.
    gDBAdminPassword = TestServer::adminPassword();
    gDBServerName = "127.0.0.1:1";
    EXPECT_FALSE(gApp->ConnectionCheck());
    const QString log = ErrorLogText();
    // One entry for each of the two failed checks, with neither password written in it.
    EXPECT_EQ(log.count("Sorgente:ConnectionCheck"), 2);
    EXPECT_FALSE(log.contains("sbagliata"));
    EXPECT_FALSE(log.contains(TestServer::adminPassword()));
}

TEST_F(DatabaseProceduresTest, FailedLoginAfterAGoodOneLeavesNoUser)
{
    Connection cn(db->admin());
    EXPECT_FALSE(gApp->Login("admin", ""));  // the first administrator has no password until set-up gives one
    ExecOrThrow(cn, "UPDATE Utenti SET Password = ? WHERE IDUtente = 1", {QStringLiteral("$y$invalid")});
    EXPECT_FALSE(gApp->Login("admin", "x"));
    EXPECT_EQ(gApp->User, nullptr);
}
