/*
 * Gives tests a PostgreSQL database and a program folder of their own. state() finds or starts the
 * server once and reads its settings, which the TestServer functions hand out. TestDatabase clones
 * the template and points the program's globals at the clone, and the fixtures build on it: DbTest
 * sets up the program folder first and the database second, and takes them down in the opposite
 * order.
 */
#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <cstdlib>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/Percorsi.h"

namespace {

struct State {
    QHash<QString, QString> env;
    QString ownState;  // set when this process started the server itself
};

void stopOwn();

// The first call does the work and later ones return the same object. A folder named by
// NEVARI_TEST_STATE is used if it holds an env file; otherwise pg_cluster.sh starts a server in a
// temporary folder named after the process id, and only then is ownState set.
State& state()
{
    static State s;
    static bool loaded = false;
    if (loaded)
        return s;
    loaded = true;
    QString dir = qEnvironmentVariable("NEVARI_TEST_STATE");
    if (dir.isEmpty() || !QFile::exists(dir + QStringLiteral("/env"))) {
        dir = QDir::tempPath() + QStringLiteral("/nevari-test-%1").arg(QCoreApplication::applicationPid());
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Sorgente(QStringLiteral("tests/support/pg_cluster.sh")), {QStringLiteral("start"), dir, CartellaProgrammi()});
        p.waitForFinished(300000);
        if (p.exitCode() != 0) {
            fprintf(stderr, "Impossibile avviare il server PostgreSQL di prova\n");
            std::exit(1);
        }
        s.ownState = dir;
        // s was constructed before this registration, and exit undoes the two in reverse order, so
        // stopOwn can still read ownState from it.
        std::atexit(stopOwn);
    }
    QFile f(dir + QStringLiteral("/env"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            // The line is cut at its first '=', so a value may hold others: "K=a=b" gives "a=b".
            // Lines without a key are skipped.
            const int eq = line.indexOf('=');
            if (eq > 0)
                s.env.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
    }
    return s;
}

void stopOwn()
{
    QProcess::execute(Sorgente(QStringLiteral("tests/support/pg_cluster.sh")), {QStringLiteral("stop"), state().ownState});
}

QString envValue(const char* key)
{
    return state().env.value(QString::fromLatin1(key));
}

int sequence = 0;

}  // namespace

namespace TestServer {
QString server() { return QStringLiteral("127.0.0.1:") + envValue("PORT"); }
QString adminUser() { return envValue("ADMIN_USER"); }
QString adminPassword() { return envValue("ADMIN_PASSWORD"); }
QString dataUser() { return envValue("DATA_USER"); }
QString dataPassword() { return envValue("DATA_PASSWORD"); }
QString templateName() { return envValue("TEMPLATE"); }
ConnectionParams master() { return {server(), QStringLiteral("postgres"), adminUser(), adminPassword()}; }

namespace {
// Who is on a database, one session a line, as the administrator account sees them (the kind
// of another account's session is hidden from it).
QString sessionsOn(Connection& master, const QString& database)
{
    // The texts that may be null come back empty, but backend_type is left null so that a hidden
    // kind can be told apart and shown as "non visibile".
    Query q(master, QStringLiteral("SELECT pid, COALESCE(application_name, ''), COALESCE(usename::text, ''), backend_type, "
                                   "COALESCE(state, '') FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid() ORDER BY pid"),
            {database});
    // Returned as text, not thrown, so that the caller still reports the refused copy.
    if (!q.exec())
        return QStringLiteral("(sessioni non lette: %1)").arg(q.failure().descrizione);
    QStringList righe;
    while (q.next())
        righe << QStringLiteral("processo %1, applicazione \"%2\", utente %3, tipo %4%5")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).isNull() ? QStringLiteral("non visibile") : q.value(3).toString(),
                          q.value(4).toString().isEmpty() ? QString() : QStringLiteral(", stato ") + q.value(4).toString());
    return righe.isEmpty() ? QStringLiteral("nessuna sessione rimasta") : righe.join(QStringLiteral("; "));
}
}  // namespace

void cloneDatabase(Connection& master, const QString& name, const QString& source, int attempts, const std::function<void()>& onRefused)
{
    // CREATE DATABASE takes no bound parameters, so the names go into the text as quoted
    // identifiers.
    const QString sql = QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(name) + QStringLiteral(" TEMPLATE ") + QuoteIdentifier(source);
    for (int attempt = 1;; ++attempt) {
        Query q(master, sql);
        if (q.exec())
            return;
        // Only 55006 leads to another attempt; any other failure goes to the caller as it is.
        if (q.failure().numero != QLatin1String("55006"))
            throw q.failure();
        if (attempt >= attempts)
            throw Failure(q.failure().numero,
                          QStringLiteral("Il database %1 non si crea da %2 dopo %3 tentativi: %4. Sessioni su %2: %5")
                              .arg(name, source, QString::number(attempts), q.failure().descrizione, sessionsOn(master, source)),
                          QStringLiteral("TestServer::cloneDatabase"));
        // Not reached after the last refusal: with attempts at 2, onRefused runs once and the
        // second refusal throws. At least one attempt is made, whatever the number.
        if (onRefused)
            onRefused();
    }
}
}  // namespace TestServer

TestDatabase::TestDatabase()
{
    // Process 4321 makes nev_test_4321_1, then nev_test_4321_2, so test programs running side by
    // side on one server do not take each other's names.
    name_ = QStringLiteral("nev_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++sequence);
    Connection cn(TestServer::master());
    if (!cn.isOpen())
        throw cn.lastFailure();
    TestServer::cloneDatabase(cn, name_);
    // The globals change only once the clone exists. With two TestDatabase objects in one test,
    // they point at the one made last.
    gDBServerName = TestServer::server();
    gDBUsername = TestServer::dataUser();
    gDBPassword = TestServer::dataPassword();
    gDBAdminUsername = TestServer::adminUser();
    gDBAdminPassword = TestServer::adminPassword();
    if (!gApp)
        gApp = new CNevari;
    gApp->Name = name_;
    // The configured database too, as the program has it after a login: the login window then
    // picks this one, not the first database another test left on the shared server.
    gDataBaseName = name_;
}

TestDatabase::~TestDatabase()
{
    // The pool's idle connections to this database are closed first; WITH (FORCE) ends the
    // sessions that remain, which would otherwise make the server refuse the drop.
    ConnectionPool::closeIdle(name_);
    Connection cn(TestServer::master());
    if (cn.isOpen())
        ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(name_) + QStringLiteral(" WITH (FORCE)"));
}

ConnectionParams TestDatabase::admin() const
{
    return {TestServer::server(), name_, TestServer::adminUser(), TestServer::adminPassword()};
}

ConnectionParams TestDatabase::data() const
{
    return {TestServer::server(), name_, TestServer::dataUser(), TestServer::dataPassword()};
}

void ProgramFolderTest::SetUp()
{
    GlobalsReset();
    dir_ = std::make_unique<QTemporaryDir>();
    ProgramFolderSet(dir_->path());
    MsgBoxScript::install();
    Clock::set({});
}

void ProgramFolderTest::TearDown()
{
    // Windows are unloaded while gApp and the program folder still exist, and before the pool is
    // emptied, so that connections they give back are closed too.
    WindowRegistry::unloadAll();
    // No idle connection outlives its test: one to another test's database (a window that
    // showed the size of the first database it listed) would keep that test from copying it.
    ConnectionPool::closeIdle();
    MsgBoxScript::uninstall();
    Clock::set({});
    // gApp may be null when the test made no TestDatabase, and delete then does nothing. Clearing
    // it makes the next TestDatabase create a new one.
    delete gApp;
    gApp = nullptr;
    ProgramFolderSet(QString());
    dir_.reset();
    GlobalsReset();
}

QString ProgramFolderTest::readLog(const QString& fileName) const
{
    QFile f(folder() + QStringLiteral("/LOGS/") + fileName);
    // A log that was never written and an empty one both give an empty string.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void DbTest::SetUp()
{
    ProgramFolderTest::SetUp();
    db = std::make_unique<TestDatabase>();
}

void DbTest::TearDown()
{
    // Windows may still be loaded here, since the base class unloads them afterwards; the forced
    // drop does not wait for their connections.
    db.reset();
    ProgramFolderTest::TearDown();
}

// extra is pasted into the root element as it stands, so it must be well-formed attributes; an
// empty dataBaseName is added unless it names one. An empty adminPassword means the server's real
// one. The single arg call with many values replaces all the places in one pass, so a "%2" inside
// a value stays as text.
void WriteTestConfig(const QString& path, const QString& extra, const QString& adminPassword)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Nevari debug=\"0\" terminal=\"Cassa 1\" inforivMaster=\"1\" toolbarShow=\"0\" %1>\n"
        "  <DBServerName>%2</DBServerName>\n"
        "  <DBAdminUsername>%3</DBAdminUsername>\n"
        "  <DBAdminPassword>%4</DBAdminPassword>\n"
        "  <DBUsername>%5</DBUsername>\n"
        "  <DBPassword>%6</DBPassword>\n"
        "</Nevari>\n")
        .arg(extra.contains(QLatin1String("dataBaseName")) ? extra : extra + QStringLiteral(" dataBaseName=\"\""),
             TestServer::server(), TestServer::adminUser(),
             adminPassword.isEmpty() ? TestServer::adminPassword() : adminPassword, TestServer::dataUser(),
             TestServer::dataPassword());
    f.write(xml.toUtf8());
}

PianiTenuti PianiTenutiLeggi(Connection& cn, const QString& marca)
{
    // pg_prepared_statements lists only the session's own statements, so cn must be the connection
    // that ran them. strpos takes marca literally, without wildcards, and COALESCE turns the null
    // sum of no rows into 0.
    Query q(cn, QStringLiteral("SELECT COALESCE(SUM(generic_plans), 0), COALESCE(SUM(custom_plans), 0), COUNT(*) FROM pg_prepared_statements "
                               "WHERE strpos(statement, ?) > 0 AND strpos(statement, 'pg_prepared_statements') = 0"),
            {marca});
    q.execOrThrow();
    PianiTenuti p;
    if (q.next()) {
        p.generici = q.value(0).toInt();
        p.perValori = q.value(1).toInt();
        p.statement = q.value(2).toInt();
    }
    return p;
}
