/*
 * Runs DataBaseCompact on the test server with a valid administrator login, then with a wrong
 * password and with a database that does not exist.
 */
#include <gtest/gtest.h>

#include "maintenance/DataBaseAdmin.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

class DataBaseAdminTest : public DbTest {};

TEST_F(DataBaseAdminTest, LaCompattazioneRiescePerLAmministratoreEFallisceSenzaAccesso)
{
    EXPECT_TRUE(DataBaseCompact(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword(), db->name()));
    EXPECT_EQ(ErrorLogCount(), 0);

    struct Caso {
        const char* nome;
        QString password, database;
    } casi[] = {
        {"password sbagliata", QStringLiteral("sbagliata"), db->name()},
        {"database che non c'è", TestServer::adminPassword(), db->name() + QStringLiteral("\"; DROP DATABASE x; --")},
    };
    // The log is not cleared between cases, so the expected count goes up by one each time: 1
    // after the first, 2 after the second.
    int righe = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(DataBaseCompact(TestServer::server(), TestServer::adminUser(), c.password, c.database));
        EXPECT_EQ(ErrorLogCount(), ++righe);
        EXPECT_TRUE(ErrorLogLast().contains(QLatin1String("DataBaseCompact")));
    }
}
