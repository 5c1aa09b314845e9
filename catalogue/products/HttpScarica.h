#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QString>

class QNetworkAccessManager;
class QUrl;

// One GET with no headers of our own, waited for in a local event loop, the whole body taken.
namespace HttpScarica {

struct Risposta {
    int stato = 0;     // the HTTP status, 0 when no answer came
    QByteArray corpo;  // what arrived, whole or not
    QString errore;    // empty only when the transfer was whole and the status no error
};

// A service that stops sending for attesaMs is given up. errore is set whenever the reply ends
// in error: no answer (refused, time-out, ...), an error status, or a body cut short. The wait
// holds back the user's input unless attesa says otherwise.
Risposta Get(QNetworkAccessManager& rete, const QUrl& indirizzo, int attesaMs,
             QEventLoop::ProcessEventsFlags attesa = QEventLoop::ExcludeUserInputEvents);

}  // namespace HttpScarica
