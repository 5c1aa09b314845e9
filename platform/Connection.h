#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/Failure.h"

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
// it goes out of scope; an open transaction is rolled back first.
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
    QSqlDatabase database() const;
    const ConnectionParams& params() const { return params_; }

    void setFailure(const Failure& f) { failure_ = f; }

    // The server's settings for every connection: no lock is waited for endlessly.
    static void setLockTimeoutMs(int ms);
    static int lockTimeoutMs();

private:
    bool execRaw(const QString& sql);

    QString name_;
    ConnectionParams params_;
    Failure failure_;
};

// A statement with bound values. Values are bound in the order of the "?" placeholders.
// Numeric columns come back as exact text; read them with Currency::fromVariant.
class Query {
public:
    Query(Connection& cn, const QString& sql);
    Query(Connection& cn, const QString& sql, const QVariantList& values);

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
    bool isActive() const { return q_.isActive(); }

    const Failure& failure() const { return failure_; }
    QSqlQuery& raw() { return q_; }

    static QVariant toSqlValue(const QVariant& v);

private:
    Connection* cn_;
    QString sql_;
    QSqlQuery q_;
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

// Shortcuts for one statement on a connection; they throw Failure.
QVariant ScalarOrThrow(Connection& cn, const QString& sql, const QVariantList& values = {});
int ExecOrThrow(Connection& cn, const QString& sql, const QVariantList& values = {});

// Quotes a name (database, role) for a statement that cannot take it as a parameter.
QString QuoteIdentifier(const QString& name);

// Escapes "%", "_" and "\" of a user's search text for LIKE.
QString LikeEscape(const QString& text);

namespace ConnectionPool {
// Closes every idle connection (all of them, or only those to one database).
void closeIdle(const QString& database = QString());
// How many times a connection to the server was attempted (pool hits not counted).
int opensAttempted();
int idleCount();
void setMaxIdlePerKey(int n);
}
