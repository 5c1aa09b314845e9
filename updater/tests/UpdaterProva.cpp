/*
 * Sets the stage for the updater's tests and gives them ways to halt an install run at a chosen
 * point. The databases are created once per suite, while SetUp rebuilds the program folder and
 * clears the package records before each test, so a test must itself undo the tables or parameters
 * it changes there. Package folders are written below the installation and picked up by
 * InstallazioneEsegui. A halted run lives in a forked child, which either exits from a window hook
 * or waits on a pair of pipes while the parent acts. Pooled connections are closed before each
 * fork, so that parent and child don't share a server session.
 */
#include "updater/tests/UpdaterProva.h"

#include <QDateTime>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Versione.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"

namespace {
// The variable is removed while globals are initialized, so it is already gone when main starts
// and the first suite asks for its server.
const bool kServerProprio = [] {
    qunsetenv("NEVARI_TEST_STATE");
    return true;
}();
}  // namespace

const QStringList kDatabases = {QStringLiteral("NEV2003"), QStringLiteral("nevdati"), QStringLiteral("prova")};

void Righe::MsgAdd(const QString& t)
{
    // The line is stored before the hook runs, so a hook that ends the process or inspects the
    // window finds it in righe.
    righe << t;
    if (dopoRiga)
        dopoRiga(t);
}

void Righe::FileScritto(const QString& t)
{
    if (dopoFile)
        dopoFile(t);
}

void Righe::DatabaseConfermato(const QString& nome)
{
    if (dopoCommit)
        dopoCommit(nome);
}

void Righe::FileAlPosto()
{
    if (dopoFileAlPosto)
        dopoFileAlPosto();
}

void scrivi(const QString& path, const QByteArray& dati, QFileDevice::Permissions modo)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A fatal assertion leaves this function but not its caller: after a failed open the test goes
    // on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(dati);
    f.close();
    // With no mode given, a rewritten file keeps the permissions it had.
    if (modo)
        f.setPermissions(modo);
}

QByteArray leggi(const QString& path)
{
    QFile f(path);
    // A missing file gives a marker text, so a comparison can tell it from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mancante>");
}

const QFileDevice::Permissions kEseguibile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup;

ConnectionParams verso(const QString& db)
{
    ConnectionParams p = TestServer::master();
    p.database = db;
    return p;
}

ConnectionParams comeDati(const QString& db)
{
    // Logs in with the data account, so a query through it also tests the rights that account
    // holds.
    return {TestServer::server(), db, TestServer::dataUser(), TestServer::dataPassword()};
}

QVariant valore(const ConnectionParams& p, const QString& sql)
{
    Connection cn;
    cn.openOrThrow(p);
    return ScalarOrThrow(cn, sql);
}

bool esiste(const QString& db, const QString& tabella)
{
    Connection cn;
    cn.openOrThrow(verso(db));
    // to_regclass yields null for an unknown table instead of raising an error.
    return ScalarOrThrow(cn, QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {tabella}).toBool();
}

QString descrizione(const QString& versione, const QString& applicabile, const QString& files, const QString& scripts)
{
    return QStringLiteral(R"(<NevariPatch newVersion="%1" applicableOn="%2"><files>%3</files><sqlScripts>%4</sqlScripts></NevariPatch>)")
        .arg(versione, applicabile, files, scripts);
}

QByteArray programma(const QByteArray& chi, const QString& versione)
{
    // The version sits in a shell comment, so the file can be both searched for it and executed.
    return "#!/bin/sh\n# " + VersionePrefissoNelFile() + versione.toUtf8() + "\necho " + chi + "\n";
}

void sessioniChiudi()
{
    ConnectionPool::closeIdle();
    Connection cn;
    cn.openOrThrow(TestServer::master());
    // The second argument makes the server wait up to 60000 ms for each session to end, so its
    // locks and open transaction are gone on return.
    ExecOrThrow(cn, QStringLiteral("SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity "
                                   "WHERE datname IN ('NEV2003', 'nevdati') AND pid <> pg_backend_pid()"));
}

void nelleBasiDati(const QString& sql)
{
    for (const QString& db : {QStringLiteral("NEV2003"), QStringLiteral("nevdati")}) {
        Connection cn;
        cn.openOrThrow(verso(db));
        ExecOrThrow(cn, sql);
    }
}

void UpdaterTest::SetUpTestSuite()
{
    Connection cn;
    cn.openOrThrow(TestServer::master());
    for (const QString& db : kDatabases)
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(db) + QStringLiteral(" TEMPLATE ") +
                            QuoteIdentifier(TestServer::templateName()));
}

void UpdaterTest::SetUp()
{
    ProgramFolderTest::SetUp();
    Clock::set([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    MsgBoxScript::install();
    inst = folder() + QStringLiteral("/negozio/Nevari");
    scrivi(inst + QStringLiteral("/Nevari"), "#!/bin/sh\necho vecchio\n", kEseguibile);
    WriteTestConfig(inst + QStringLiteral("/Nevari.XML"));
    scrivi(inst + QStringLiteral("/VERSIONE"), "1.29.18\n");
    // The databases are the suite's: each test starts with no package recorded in them.
    for (const QString& db : kDatabases) {
        Connection cn;
        cn.openOrThrow(verso(db));
        ExecOrThrow(cn, QStringLiteral("DELETE FROM AggiornamentiApplicati"));
    }
    stato = StatoIniziale(QString());
    StatoEseguibileImposta(stato, inst + QStringLiteral("/Nevari"));
}

void UpdaterTest::TearDown()
{
    MsgBoxScript::uninstall();
    Clock::set({});
    ConnectionPool::closeIdle();
    ProgramFolderTest::TearDown();
}

QString UpdaterTest::pacchetto(const QString& nome, const QString& xml, const QMap<QString, QByteArray>& file)
{
    const QString p = inst + QStringLiteral("/Aggiornamenti/") + nome;
    scrivi(p + QStringLiteral("/DATA/NevariPATCH.XML"), xml.toUtf8());
    // Keys are paths below DATA, such as FILES/Nevari. Files from an earlier call with the same
    // name stay unless overwritten.
    for (auto it = file.begin(); it != file.end(); ++it)
        scrivi(p + QStringLiteral("/DATA/") + it.key(), it.value());
    return p + QStringLiteral("/DATA/NevariPATCH.XML");
}

pid_t UpdaterTest::corsaInFiglio(const std::function<void(Righe&)>& prepara)
{
    ConnectionPool::closeIdle();
    const pid_t figlio = fork();
    if (figlio == 0) {
        stato.riga_comando = QStringLiteral("VBIDE");
        CPatch patch;
        Righe w;
        prepara(w);
        InstallazioneEsegui(stato, patch, w);
        // Reached when no hook ended the run. _exit keeps the child from returning into the test
        // framework.
        _exit(3);
    }
    return figlio;
}

CorsaFermata::CorsaFermata(StatoAggiornamento stato, const std::function<void(Righe&, CorsaFermata&)>& prepara)
{
    ConnectionPool::closeIdle();
    if (::pipe(verso_) != 0 || ::pipe(via_) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        ::close(verso_[0]);
        ::close(via_[1]);
        CPatch patch;
        Righe w;
        prepara(w, *this);
        const EsitoInstallazione esito = InstallazioneEsegui(stato, patch, w);
        _exit(esito == EsitoInstallazione::Completata ? 0 : 1);
    }
    ::close(verso_[1]);
    ::close(via_[0]);
}

CorsaFermata::~CorsaFermata()
{
    if (pid_ > 0 && !finito_)
        uccidi();
    ::close(verso_[0]);
    ::close(via_[1]);
}

void CorsaFermata::fermati()
{
    char c = 'f';
    // Blocks the child until continua writes; a closed pipe ends it with status 9.
    if (::write(verso_[1], &c, 1) != 1 || ::read(via_[0], &c, 1) != 1)
        _exit(9);
}

bool CorsaFermata::aspetta()
{
    char c = 0;
    // The parent closed its own write end, so the child's death gives end of file here instead of
    // an endless wait.
    return ::read(verso_[0], &c, 1) == 1;
}

void CorsaFermata::continua()
{
    const char c = 'c';
    if (::write(via_[1], &c, 1) != 1)
        ADD_FAILURE() << "la corsa fermata non riceve";
}

void CorsaFermata::uccidi()
{
    ::kill(pid_, SIGKILL);
    fine();
}

int CorsaFermata::fine()
{
    int come = 0;
    // The child is reaped once; later calls return the stored status.
    if (!finito_ && ::waitpid(pid_, &come, 0) == pid_) {
        finito_ = true;
        esito_ = WIFEXITED(come) ? WEXITSTATUS(come) : -1;
    }
    return esito_;
}
