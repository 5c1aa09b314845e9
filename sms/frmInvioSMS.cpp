#include "sms/frmInvioSMS.h"

#include <QLabel>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Cp1252.h"
#include "sms/Costanti.h"

namespace VelmoSMS {

StatoScambio& statoScambio()
{
    static StatoScambio stato;
    return stato;
}

frmInvioSMS::frmInvioSMS(const QString& host, int porta, int timeOutMs)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), host_(host), porta_(porta),
      timeOutMs_(timeOutMs)
{
    setObjectName(QStringLiteral("frmInvioSMS"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Invio SMS in Corso"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblstatus = new QLabel(QStringLiteral("Idle"), this);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    for (QLabel* l : {Label1, lblstatus}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    resize(260, 80);

    ws = new QTcpSocket(this);
    connect(ws, &QTcpSocket::connected, this, &frmInvioSMS::connesso);
    connect(ws, &QTcpSocket::bytesWritten, this, &frmInvioSMS::inviato);
    connect(ws, &QTcpSocket::readyRead, this, &frmInvioSMS::arrivati);
    connect(ws, &QTcpSocket::errorOccurred, this, &frmInvioSMS::errore);
    timeOut = new QTimer(this);
    timeOut->setSingleShot(true);
    connect(timeOut, &QTimer::timeout, this, &frmInvioSMS::scaduto);
}

frmInvioSMS::~frmInvioSMS()
{
    // Unloading ends the exchange: no event of the socket reaches the state any more.
    ws->disconnect(this);
    ws->abort();
    timeOut->stop();
}

void frmInvioSMS::inviaSMS()
{
    StatoScambio& s = statoScambio();
    s.finito = false;
    risposta_.clear();
    stato(QStringLiteral("Connessione in corso"));
    timeOut->start(timeOutMs_);
    ws->connectToHost(host_, quint16(porta_));
}

void frmInvioSMS::stato(const QString& testo)
{
    lblstatus->setText(testo);
    if (isVisible())
        lblstatus->repaint();
}

QByteArray frmInvioSMS::richiesta() const
{
    const StatoScambio& s = statoScambio();
    const QString corpo = QStringLiteral("nick=") + s.nick + QStringLiteral("&pass=") + s.pass
                          + QStringLiteral("&inviosms=") + s.invioSMS + QStringLiteral("&numero=")
                          + s.destinatario + QStringLiteral("&testo=") + s.testoSMS
                          + QStringLiteral("&mittente=") + s.mittente;
    // The gateway's own format: bare line feeds, two blanks before the length, one line feed
    // after the body that the length does not count.
    const QString testo = QStringLiteral("POST /gest.php HTTP/1.1\n") + QStringLiteral("Host: ") + host_
                          + QStringLiteral("\nContent-Type: application/x-www-form-urlencoded\n")
                          + QStringLiteral("Content-Length:  ") + QString::number(corpo.size())
                          + QStringLiteral("\n\n") + corpo + QStringLiteral("\n");
    return Cp1252::FromUnicode(testo);
}

void frmInvioSMS::connesso()
{
    stato(QStringLiteral("Connessione avvenuta, scambio dati"));
    ws->write(richiesta());
}

void frmInvioSMS::inviato()
{
    if (ws->bytesToWrite() == 0)
        stato(QStringLiteral("Richiesta effettuata"));
}

namespace {
// The number that starts the text: blanks skipped, an optional sign, the digits up to the
// first other character. False when there is none or it does not fit.
bool numeroIniziale(QByteArrayView testo, short* valore)
{
    qsizetype i = 0;
    while (i < testo.size() && testo[i] == ' ')
        ++i;
    bool negativo = false;
    if (i < testo.size() && (testo[i] == '-' || testo[i] == '+'))
        negativo = testo[i++] == '-';
    long n = 0;
    qsizetype cifre = 0;
    for (; i < testo.size() && testo[i] >= '0' && testo[i] <= '9'; ++i, ++cifre) {
        n = n * 10 + (testo[i] - '0');
        if (n > 32768)
            return false;
    }
    if (negativo)
        n = -n;
    if (cifre == 0 || n > 32767 || n < -32768)
        return false;
    *valore = short(n);
    return true;
}
}  // namespace

void frmInvioSMS::arrivati()
{
    StatoScambio& s = statoScambio();
    stato(QStringLiteral("Risposta arrivata"));
    // The whole reply so far: a marker split over two arrivals is still found.
    risposta_ += ws->readAll();
    if (s.finito)
        return;
    // Each marker tested in turn: the last one present in this order decides.
    short codice = 0;
    if (risposta_.contains("501#"))
        codice = kAccountErrato;
    if (risposta_.contains("502#"))
        codice = kErroreServer;
    if (risposta_.contains("503#"))
        codice = kAccountDisabilitato;
    if (risposta_.contains("600#")) {
        codice = kAccettato;
        // The credit stays as it was when the reply does not carry it readably.
        const qsizetype inizio = risposta_.indexOf("601#");
        const qsizetype chiocciola = inizio < 0 ? -1 : risposta_.indexOf('@', inizio + 4);
        short credito = 0;
        if (chiocciola >= 0
            && numeroIniziale(QByteArrayView(risposta_).sliced(inizio + 4, chiocciola - inizio - 4), &credito))
            s.nSms = credito;
    }
    if (codice != 0) {
        ws->close();
        fine(codice);
    }
}

void frmInvioSMS::errore()
{
    fine(kErroreServer);
}

void frmInvioSMS::scaduto()
{
    fine(kErroreServer);
}

void frmInvioSMS::fine(short codice)
{
    StatoScambio& s = statoScambio();
    if (s.finito)
        return;
    s.codiceRisp = codice;
    s.finito = true;
    timeOut->stop();
}

}  // namespace VelmoSMS
