#include "maintenance/DataBaseAdmin.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QDir>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ConnectionStrings.h"
#include "core/DbScripts.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "maintenance/AggiornamentiApplicati.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/ProgramFolder.h"

bool IsSystemDatabaseName(const QString& name)
{
    const QString upper = name.toUpper();
    return upper.startsWith(QLatin1String("NEV")) || upper.startsWith(QLatin1String("KAMB"));
}

namespace {
const QString kLavoroNuovo = QStringLiteral("ripristino_nuovo_");
const QString kLavoroVecchio = QStringLiteral("ripristino_vecchio_");
const QString kFormaLavoro = QStringLiteral("^ripristino_(nuovo|vecchio)_[0-9a-f]{16}$");
}  // namespace

bool IsRestoreWorkName(const QString& name)
{
    static const QRegularExpression forma(kFormaLavoro, QRegularExpression::CaseInsensitiveOption);
    return forma.match(name).hasMatch();
}

bool DataBaseList(QComboBox* list, const QString& server, const QString& login, const QString& password)
{
    list->clear();
    return Procedura("DataBaseList", false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        Query q(cn, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datallowconn ORDER BY datname"));
        q.execOrThrow();
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (IsSystemDatabaseName(name))
                list->addItem(name.toUpper(), name);
        }
        return true;
    });
}

namespace {
// The database a compaction runs on, named in the lines of the server's notices.
QString gAvvisiDi;

void AvvisoNelLog(void*, const char* messaggio)
{
    LogAppWrite(QStringLiteral("DataBaseCompact %1: %2").arg(gAvvisiDi, QString::fromUtf8(messaggio).trimmed()));
}
}  // namespace

bool DataBaseCompact(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseCompact", false, [&] {
        ConnectionParams params = ConnectionStringGet(server, login, password);
        params.database = database;
        Connection cn;
        cn.openOrThrow(params);
        // The server says which tables it skips (the catalogues of the whole server are the
        // superuser's): that goes to the log, not to the terminal the program was started from.
        // The connection does not go back to the pool with this listener on it.
        cn.markUnclean();
        gAvvisiDi = database;
        auto fine = qScopeGuard([] { gAvvisiDi.clear(); });
        PQsetNoticeProcessor(cn.pgConn(), AvvisoNelLog, nullptr);
        ExecOrThrow(cn, QStringLiteral("VACUUM (ANALYZE)"));
        return true;
    });
}

bool IsValidDatabaseName(const QString& name)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9_]+$"));
    return !name.isEmpty() && name.toUtf8().size() <= 63 && forma.match(name).hasMatch() && !IsRestoreWorkName(name);
}

QString BackUpRotatingName(const QString& backupFile, const QDate& day)
{
    // The stamp of a proposed name would give every backup a weekly copy of its own.
    static const QRegularExpression marca(QStringLiteral("_[0-9]{4}(_[0-9]{1,2}){5}$"));
    QString base = backupFile.left(backupFile.size() - 4);
    const QRegularExpressionMatch m = marca.match(base);
    if (m.hasMatch() && m.capturedStart() > base.lastIndexOf(QLatin1Char('/')) + 1)
        base.truncate(m.capturedStart());
    // Qt counts Monday 1 .. Sunday 7; the copies count Sunday 1 .. Saturday 7.
    return base + QLatin1Char('_') + QString::number(day.dayOfWeek() % 7 + 1) + QStringLiteral(".bak");
}

namespace {

// A value of a libpq connection string: quoted, so that no value can add a keyword of its own.
QString ConnInfoValue(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// What the server's tools are told to connect to; the password goes to their environment only.
QString ToolConnInfo(const ConnectionParams& p)
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 connect_timeout=30")
        .arg(ConnInfoValue(p.host()), QString::number(p.port()), ConnInfoValue(p.user), ConnInfoValue(p.database));
}

// Runs pg_dump or pg_restore with an argument list; never a shell. A failure carries the tool's
// own message (which never holds the password: that is only in the environment). The tool ends
// with this process: a killed backup or restore leaves nothing running on its behalf.
QByteArray RunServerTool(const QString& tool, const ConnectionParams& p, QStringList args, const QString& source,
                         const OsservatorePassi& passi = {})
{
    QProcess pr;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"PGPASSFILE", "PGSERVICE", "PGSERVICEFILE", "PGOPTIONS", "PGDATABASE", "PGHOST", "PGPORT", "PGUSER"})
        env.remove(QString::fromLatin1(nome));
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("Nevari"));
    pr.setProcessEnvironment(env);
    pr.setProgram(tool);
    if (passi)
        args.prepend(QStringLiteral("--verbose"));
    pr.setArguments(args);
    const pid_t genitore = ::getpid();
    pr.setChildProcessModifier([genitore] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the line above.
        if (::getppid() != genitore)
            ::_exit(127);
        // Whatever the tool makes is readable by the program's own account only.
        ::umask(077);
    });
    pr.start(QIODevice::ReadOnly);
    if (!pr.waitForStarted(-1))
        throw Fallimento(QStringLiteral("Impossibile avviare %1: %2").arg(tool, pr.errorString()), source);
    pr.closeWriteChannel();
    if (passi)
        passi({tool, 0, pr.processId(), QString()});
    QByteArray out, err;
    int righe = 0;
    const auto leggi = [&] {
        out += pr.readAllStandardOutput();
        const QByteArray nuovo = pr.readAllStandardError();
        err += nuovo;
        if (passi)
            for (qsizetype i = nuovo.count('\n'); i > 0; --i)
                passi({tool, ++righe, 0, QString()});
    };
    while (!pr.waitForFinished(passi ? 20 : 1000)) {
        if (pr.state() == QProcess::NotRunning)
            break;
        leggi();
    }
    leggi();
    if (pr.exitStatus() != QProcess::NormalExit || pr.exitCode() != 0) {
        QString messaggio = QString::fromUtf8(err).trimmed();
        if (messaggio.size() > 2000)
            messaggio = messaggio.right(2000);
        throw Fallimento(QStringLiteral("%1 non riuscito: %2").arg(tool, messaggio.replace(QLatin1Char('\n'), QLatin1Char(' '))), source);
    }
    return out;
}

ConnectionParams ToDatabase(const QString& server, const QString& login, const QString& password, const QString& database)
{
    ConnectionParams params = ConnectionStringGet(server, login, password);
    params.database = database;
    return params;
}

// A file written beside its final name and put in its place only when complete.
QString TempBeside(const QString& file)
{
    return file + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

QString Errno()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Whether the open file is still the one the path names (not removed and made again meanwhile).
bool StessoFile(int fd, const QString& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The temporary file of a backup: owner-only from its creation, before any byte is in it, and
// locked for as long as this object lives, so that another run tells it from one that a killed
// backup left behind. Removed at the end unless it was put in its place.
class FileTemporaneo {
public:
    FileTemporaneo(const QString& accanto, const QString& source) : path_(TempBeside(accanto))
    {
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0)
            throw Fallimento(QStringLiteral("Impossibile creare il file %1: %2").arg(path_, Errno()), source);
        if (::fchmod(fd_, 0600) != 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0 || !StessoFile(fd_, path_)) {
            const QString perche = Errno();
            ::close(fd_);
            fd_ = -1;
            throw Fallimento(QStringLiteral("Impossibile creare il file %1: %2").arg(path_, perche), source);
        }
    }
    ~FileTemporaneo()
    {
        if (!posto_)
            ::unlink(QFile::encodeName(path_).constData());
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileTemporaneo(const FileTemporaneo&) = delete;
    FileTemporaneo& operator=(const FileTemporaneo&) = delete;
    const QString& path() const { return path_; }
    int fd() const { return fd_; }
    // Renamed over its final name: the lock stays until the object goes.
    void posto() { posto_ = true; }

private:
    QString path_;
    int fd_ = -1;
    bool posto_ = false;
};

void RenameOver(const QString& from, const QString& to, const QString& source)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Fallimento(QStringLiteral("Impossibile scrivere il file %1: %2").arg(to, Errno()), source);
}

// The temporary files of backups that were killed before their end: no run holds their lock.
void TemporaneiAbbandonatiTogli(const QString& cartella)
{
    static const QRegularExpression forma(QStringLiteral("\\.[0-9a-f]{16}\\.tmp$"));
    const QDir dir(cartella);
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!forma.match(nome).hasMatch())
            continue;
        const QString path = dir.filePath(nome);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StessoFile(fd, path) && ::unlink(QFile::encodeName(path).constData()) == 0)
            LogAppWrite(QStringLiteral("Eliminato il file %1, lasciato da un backup interrotto").arg(path));
        ::close(fd);
    }
}

// The weekly copy of the finished file: a second name of the same file where the file system has
// them (no second copy of the bytes; the next backup puts a new file under the first name), else a
// copy, owner-only as the file. Either way it is replaced whole.
void CopiaSettimanale(const QString& file, const QString& copia, const QString& source)
{
    const QString link = TempBeside(copia);
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()) == 0) {
        auto togli = qScopeGuard([&] { ::unlink(QFile::encodeName(link).constData()); });
        RenameOver(link, copia, source);
        togli.dismiss();
        return;
    }
    FileTemporaneo tmp(copia, source);
    QFile da(file), a;
    if (!da.open(QIODevice::ReadOnly) || !a.open(tmp.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw Fallimento(QStringLiteral("Impossibile copiare il file %1 in %2").arg(file, copia), source);
    for (;;) {
        const QByteArray pezzo = da.read(1 << 20);
        if (pezzo.isEmpty())
            break;
        if (a.write(pezzo) != pezzo.size())
            throw Fallimento(QStringLiteral("Impossibile copiare il file %1 in %2").arg(file, copia), source);
    }
    if (da.error() != QFileDevice::NoError || !a.flush())
        throw Fallimento(QStringLiteral("Impossibile copiare il file %1 in %2").arg(file, copia), source);
    a.close();
    RenameOver(tmp.path(), copia, source);
    tmp.posto();
}

void DropDatabase(Connection& cn, const QString& database)
{
    ConnectionPool::closeIdle(database);
    ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(database) + QStringLiteral(" WITH (FORCE)"));
}

}  // namespace

bool DataBaseExists(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseExists", false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        return ScalarOrThrow(cn, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE lower(datname) = lower(?))"),
                             {database})
            .toBool();
    });
}

bool DataBaseSize(const QString& server, const QString& login, const QString& password, const QString& database,
                  QString& size)
{
    size.clear();
    return Procedura("DataBaseSize", false, [&] {
        // From the server's catalogue: the database itself is not opened, so that a session of
        // this window never stands in the way of its restore or drop.
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        const qint64 bytes = ScalarOrThrow(cn, QStringLiteral("SELECT pg_database_size(?::name)"), {database}).toLongLong();
        size = QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 2) + QStringLiteral(" MB");
        return true;
    });
}

namespace {
// The dump into the file, which is replaced only when the dump is complete; then the weekly copy
// when one is asked for.
void BackUpInto(const QString& server, const QString& login, const QString& password, const QString& database,
                const QString& backupFile, const QString& weekly, const QString& source, const OsservatorePassi& passi)
{
    const auto passo = [&](const char* nome) {
        if (passi)
            passi({QString::fromLatin1(nome), 0, 0, QString()});
    };
    TemporaneiAbbandonatiTogli(QFileInfo(backupFile).absolutePath());
    // A dump that failed leaves no part of itself beside the earlier file.
    FileTemporaneo tmp(backupFile, source);
    if (passi)
        passi({QStringLiteral("temporaneo"), 0, 0, tmp.path()});
    RunServerTool(QStringLiteral("pg_dump"), ToDatabase(server, login, password, database),
                  {QStringLiteral("--format=custom"), QStringLiteral("--file=") + tmp.path(),
                   QStringLiteral("--dbname=") + ToolConnInfo(ToDatabase(server, login, password, database))},
                  source, passi);
    passo("scritto");
    RenameOver(tmp.path(), backupFile, source);
    tmp.posto();
    passo("sostituito");
    if (!weekly.isEmpty()) {
        CopiaSettimanale(backupFile, weekly, source);
        passo("settimanale");
    }
}
}  // namespace

bool DataBaseBackUp(const QString& server, const QString& login, const QString& password, const QString& database,
                    const QString& backupFile, const OsservatorePassi& passi)
{
    return Procedura("DataBaseBackUp", false, [&] {
        BackUpInto(server, login, password, database, backupFile, BackUpRotatingName(backupFile, Clock::today()),
                   QStringLiteral("DataBaseBackUp"), passi);
        return true;
    });
}

bool DataBaseBackUpFile(const QString& server, const QString& login, const QString& password, const QString& database,
                        const QString& backupFile, const OsservatorePassi& passi)
{
    return Procedura("DataBaseBackUp", false, [&] {
        BackUpInto(server, login, password, database, backupFile, QString(), QStringLiteral("DataBaseBackUp"), passi);
        return true;
    });
}

namespace {

qint64 ChiaveLavoro(const QString& name)
{
    return qint64(name.right(16).toULongLong(nullptr, 16));
}

// The sessions of an account on these databases end (not this one, nor a superuser's, which the
// server keeps). The server's own workers (autovacuum and the like) belong to no account and are
// not this account's to end (the server refuses it): the server ends them itself for the rename
// and the drop. The account sees no process type of others' sessions, only whose they are.
void SessioniTermina(Connection& cn, const QString& a, const QString& b)
{
    ScalarOrThrow(cn, QStringLiteral("SELECT count(pg_terminate_backend(s.pid)) FROM pg_stat_activity s "
                                     "WHERE s.datname IN (?, ?) AND s.pid <> pg_backend_pid() AND s.usesysid IS NOT NULL "
                                     "AND NOT COALESCE((SELECT r.rolsuper FROM pg_roles r WHERE r.oid = s.usesysid), false)"),
                  {a, b});
}

// In one transaction: the database of that name, when there is one, goes aside under the old
// work name, the new copy takes the name and is opened to connections. Either all of it happens
// or none. A session that came in between the end of the others and the rename makes the server
// refuse it (55006), and so does one the server would not let this account end (42501: a
// process that became another between the list and its end): the whole step is tried again.
void Scambia(Connection& cn, const QString& nuovo, const QString& database, const QString& vecchio,
             const OsservatorePassi& passi)
{
    for (int prova = 1;; ++prova) {
        ConnectionPool::closeIdle(database);
        std::optional<Failure> errore;
        const bool fatto = Confine(
            [&] {
                SessioniTermina(cn, nuovo, database);
                cn.beginOrThrow();
                const bool esiste =
                    ScalarOrThrow(cn, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = ?)"), {database}).toBool();
                if (esiste) {
                    ExecOrThrow(cn, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(database) + QStringLiteral(" RENAME TO ") +
                                        QuoteIdentifier(vecchio));
                    // What the next start reads when this run dies before the drop.
                    ExecOrThrow(cn, QStringLiteral("COMMENT ON DATABASE ") + QuoteIdentifier(vecchio) + QStringLiteral(" IS '") +
                                        QString(database).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
                }
                if (passi)
                    passi({QStringLiteral("scambio"), 0, 0, QString()});
                ExecOrThrow(cn, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(nuovo) + QStringLiteral(" RENAME TO ") +
                                    QuoteIdentifier(database));
                ExecOrThrow(cn, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(database) + QStringLiteral(" ALLOW_CONNECTIONS true"));
                cn.commitOrThrow();
                return true;
            },
            [&](const Failure& f) {
                errore = f;
                return false;
            });
        if (fatto)
            return;
        if (cn.inTransaction())
            cn.rollback();
        const bool daRiprovare = errore->numero == QLatin1String("55006") || errore->numero == QLatin1String("42501");
        if (!daRiprovare || prova >= 5)
            throw *errore;
    }
}

void ResiduoTogli(Connection& cn, const QString& nome, const QString& di)
{
    ExecOrThrow(cn, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(nome) + QStringLiteral(" WITH (FORCE)"));
    LogAppWrite(nome.startsWith(kLavoroVecchio)
                    ? QStringLiteral("Eliminato il database %1: era il database %2, sostituito da un ripristino.").arg(nome, di)
                    : QStringLiteral("Eliminato il database %1, lasciato da un ripristino interrotto.").arg(nome));
}

QStringList ResiduiPulisci(Connection& cn, int attesaMs)
{
    cn.markUnclean();
    if (attesaMs > 0)
        ExecOrThrow(cn, QStringLiteral("SET lock_timeout = %1").arg(attesaMs));
    Query q(cn, QStringLiteral("SELECT datname, COALESCE(shobj_description(oid, 'pg_database'), '') FROM pg_database "
                               "WHERE datname ~ ? ORDER BY datname"));
    q.bind(kFormaLavoro);
    q.execOrThrow();
    QList<QPair<QString, QString>> trovati;
    while (q.next())
        trovati.append({q.value(0).toString(), q.value(1).toString()});
    QStringList tolti;
    for (const auto& [nome, di] : trovati) {
        const qint64 chiave = ChiaveLavoro(nome);
        // A running restore holds its key: its databases are not garbage.
        bool preso = false;
        if (attesaMs > 0) {
            Query l(cn, QStringLiteral("SELECT pg_advisory_lock(?::bigint)"));
            l.bind(chiave);
            preso = l.exec();
        } else {
            preso = ScalarOrThrow(cn, QStringLiteral("SELECT pg_try_advisory_lock(?::bigint)"), {chiave}).toBool();
        }
        if (!preso)
            continue;
        // A restore that was running while we waited has ended: nothing of it is left.
        if (ScalarOrThrow(cn, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = ?)"), {nome}).toBool())
            Confine([&] { ResiduoTogli(cn, nome, di); tolti << nome; },
                    [&](const Failure& f) {
                        LogAppWrite(QStringLiteral("Impossibile eliminare il database %1 lasciato da un ripristino: %2").arg(nome, f.descrizione));
                    });
        ScalarOrThrow(cn, QStringLiteral("SELECT pg_advisory_unlock(?::bigint)"), {chiave});
    }
    return tolti;
}

}  // namespace

namespace {

// The packages the installation keeps that the restored copy lacks, applied to it; what it still
// lacks is told. A package that fails there fails the restore.
void AggiornamentiDelRipristino(const ConnectionParams& copia, const QString& database, const std::function<void(const QString&)>& dire)
{
    const QString installazione = ProgramFolder();
    const CatenaAggiornamenti catena = CatenaLeggi(installazione, VersioneInstallataGet(installazione));
    QStringList applicati;
    QString mancanza;
    Confine([&] { AggiornamentiRecupera(copia, database, catena, QString(), applicati, mancanza); },
            [&](const Failure& f) {
                dire(QStringLiteral("Il database ripristinato non accetta gli aggiornamenti dell'installazione: il ripristino non è "
                                    "stato eseguito."));
                throw f;
            });
    ConnectionPool::closeIdle(copia.database);
    if (!applicati.isEmpty())
        LogAppWrite(QStringLiteral("Ripristino del database %1: applicati gli aggiornamenti %2").arg(database, applicati.join(QStringLiteral(", "))));
    if (!mancanza.isEmpty()) {
        LogAppWrite(mancanza);
        dire(mancanza);
    }
}

}  // namespace

QStringList RestoreResiduiPulisci(const QString& server, const QString& login, const QString& password, int attesaMs)
{
    // A server out of reach is told by the lists that follow: nothing to add here.
    return Confine(
        [&] {
            Connection cn;
            cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
            return ResiduiPulisci(cn, attesaMs);
        },
        [](const Failure&) { return QStringList(); });
}

bool DataBaseRestore(const QString& server, const QString& login, const QString& password, const QString& backupFile,
                     const QString& database, const OsservatorePassi& passi, QString* avviso)
{
    const auto passo = [&](const char* nome) {
        if (passi)
            passi({QString::fromLatin1(nome), 0, 0, QString()});
    };
    const auto dire = [&](const QString& testo) {
        if (avviso)
            *avviso = testo;
    };
    dire(QString());
    return Procedura(NomeDettaglio{QStringLiteral("DataBaseRestore"), backupFile}, false, [&] {
        const QString source = QStringLiteral("DataBaseRestore");
        if (!IsValidDatabaseName(database))
            throw Fallimento(QStringLiteral("Nome del database non valido: %1").arg(database), source);
        if (!QFileInfo(backupFile).isFile()) {
            dire(QStringLiteral("Il file di BackUp %1 non esiste.").arg(backupFile));
            throw Fallimento(QStringLiteral("File di BackUp non trovato: %1").arg(backupFile), source);
        }
        const ConnectionParams master = ConnectionStringMasterGet(server, login, password);
        Connection cn;
        cn.openOrThrow(master);
        // Not while the updater brings the databases to a new version: the restored one could miss
        // what it applies. Held by this connection until it closes.
        if (!BloccoAggiornamentiPrendi(cn, false)) {
            dire(QStringLiteral("È in corso l'aggiornamento del programma: il ripristino non è stato eseguito. Riprovare al suo termine."));
            throw Fallimento(QStringLiteral("Aggiornamento del programma in corso"), source);
        }
        // What a killed restore left goes first; one still running elsewhere is waited for a while.
        ResiduiPulisci(cn, 10000);
        passo("inizio");
        // The listing reads the whole table of contents: a truncated or foreign file stops here.
        RunServerTool(QStringLiteral("pg_restore"), master, {QStringLiteral("--list"), backupFile}, source);

        const quint64 numero = QRandomGenerator::global()->generate64();
        const QString chiave = QStringLiteral("%1").arg(numero, 16, 16, QLatin1Char('0'));
        const QString nuovo = kLavoroNuovo + chiave, vecchio = kLavoroVecchio + chiave;
        // Held by this connection until it closes (it never goes back to the pool): while this run
        // lives, nobody takes its two databases for garbage.
        ScalarOrThrow(cn, QStringLiteral("SELECT pg_advisory_lock(?::bigint)"), {qint64(numero)});
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(nuovo) + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
        // A restore that failed leaves no half-made database behind.
        auto togli = qScopeGuard([&] { Confine([&] { DropDatabase(cn, nuovo); }, [](const Failure&) {}); });
        if (passi)
            passi({QStringLiteral("creato"), 0, 0, nuovo});
        ConnectionParams target = master;
        target.database = nuovo;
        RunServerTool(QStringLiteral("pg_restore"), target,
                      {QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
                       QStringLiteral("--dbname=") + ToolConnInfo(target), backupFile},
                      source, passi);
        passo("ripristinato");
        // The copy is whole here, under its work name: whatever it needs before it serves the shop
        // is given now: the data accounts' rights, also on tables the backup left without, and the
        // installation's updates that a backup older than the program lacks.
        DataRolesRegrant(target);
        if (DatabaseAggiornato(database)) {
            AggiornamentiDelRipristino(target, database, dire);
            passo("aggiornato");
        }
        // From here on nobody comes in, and who is in it is sent away before the rename, which a
        // session in it would make fail.
        ExecOrThrow(cn, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(nuovo) + QStringLiteral(" ALLOW_CONNECTIONS false"));
        passo("chiuso");
        Scambia(cn, nuovo, database, vecchio, passi);
        togli.dismiss();
        passo("scambiato");
        // Only now that the new copy holds the name is the replaced database dropped.
        Confine([&] { DropDatabase(cn, vecchio); },
                [&](const Failure& f) {
                    LogAppWrite(QStringLiteral("Impossibile eliminare il database %1, sostituito da %2: %3").arg(vecchio, database, f.descrizione));
                });
        passo("fine");
        return true;
    });
}

bool DataBaseCreate(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseCreate", false, [&] {
        if (!IsValidDatabaseName(database))
            throw Fallimento(QStringLiteral("Nome del database non valido: %1").arg(database), QStringLiteral("DataBaseCreate"));
        Connection cn;
        cn.openOrThrow(ConnectionStringGet(server, login, password));
        ExecOrThrow(cn, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(database));
        return true;
    });
}

namespace {

// The sessions of an account on the database other than this one (the server's own workers are
// of no account).
int SessioniSul(Connection& cn, const QString& database)
{
    return ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND usesysid IS NOT NULL "
                                            "AND pid <> pg_backend_pid()"),
                         {database})
        .toInt();
}

// Drops the database only when no other session works in it: a session is never cut. The
// server's own workers are ended by the server for the drop.
void DropSeLibero(Connection& cn, const QString& database, int* sessioni)
{
    const QString source = QStringLiteral("DataBaseDelete");
    if (ScalarOrThrow(cn, QStringLiteral("SELECT current_database() = ?"), {database}).toBool())
        throw Fallimento(QStringLiteral("Il database %1 è quello della connessione in uso").arg(database), source);
    const auto inUso = [&](int n) {
        if (sessioni)
            *sessioni = n;
        return Fallimento(QStringLiteral("Il database %1 è in uso: %2 sessioni").arg(database).arg(n), source);
    };
    // The server waits a few seconds for sessions that are ending (our own idle ones, closed
    // here): those still there after it are someone's work.
    ConnectionPool::closeIdle(database);
    Query q(cn, QStringLiteral("DROP DATABASE ") + QuoteIdentifier(database));
    if (!q.exec()) {
        if (q.failure().numero == QLatin1String("55006"))
            throw inUso(std::max(1, SessioniSul(cn, database)));
        throw q.failure();
    }
}

}  // namespace

bool DataBaseDelete(const QString& server, const QString& login, const QString& password, const QString& database, int* sessioni)
{
    if (sessioni)
        *sessioni = 0;
    return Procedura("DataBaseDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringGet(server, login, password));
        DropSeLibero(cn, database, sessioni);
        return true;
    });
}

namespace {
template <class BackUp>
EsitoClone CloneThrough(BackUp&& backUp, const QString& server, const QString& login, const QString& password,
                        const QString& target, const QString& tempFile, QString* avviso)
{
    if (avviso)
        avviso->clear();
    if (!backUp())
        return EsitoClone::BackUpFallito;
    // The restore drops its own half-made database when it fails.
    if (!DataBaseRestore(server, login, password, tempFile, target, {}, avviso))
        return EsitoClone::RestoreFallito;
    QFile::remove(tempFile);
    return EsitoClone::Riuscito;
}
}  // namespace

EsitoClone DataBaseClone(const QString& server, const QString& login, const QString& password, const QString& source,
                         const QString& target, const QString& tempFile, QString* avviso)
{
    const EsitoClone esito = CloneThrough([&] { return DataBaseBackUp(server, login, password, source, tempFile); }, server,
                                          login, password, target, tempFile, avviso);
    if (esito == EsitoClone::Riuscito)
        QFile::remove(BackUpRotatingName(tempFile, Clock::today()));
    return esito;
}

EsitoClone DataBaseCloneFile(const QString& server, const QString& login, const QString& password, const QString& source,
                             const QString& target, const QString& tempFile, QString* avviso)
{
    return CloneThrough([&] { return DataBaseBackUpFile(server, login, password, source, tempFile); }, server, login,
                        password, target, tempFile, avviso);
}

EsitoClone DataBaseClone(const QString& server, const QString& login, const QString& password, const QString& source,
                         const QString& target, const QString& tempFile, const QString& dataLogin, const QString& dataPassword,
                         QString* avviso)
{
    const EsitoClone esito = DataBaseClone(server, login, password, source, target, tempFile, avviso);
    if (esito != EsitoClone::Riuscito)
        return esito;
    if (DataBaseAddUser(server, login, password, target, dataLogin, dataPassword))
        return EsitoClone::Riuscito;
    DataBaseDelete(server, login, password, target);
    return EsitoClone::UtenteFallito;
}

bool DataBaseAddUser(const QString& server, const QString& login, const QString& password, const QString& database,
                     const QString& newLogin, const QString& newPassword)
{
    return Procedura("DataBaseAddUser", false, [&] {
        const QString source = QStringLiteral("DataBaseAddUser");
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        const QByteArray utente = newLogin.toUtf8(), segreto = newPassword.toUtf8();
        char* verificatore = PQencryptPasswordConn(cn.pgConn(), segreto.constData(), utente.constData(), "scram-sha-256");
        if (!verificatore)
            throw Fallimento(QStringLiteral("Impossibile preparare la password dell'account %1").arg(newLogin), source);
        const QString scram = QString::fromUtf8(verificatore);
        PQfreemem(verificatore);
        ScalarOrThrow(cn, QStringLiteral("SELECT public.nevari_login_crea(?, ?)::text"), {newLogin, scram});
        cn.close();

        Connection db;
        db.openOrThrow(ToDatabase(server, login, password, database));
        ExecOrThrow(db, QStringLiteral("GRANT CONNECT ON DATABASE ") + QuoteIdentifier(database) + QStringLiteral(" TO ") +
                            QuoteIdentifier(newLogin));
        DataRoleGrant(db, newLogin);
        return true;
    });
}

QString DataBaseDataPath(const QString& server, const QString& login, const QString& password)
{
    const QString sql = QStringLiteral("SELECT current_setting('data_directory')");
    return Procedura(NomeDettaglio{QStringLiteral("DataBaseDataPath"), sql}, QString(), [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringGet(server, login, password));
        return ScalarOrThrow(cn, sql).toString();
    });
}

bool UserDatabaseNames(const QString& procedure, const QString& server, const QString& login, const QString& password,
                       QStringList& names)
{
    return UserDatabaseNames(NomeDettaglio{procedure, QString()}, server, login, password, names);
}

bool UserDatabaseNames(const NomeDettaglio& procedure, const QString& server, const QString& login,
                       const QString& password, QStringList& names)
{
    names.clear();
    return Procedura(procedure, false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        // The order the databases were made in, as the server keeps them; a restore's work
        // databases are no one's to open.
        Query q(cn, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datname <> ? AND datname !~ ? ORDER BY oid"));
        q.bind(MasterDatabaseName());
        q.bind(kFormaLavoro);
        q.execOrThrow();
        while (q.next())
            names << q.value(0).toString();
        return true;
    });
}

bool DataBaseDeleteUnused(const QString& server, const QString& login, const QString& password, const QString& database)
{
    return Procedura("DataBaseDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(ConnectionStringMasterGet(server, login, password));
        DropSeLibero(cn, database, nullptr);
        return true;
    });
}
