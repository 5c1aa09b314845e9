/*
 * Serves canned HTTP replies: the test fills risposte_ through imposta, and nuova hooks each
 * accepted socket so that a complete request header is noted in richieste_ and then answered. It
 * all runs on signals, so nothing is served until the thread's event loop turns.
 */
#include "tests/support/HttpProva.h"

#include <QPointer>
#include <memory>
#include <QTcpSocket>

HttpProva::HttpProva()
{
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { nuova(); });
}

QString HttpProva::indirizzo(const QString& prefisso) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) + prefisso;
}

void HttpProva::imposta(const QString& percorso, int stato, const QByteArray& corpo, const QByteArray& tipo)
{
    risposte_.insert(percorso, Risposta{stato, corpo, tipo});
}

void HttpProva::nuova()
{
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // A header may arrive in several pieces, so each connection gathers its own, in a buffer
        // that lives as long as the lambda holding it.
        auto letto = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, letto] {
            *letto += s->readAll();
            const qsizetype fine = letto->indexOf("\r\n\r\n");
            if (fine < 0)
                return;
            const QList<QByteArray> riga = letto->left(letto->indexOf("\r\n")).split(' ');
            const QString percorso = riga.size() > 1 ? QString::fromLatin1(riga[1]) : QString();
            richieste_ << percorso;
            letto->clear();
            if (silenzioso_)
                return;
            Risposta r = risposte_.value(percorso, Risposta{404, "<html><body><h1>404 Not Found</h1></body></html>", "text/html"});
            // With a 10-byte body and tronca(percorso, 5) the header states 15, and the client
            // sees the close 5 bytes early.
            QByteArray risposta = "HTTP/1.1 " + QByteArray::number(r.stato) + " Esito\r\nContent-Type: " + r.tipo +
                                  "\r\nContent-Length: " + QByteArray::number(r.corpo.size() + mancanti_.value(percorso)) + "\r\nConnection: close\r\n\r\n" + r.corpo;
            s->write(risposta);
            // Qt sends the bytes still waiting to be written before it closes.
            s->disconnectFromHost();
        });
    }
}
