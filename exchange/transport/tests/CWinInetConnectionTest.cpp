/*
 * Checks the connection object against network states and dial commands supplied by the tests.
 * Most cases build a state source and a pair of commands, hand them to the constructor and call
 * Refresh before reading the flags. Dialling runs real shell commands that leave a trace in the
 * fixture's folder; failures are checked through the return value, the error log or the raised
 * Failure. The last two tests use the machine's own state and the settings file instead.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "exchange/transport/CWinInetConnection.h"
#include "platform/Failure.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace {

// Captures the state by value, so the source outlives the temporary it was built from and gives
// the same answer at each read.
FonteStatoRete fissa(const StatoRete& s)
{
    return [s] { return s; };
}

ComandiChiamata comandi(const QString& cartella, int esitoDial)
{
    const QString traccia = cartella + QStringLiteral("/chiamate");
    // With sh -c, the argument after the script becomes $0, so the trace path needs no quoting
    // inside the script text. The dial script ends with esitoDial: 3 makes it fail after it has
    // written its line.
    return {{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo dial >> \"$0\"; exit %1").arg(esitoDial), traccia},
            {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo hangup >> \"$0\""), traccia}};
}

QByteArray leggi(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class ConnessioneTest : public ProgramFolderTest {};

TEST_F(ConnessioneTest, EverythingIsOffUntilTheFirstRefresh)
{
    // The source already reports a live LAN, so a constructor that read it would show up here.
    CWinInetConnection c(fissa({true, false, true, QStringLiteral("eth0"), 0}), {});
    EXPECT_FALSE(c.IsConnected());
    EXPECT_FALSE(c.UseLAN());
    EXPECT_TRUE(c.ConnectionName().isEmpty());
}

TEST_F(ConnessioneTest, TheStateComesFromTheSource)
{
    struct Caso {
        const char* nome;
        StatoRete stato;
        bool dial;
        bool connected, lan, modem, proxy, ras, configured;
    };
    // Each state lists connected, modem, proxy, name and error code. RAS follows the dial command
    // alone, while configured needs either a connection or a dial command: only the third row has
    // neither.
    const QList<Caso> casi = {
        {"LAN with a proxy", {true, false, true, QStringLiteral("eth0"), 0}, false, true, true, false, true, false, true},
        {"a modem line", {true, true, false, QStringLiteral("ppp0"), 0}, false, true, false, true, false, false, true},
        {"no network, no dial command", {false, false, false, QString(), 0}, false, false, false, false, false, false, false},
        {"no network, a dial command", {false, false, false, QString(), 0}, true, false, false, false, false, true, true},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        CWinInetConnection c(fissa(k.stato), k.dial ? comandi(folder(), 0) : ComandiChiamata{});
        c.Refresh();
        EXPECT_EQ(c.IsConnected(), k.connected);
        EXPECT_EQ(c.UseLAN(), k.lan);
        EXPECT_EQ(c.UseModem(), k.modem);
        EXPECT_EQ(c.UseProxy(), k.proxy);
        EXPECT_EQ(c.IsRasInstalled(), k.ras);
        EXPECT_EQ(c.IsConnectionConfigured(), k.configured);
        EXPECT_EQ(c.ConnectionName(), k.stato.nome);
        // No global offline mode: switching it changes nothing.
        EXPECT_FALSE(c.IsOffline());
        EXPECT_TRUE(c.SetGlobalOnline());
        EXPECT_TRUE(c.SetGlobalOffline());
        c.Refresh();
        EXPECT_FALSE(c.IsOffline());
    }
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

TEST_F(ConnessioneTest, TheCallersDialAndHangUpRunsTheCommands)
{
    bool online = false;
    // Captures online by reference, so changing the variable changes what the next Refresh reads.
    CWinInetConnection c([&] { return StatoRete{online, true, false, online ? QStringLiteral("ppp0") : QString(), 0}; }, comandi(folder(), 0));
    c.Refresh();
    ASSERT_FALSE(c.IsConnected());
    ASSERT_TRUE(c.IsRasInstalled());
    online = true;  // the dial brings the line up
    EXPECT_TRUE(c.Dial(0, QString(), 8192, false));
    c.Refresh();
    EXPECT_TRUE(c.IsConnected());
    EXPECT_TRUE(c.UseModem());
    EXPECT_TRUE(c.HangUp());
    // The trace shows that each command ran once, and in this order.
    EXPECT_EQ(leggi(folder() + QStringLiteral("/chiamate")), "dial\nhangup\n");
}

TEST_F(ConnessioneTest, AFailingDialGivesFalseAndRaisesNothing)
{
    CWinInetConnection c(fissa({false, false, false, QString(), 0}), comandi(folder(), 3));
    c.Refresh();
    // Starts as true, so a false below can only come from Dial.
    bool esito = true;
    EXPECT_NO_THROW(esito = c.Dial(0, QString(), 8192, false));
    EXPECT_FALSE(esito);
    c.Refresh();
    EXPECT_FALSE(c.IsConnected());
    EXPECT_EQ(ErrorLogCount(), 1);
    EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Sorgente:CWinInetConnection.Dial"))) << ErrorLogLast().toStdString();

    // A dial program that does not exist fails the same way; without a dial command nothing runs.
    CWinInetConnection manca(fissa({}), {{QStringLiteral("/nonesiste/dial")}, {}});
    EXPECT_FALSE(manca.Dial(0, QString(), 8192, true));
    CWinInetConnection senza(fissa({}), {});
    EXPECT_FALSE(senza.Dial(0, QString(), 8192, false));
    EXPECT_FALSE(senza.HangUp());
}

TEST_F(ConnessioneTest, AStateThatCannotBeReadRaisesTheClassError)
{
    int errore = 0;
    // One variable drives both fields: 0 gives a working LAN, any other value a failed reading
    // that is not connected.
    CWinInetConnection c([&] { return StatoRete{errore == 0, false, false, QStringLiteral("eth0"), errore}; }, {});
    c.Refresh();
    // Sets the LAN flag first, so its survival after the failed reading can be checked below.
    ASSERT_TRUE(c.UseLAN());
    errore = 5;
    try {
        c.Refresh();
        FAIL() << "nothing raised";
    } catch (const Failure& f) {
        // The code is added to a fixed base and kept as text: 5 gives "-2147220499".
        EXPECT_EQ(f.numero, QString::number(-2147220504 + 5));
        EXPECT_EQ(f.sorgente, QStringLiteral("CWinInetConnection.Refresh"));
        EXPECT_EQ(f.descrizione, QStringLiteral("Win32API Error: 5 ") + c.GetWinApiDesc(5));
        EXPECT_FALSE(c.GetWinApiDesc(5).isEmpty());
    }
    // The connection is gone; the other fields stay as they were.
    EXPECT_FALSE(c.IsConnected());
    EXPECT_TRUE(c.UseLAN());

    // 12000 is still a system code; above it the internet library's, here without a text.
    for (const auto& [code, atteso] : {std::pair{12000, QStringLiteral("Win32API Error: 12000 ")},
                                       std::pair{12002, QStringLiteral("WinInet API Error: 12002 ")}}) {
        errore = code;
        try {
            c.Refresh();
            // ADD_FAILURE lets the loop go on to the second code, where FAIL would leave the test.
            ADD_FAILURE() << "nothing raised for " << code;
        } catch (const Failure& f) {
            EXPECT_EQ(f.descrizione, atteso);
        }
    }
}

TEST_F(ConnessioneTest, TheSystemsStateIsRead)
{
    // Whatever the machine's network, the reading is coherent.
    const StatoRete s = StatoReteSistema();
    EXPECT_EQ(s.errore, 0);
    if (s.connesso) {
        EXPECT_FALSE(s.nome.isEmpty());
        EXPECT_NE(s.nome, QStringLiteral("lo"));
    }
    CWinInetConnection c;
    EXPECT_NO_THROW(c.Refresh());
    // Compares two separate readings, so the network must hold still between them.
    EXPECT_EQ(c.IsConnected(), s.connesso);
}

TEST_F(ConnessioneTest, TheDialCommandsComeFromTheSettings)
{
    EXPECT_TRUE(ComandiChiamataGet().dial.isEmpty());
    QFile ini(folder() + QStringLiteral("/Nevari.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Connessione]\nChiamata=/usr/bin/pon\nChiamataArgomenti=provider, -v\nRiaggancio=/usr/bin/poff\n");
    // Closing flushes the buffered text, so the settings are on disk before they are read.
    ini.close();
    const ComandiChiamata c = ComandiChiamataGet();
    // The argument text is split at the comma and trimmed, then follows the program: "provider,
    // -v" becomes two arguments.
    EXPECT_EQ(c.dial, (QStringList{QStringLiteral("/usr/bin/pon"), QStringLiteral("provider"), QStringLiteral("-v")}));
    EXPECT_EQ(c.hangUp, QStringList{QStringLiteral("/usr/bin/poff")});
    // Without a second argument the commands come from the settings, so the dial entry written
    // above makes RAS count as installed.
    CWinInetConnection conn(fissa({}));
    conn.Refresh();
    EXPECT_TRUE(conn.IsRasInstalled());
}
