#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "sms/RispostaGateway.h"

class QLabel;
class QTcpSocket;
class QTimer;

// Inside the library's namespace: the program has a window of the same name.
namespace VelmoSMS {

// The state of the one exchange of the process: it outlives the window and every instance of
// the class, so a credit check repeats the fields of the last send.
struct StatoScambio {
    QString nick;
    QString pass;
    QString invioSMS;
    QString testoSMS;
    QString destinatario;
    QString mittente;
    short nSms = 0;
    short codiceRisp = 0;
    bool finito = true;
};
StatoScambio& statoScambio();

// The exchange with the gateway, which doubles as the progress window of a send: one
// connection, one request, the reply read (within its bound) until what decides it is read
// whole, a socket error or the time-out; a "600#" read before either keeps its answer.
class frmInvioSMS : public QWidget {
    Q_OBJECT
public:
    frmInvioSMS(const QString& host, int porta, int timeOutMs);
    ~frmInvioSMS() override;

    // Starts the exchange; statoScambio().finito tells when it has ended.
    void inviaSMS();

private:
    void connesso();
    void inviato();
    void arrivati();
    void errore();
    void scaduto();
    void decisa();
    void conclusa();
    void fine(short codice);
    void stato(const QString& testo);
    QByteArray richiesta() const;

    QString host_;
    int porta_;
    int timeOutMs_;
    QTcpSocket* ws = nullptr;
    QTimer* timeOut = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblstatus = nullptr;
    RispostaGateway risposta_;
};

}  // namespace VelmoSMS
