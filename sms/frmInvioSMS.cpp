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
    // What the socket holds for a reply is bounded like the reply itself.
    ws->setReadBufferSize(RispostaGateway::kMassimo);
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
    risposta_ = RispostaGateway();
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

void frmInvioSMS::arrivati()
{
    stato(QStringLiteral("Risposta arrivata"));
    const QByteArray arrivo = ws->readAll();
    if (statoScambio().finito || !risposta_.aggiungi(arrivo))
        return;
    decisa();
}

// The reply decided: the credit it carries, the connection closed, the exchange ended.
void frmInvioSMS::decisa()
{
    StatoScambio& s = statoScambio();
    if (s.finito)
        return;
    if (risposta_.codice() == kAccettato && risposta_.credito())
        s.nSms = *risposta_.credito();
    ws->close();
    fine(risposta_.codice());
}

// Nothing more arrives: what is still in the socket is read, and a reply that said "600#" keeps
// its answer without the credit; any other is a server error.
void frmInvioSMS::conclusa()
{
    if (statoScambio().finito)
        return;
    risposta_.aggiungi(ws->readAll());
    if (risposta_.finita())
        decisa();
    else
        fine(kErroreServer);
}

void frmInvioSMS::errore()
{
    conclusa();
}

void frmInvioSMS::scaduto()
{
    conclusa();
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
