/*
 * Sends one GET and waits for it in a local event loop, so the caller gets status, body and error
 * together as a plain value.
 */
#include "catalogue/products/HttpScarica.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace HttpScarica {

Risposta Get(QNetworkAccessManager& rete, const QUrl& indirizzo, int attesaMs, QEventLoop::ProcessEventsFlags attesa)
{
    QNetworkRequest richiesta(indirizzo);
    richiesta.setTransferTimeout(attesaMs);
    QNetworkReply* r = rete.get(richiesta);
    // A reply already finished would not signal again, and the loop would never end.
    if (!r->isFinished()) {
        QEventLoop ciclo;
        QObject::connect(r, &QNetworkReply::finished, &ciclo, &QEventLoop::quit);
        ciclo.exec(attesa);
    }
    Risposta esito;
    // Without an HTTP answer the attribute is invalid and toInt gives 0.
    esito.stato = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    esito.corpo = r->readAll();
    if (r->error() != QNetworkReply::NoError)
        esito.errore = r->errorString();
    delete r;
    return esito;
}

}  // namespace HttpScarica
