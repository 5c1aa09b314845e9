#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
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
        std::atexit(stopOwn);
    }
    QFile f(dir + QStringLiteral("/env"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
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
}  // namespace TestServer

TestDatabase::TestDatabase()
{
    name_ = QStringLiteral("nev_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++sequence);
    Connection cn(TestServer::master());
    if (!cn.isOpen())
        throw cn.lastFailure();
    ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(name_) + QStringLiteral(" TEMPLATE ") +
                        QuoteIdentifier(TestServer::templateName()));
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
    WindowRegistry::unloadAll();
    MsgBoxScript::uninstall();
    Clock::set({});
    delete gApp;
    gApp = nullptr;
    ProgramFolderSet(QString());
    dir_.reset();
    GlobalsReset();
}

QString ProgramFolderTest::readLog(const QString& fileName) const
{
    QFile f(folder() + QStringLiteral("/LOGS/") + fileName);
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
    db.reset();
    ProgramFolderTest::TearDown();
}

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
