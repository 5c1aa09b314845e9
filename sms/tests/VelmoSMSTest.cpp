/*
 * Runs the SMS library against a scripted gateway on loopback and checks both sides: the bytes the
 * gateway received, and the code and credit the library reports. A test gives GatewayProva its
 * reply, points the library at its port with usa, then calls inoltra, checkUtente or nSms, which
 * return once the exchange is over. Gateway setting, last code, credit and message fields are
 * shared by the instances, so a test that compares with an earlier credit first runs an exchange
 * to set it.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "sms/VelmoSMS_CORE.h"
#include "sms/tests/GatewayProva.h"
#include "tests/support/QtPrint.h"

namespace {
// Gives no length, so the head does not tell the reader where the body ends; tests append the body
// to it.
const QByteArray kRisposta = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";

void usa(const GatewayProva& g, int timeOutMs = 30000)
{
    VelmoSMS_CORE::impostaGateway({QStringLiteral("127.0.0.1"), g.porta(), timeOutMs});
}

VelmoSMS_CORE account()
{
    VelmoSMS_CORE sms;
    sms.setNick(QStringLiteral("user"));
    sms.setPass(QStringLiteral("pw"));
    return sms;
}
}  // namespace

// First in this file: the exchange state is the process's, and this test needs it fresh.
TEST(VelmoSMS, CreditoDaNuovoInvioEPoiCreditoCheRipeteIlMessaggio)
{
    GatewayProva g({kRisposta + "600#601#25@"});
    usa(g);
    VelmoSMS_CORE sms = account();
    EXPECT_EQ(sms.codiceErrore(), "0");
    EXPECT_EQ(sms.checkUtente(), 600);
    EXPECT_EQ(g.ultimoCorpo(), "nick=user&pass=pw&inviosms=NO&numero=&testo=&mittente=");

    // No sender is given, so the default Velmotek goes out. The text travels as one byte per
    // character: è is %E8, not the two bytes of UTF-8. The whole body makes the 108 of
    // Content-Length.
    EXPECT_EQ(sms.inoltra(QString::fromUtf8("Ciao Mario, è pronto!"), QString(), QStringLiteral("3331234567")), 600);
    EXPECT_EQ(sms.codiceErrore(), "600");
    EXPECT_EQ(g.richieste().last(),
              QByteArray("POST /gest.php HTTP/1.1\n"
                         "Host: 127.0.0.1\n"
                         "Content-Type: application/x-www-form-urlencoded\n"
                         "Content-Length:  108\n"
                         "\n"
                         "nick=user&pass=pw&inviosms=SI&numero=+393331234567"
                         "&testo=Ciao%20Mario%2C%20%E8%20pronto%21&mittente=Velmotek\n"));

    // Another instance: the state is shared.
    VelmoSMS_CORE altro = account();
    // nSms asks the gateway again with inviosms=NO but repeats the number and text of the last
    // send, made through the other instance. Its result is the figure between 601# and @, here 25.
    EXPECT_EQ(altro.nSms(), 25);
    EXPECT_EQ(g.ultimoCorpo(), "nick=user&pass=pw&inviosms=NO&numero=+393331234567"
                               "&testo=Ciao%20Mario%2C%20%E8%20pronto%21&mittente=Velmotek");
    EXPECT_EQ(g.connessioni(), 3);
}

// The credit is first set to 42, so a case expecting 42 shows that the reply left it alone. A 600
// wins over an earlier 501, as in 501#600#601#9@. A credit of 99999 does not fit a short (at most
// 32767): the code is still 600 and 42 stays.
TEST(VelmoSMS, RisposteDelGateway)
{
    struct Caso {
        QList<QByteArray> parti;
        int pausaMs;
        short codice;
        short credito;
    };
    // Each case starts from a credit of 42.
    const Caso casi[] = {
        {{kRisposta + "600#601#25@"}, 0, 600, 25},
        {{kRisposta + "501#600#601#9@"}, 0, 600, 9},
        {{kRisposta + "600#601# 7@"}, 0, 600, 7},
        {{kRisposta + "501#"}, 0, 501, 42},
        {{kRisposta + "502#"}, 0, 502, 42},
        {{kRisposta + "503#"}, 0, 503, 42},
        {{kRisposta + "60", "0#601#13@"}, 200, 600, 13},
        {{kRisposta + "600#"}, 0, 600, 42},
        {{kRisposta + "600#601#99999@"}, 0, 600, 42},
        {{}, 0, 502, 42},
        // A credit field that reads as no number is 0; blanks and tabs around it do not count.
        {{kRisposta + "600#601#abc@"}, 0, 600, 0},
        {{kRisposta + "600#601#\t8@"}, 0, 600, 8},
        {{kRisposta + "600#601# 8\t @"}, 0, 600, 8},
        {{kRisposta + "600#601#@"}, 0, 600, 0},
        // Only a reply that succeeded is read: an error page holding the markers is a server error.
        {{"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n\r\n<p>600#601#25@</p>"}, 0, 502, 42},
        {{"HTTP/1.1 404 Not Found\r\n\r\n600#601#25@"}, 0, 502, 42},
        {{"600#601#25@\r\n"}, 0, 502, 42},
        {{"HTTP/1.0 200 OK\r\n\r\n600#601#5@"}, 0, 600, 5},
        {{"HTTP/1.1 2", "00 OK\r\n\r\n600#601#3@"}, 200, 600, 3},
        // A marker beyond what is read is not looked for.
        {{kRisposta + QByteArray(9000, 'x') + "600#601#5@"}, 0, 502, 42},
        {{kRisposta + QByteArray(4000, 'x'), QByteArray(4000, 'y') + "501#"}, 200, 501, 42},
    };
    // The long bodies bracket the read limit: a 44-byte head, 8000 filler bytes and 501# end at
    // byte 8048 and are still read, while a marker after 9044 bytes is not.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.parti.isEmpty() ? QByteArray("silenzio").toStdString() : c.parti.join('|').toStdString());
        GatewayProva g({kRisposta + "600#601#42@"});
        usa(g);
        VelmoSMS_CORE sms = account();
        ASSERT_EQ(sms.checkUtente(), 600);
        // Only the silent gateway waits for the time-out.
        usa(g, c.parti.isEmpty() ? 300 : 30000);
        g.rispondi(c.parti, c.pausaMs);
        EXPECT_EQ(sms.nSms(), c.credito);
        EXPECT_EQ(sms.codiceErrore(), QString::number(c.codice));
    }
}

namespace {
// Each part of the gateway's reply goes out once the library has read the one before: the
// exchange's socket tells the test when it had data, after the library's own reading.
void aPassoDopoOgniLettura(GatewayProva& g)
{
    // The socket is looked up when the request arrives, as the exchange has it by then. Qt calls
    // slots in the order of connection, so this one runs after those already there. With g as
    // context, the connection ends with the gateway.
    g.allaRichiesta = [&g] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmInvioSMS")
                if (auto* ws = w->findChild<QTcpSocket*>())
                    QObject::connect(ws, &QTcpSocket::readyRead, &g, [&g] { g.avanti(); });
    };
}
}  // namespace

TEST(VelmoSMS, UnaRispostaAPezziEDecisaQuandoIlCreditoEIntero)
{
    QList<QByteArray> gocce;
    for (const char c : kRisposta + "600#601#25@")
        gocce << QByteArray(1, c);
    struct Caso {
        const char* nome;
        QList<QByteArray> parti;
        int timeOutMs;
        short credito;
    };
    // Deciding too early on 600#601#2 would give a credit of 2; the reader must wait for the @ to
    // get 25.
    const Caso casi[] = {
        {"il credito in due pezzi", {kRisposta + "600#601#2", "5@"}, 30000, 25},
        {"un byte alla volta", gocce, 30000, 25},
        // No credit in a reply whose stated length is read: 600 at once, the last credit kept,
        // although the gateway leaves the connection open and the time-out is far away.
        {"senza credito, lunghezza detta", {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n", "600#"}, 3600 * 1000, 42},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        GatewayProva g({kRisposta + "600#601#42@"});
        usa(g);
        VelmoSMS_CORE sms = account();
        ASSERT_EQ(sms.checkUtente(), 600);
        usa(g, c.timeOutMs);
        g.aPasso(c.parti);
        aPassoDopoOgniLettura(g);
        EXPECT_EQ(sms.nSms(), c.credito);
        EXPECT_EQ(sms.codiceErrore(), "600");
    }
}

// The filler holds no marker, so the code is 502 once the library has read as much as it accepts.
TEST(VelmoSMS, UnGatewayCheNonSmetteDiScrivereELettoFinoAlSuoLimite)
{
    GatewayProva g;
    g.scorri(kRisposta, QByteArray(4096, 'x'));
    // The time-out is far away: what ends the exchange is the bound of the reply.
    usa(g, 3600 * 1000);
    VelmoSMS_CORE sms = account();
    EXPECT_EQ(sms.checkUtente(), 502);
    EXPECT_EQ(sms.codiceErrore(), "502");
    // The library closed the connection itself while the gateway was still writing.
    while (g.chiuseDalClient() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The loop above turns events until the gateway sees the close, which may arrive after
    // checkUtente has returned.
    EXPECT_EQ(g.chiuseDalClient(), 1);
    EXPECT_GT(g.scritti(), 8 * 1024);
}

TEST(VelmoSMS, PortaChiusaSenzaAttendereIlTimeOut)
{
    // Listening on port 0 makes the system pick a free port; once closed, a connection there is
    // refused.
    QTcpServer libera;
    ASSERT_TRUE(libera.listen(QHostAddress::LocalHost, 0));
    const quint16 porta = libera.serverPort();
    libera.close();
    VelmoSMS_CORE::impostaGateway({QStringLiteral("127.0.0.1"), porta, 120000});
    VelmoSMS_CORE sms = account();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(sms.inoltra(QStringLiteral("x"), QString(), QStringLiteral("3331234567")), 502);
    // Half the time-out of 120 s: a refusal noticed as such stays below it, a full wait does not.
    EXPECT_LT(t.elapsed(), 60000);
}

// The number goes into the body unescaped, plus sign included, so & or = in it would be read as
// form syntax; such numbers are refused, like those with blanks or too few digits. Without a
// leading plus, +39 is put in front.
TEST(VelmoSMS, NumeriDelDestinatario)
{
    struct Caso {
        const char* numero;
        const char* inviato;  // nullptr: 502, nothing sent
    };
    const Caso casi[] = {
        {"3331234567", "+393331234567"},
        {"+393331234567", "+393331234567"},
        {"00393331234567", "+3900393331234567"},
        {"333", nullptr},
        {"", nullptr},
        {"3331234567&testo=x", nullptr},
        {"333 1234567", nullptr},
        {"+39333=1", nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.numero);
        GatewayProva g({kRisposta + "600#601#1@"});
        usa(g);
        VelmoSMS_CORE sms = account();
        const short codice = sms.inoltra(QStringLiteral("t"), QStringLiteral("Edicola"), QString::fromLatin1(c.numero));
        if (!c.inviato) {
            EXPECT_EQ(codice, 502);
            EXPECT_EQ(g.connessioni(), 0);
            continue;
        }
        EXPECT_EQ(codice, 600);
        EXPECT_EQ(g.ultimoCorpo(), QByteArray("nick=user&pass=pw&inviosms=SI&numero=") + c.inviato
                                       + "&testo=t&mittente=Edicola");
    }
}

// Letters, digits and @ pass as they are; the other characters here become %XX of their
// Windows-1252 byte, so € is %80 and a line feed %0A. Escaping the account keeps the password
// p=1&inviosms=NO from adding a second inviosms field.
TEST(VelmoSMS, TestoEAccountCodificati)
{
    GatewayProva g({kRisposta + "600#601#1@"});
    usa(g);
    VelmoSMS_CORE sms;
    sms.setNick(QStringLiteral("a&b"));
    sms.setPass(QStringLiteral("p=1&inviosms=NO"));
    EXPECT_EQ(sms.inoltra(QStringLiteral("Riga\n@Z9 az+~\t"), QString::fromUtf8("Bar €"), QStringLiteral("+393331234567")), 600);
    const QByteArray corpo = "nick=a%26b&pass=p%3D1%26inviosms%3DNO&inviosms=SI&numero=+393331234567"
                             "&testo=Riga%0A@Z9%20az%2B%7E%09&mittente=Bar%20%80";
    EXPECT_EQ(g.ultimoCorpo(), corpo);
    EXPECT_TRUE(g.richieste().last().contains("\nContent-Length:  " + QByteArray::number(corpo.size()) + "\n\n"));
    EXPECT_FALSE(g.richieste().last().contains('\r'));
    // The caller's account stays as typed.
    EXPECT_EQ(sms.nick(), "a&b");
    EXPECT_EQ(sms.pass(), "p=1&inviosms=NO");
}

// The cases share one object and build on each other: abc is refused and leaves the True set
// before it, the empty text leaves the False set by 0. Case does not matter in false.
TEST(VelmoSMS, MostraPausa)
{
    VelmoSMS_CORE sms;
    EXPECT_EQ(sms.mostraPausa(), "False");
    struct Caso {
        const char* valore;
        bool accettato;
        const char* dopo;
    };
    const Caso casi[] = {
        {"True", true, "True"}, {"abc", false, "True"}, {"false", true, "False"},
        {"7", true, "True"},    {"0", true, "False"},   {"", false, "False"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.valore);
        EXPECT_EQ(sms.setMostraPausa(QString::fromLatin1(c.valore)), c.accettato);
        EXPECT_EQ(sms.mostraPausa(), c.dopo);
    }
}

namespace {
// The exchange window, when it is on screen.
QString testoFinestraVisibile()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmInvioSMS" && w->isVisible())
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("Label1")))
                return l->text();
    return {};
}
}  // namespace

TEST(VelmoSMS, FinestraDiAvanzamentoSoloDuranteUnInvio)
{
    GatewayProva g({kRisposta + "600#601#1@"});
    usa(g);
    VelmoSMS_CORE sms = account();
    ASSERT_TRUE(sms.setMostraPausa(QStringLiteral("True")));
    // A value the window does not show: if the request hook did not run, it would still be here
    // and the check would fail.
    QString visto = QStringLiteral("-");
    g.allaRichiesta = [&] { visto = testoFinestraVisibile(); };
    EXPECT_EQ(sms.inoltra(QStringLiteral("t"), QString(), QStringLiteral("3331234567")), 600);
    EXPECT_EQ(visto, "Invio SMS in Corso");
    EXPECT_EQ(testoFinestraVisibile(), "");
    visto = QStringLiteral("-");
    // The setting is still True, yet a credit check shows no window: it belongs to sends.
    EXPECT_EQ(sms.checkUtente(), 600);
    EXPECT_EQ(visto, "");
}

// The hook runs inside the first inoltra, while that waits for its reply, so the second call is a
// nested one. It must be turned down with 502 and open no connection.
TEST(VelmoSMS, UnSecondoScambioMentreUnoAttendeERifiutato)
{
    GatewayProva g({kRisposta + "600#601#31@"});
    usa(g);
    VelmoSMS_CORE primo = account();
    VelmoSMS_CORE secondo = account();
    short codiceSecondo = 0;
    g.allaRichiesta = [&] {
        g.allaRichiesta = nullptr;
        codiceSecondo = secondo.inoltra(QStringLiteral("altro"), QString(), QStringLiteral("3339999999"));
    };
    EXPECT_EQ(primo.inoltra(QStringLiteral("t"), QString(), QStringLiteral("3331234567")), 600);
    EXPECT_EQ(codiceSecondo, 502);
    EXPECT_EQ(g.connessioni(), 1);
    // nSms sends the stored fields once more, so the body checked below is its own: it would hold
    // altro if the refused send had written to the shared state.
    EXPECT_EQ(primo.nSms(), 31);
    // The running send kept its own fields.
    EXPECT_TRUE(g.ultimoCorpo().contains("&numero=+393331234567&testo=t&"));
}

TEST(VelmoSMS, SenzaHostNienteInviato)
{
    VelmoSMS_CORE::impostaGateway({});
    VelmoSMS_CORE sms = account();
    EXPECT_EQ(sms.inoltra(QStringLiteral("t"), QString(), QStringLiteral("3331234567")), 502);
    EXPECT_EQ(sms.checkUtente(), 502);
}
