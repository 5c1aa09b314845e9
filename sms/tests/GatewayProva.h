#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A gateway on loopback for the tests: records each request's raw bytes and, once a request is
// whole (its Content-Length and the line feed after the body), writes the reply in the given
// parts, pausaMs apart, then closes. No parts: it stays silent.
class GatewayProva : public QObject {
    Q_OBJECT
public:
    explicit GatewayProva(QList<QByteArray> parti = {}, int pausaMs = 0);

    quint16 porta() const { return server_.serverPort(); }
    void rispondi(QList<QByteArray> parti, int pausaMs = 0);
    // Answers with testa and then pezzo again and again, as fast as the client takes them,
    // until the client closes the connection.
    void scorri(QByteArray testa, QByteArray pezzo);
    // Answers with the parts one at a time: the first once the request is whole, each next one
    // when avanti() is called; the connection stays open after the last.
    void aPasso(QList<QByteArray> parti);
    void avanti();
    qint64 scritti() const { return scritti_; }
    // Connections the client closed while the gateway was still streaming.
    int chiuseDalClient() const { return chiuse_; }
    int connessioni() const { return connessioni_; }
    const QList<QByteArray>& richieste() const { return richieste_; }
    QByteArray ultimoCorpo() const;
    // Run when a whole request has arrived, before the reply.
    std::function<void()> allaRichiesta;

private:
    void nuova();

    QTcpServer server_;
    QList<QByteArray> parti_;
    int pausaMs_ = 0;
    QByteArray testa_;
    QByteArray pezzo_;
    QList<QByteArray> passi_;
    QPointer<QTcpSocket> aPasso_;
    qint64 scritti_ = 0;
    int chiuse_ = 0;
    int connessioni_ = 0;
    QList<QByteArray> richieste_;
};
