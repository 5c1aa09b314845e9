#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

// A web server on loopback for the tests, on a free port, in the test's own thread (it answers
// while the code under test waits in its event loop). Each path answers with the status and
// body set for it; any other path with 404 and an error page. Silent, it takes the requests and
// never answers.
class HttpProva {
public:
    HttpProva();
    HttpProva(const HttpProva&) = delete;
    HttpProva& operator=(const HttpProva&) = delete;

    // "http://127.0.0.1:<port>" followed by prefisso.
    QString indirizzo(const QString& prefisso = QString()) const;
    void imposta(const QString& percorso, int stato, const QByteArray& corpo, const QByteArray& tipo = "text/html");
    // The path's reply states a Content-Length that many bytes longer than the body it sends,
    // then the connection closes: a transfer cut short.
    void tronca(const QString& percorso, qsizetype mancanti) { mancanti_.insert(percorso, mancanti); }
    void silenzioso(bool s) { silenzioso_ = s; }
    // The paths asked for, in order.
    const QStringList& richieste() const { return richieste_; }
    void azzera() { richieste_.clear(); }

private:
    struct Risposta {
        int stato = 404;
        QByteArray corpo;
        QByteArray tipo;
    };
    void nuova();

    QTcpServer server_;
    QHash<QString, Risposta> risposte_;
    QHash<QString, qsizetype> mancanti_;
    QStringList richieste_;
    bool silenzioso_ = false;
};
