#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

#include "platform/Failure.h"

struct pg_conn;

// Where and as whom to connect. Each value goes to the driver on its own: no value can
// extend another.
struct ConnectionParams {
    QString server;    // "host", "host:port", "host,port" or a socket folder ("/run/postgresql")
    QString database;
    QString user;
    QString password;

    QString host() const;
    int port() const;  // 5432 when the server names none
    // For logs and messages: never the password.
    QString describe() const;
    bool operator==(const ConnectionParams&) const = default;
};

// One open connection for one operation. Taken from a small pool and given back when
// it goes out of scope; an open transaction is rolled back first. Each pooled connection
// keeps its statements with bound values prepared on the server, by their SQL text, for as
// long as it lives. A pooled connection that the server dropped meanwhile (a restart) is
// replaced by a fresh one at its first statement when no transaction had begun.
class Connection {
public:
    Connection() = default;
    explicit Connection(const ConnectionParams& params);  // opens; see isOpen() and lastFailure()
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;

    bool open(const ConnectionParams& params);
    void openOrThrow(const ConnectionParams& params);
    void close();
    bool isOpen() const;

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;
    void beginOrThrow();
    void commitOrThrow();

    // Savepoints, for a statement whose failure must not spoil the transaction.
    bool savepoint(const QString& name);
    bool releaseSavepoint(const QString& name);
    bool rollbackToSavepoint(const QString& name);

    const Failure& lastFailure() const { return failure_; }
    // A statement's failure as this connection tells it: when the connection broke under the
    // statement (the server stopped, the network went), a lost connection (08006, or the code the
    // server gave as it went) that names the server and the database, with what was said of it
    // (never a text left from another statement); otherwise f itself.
    Failure withLostConnection(const Failure& f) const;
    QSqlDatabase database() const;
    // The driver's own connection, for a statement sent through libpq itself; null when closed.
    pg_conn* pgConn() const;
    const ConnectionParams& params() const { return params_; }

    void setFailure(const Failure& f) { failure_ = f; }

    // The server's settings for every connection: no lock is waited for endlessly.
    static void setLockTimeoutMs(int ms);
    static int lockTimeoutMs();

    // A statement of this connection failed because the connection itself is gone, before any
    // other statement succeeded and outside a transaction: the connection is exchanged for a fresh
    // one and true is returned, so that the caller sends the statement once more.
    bool replaceIfDropped(bool wasIdle);
    void noteSuccess() { reused_ = false; }
    // Its server-side state may hold something unknown (a statement the server never freed):
    // it is closed instead of going back to the pool.
    void markUnclean();
    // Statements prepared on it through libpq under a name of the caller's (Comando), kept
    // while the connection lives and forgotten with it.
    bool holdsNamed(const QByteArray& name) const;
    void noteNamed(const QByteArray& name, bool held);

private:
    bool execRaw(const QString& sql);

    QString name_;
    ConnectionParams params_;
    Failure failure_;
    bool reused_ = false;  // taken from the pool and not yet used successfully
};

// A statement with bound values. Values are bound in the order of the "?" placeholders.
// Numeric columns come back as exact text; read them with Currency::fromVariant.
// A statement with values is prepared once per pooled connection and then only executed.
class Query {
public:
    Query(Connection& cn, const QString& sql);
    Query(Connection& cn, const QString& sql, const QVariantList& values);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(const QVariant& value);
    Query& bind(const QVariantList& values);

    bool exec();
    Query& execOrThrow();

    bool next();
    bool first();
    QVariant value(const QString& column) const;  // by name, any case; throws when missing
    QVariant value(int index) const;
    int columnCount() const;
    QString columnName(int index) const;
    int rowsAffected() const;
    bool isActive() const { return active().isActive(); }

    const Failure& failure() const { return failure_; }
    QSqlQuery& raw() { return cached_ ? *cached_ : q_; }

    static QVariant toSqlValue(const QVariant& v);
    // A text value holding a NUL character never reaches the server: the driver would cut the
    // statement there. The failure of such a value, or none when every value may go.
    static std::optional<Failure> valoriNonAmmessi(const QVariantList& values);

private:
    const QSqlQuery& active() const { return cached_ ? *cached_ : q_; }
    bool execOnce();
    void release();
    void forgetOwnStatement();

    Connection* cn_;
    QString sql_;
    QSqlQuery q_;
    QString qOn_;                         // the connection q_ belongs to
    bool ownPrepared_ = false;            // q_ holds a statement prepared on the server
    std::shared_ptr<QSqlQuery> cached_;   // the connection's prepared statement, while in use here
    bool stale_ = false;                  // the server no longer knew the cached statement
    QVariantList values_;
    Failure failure_;
};

// Runs f on the caller's connection. Inside an open transaction it runs under a savepoint, so
// that a failing statement leaves the caller's transaction as it was before the call (a failed
// statement would otherwise spoil it); what f wrote stays in that transaction when f succeeds.
template <class F>
auto SulChiamante(Connection& cn, F&& f) -> decltype(f())
{
    static const QString punto = QStringLiteral("nevari_chiamante");
    if (!cn.inTransaction())
        return f();
    if (!cn.savepoint(punto)) {
        // The connection only looked busy (a result still being read): no transaction to keep.
        if (cn.lastFailure().numero == QLatin1String("25P01"))
            return f();
        throw cn.lastFailure();
    }
    try {
        auto result = f();
        cn.releaseSavepoint(punto);
        return result;
    } catch (...) {
        cn.rollbackToSavepoint(punto);
        cn.releaseSavepoint(punto);
        throw;
    }
}

// The database could not be reached, or the connection to it broke: SQLSTATE class 08 (a
// connection not opened or lost), or the server shutting down (57P01 to 57P03).
bool ConnectionLost(const Failure& f);

// Shortcuts for one statement on a connection; they throw Failure.
QVariant ScalarOrThrow(Connection& cn, const QString& sql, const QVariantList& values = {});
int ExecOrThrow(Connection& cn, const QString& sql, const QVariantList& values = {});

// Quotes a name (database, role) for a statement that cannot take it as a parameter.
QString QuoteIdentifier(const QString& name);

// Escapes "%", "_" and "\" of a user's search text for LIKE, without its control characters.
QString LikeEscape(const QString& text);

namespace ConnectionPool {
// Closes every idle connection (all of them, or only those to one database).
void closeIdle(const QString& database = QString());
// How many times a connection to the server was attempted (pool hits not counted).
int opensAttempted();
int idleCount();
void setMaxIdlePerKey(int n);
// Statements kept prepared on the connection of cn, and at most how many one connection keeps.
int preparedCount(const Connection& cn);
void setMaxPreparedPerConnection(int n);
}
