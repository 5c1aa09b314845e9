/*
 * Plays the gateway's side of an exchange on a local TCP port, with replies scripted by the test.
 * Each connection gathers its request until it is whole, runs the callback, then answers in one of
 * three ways: an endless stream, parts released by hand, or parts on a timer. The setters clear
 * the scripts of the other ways, so one is active at a time. The choice is made when the request
 * completes, so the callback can still change it.
 */
#include "sms/tests/GatewayProva.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

GatewayProva::GatewayProva(QList<QByteArray> parti, int pausaMs) : parti_(std::move(parti)), pausaMs_(pausaMs)
{
    // Port 0 lets the system pick a free port, which porta() then reports.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &GatewayProva::nuova);
}

void GatewayProva::rispondi(QList<QByteArray> parti, int pausaMs)
{
    parti_ = std::move(parti);
    pausaMs_ = pausaMs;
    pezzo_.clear();
    passi_.clear();
}

void GatewayProva::aPasso(QList<QByteArray> parti)
{
    parti_.clear();
    pezzo_.clear();
    passi_ = std::move(parti);
}

void GatewayProva::avanti()
{
    // The pointer is null before any stepped reply and again once its socket is deleted, so a call
    // then does nothing and keeps the remaining parts.
    if (!aPasso_ || passi_.isEmpty())
        return;
    aPasso_->write(passi_.takeFirst());
    aPasso_->flush();
}

void GatewayProva::scorri(QByteArray testa, QByteArray pezzo)
{
    parti_.clear();
    passi_.clear();
    testa_ = std::move(testa);
    pezzo_ = std::move(pezzo);
}

QByteArray GatewayProva::ultimoCorpo() const
{
    if (richieste_.isEmpty())
        return {};
    const QByteArray& r = richieste_.last();
    const qsizetype inizio = r.indexOf("\n\n");
    // Drops the line feed that follows the body. Call this once the request is whole, since
    // chopped needs that byte to be there.
    return inizio < 0 ? QByteArray() : r.mid(inizio + 2).chopped(1);
}

namespace {
// Whole when the bytes after the empty line are the stated length and one line feed.
bool intera(const QByteArray& r)
{
    const qsizetype vuota = r.indexOf("\n\n");
    const qsizetype campo = r.indexOf("Content-Length:");
    if (vuota < 0 || campo < 0)
        return false;
    const qsizetype fineRiga = r.indexOf('\n', campo);
    // 15 is the length of "Content-Length:", and trimming removes the blanks before the number.
    // With the empty line at 100 and a length of 12, the request is whole at 100+2+12+1 = 115
    // bytes.
    const int lunghezza = r.mid(campo + 15, fineRiga - campo - 15).trimmed().toInt();
    return r.size() >= vuota + 2 + lunghezza + 1;
}
}  // namespace

void GatewayProva::nuova()
{
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        ++connessioni_;
        richieste_.append(QByteArray());
        // The handler keeps an index, not a reference, because a later connection appends to the
        // list and may move its elements.
        const qsizetype indice = richieste_.size() - 1;
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s, indice] {
            QByteArray& r = richieste_[indice];
            // Bytes arriving after a whole request are recorded but trigger no second reply.
            const bool giaIntera = intera(r);
            r += s->readAll();
            if (giaIntera || !intera(r))
                return;
            // A copy: the callback may replace itself.
            if (auto f = allaRichiesta)
                f();
            if (!pezzo_.isEmpty()) {
                // Another piece whenever the last ones have gone out; the client's close ends it.
                const QByteArray pezzo = pezzo_;
                // Connected before the first write, whose completion starts the cycle. Waiting for
                // an empty buffer keeps at most one piece queued when the client reads slowly.
                connect(s, &QTcpSocket::bytesWritten, this, [this, s, pezzo] {
                    if (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() == 0)
                        scritti_ += s->write(pezzo);
                });
                connect(s, &QTcpSocket::disconnected, this, [this] { ++chiuse_; });
                scritti_ += s->write(testa_ + pezzo);
                return;
            }
            if (!passi_.isEmpty()) {
                aPasso_ = s;
                avanti();
                return;
            }
            if (parti_.isEmpty())
                return;
            // The client may close before a timer fires; the socket is then deleted and the
            // pointer reads null.
            QPointer<QTcpSocket> p(s);
            for (int i = 0; i < parti_.size(); ++i) {
                const QByteArray parte = parti_[i];
                const bool ultima = i == parti_.size() - 1;
                // All parts are scheduled at once with their own copies: three parts with a 50 ms
                // pause go out at about 0, 50 and 100 ms, even if the script changes meanwhile.
                QTimer::singleShot(pausaMs_ * i, this, [p, parte, ultima] {
                    if (!p)
                        return;
                    p->write(parte);
                    p->flush();
                    if (ultima)
                        p->disconnectFromHost();
                });
            }
        });
    }
}
