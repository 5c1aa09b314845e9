#include "platform/Connection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <libpq-fe.h>

namespace {

struct Idle {
    QString name;
    qint64 since;  // ms since the pool's clock started
};

struct Pool {
    QHash<QString, QList<Idle>> idle;  // by key
    QHash<QString, QString> keyOf;     // connection name -> key
    QHash<QString, QString> dbOf;      // connection name -> database
    int sequence = 0;
    int opens = 0;
    int maxIdle = 4;
    int lockTimeoutMs = 30000;
    QElapsedTimer clock;
    Pool() { clock.start(); }
};

Pool& pool()
{
    static Pool p;
    return p;
}

// After this long unused, a pooled connection is checked before it is handed out again.
constexpr qint64 kRevalidateMs = 30000;

QString keyFor(const ConnectionParams& p)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& s : {p.host(), QString::number(p.port()), p.database, p.user, p.password}) {
        const QByteArray b = s.toUtf8();
        h.addData(QByteArray::number(b.size()) + ':' + b);
    }
    return QString::fromLatin1(h.result().toHex());
}

PGconn* pgHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (v.isValid() && (qstrcmp(v.typeName(), "PGconn*") == 0 || qstrcmp(v.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn* const*>(v.data());
    return nullptr;
}

bool healthy(const QSqlDatabase& db)
{
    PGconn* c = pgHandle(db);
    return db.isOpen() && c && PQstatus(c) == CONNECTION_OK;
}

Failure failureOf(const QSqlError& e, const QString& source)
{
    QString number = e.nativeErrorCode();
    if (number.isEmpty())
        number = QString::number(int(e.type()));
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    if (!e.driverText().isEmpty() && !text.contains(e.driverText()))
        text = e.driverText() + QStringLiteral(": ") + text;
    return Failure(number, text.trimmed(), source);
}

void discard(const QString& name)
{
    Pool& p = pool();
    p.keyOf.remove(name);
    p.dbOf.remove(name);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

namespace {
int portSeparator(const QString& s)
{
    return qMax(s.lastIndexOf(QLatin1Char(':')), s.lastIndexOf(QLatin1Char(',')));
}
}  // namespace

QString ConnectionParams::host() const
{
    QString s = server.trimmed();
    if (s.startsWith(QLatin1Char('/')))
        return s;
    const int sep = portSeparator(s);
    if (sep > 0 && !s.startsWith(QLatin1Char('[')))
        s = s.left(sep);
    return s.isEmpty() ? QStringLiteral("localhost") : s;
}

int ConnectionParams::port() const
{
    const QString s = server.trimmed();
    if (!s.startsWith(QLatin1Char('/'))) {
        const int sep = portSeparator(s);
        if (sep > 0) {
            bool ok = false;
            const int port = s.mid(sep + 1).trimmed().toInt(&ok);
            if (ok && port > 0 && port < 65536)
                return port;
        }
    }
    return 5432;
}

QString ConnectionParams::describe() const
{
    return QStringLiteral("server=%1:%2 database=%3 user=%4").arg(host()).arg(port()).arg(database, user);
}

Connection::Connection(const ConnectionParams& params)
{
    open(params);
}

Connection::~Connection()
{
    close();
}

Connection::Connection(Connection&& o) noexcept
    : name_(std::move(o.name_)), params_(std::move(o.params_)), failure_(std::move(o.failure_))
{
    o.name_.clear();
}

Connection& Connection::operator=(Connection&& o) noexcept
{
    if (this != &o) {
        close();
        name_ = std::move(o.name_);
        params_ = std::move(o.params_);
        failure_ = std::move(o.failure_);
        o.name_.clear();
    }
    return *this;
}

bool Connection::open(const ConnectionParams& params)
{
    close();
    params_ = params;
    failure_ = Failure();
    Pool& p = pool();
    const QString key = keyFor(params);

    auto& list = p.idle[key];
    while (!list.isEmpty()) {
        Idle item = list.takeLast();
        QSqlDatabase db = QSqlDatabase::database(item.name, false);
        bool ok = healthy(db);
        if (ok && p.clock.elapsed() - item.since > kRevalidateMs) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("SELECT 1"));
        }
        if (ok) {
            name_ = item.name;
            return true;
        }
        discard(item.name);
    }

    const QString name = QStringLiteral("nevari_%1").arg(++p.sequence);
    ++p.opens;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid()) {
            failure_ = Failure(QStringLiteral("-1"), QStringLiteral("Driver QPSQL non disponibile"), QStringLiteral("Connection"));
            QSqlDatabase::removeDatabase(name);
            return false;
        }
        db.setHostName(params.host());
        db.setPort(params.port());
        db.setDatabaseName(params.database);
        db.setUserName(params.user);
        db.setPassword(params.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            failure_ = failureOf(db.lastError(), QStringLiteral("Connection"));
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return false;
        }
        QSqlQuery q(db);
        const QString setup = QStringLiteral("SET lock_timeout = %1; SET application_name = 'Nevari'; SET client_min_messages = warning").arg(p.lockTimeoutMs);
        if (!q.exec(setup)) {
            failure_ = failureOf(q.lastError(), QStringLiteral("Connection"));
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return false;
        }
    }
    p.keyOf.insert(name, key);
    p.dbOf.insert(name, params.database);
    name_ = name;
    return true;
}

void Connection::openOrThrow(const ConnectionParams& params)
{
    if (!open(params))
        throw failure_;
}

void Connection::close()
{
    if (name_.isEmpty())
        return;
    const QString name = name_;
    name_.clear();
    Pool& p = pool();
    bool keep = false;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        PGconn* c = pgHandle(db);
        if (healthy(db)) {
            if (PQtransactionStatus(c) != PQTRANS_IDLE) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            keep = PQtransactionStatus(c) == PQTRANS_IDLE;
        }
    }
    const QString key = p.keyOf.value(name);
    auto& list = p.idle[key];
    if (keep && !key.isEmpty() && list.size() < p.maxIdle)
        list.append({name, p.clock.elapsed()});
    else
        discard(name);
}

bool Connection::isOpen() const
{
    return !name_.isEmpty();
}

QSqlDatabase Connection::database() const
{
    return name_.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name_, false);
}

bool Connection::execRaw(const QString& sql)
{
    if (!isOpen()) {
        failure_ = Failure(QStringLiteral("-1"), QStringLiteral("Connessione non aperta"), QStringLiteral("Connection"));
        return false;
    }
    QSqlQuery q(database());
    if (!q.exec(sql)) {
        failure_ = failureOf(q.lastError(), QStringLiteral("Connection"));
        return false;
    }
    return true;
}

bool Connection::beginTransaction()
{
    return execRaw(QStringLiteral("BEGIN"));
}

bool Connection::commit()
{
    if (!inTransaction()) {
        failure_ = Failure(QStringLiteral("-1"), QStringLiteral("Nessuna transazione aperta"), QStringLiteral("Connection"));
        return false;
    }
    PGconn* c = pgHandle(database());
    const bool aborted = c && PQtransactionStatus(c) == PQTRANS_INERROR;
    if (!execRaw(QStringLiteral("COMMIT")))
        return false;
    if (aborted) {
        // The server answers a commit of a failed transaction with a rollback.
        failure_ = Failure(QStringLiteral("25P02"), QStringLiteral("Transazione annullata dopo un errore"), QStringLiteral("Connection"));
        return false;
    }
    return true;
}

bool Connection::rollback()
{
    if (!inTransaction())
        return true;
    return execRaw(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    PGconn* c = pgHandle(database());
    if (!c)
        return false;
    const auto s = PQtransactionStatus(c);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void Connection::beginOrThrow()
{
    if (!beginTransaction())
        throw failure_;
}

void Connection::commitOrThrow()
{
    if (!commit())
        throw failure_;
}

bool Connection::savepoint(const QString& name)
{
    return execRaw(QStringLiteral("SAVEPOINT ") + QuoteIdentifier(name));
}

bool Connection::releaseSavepoint(const QString& name)
{
    return execRaw(QStringLiteral("RELEASE SAVEPOINT ") + QuoteIdentifier(name));
}

bool Connection::rollbackToSavepoint(const QString& name)
{
    return execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT ") + QuoteIdentifier(name));
}

void Connection::setLockTimeoutMs(int ms)
{
    pool().lockTimeoutMs = ms;
}

int Connection::lockTimeoutMs()
{
    return pool().lockTimeoutMs;
}

// ---- Query

Query::Query(Connection& cn, const QString& sql) : cn_(&cn), sql_(sql), q_(cn.database())
{
    q_.setForwardOnly(true);
    q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

Query::Query(Connection& cn, const QString& sql, const QVariantList& values) : Query(cn, sql)
{
    bind(values);
}

QVariant Query::toSqlValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return v;
    // Dates go as plain text: the server stores local wall-clock time, never shifted to UTC.
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        break;
    }
    return v;
}

Query& Query::bind(const QVariant& value)
{
    values_.append(value);
    return *this;
}

Query& Query::bind(const QVariantList& values)
{
    values_.append(values);
    return *this;
}

bool Query::exec()
{
    failure_ = Failure();
    if (!cn_->isOpen()) {
        failure_ = Failure(QStringLiteral("-1"), QStringLiteral("Connessione non aperta"), QStringLiteral("Query"));
        cn_->setFailure(failure_);
        return false;
    }
    bool ok;
    if (values_.isEmpty()) {
        ok = q_.exec(sql_);
    } else {
        ok = q_.prepare(sql_);
        if (ok) {
            for (const QVariant& v : values_)
                q_.addBindValue(toSqlValue(v));
            ok = q_.exec();
        }
    }
    if (!ok) {
        failure_ = failureOf(q_.lastError(), QStringLiteral("Query"));
        cn_->setFailure(failure_);
    }
    return ok;
}

Query& Query::execOrThrow()
{
    if (!exec())
        throw failure_;
    return *this;
}

bool Query::next()
{
    return q_.next();
}

bool Query::first()
{
    return q_.next();
}

QVariant Query::value(const QString& column) const
{
    const int i = q_.record().indexOf(column);
    if (i < 0)
        throw Failure(QStringLiteral("-1"), QStringLiteral("Colonna non trovata: ") + column, QStringLiteral("Query"));
    return q_.value(i);
}

QVariant Query::value(int index) const
{
    return q_.value(index);
}

int Query::columnCount() const
{
    return q_.record().count();
}

QString Query::columnName(int index) const
{
    return q_.record().fieldName(index);
}

int Query::rowsAffected() const
{
    return q_.numRowsAffected();
}

QVariant ScalarOrThrow(Connection& cn, const QString& sql, const QVariantList& values)
{
    Query q(cn, sql, values);
    q.execOrThrow();
    return q.next() ? q.value(0) : QVariant();
}

int ExecOrThrow(Connection& cn, const QString& sql, const QVariantList& values)
{
    Query q(cn, sql, values);
    q.execOrThrow();
    return q.rowsAffected();
}

QString QuoteIdentifier(const QString& name)
{
    QString s = name;
    s.remove(QChar(0));
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString LikeEscape(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s;
}

namespace ConnectionPool {
void closeIdle(const QString& database)
{
    Pool& p = pool();
    for (auto it = p.idle.begin(); it != p.idle.end(); ++it) {
        QList<Idle> keep;
        for (const Idle& i : it.value()) {
            if (database.isEmpty() || p.dbOf.value(i.name) == database)
                discard(i.name);
            else
                keep.append(i);
        }
        it.value() = keep;
    }
}

int opensAttempted()
{
    return pool().opens;
}

int idleCount()
{
    int n = 0;
    for (const auto& l : pool().idle)
        n += l.size();
    return n;
}

void setMaxIdlePerKey(int n)
{
    pool().maxIdle = qMax(0, n);
}
}  // namespace ConnectionPool
