#include "platform/Connection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>
#include <libpq-fe.h>
#include <thread>

#include "platform/Confine.h"
#include "platform/RecordInUso.h"

namespace {

struct Idle {
    QString name;
    qint64 since;  // ms since the pool's clock started
};

// The statements prepared on one connection, by their SQL text. A statement is in use while
// a Query holds it too.
struct Statements {
    QHash<QString, std::shared_ptr<QSqlQuery>> bySql;
    QHash<QString, quint64> lastUse;
    quint64 tick = 0;
    bool unclean = false;  // a statement could not be freed: the connection is not pooled again
    QSet<QByteArray> named;  // prepared through libpq by name, see Connection::holdsNamed
};

// The settings and the count of opens are the process's.
std::atomic<int> gSequence{0};
std::atomic<int> gOpens{0};
std::atomic<int> gMaxIdle{4};
std::atomic<int> gMaxPrepared{200};
std::atomic<int> gLockTimeoutMs{kAttesaBreveMs};  // a window's save; long runs set their own
const std::thread::id gMainThread = std::this_thread::get_id();

void discard(const QString& name);

// A database connection serves only the thread that opened it: each thread pools its own, with
// their statements, and no map here is shared between threads.
struct Pool {
    QHash<QString, QList<Idle>> idle;  // by key
    QHash<QString, Statements> statements;  // by connection name
    QHash<QString, const QSqlQuery*> lastRun;  // by connection name: the statement sent last
    QHash<QString, QString> keyOf;     // connection name -> key
    QHash<QString, QString> dbOf;      // connection name -> database
    QElapsedTimer clock;
    Pool() { clock.start(); }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool()
    {
        for (const QList<Idle>& l : std::as_const(idle))
            for (const Idle& i : l)
                discard(i.name);
    }
};

// Each thread's pool is on the heap. A worker's goes when the thread ends, closing its idle
// connections. The main thread's is never freed: a connection closed while the process ends
// still finds its pool, and none is closed after the driver has gone.
thread_local Pool* tPool = nullptr;

struct FineFilo {
    ~FineFilo()
    {
        delete tPool;
        tPool = nullptr;
    }
};

Pool& pool()
{
    if (!tPool) {
        tPool = new Pool;
        if (std::this_thread::get_id() != gMainThread) {
            thread_local FineFilo fine;
            (void)fine;
        }
    }
    return *tPool;
}

// After this long unused, a pooled connection is checked before it is handed out again.
constexpr qint64 kRevalidateMs = 30000;

QString keyFor(const ConnectionParams& p)
{
    // Nearly every open names the same server and account: the last key is kept (a hash costs
    // as much as the rest of the hand-out). Each thread keeps its own.
    thread_local ConnectionParams last;
    thread_local QString lastKey;
    if (!lastKey.isEmpty() && p == last)
        return lastKey;
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& s : {p.host(), QString::number(p.port()), p.database, p.user, p.password}) {
        const QByteArray b = s.toUtf8();
        h.addData(QByteArray::number(b.size()) + ':' + b);
    }
    last = p;
    lastKey = QString::fromLatin1(h.result().toHex());
    return lastKey;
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

// Where a connection goes, for its failures: the server and the database (never the password).
QString luogo(const ConnectionParams& p)
{
    return QStringLiteral("server %1:%2, database %3").arg(p.host()).arg(p.port()).arg(p.database);
}

// The first line of libpq's text: what follows is its hint ("Is the server running ...").
QString primaRiga(const QString& testo)
{
    const QString t = testo.trimmed();
    const qsizetype fine = t.indexOf(QLatin1Char('\n'));
    return (fine < 0 ? t : t.left(fine)).trimmed();
}

// A connection that could not be opened: the driver gives no code of its own (a refused
// connection, a wrong password), so it is numbered as one not established, and it names where it
// was going.
Failure openFailure(const QSqlError& e, const ConnectionParams& p)
{
    QString numero = e.nativeErrorCode();
    if (numero.size() != 5)
        numero = QStringLiteral("08001");
    const QString causa = primaRiga(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    QString testo = QStringLiteral("connessione a ") + luogo(p) + QStringLiteral(" non riuscita");
    if (!causa.isEmpty())
        testo += QStringLiteral(": ") + causa;
    return Failure(numero, testo, QStringLiteral("Connection"));
}

void discard(const QString& name)
{
    Pool& p = pool();
    // Its statements go first, while the connection they belong to is still there.
    p.lastRun.remove(name);
    p.statements.remove(name);
    p.keyOf.remove(name);
    p.dbOf.remove(name);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

PGTransactionStatusType transactionStatus(const QSqlDatabase& db)
{
    PGconn* c = pgHandle(db);
    return c ? PQtransactionStatus(c) : PQTRANS_UNKNOWN;
}

void closeIdleOfKey(const QString& key)
{
    Pool& p = pool();
    const QList<Idle> list = p.idle.take(key);
    for (const Idle& i : list)
        discard(i.name);
}

struct Preparation {
    std::shared_ptr<QSqlQuery> query;  // empty: the caller prepares a statement of its own
    QSqlError error;                   // the server refused to prepare it
};

// The connection's prepared statement for sql, prepared now when it is new.
Preparation prepared(const QSqlDatabase& db, const QString& sql)
{
    Pool& p = pool();
    Statements& st = p.statements[db.connectionName()];
    Preparation r;
    if (auto it = st.bySql.constFind(sql); it != st.bySql.cend()) {
        if (it.value().use_count() == 1) {  // not in use by another query of the same text
            st.lastUse[sql] = ++st.tick;
            r.query = it.value();
        }
        return r;
    }
    if (st.bySql.size() >= gMaxPrepared.load(std::memory_order_relaxed)) {
        // A statement freed inside a failed transaction would stay on the server.
        if (transactionStatus(db) != PQTRANS_IDLE && transactionStatus(db) != PQTRANS_INTRANS)
            return r;
        QString oldest;
        quint64 oldestUse = 0;
        for (auto it = st.bySql.cbegin(); it != st.bySql.cend(); ++it) {
            const quint64 use = st.lastUse.value(it.key());
            if (it.value().use_count() == 1 && (oldest.isNull() || use < oldestUse)) {
                oldest = it.key();
                oldestUse = use;
            }
        }
        if (oldest.isNull())
            return r;
        st.bySql.remove(oldest);
        st.lastUse.remove(oldest);
    }
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql)) {
        r.error = q->lastError();
        return r;
    }
    st.bySql.insert(sql, q);
    st.lastUse.insert(sql, ++st.tick);
    r.query = q;
    return r;
}

void forgetPrepared(const QString& connection, const QString& sql)
{
    Pool& p = pool();
    auto it = p.statements.find(connection);
    if (it != p.statements.end()) {
        it->bySql.remove(sql);
        it->lastUse.remove(sql);
    }
}

// Whether a failure says that the server no longer has the prepared statement as it was.
bool staleStatement(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("26000") || code == QLatin1String("0A000");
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
    : name_(std::move(o.name_)), params_(std::move(o.params_)), failure_(std::move(o.failure_)), reused_(o.reused_)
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
        reused_ = o.reused_;
        o.name_.clear();
    }
    return *this;
}

bool Connection::open(const ConnectionParams& params)
{
    close();
    params_ = params;
    failure_ = Failure();
    reused_ = false;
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
            reused_ = true;
            return true;
        }
        discard(item.name);
    }

    const QString name = QStringLiteral("nevari_%1").arg(++gSequence);
    ++gOpens;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid()) {
            failure_ = Fallimento(QStringLiteral("Driver QPSQL non disponibile"), QStringLiteral("Connection"));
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
            failure_ = openFailure(db.lastError(), params);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return false;
        }
        QSqlQuery q(db);
        const QString setup = QStringLiteral("SET lock_timeout = %1; SET application_name = 'Nevari'; SET client_min_messages = warning").arg(gLockTimeoutMs.load());
        if (!q.exec(setup)) {
            failure_ = openFailure(q.lastError(), params);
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
            // Rows of a statement left unread are dropped, then an open transaction.
            if (PQtransactionStatus(c) == PQTRANS_ACTIVE) {
                while (PGresult* r = PQgetResult(c))
                    PQclear(r);
            }
            if (PQtransactionStatus(c) != PQTRANS_IDLE) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            keep = PQtransactionStatus(c) == PQTRANS_IDLE && !p.statements.value(name).unclean;
        }
    }
    const QString key = p.keyOf.value(name);
    auto& list = p.idle[key];
    if (keep && !key.isEmpty() && list.size() < gMaxIdle.load(std::memory_order_relaxed))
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

pg_conn* Connection::pgConn() const
{
    return pgHandle(database());
}

bool Connection::execRaw(const QString& sql)
{
    if (!isOpen()) {
        failure_ = Fallimento(QStringLiteral("Connessione non aperta"), QStringLiteral("Connection"));
        return false;
    }
    const bool wasIdle = transactionStatus(database()) == PQTRANS_IDLE;
    QSqlError error;
    {
        QSqlQuery q(database());
        if (q.exec(sql)) {
            noteSuccess();
            return true;
        }
        error = q.lastError();
    }
    if (replaceIfDropped(wasIdle)) {
        QSqlQuery q(database());
        if (q.exec(sql)) {
            noteSuccess();
            return true;
        }
        error = q.lastError();
    }
    if (isOpen())
        failure_ = withLostConnection(failureOf(error, QStringLiteral("Connection")));
    return false;
}

Failure Connection::withLostConnection(const Failure& f) const
{
    PGconn* c = pgConn();
    if (c && PQstatus(c) == CONNECTION_OK)
        return f;
    // The server's own word as it went (shutting down) keeps its code; anything else is a
    // connection lost.
    const QString numero = ConnectionLost(f) && f.numero.size() == 5 ? f.numero : QStringLiteral("08006");
    QString testo = QStringLiteral("connessione a ") + luogo(params_) + QStringLiteral(" interrotta");
    if (const QString causa = primaRiga(f.descrizione); !causa.isEmpty())
        testo += QStringLiteral(": ") + causa;
    return Failure(numero, testo, f.sorgente);
}

bool ConnectionLost(const Failure& f)
{
    return f.numero.startsWith(QLatin1String("08")) || f.numero == QLatin1String("57P01") || f.numero == QLatin1String("57P02") ||
           f.numero == QLatin1String("57P03");
}

bool Connection::replaceIfDropped(bool wasIdle)
{
    if (!reused_ || !wasIdle || !isOpen())
        return false;
    // A server that stopped sends its farewell first: the connection still looks open until it
    // is used once more.
    PGconn* c = pgHandle(database());
    if (c && PQstatus(c) == CONNECTION_OK) {
        PGresult* probe = PQexec(c, "SELECT 1");
        const bool alive = PQresultStatus(probe) == PGRES_TUPLES_OK;
        PQclear(probe);
        if (alive)
            return false;
    }
    // The server dropped it while it waited in the pool; the others waiting beside it went the
    // same way.
    Pool& p = pool();
    const QString key = p.keyOf.value(name_);
    const QString old = name_;
    name_.clear();
    discard(old);
    closeIdleOfKey(key);
    const ConnectionParams params = params_;
    return open(params);
}

void Connection::markUnclean()
{
    if (!name_.isEmpty())
        pool().statements[name_].unclean = true;
}

bool Connection::holdsNamed(const QByteArray& name) const
{
    if (name_.isEmpty())
        return false;
    const auto it = pool().statements.constFind(name_);
    return it != pool().statements.cend() && it->named.contains(name);
}

void Connection::noteNamed(const QByteArray& name, bool held)
{
    if (name_.isEmpty())
        return;
    if (held)
        pool().statements[name_].named.insert(name);
    else
        pool().statements[name_].named.remove(name);
}

bool Connection::beginTransaction()
{
    return execRaw(QStringLiteral("BEGIN"));
}

bool Connection::commit()
{
    if (!inTransaction()) {
        failure_ = Fallimento(QStringLiteral("Nessuna transazione aperta"), QStringLiteral("Connection"));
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
    gLockTimeoutMs = ms;
}

int Connection::lockTimeoutMs()
{
    return gLockTimeoutMs;
}

// ---- Query

Query::Query(Connection& cn, const QString& sql) : cn_(&cn), sql_(sql), q_(cn.database()), qOn_(cn.database().connectionName())
{
    q_.setForwardOnly(true);
    q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

Query::~Query()
{
    release();
    forgetOwnStatement();
}

void Query::release()
{
    if (!cached_)
        return;
    // Rows left unread of the statement sent last are dropped now, as a statement of its own
    // does when it ends: until then the server's answer (a failure too) is not complete, and the
    // transaction does not show its state.
    Pool& p = pool();
    if (p.lastRun.value(qOn_) == cached_.get()) {
        p.lastRun.remove(qOn_);
        if (PGconn* c = pgHandle(QSqlDatabase::database(qOn_, false)); c && PQtransactionStatus(c) == PQTRANS_ACTIVE) {
            while (PGresult* r = PQgetResult(c))
                PQclear(r);
        }
    }
    cached_.reset();
}

// q_'s own prepared statement is about to be freed: inside a failed transaction the server
// refuses that, and the statement would stay on the pooled connection.
void Query::forgetOwnStatement()
{
    if (!ownPrepared_)
        return;
    ownPrepared_ = false;
    const QSqlDatabase db = QSqlDatabase::database(qOn_, false);
    if (transactionStatus(db) == PQTRANS_INERROR && pool().keyOf.contains(qOn_))
        pool().statements[qOn_].unclean = true;
}

Query::Query(Connection& cn, const QString& sql, const QVariantList& values) : Query(cn, sql)
{
    bind(values);
}

namespace {
// "yyyy-MM-dd", "HH:mm:ss.zzz" or both with a space between, written digit by digit: QDateTime's
// own formatting goes through the locale and costs as much as the rest of a log entry's statement.
void cifre(char*& p, int n, int quante)
{
    for (int i = quante - 1; i >= 0; --i, n /= 10)
        p[i] = char('0' + n % 10);
    p += quante;
}

// Only for a valid date of years 1-9999 and a valid time; anything else keeps QDateTime's text.
QString testoData(QDate d, QTime t)
{
    char buf[24];
    char* p = buf;
    if (d.isValid()) {
        cifre(p, d.year(), 4);
        *p++ = '-';
        cifre(p, d.month(), 2);
        *p++ = '-';
        cifre(p, d.day(), 2);
        if (t.isValid())
            *p++ = ' ';
    }
    if (t.isValid()) {
        cifre(p, t.hour(), 2);
        *p++ = ':';
        cifre(p, t.minute(), 2);
        *p++ = ':';
        cifre(p, t.second(), 2);
        *p++ = '.';
        cifre(p, t.msec(), 3);
    }
    return QString::fromLatin1(buf, p - buf);
}

bool annoComune(QDate d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}
}  // namespace

QVariant Query::toSqlValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return v;
    // Dates go as plain text: the server stores local wall-clock time, never shifted to UTC.
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid() && annoComune(dt.date()))
            return testoData(dt.date(), dt.time());
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return annoComune(d) ? testoData(d, QTime()) : d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? testoData(QDate(), t) : t.toString(QStringLiteral("HH:mm:ss.zzz"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        break;
    }
    return v;
}

std::optional<Failure> Query::valoriNonAmmessi(const QVariantList& values)
{
    for (const QVariant& v : values) {
        if (v.metaType().id() == QMetaType::QString && v.toString().contains(QChar(u'\0')))
            return Failure(QStringLiteral("22021"), QStringLiteral("Carattere non ammesso nel valore"), QStringLiteral("Query"));
    }
    return std::nullopt;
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

bool Query::execOnce()
{
    release();
    stale_ = false;
    const QSqlDatabase db = cn_->database();
    if (qOn_ != db.connectionName()) {
        forgetOwnStatement();
        q_ = QSqlQuery(db);
        q_.setForwardOnly(true);
        q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
        qOn_ = db.connectionName();
    }
    pool().lastRun.insert(qOn_, &q_);
    if (values_.isEmpty()) {
        forgetOwnStatement();
        if (q_.exec(sql_))
            return true;
        failure_ = failureOf(q_.lastError(), QStringLiteral("Query"));
        return false;
    }
    Preparation p = prepared(db, sql_);
    if (p.error.isValid()) {
        failure_ = failureOf(p.error, QStringLiteral("Query"));
        return false;
    }
    if (p.query) {
        cached_ = std::move(p.query);
        for (int i = 0; i < values_.size(); ++i)
            cached_->bindValue(i, toSqlValue(values_.at(i)));
        const bool ok = cached_->exec();
        pool().lastRun.insert(qOn_, cached_.get());
        if (ok)
            return true;
        const QSqlError e = cached_->lastError();
        failure_ = failureOf(e, QStringLiteral("Query"));
        if (staleStatement(e)) {
            release();
            forgetPrepared(qOn_, sql_);
            stale_ = true;
        }
        return false;
    }
    // The cached statement is in use by another query of the same text: one of its own.
    forgetOwnStatement();
    bool ok = q_.prepare(sql_);
    if (ok) {
        ownPrepared_ = true;
        for (const QVariant& v : values_)
            q_.addBindValue(toSqlValue(v));
        ok = q_.exec();
    }
    if (!ok)
        failure_ = failureOf(q_.lastError(), QStringLiteral("Query"));
    return ok;
}

bool Query::exec()
{
    failure_ = Failure();
    if (!cn_->isOpen()) {
        failure_ = Fallimento(QStringLiteral("Connessione non aperta"), QStringLiteral("Query"));
        cn_->setFailure(failure_);
        return false;
    }
    if (std::optional<Failure> f = valoriNonAmmessi(values_)) {
        failure_ = *f;
        cn_->setFailure(failure_);
        return false;
    }
    const bool wasIdle = transactionStatus(cn_->database()) == PQTRANS_IDLE;
    bool ok = execOnce();
    if (!ok && stale_ && wasIdle)
        ok = execOnce();  // prepared anew for what the server now has
    else if (!ok && cn_->replaceIfDropped(wasIdle))
        ok = execOnce();
    if (ok) {
        cn_->noteSuccess();
    } else {
        // A connection that broke and could not be opened again tells why it could not.
        failure_ = cn_->isOpen() ? cn_->withLostConnection(failure_) : cn_->lastFailure();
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
    return raw().next();
}

bool Query::first()
{
    return raw().next();
}

QVariant Query::value(const QString& column) const
{
    const int i = active().record().indexOf(column);
    if (i < 0)
        throw Fallimento(QStringLiteral("Colonna non trovata: ") + column, QStringLiteral("Query"));
    return active().value(i);
}

QVariant Query::value(int index) const
{
    return active().value(index);
}

int Query::columnCount() const
{
    return active().record().count();
}

QString Query::columnName(int index) const
{
    return active().record().fieldName(index);
}

int Query::rowsAffected() const
{
    return active().numRowsAffected();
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
    // Control characters are no part of a name and the server refuses a NUL in a value.
    QString s = text;
    s.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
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
    return gOpens;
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
    gMaxIdle = qMax(0, n);
}

int preparedCount(const Connection& cn)
{
    return pool().statements.value(cn.database().connectionName()).bySql.size();
}

void setMaxPreparedPerConnection(int n)
{
    gMaxPrepared = qMax(0, n);
}
}  // namespace ConnectionPool
