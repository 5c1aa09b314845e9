#include <QDateTime>
#include <limits>
#include <optional>
#include <gtest/gtest.h>

#include "core/Comando.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "tests/support/TestServer.h"

namespace {

class ComandoTest : public DbTest {
protected:
    // The statements of this kind the server still holds on the connection.
    static int rimasti(Connection& cn)
    {
        return ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'nevari_comando_%'")).toInt();
    }
};

// Each kind of value goes to the server as it is and comes back as the same kind; a "?" in
// quotes or in a comment is text, not a value.
TEST_F(ComandoTest, ValuesGoAndComeBackAsTheyAre)
{
    Connection cn(db->admin());
    Comando c(cn, QStringLiteral("SELECT CAST(? AS integer), CAST(? AS bigint), CAST(? AS boolean), CAST(? AS double precision), "
                                 "CAST(? AS text), CAST(? AS numeric), CAST(? AS date), CAST(? AS timestamp), CAST(? AS time), "
                                 "CAST(? AS text), '?' || 'x', \"?\" -- what?\n FROM (SELECT 1 AS \"?\") s"));
    const QDateTime quando(QDate(2024, 3, 31), QTime(2, 30, 15, 250));
    c.esegui({42, qint64(9000000000LL), true, 0.1, QStringLiteral("l'edicola è qui"), QStringLiteral("12.3400"), QDate(2024, 2, 29),
              quando, QTime(23, 59, 58, 5), QVariant()});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0), QVariant(42));
    EXPECT_EQ(c.value(1), QVariant(qint64(9000000000LL)));
    EXPECT_EQ(c.value(2), QVariant(true));
    EXPECT_EQ(c.value(3), QVariant(0.1));
    EXPECT_EQ(c.value(4), QVariant(QStringLiteral("l'edicola è qui")));
    EXPECT_EQ(c.value(5), QVariant(QStringLiteral("12.3400")));  // exact, as text
    EXPECT_EQ(c.value(6), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(c.value(7).toDateTime(), quando);  // wall-clock time, not shifted
    EXPECT_EQ(c.value(8).toString(), QStringLiteral("23:59:58.005"));
    EXPECT_TRUE(c.value(9).isNull());
    EXPECT_EQ(c.value(10), QVariant(QStringLiteral("?x")));
    EXPECT_EQ(c.value(11), QVariant(1));
    EXPECT_FALSE(c.next());

    // The same statement again with other values, and one that answers no row.
    c.esegui({1, 2, false, 1.5, QString(), QStringLiteral("0"), QDate(2000, 1, 1), quando, QTime(0, 0), QStringLiteral("x")});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(4), QVariant(QString()));
    Comando nessuna(cn, QStringLiteral("SELECT 1 WHERE ? = 2"));
    nessuna.esegui({1});
    EXPECT_FALSE(nessuna.next());
    EXPECT_FALSE(nessuna.value(0).isValid());
}

// A refused statement throws the server's code and message and records them on the connection.
// Dates, timestamps and integers come back as the parse of the server's text gives them, in
// each form the server writes: decimals of every length (rounded to the millisecond, up to the
// next second or day), the hour skipped by the clock change, years of other lengths, BC and
// infinity; the integers at their limits.
TEST_F(ComandoTest, DatesTimesAndIntegersComeBackAsTheirTextReads)
{
    Connection cn(db->admin());
    const QStringList istanti = {
        QStringLiteral("2024-03-31 02:30:15"),        QStringLiteral("2024-03-31 01:59:59.999"), QStringLiteral("2024-10-27 02:30:00"),
        QStringLiteral("2024-02-29 12:00:00.5"),      QStringLiteral("2024-02-29 12:00:00.25"),  QStringLiteral("2024-02-29 12:00:00.1234"),
        QStringLiteral("2024-02-29 12:00:00.1235"),   QStringLiteral("2024-02-29 12:00:00.1236"), QStringLiteral("2024-02-29 12:00:00.123456"),
        QStringLiteral("2024-02-29 12:00:00.999501"), QStringLiteral("2024-12-31 23:59:59.9996"), QStringLiteral("2024-02-29 12:00:00.0005"),
        QStringLiteral("0001-01-01 00:00:00"),        QStringLiteral("0044-03-15 00:00:00 BC"),  QStringLiteral("12345-06-07 08:09:10"),
        QStringLiteral("infinity"),                   QStringLiteral("-infinity"),               QStringLiteral("1999-12-31 23:59:59.000001"),
    };
    Comando c(cn, QStringLiteral("SELECT CAST(? AS timestamp), CAST(?::timestamp AS text), CAST(CAST(? AS timestamp) AS date), "
                                 "CAST(CAST(? AS timestamp)::date AS text)"));
    for (const QString& t : istanti) {
        c.esegui({t, t, t, t});
        ASSERT_TRUE(c.next()) << qPrintable(t);
        const QDateTime atteso = QDateTime::fromString(c.value(1).toString(), Qt::ISODateWithMs);
        const QDateTime letto = c.value(0).toDateTime();
        EXPECT_EQ(letto.isValid(), atteso.isValid()) << qPrintable(t);
        EXPECT_EQ(letto.toString(Qt::ISODateWithMs), atteso.toString(Qt::ISODateWithMs)) << qPrintable(t);
        const QDate giorno = QDate::fromString(c.value(3).toString(), Qt::ISODate);
        EXPECT_EQ(c.value(2).toDate().isValid(), giorno.isValid()) << qPrintable(t);
        EXPECT_EQ(c.value(2).toDate(), giorno) << qPrintable(t);
    }
    Comando interi(cn, QStringLiteral("SELECT CAST(? AS smallint), CAST(? AS integer), CAST(? AS integer), CAST(? AS bigint), "
                                      "CAST(? AS bigint), CAST(? AS integer)"));
    interi.esegui({-32768, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::numeric_limits<qint64>::min(),
                   std::numeric_limits<qint64>::max(), QVariant(uint(7))});
    ASSERT_TRUE(interi.next());
    EXPECT_EQ(interi.value(0), QVariant(-32768));
    EXPECT_EQ(interi.value(1), QVariant(std::numeric_limits<int>::min()));
    EXPECT_EQ(interi.value(2), QVariant(std::numeric_limits<int>::max()));
    EXPECT_EQ(interi.value(3), QVariant(std::numeric_limits<qint64>::min()));
    EXPECT_EQ(interi.value(4), QVariant(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(interi.value(5), QVariant(7));
}

TEST_F(ComandoTest, AFailureThrowsTheServersCodeAndMessage)
{
    Connection cn(db->admin());
    Comando divisione(cn, QStringLiteral("SELECT 1 / CAST(? AS integer)"));
    try {
        divisione.esegui({0});
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.numero, QStringLiteral("22012"));
        EXPECT_EQ(f.descrizione, QStringLiteral("division by zero"));
        EXPECT_EQ(cn.lastFailure().numero, QStringLiteral("22012"));
    }
    Comando errato(cn, QStringLiteral("SELECT FROM WHERE ?"));
    EXPECT_THROW(errato.esegui({1}), Failure);
    EXPECT_EQ(cn.lastFailure().numero, QStringLiteral("42601"));
}

// A statement is freed with its object, so a pooled connection carries nothing to its next user;
// one that cannot be freed (its transaction failed) keeps the connection out of the pool.
TEST_F(ComandoTest, APooledConnectionCarriesNoStatementToItsNextUser)
{
    {
        Connection cn(db->admin());
        Comando c(cn, QStringLiteral("SELECT CAST(? AS integer) + 1"));
        c.esegui({1});
        EXPECT_EQ(rimasti(cn), 1);
    }
    {
        Connection cn(db->admin());
        EXPECT_EQ(rimasti(cn), 0);
        cn.beginOrThrow();
        Comando c(cn, QStringLiteral("SELECT CAST(? AS integer) + 1"));
        c.esegui({1});
        EXPECT_THROW(ExecOrThrow(cn, QStringLiteral("SELECT 1 / 0")), Failure);
    }
    Connection cn(db->admin());
    EXPECT_EQ(rimasti(cn), 0);
}

// Rows of an earlier query left unread do not stop the statement.
TEST_F(ComandoTest, RowsLeftUnreadDoNotStopIt)
{
    Connection cn(db->admin());
    Query q(cn, QStringLiteral("SELECT generate_series(1, 50000)"));
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    Comando c(cn, QStringLiteral("SELECT CAST(? AS integer) * 2"));
    c.esegui({21});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0), QVariant(42));
}

// A kept statement is prepared once on a pooled connection and found there by the next object of
// the same text; when the server no longer has it as it was, or the connection itself was
// dropped while it waited in the pool, the run still goes.
TEST_F(ComandoTest, AKeptStatementIsPreparedOncePerConnection)
{
    const QString sql = QStringLiteral("SELECT * FROM tenuti WHERE id = ?");
    const auto colonne = [&](Connection& cn) {
        Comando c(cn, sql, Comando::PerConnessione);
        c.esegui({1});
        EXPECT_TRUE(c.next());
        int n = 0;
        while (c.value(n).isValid())
            ++n;
        return n;
    };
    const auto preparato = [](Connection& cn) {
        return ScalarOrThrow(cn, QStringLiteral("SELECT string_agg(prepare_time::text, ',') FROM pg_prepared_statements "
                                                "WHERE name LIKE 'nevari_tenuto_%'")).toString();
    };
    Connection altra(db->admin());  // held apart, so that it is never the pooled one below
    ExecOrThrow(altra, QStringLiteral("CREATE TABLE tenuti (id integer PRIMARY KEY, nome text)"));
    ExecOrThrow(altra, QStringLiteral("INSERT INTO tenuti VALUES (1, 'Rossi')"));
    int pid = 0;
    {
        Connection cn(db->admin());
        EXPECT_EQ(colonne(cn), 2);
        const QString prima = preparato(cn);
        EXPECT_FALSE(prima.isEmpty());
        EXPECT_FALSE(prima.contains(','));
        EXPECT_EQ(colonne(cn), 2);
        EXPECT_EQ(preparato(cn), prima);
        pid = ScalarOrThrow(cn, QStringLiteral("SELECT pg_backend_pid()")).toInt();
    }
    {
        Connection cn(db->admin());
        ASSERT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT pg_backend_pid()")).toInt(), pid);
        EXPECT_EQ(colonne(cn), 2);
        ExecOrThrow(cn, QStringLiteral("DEALLOCATE ALL"));
        EXPECT_EQ(colonne(cn), 2);
        ExecOrThrow(altra, QStringLiteral("ALTER TABLE tenuti ADD COLUMN citta text DEFAULT 'Roma'"));
        EXPECT_EQ(colonne(cn), 3);
        EXPECT_FALSE(preparato(cn).contains(','));
    }
    // The server answers once that backend is gone (the wait is the server's, ten minutes at most).
    ASSERT_TRUE(ScalarOrThrow(altra, QStringLiteral("SELECT pg_terminate_backend(?, 600000)"), {pid}).toBool());
    Connection cn(db->admin());
    EXPECT_EQ(colonne(cn), 3);
    EXPECT_NE(ScalarOrThrow(cn, QStringLiteral("SELECT pg_backend_pid()")).toInt(), pid);
}

// A connection that the server ended tells so in its failure, naming its server and database:
// inside a transaction (nothing is sent again), and outside one when it cannot be opened again.
// Never a text that libpq left behind on the connection it had already freed.
TEST_F(ComandoTest, AConnectionEndedByTheServerNamesItselfInItsFailure)
{
    struct Caso {
        const char* nome;
        bool comando;      // the statement through Comando, else through Query
        bool transazione;  // ended inside a transaction
        const char* detto;
    };
    const Caso casi[] = {
        {"Query in una transazione", false, true, " interrotta"},
        {"Comando in una transazione", true, true, " interrotta"},
        {"Query, non riaperta", false, false, " non riuscita"},
        {"Comando, non riaperta", true, false, " non riuscita"},
    };
    Connection altra(TestServer::master());  // a database may not refuse the connection asking it to
    const QString database = QuoteIdentifier(db->name());
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Failure f;
        {
            { Connection prima(db->data()); ExecOrThrow(prima, QStringLiteral("SELECT 1")); }
            // The data account's backends on the database end; the server answers once they are gone.
            const auto termina = [&] {
                return ScalarOrThrow(altra,
                                     QStringLiteral("SELECT count(pg_terminate_backend(pid, 600000)) FROM pg_stat_activity "
                                                    "WHERE datname = ? AND usename = ?"),
                                     {db->name(), TestServer::dataUser()})
                    .toInt();
            };
            std::optional<Connection> cn;
            if (c.transazione) {
                cn.emplace(db->data());
                cn->beginOrThrow();
            } else {
                ExecOrThrow(altra, QStringLiteral("ALTER DATABASE ") + database + QStringLiteral(" ALLOW_CONNECTIONS false"));
            }
            ASSERT_EQ(termina(), 1);
            if (!c.transazione)
                cn.emplace(db->data());  // the pooled one, dead: it is replaced, and the new one refused
            if (c.comando) {
                Comando k(*cn, QStringLiteral("SELECT CAST(? AS integer)"));
                Confine([&] { k.esegui({1}); }, [&](const Failure& e) { f = e; });
            } else {
                Query q(*cn, QStringLiteral("SELECT CAST(? AS integer)"), {1});
                EXPECT_FALSE(q.exec());
                f = q.failure();
            }
            EXPECT_EQ(cn->lastFailure().descrizione, f.descrizione);
        }
        ExecOrThrow(altra, QStringLiteral("ALTER DATABASE ") + database + QStringLiteral(" ALLOW_CONNECTIONS true"));
        ConnectionPool::closeIdle(db->name());
        EXPECT_TRUE(ConnectionLost(f)) << f.numero.toStdString();
        EXPECT_TRUE(f.descrizione.contains(TestServer::server())) << f.descrizione.toStdString();
        EXPECT_TRUE(f.descrizione.contains(db->name())) << f.descrizione.toStdString();
        EXPECT_TRUE(f.descrizione.contains(QLatin1String(c.detto))) << f.descrizione.toStdString();
        EXPECT_FALSE(f.descrizione.contains(QLatin1String("out of memory"))) << f.descrizione.toStdString();
    }
}

// Runs queued in a pipeline come back in the order queued, whatever rows each has, also after
// a driver's query that left its rows unread; a failing run stops the ones after it and is the
// one named; the connection then serves ordinary statements again, and after the rollback the
// same command queues anew.
TEST_F(ComandoTest, QueuedRunsComeBackInOrderAndAFailureIsTheirOwn)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, QStringLiteral("CREATE TEMP TABLE coda (n integer PRIMARY KEY)"));
    Comando c(cn, QStringLiteral("INSERT INTO coda SELECT CAST(? AS integer) FROM generate_series(1, CAST(? AS integer)) RETURNING n"));
    for (int giro = 0; giro < 2; ++giro) {
        SCOPED_TRACE(giro);
        cn.beginOrThrow();
        {
            Query q(cn, QStringLiteral("SELECT generate_series(1, 100)"));  // its rows left unread
            q.execOrThrow();
            ASSERT_TRUE(q.next());
        }
        c.accoda({1, 1});
        c.accoda({2, 0});  // no row
        c.accoda({3, 1});
        EXPECT_EQ(c.accodati(), 3);
        Comando::Esiti e = c.raccogli();
        EXPECT_FALSE(e.errore);
        ASSERT_EQ(e.righe.size(), 3);
        EXPECT_EQ(e.righe[0], QList<QVariantList>{{1}});
        EXPECT_TRUE(e.righe[1].isEmpty());
        EXPECT_EQ(e.righe[2], QList<QVariantList>{{3}});
        EXPECT_EQ(c.accodati(), 0);
        EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM coda")).toInt(), 2);

        c.accoda({4, 1});
        c.accoda({1, 1});  // a key already there
        c.accoda({5, 1});
        e = c.raccogli();
        ASSERT_EQ(e.righe.size(), 1);
        ASSERT_TRUE(e.errore);
        EXPECT_EQ(e.errore->numero, QStringLiteral("23505"));
        cn.rollback();
        EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM coda")).toInt(), 0);
    }
    // Queued runs a caller dropped are read and thrown away when the command goes.
    cn.beginOrThrow();
    {
        Comando d(cn, QStringLiteral("INSERT INTO coda VALUES (CAST(? AS integer))"));
        d.accoda({7});
    }
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM coda")).toInt(), 1);
    cn.rollback();
}

}  // namespace

// A text holding NUL never reaches the server, through either way of running a statement: the
// failure says why, and the transaction around it goes on unspoiled.
TEST_F(ComandoTest, ATextValueWithNulIsRefusedBeforeTheServer)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, QStringLiteral("CREATE TABLE Prova (Testo text)"));
    const QString conNul = QStringLiteral("8001") + QChar(u'\0') + QStringLiteral("' OR '1'='1");
    ASSERT_TRUE(cn.beginTransaction());
    Query q(cn, QStringLiteral("INSERT INTO Prova (Testo) VALUES (?)"), {conNul});
    EXPECT_FALSE(q.exec());
    EXPECT_EQ(q.failure().descrizione, QStringLiteral("Carattere non ammesso nel valore"));
    EXPECT_EQ(cn.lastFailure().numero, QStringLiteral("22021"));
    Comando c(cn, QStringLiteral("INSERT INTO Prova (Testo) VALUES (?)"));
    try {
        c.esegui({conNul});
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.descrizione, QStringLiteral("Carattere non ammesso nel valore"));
    }
    // Other values, bytes with a zero among them, go as they always did.
    c.esegui({QStringLiteral("senza")});
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Prova (Testo) VALUES (encode(?, 'hex'))"), {QByteArray("a\0b", 3)});
    ASSERT_TRUE(cn.commit());
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT string_agg(Testo, ',' ORDER BY Testo) FROM Prova")).toString(),
              QStringLiteral("610062,senza"));

    // The statements of one round trip are checked alike, before anything is sent.
    Comando kept(cn, QStringLiteral("INSERT INTO Prova (Testo) VALUES (?)"), Comando::PerConnessione);
    try {
        Comando::inUnaTransazione(cn, {{&kept, {QStringLiteral("altro")}}, {&kept, {conNul}}});
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.descrizione, QStringLiteral("Carattere non ammesso nel valore"));
    }
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM Prova")).toInt(), 2);
}

// Statements in one round trip are one transaction: their rows read in order; a failure keeps
// nothing of what came before it, throws the server's code and leaves the connection usable; a
// kept statement the server dropped is prepared again the next time.
TEST_F(ComandoTest, StatementsInOneRoundTripStandOrFallTogether)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, QStringLiteral("CREATE TABLE prova_blocco (n integer PRIMARY KEY)"));
    Comando inserisci(cn, QStringLiteral("INSERT INTO prova_blocco (n) VALUES (CAST(? AS integer)) RETURNING n * 10"), Comando::PerConnessione);
    Comando conta(cn, QStringLiteral("SELECT count(*) FROM prova_blocco WHERE n <= ?"), Comando::PerConnessione);
    Comando::inUnaTransazione(cn, {{&inserisci, {1}}, {&conta, {5}}});
    ASSERT_TRUE(inserisci.next());
    EXPECT_EQ(inserisci.value(0), QVariant(10));
    ASSERT_TRUE(conta.next());
    EXPECT_EQ(conta.value(0).toInt(), 1);  // the second sees what the first wrote
    EXPECT_FALSE(cn.inTransaction());

    for (const int doppio : {2, 1}) {  // a key already there, first in the second statement, then in the first
        Comando ancora(cn, QStringLiteral("INSERT INTO prova_blocco (n) VALUES (CAST(? AS integer)) RETURNING n"), Comando::PerConnessione);
        try {
            Comando::inUnaTransazione(cn, {{&inserisci, {doppio == 1 ? 1 : 2}}, {&ancora, {doppio}}});
            ADD_FAILURE() << doppio;
        } catch (const Failure& f) {
            EXPECT_EQ(f.numero, QStringLiteral("23505"));
        }
        EXPECT_FALSE(cn.inTransaction());
        EXPECT_FALSE(inserisci.next());
        EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM prova_blocco")).toInt(), 1);
    }

    ExecOrThrow(cn, QStringLiteral("DEALLOCATE ALL"));
    Comando::inUnaTransazione(cn, {{&inserisci, {3}}, {&conta, {5}}});
    ASSERT_TRUE(conta.next());
    EXPECT_EQ(conta.value(0).toInt(), 2);
}

// A round trip sent and read later: while it is in flight another connection works, the answer
// then gives each statement its rows or throws the failure; one never read still ends on the
// server as it was sent, committed or rolled back, and leaves the connection usable.
TEST_F(ComandoTest, ARoundTripReadLaterGivesTheSameAnswers)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, QStringLiteral("CREATE TABLE prova_dopo (n integer PRIMARY KEY)"));
    Comando inserisci(cn, QStringLiteral("INSERT INTO prova_dopo (n) VALUES (CAST(? AS integer)) RETURNING n * 10"), Comando::PerConnessione);
    Comando conta(cn, QStringLiteral("SELECT count(*) FROM prova_dopo"), Comando::PerConnessione);
    {
        Comando::Transazione t(cn, {{&inserisci, {1}}, {&conta, {}}});
        Connection altra(db->admin());
        EXPECT_EQ(ScalarOrThrow(altra, QStringLiteral("SELECT 7")).toInt(), 7);
        t.raccogli();
        ASSERT_TRUE(inserisci.next());
        EXPECT_EQ(inserisci.value(0), QVariant(10));
        ASSERT_TRUE(conta.next());
        EXPECT_EQ(conta.value(0).toInt(), 1);
    }
    try {
        Comando::Transazione t(cn, {{&inserisci, {2}}, {&inserisci, {1}}});
        t.raccogli();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.numero, QStringLiteral("23505"));
    }
    EXPECT_FALSE(cn.inTransaction());
    { Comando::Transazione mai(cn, {{&inserisci, {3}}}); }
    { Comando::Transazione mai(cn, {{&inserisci, {4}}, {&inserisci, {3}}}); }
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY n) FROM prova_dopo")).toString(), QStringLiteral("1,3"));

    // A kept statement the server dropped meanwhile is prepared again when the answer is read.
    ExecOrThrow(cn, QStringLiteral("DEALLOCATE ALL"));
    Comando::Transazione t(cn, {{&inserisci, {5}}, {&conta, {}}});
    t.raccogli();
    ASSERT_TRUE(conta.next());
    EXPECT_EQ(conta.value(0).toInt(), 3);
}

// Rows by COPY: values stored as the statements would store them (escapes, null, numbers, dates),
// the caller free while the server adds them; a refused row fails the whole lot at raccogli.
TEST_F(ComandoTest, RowsByCopyAreStoredAsTheyAreAndARefusedOneFailsTheLot)
{
    Connection cn(db->admin());
    ExecOrThrow(cn, QStringLiteral("CREATE TABLE copiati (n integer PRIMARY KEY, t text, d numeric, q timestamp, b boolean)"));
    ASSERT_TRUE(cn.beginTransaction());
    Comando::Copia copia(cn, QStringLiteral("copiati"), {QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("q"),
                                                         QStringLiteral("b")});
    const QString strano = QStringLiteral("a\\b\tc\r\nd \\N è");
    copia.invia({{1, strano, QStringLiteral("12.3400"), QDateTime(QDate(2024, 3, 31), QTime(2, 30)), true},
                 {2, QVariant(), QVariant(), QVariant(), false}});
    EXPECT_TRUE(copia.inAttesa());
    copia.invia({{3, QString(), QStringLiteral("-1"), QStringLiteral("1900-01-01 00:00:00"), QVariant()}});
    copia.raccogli();
    EXPECT_FALSE(copia.inAttesa());
    ASSERT_TRUE(cn.commit());
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT t FROM copiati WHERE n = 1")).toString(), strano);
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT string_agg(concat_ws('|', n, coalesce(t, '<null>'), d, q, b), ',' ORDER BY n) FROM copiati"))
                  .toString()
                  .toStdString(),
              QStringLiteral("1|a\\b\tc\r\nd \\N è|12.3400|2024-03-31 02:30:00|t,2|<null>|f,3||-1|1900-01-01 00:00:00").toStdString());

    ASSERT_TRUE(cn.beginTransaction());
    copia.invia({{4, QStringLiteral("x"), QVariant(), QVariant(), QVariant()}, {1, QStringLiteral("doppia"), QVariant(), QVariant(), QVariant()}});
    try {
        copia.raccogli();
        ADD_FAILURE() << "a row with a key already stored";
    } catch (const Failure& f) {
        EXPECT_EQ(f.numero, QStringLiteral("23505"));
    }
    cn.rollback();
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM copiati")).toInt(), 3);
}
