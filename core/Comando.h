#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "platform/Failure.h"

class Connection;
struct pg_conn;
struct pg_result;

// A statement prepared once and run for many records with new values: one round trip a run.
// It goes to the server through libpq's own prepared statements, so each run sends only its
// values, never a statement text for the server to parse again. Values go bound, never into
// the text. A failure throws. It lives no longer than its connection. By default it frees its
// statement when it goes; one made PerConnessione (a statement that every operation of a kind
// runs once, such as a log entry) leaves it on the pooled connection, so that the next object
// of the same text on that connection runs it without preparing it again.
//
// A pooled connection that the server dropped meanwhile is exchanged for a fresh one and the
// run sent again, when no transaction had begun, as every other statement does.
//
// Values: null, integers, bool, double, text, QDate, QDateTime, QTime. Columns come back as
// integers, bool, double, text (numeric as exact text), QDate and QDateTime; null stays null.
// Inside a transaction: the keyed statements run after it keep the plan they were prepared
// with, instead of being planned again at every run once a large table's statistics make that
// plan look dearer (about a millisecond a run on a shop's years of rows).
inline constexpr const char* kPianiFissi = "SET LOCAL plan_cache_mode = force_generic_plan";

class Comando {
public:
    enum Durata { PerOggetto, PerConnessione };
    Comando(Connection& cn, const QString& sql, Durata durata = PerOggetto);
    ~Comando();
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    Comando& esegui(const QVariantList& valori);
    bool next();
    QVariant value(int i) const;

    // Statements run in one round trip as one transaction of their own, on a connection with
    // none open: BEGIN, kPianiFissi, each statement with its values, COMMIT, sent together and answered in
    // order; each statement then reads its own rows. A failure rolls it all back and throws.
    struct Passo {
        Comando* comando;
        QVariantList valori;
    };
    static void inUnaTransazione(Connection& cn, const QList<Passo>& passi);

    // The same round trip sent without waiting for its answer: the server works on it while the
    // caller does what needs nothing of this connection; raccogli then reads the answers (each
    // statement's rows) or throws the failure, as inUnaTransazione does. Nothing else may run on
    // the connection in between. Answers left unread are read and dropped when it goes: what
    // the server committed stays committed.
    class Transazione {
    public:
        Transazione(Connection& cn, const QList<Passo>& passi);  // sends; a failure to send throws
        ~Transazione();
        Transazione(const Transazione&) = delete;
        Transazione& operator=(const Transazione&) = delete;
        void raccogli();

    private:
        void invia();
        // Reads the answers and leaves the pipeline: the first failure (with the index of its
        // statement), or null.
        pg_result* risposte(qsizetype* colpevole);
        void dimentica();

        Connection& cn_;
        QList<Passo> passi_;
        QList<QByteArray> testi_;  // each statement's values' texts, which puntatori_ point into
        QList<QList<const char*>> puntatori_;
        bool inviato_ = false;  // sent, answers still to read
        bool inviati_ = false;  // every message went
    };

    // Many runs in one round trip, through libpq's pipeline: accoda sends a run's values without
    // waiting for its answer, raccogli reads every queued answer in the order queued. Meant for a
    // transaction already begun (a dropped connection is not replaced halfway). While runs are
    // queued nothing else may run on the connection; raccogli leaves it as before. A run that
    // fails makes the server skip the runs queued after it.
    struct Esiti {
        QList<QList<QVariantList>> righe;  // the rows of each run that went, in order
        std::optional<Failure> errore;     // the failure of the run after those, if one failed
    };
    void accoda(const QVariantList& valori);
    // A run of another statement on the same connection (a leaner form for some records) queued
    // in this one's pipeline: its answer comes back through raccogli in the order queued. The
    // variant is prepared before the pipeline opens: at its first run, or by prepara().
    void accoda(Comando& variante, const QVariantList& valori);
    qsizetype accodati() const { return accodati_; }
    // Prepares the statement on the server now, when it is not already.
    void prepara();
    Esiti raccogli();

    // Rows added to a table by COPY, the least the server does per row, for a writer of many rows
    // inside its transaction. invia sends the rows and does not wait: the server works on them
    // while the caller does what needs nothing of this connection; raccogli reads the answer and
    // throws the failure (the transaction is then spoiled: the caller rolls back to its
    // savepoint). Nothing else may run on the connection in between; a new invia reads the
    // answer of the one before first. Values as esegui takes them.
    class Copia {
    public:
        Copia(Connection& cn, const QString& tabella, const QStringList& colonne);
        ~Copia();
        Copia(const Copia&) = delete;
        Copia& operator=(const Copia&) = delete;
        void invia(const QList<QVariantList>& righe);
        void raccogli();
        bool inAttesa() const { return inAttesa_; }

    private:
        Connection& cn_;
        QByteArray sql_;
        bool inAttesa_ = false;
    };

private:
    [[noreturn]] void fallisce(const QString& codice, const QString& testo);
    [[noreturn]] void fallisce(pg_conn* c, pg_result* r);  // takes r
    pg_result* invia(pg_conn* c, const QList<const char*>& valori);  // null when it went
    pg_result* prepara(pg_conn* c);                                   // null when it is ready
    bool pronto(pg_conn* c) const;
    void libera();

    Connection* cn_;
    QByteArray sql_;   // with $1, $2, ... for its "?"
    QByteArray nome_;  // the statement's name on the server
    bool tenuto_;      // PerConnessione
    pg_conn* su_ = nullptr;  // the connection it is prepared on
    pg_result* esito_ = nullptr;
    int riga_ = -1;
    qsizetype accodati_ = 0;
};
