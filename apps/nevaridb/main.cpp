// Creates a shop database, or brings an existing one up to date, from the db/ scripts.
// Passwords come from the environment, never from the command line.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "core/DbScripts.h"
#include "core/PasswordHash.h"
#include "platform/Connection.h"

namespace {
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int fail(const QString& what, const Failure& f)
{
    err() << what << ": " << f.descrizione << Qt::endl;
    return 1;
}
}  // namespace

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
    p.process(app);

    const QString server = p.value("server");
    const QString adminUser = p.value("admin-user");
    const QString database = p.value("database");
    const QString adminPassword = qEnvironmentVariable("NEVARI_DB_ADMIN_PASSWORD");
    if (adminUser.isEmpty() || database.isEmpty()) {
        err() << "Indicare --admin-user e --database" << Qt::endl;
        return 2;
    }

    if (p.isSet("create")) {
        Connection master;
        if (!master.open({server, QStringLiteral("postgres"), adminUser, adminPassword}))
            return fail(QStringLiteral("Connessione al server"), master.lastFailure());
        try {
            const QVariant exists = ScalarOrThrow(master, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {database});
            if (exists.isNull())
                ExecOrThrow(master, QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(database) +
                                        QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        } catch (const Failure& f) {
            return fail(QStringLiteral("Creazione del database"), f);
        }
    }

    Connection cn;
    if (!cn.open({server, database, adminUser, adminPassword}))
        return fail(QStringLiteral("Connessione al database"), cn.lastFailure());
    QStringList applied;
    const QString folder = p.isSet("scripts") ? p.value("scripts") : DbScriptsFolder();
    if (!DbScriptsApply(cn, folder, p.value("data-user"), &applied))
        return fail(QStringLiteral("Aggiornamento del database"), cn.lastFailure());
    for (const QString& s : applied)
        QTextStream(stdout) << "Applicato " << s << Qt::endl;

    const QString firstAdmin = qEnvironmentVariable("NEVARI_FIRST_ADMIN_PASSWORD");
    if (!firstAdmin.isEmpty()) {
        try {
            ExecOrThrow(cn, QStringLiteral("UPDATE Utenti SET Password = ? WHERE IDUtente = 1 AND Password = ''"),
                        {PasswordHashMake(firstAdmin)});
        } catch (const Failure& f) {
            return fail(QStringLiteral("Password del primo amministratore"), f);
        }
    }
    return 0;
}
