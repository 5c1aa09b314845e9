// Creates a shop database, or brings an existing one up to date, from the db/ scripts.
// Passwords come from the environment, never from the command line.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include "core/DbScripts.h"
#include "core/PasswordHash.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {
// One stream serves the whole run and is built at its first use.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// The result is 1 whatever the failure, so callers can tell the failure and leave with it in one
// return.
int fail(const QString& what, const Failure& f)
{
    err() << what << ": " << f.descrizione << Qt::endl;
    return 1;
}

// One step of the program: 0 when it went, else its failure told under what and 1.
template <class F>
int passo(const QString& what, F&& corpo)
{
    // corpo needs no result of its own: when it ends without a Failure the 0 after it is returned,
    // otherwise the 1 from fail.
    return Confine([&] { corpo(); return 0; }, [&](const Failure& f) { return fail(what, f); });
}

// The scripts, then the first administrator's password while it is still unset.
int update(Connection& cn, const QString& folder, const QString& dataUser, const QString& firstAdmin)
{
    QStringList applied;
    Failure why;
    // When the scripts fail, the reason is told and the password step is not reached.
    if (!DbScriptsApply(cn, folder, dataUser, &applied, &why))
        return fail(QStringLiteral("Aggiornamento del database"), why);
    for (const QString& s : applied)
        QTextStream(stdout) << "Applicato " << s << Qt::endl;
    if (!firstAdmin.isEmpty()) {
        return passo(QStringLiteral("Password del primo amministratore"), [&] {
            // The condition matches only while the password is unset, so a later run with the
            // variable still in the environment changes no row and returns 0 all the same.
            ExecOrThrow(cn, QStringLiteral("UPDATE Utenti SET Password = ? WHERE IDUtente = 1 AND Password = ''"),
                        {PasswordHashMake(firstAdmin)});
        });
    }
    return 0;
}

// A new database is built under a name of its own and takes its name only once every script
// has run: a failure leaves no half-made shop database, which a later run would take as whole.
int create(Connection& master, const ConnectionParams& params, const QString& folder, const QString& dataUser,
           const QString& firstAdmin)
{
    // The process id and a random number, written as eight hexadecimal digits, keep runs apart:
    // process 4120 with the number 48879 gives nevari_nuovo_4120_0000beef.
    const QString building = QStringLiteral("nevari_nuovo_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    // The result of the drop is ignored: a failure here is told, but the exit code stays that of
    // the step that failed before. Idle pooled sessions are closed first, and FORCE ends those
    // that remain.
    auto drop = [&] {
        ConnectionPool::closeIdle(building);
        passo(QStringLiteral("Eliminazione del database incompleto ") + building, [&] {
            ExecOrThrow(master, QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteIdentifier(building) + QStringLiteral(" WITH (FORCE)"));
        });
    };
    // PostgreSQL takes no bound parameter for a database name, hence the quoted identifier.
    // template0 allows an encoding that differs from the one of template1. If this step fails
    // there is nothing to drop yet.
    if (const int esito = passo(QStringLiteral("Creazione del database"), [&] {
            ExecOrThrow(master, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(building) +
                                    QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        }))
        return esito;
    int esito = 0;
    {
        // The block ends the life of cn before the database is dropped or renamed. The copied
        // parameters differ from the caller's only in the database name.
        ConnectionParams temporaneo = params;
        temporaneo.database = building;
        Connection cn;
        esito = cn.open(temporaneo) ? update(cn, folder, dataUser, firstAdmin)
                                    : fail(QStringLiteral("Connessione al database"), cn.lastFailure());
    }
    if (esito != 0) {
        drop();
        return esito;
    }
    // Renaming needs the database without sessions: the pool's idle ones go first.
    ConnectionPool::closeIdle(building);
    // If the rename fails, for example because the name was taken in the meantime, the finished
    // database is dropped as well.
    esito = passo(QStringLiteral("Creazione del database"), [&] {
        ExecOrThrow(master, QStringLiteral("ALTER DATABASE ") + QuoteIdentifier(building) + QStringLiteral(" RENAME TO ") +
                                QuoteIdentifier(params.database));
    });
    if (esito != 0)
        drop();
    return esito;
}
}  // namespace

// Exit codes are 0 when all went well, 1 for a step that failed and 2 when a required option is
// missing.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("NevariDb"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Crea o aggiorna un database Nevari.\n"
        "Password dall'ambiente: NEVARI_DB_ADMIN_PASSWORD (account amministratore del server), "
        "NEVARI_FIRST_ADMIN_PASSWORD (primo amministratore del programma, solo se non ancora impostata)."));
    p.addHelpOption();
    p.addOption({"server", "Server (host:porta).", "server", "127.0.0.1:5432"});
    p.addOption({"admin-user", "Account amministratore del server.", "utente"});
    p.addOption({"database", "Nome del database.", "nome"});
    p.addOption({"data-user", "Account dati che riceve i diritti sulle tabelle.", "utente"});
    p.addOption({"scripts", "Cartella degli script.", "cartella"});
    p.addOption({"create", "Crea il database quando manca."});
    // process handles the help option and unknown options itself and ends the program for them.
    p.process(app);

    const QString server = p.value("server");
    const QString adminUser = p.value("admin-user");
    const QString database = p.value("database");
    const QString adminPassword = qEnvironmentVariable("NEVARI_DB_ADMIN_PASSWORD");
    if (adminUser.isEmpty() || database.isEmpty()) {
        err() << "Indicare --admin-user e --database" << Qt::endl;
        return 2;
    }

    const QString folder = p.isSet("scripts") ? p.value("scripts") : DbScriptsFolder();
    const QString dataUser = p.value("data-user");
    const QString firstAdmin = qEnvironmentVariable("NEVARI_FIRST_ADMIN_PASSWORD");
    const ConnectionParams params{server, database, adminUser, adminPassword};

    if (p.isSet("create")) {
        // The session is opened on the postgres database, because the shop database may not exist
        // yet and a database cannot be renamed from a session of its own.
        Connection master;
        if (!master.open({server, QStringLiteral("postgres"), adminUser, adminPassword}))
            return fail(QStringLiteral("Connessione al server"), master.lastFailure());
        QVariant exists;
        // Here the name is compared as a value, so it is bound and not quoted as an identifier.
        if (const int esito = passo(QStringLiteral("Creazione del database"), [&] {
                exists = ScalarOrThrow(master, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {database});
            }))
            return esito;
        // A null result means no such database. One that exists is not an error with --create:
        // control goes on to the plain update below.
        if (exists.isNull())
            return create(master, params, folder, dataUser, firstAdmin);
    }

    // Without --create a missing database is not made: the connection fails here and the program
    // ends with 1.
    Connection cn;
    if (!cn.open(params))
        return fail(QStringLiteral("Connessione al database"), cn.lastFailure());
    return update(cn, folder, dataUser, firstAdmin);
}
