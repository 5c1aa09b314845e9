/*
 * Holds the session's user and due events, and fills them from the database. The query methods
 * open a connection of their own inside Procedura, except Edicola, which works on the caller's.
 * Login replaces User, which IDUtenteCollegato then reads through gApp.
 */
#include "core/CNevari.h"

#include <QCoreApplication>

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

bool CNevari::ConnectionCheck()
{
    return Procedura("ConnectionCheck", false, [&] {
        Connection cn;
        // A failed opening throws, so getting past this line is the whole test.
        cn.openOrThrow(MasterConnectionString());
        cn.close();
        return true;
    });
}

QString CNevari::EdicolaRagioneSociale()
{
    return Procedura("EdicolaRagioneSociale", QString(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // With several matching rows the lowest IDSoggetto wins; with none the null value becomes
        // an empty string.
        const QVariant v = ScalarOrThrow(
            cn, QStringLiteral("SELECT Ragionesociale FROM Soggetti WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1"));
        return v.toString();
    });
}

bool CNevari::EventsLoad()
{
    // Emptied before connecting, so a failed load does not leave the previous events in the list.
    Events.clear();
    return Procedura("EventsLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Due today by the workstation's day, the same day the agent stamps an event with.
        Query q(cn,
                QStringLiteral("SELECT IDEvento, Descrizione, Azione, Ora, Ignorabile, Parametri FROM Eventi "
                               "WHERE DataScadenza IS NULL OR DataScadenza::date < ? ORDER BY IDEvento"),
                {Clock::today()});
        // An event stamped yesterday is due again today, one stamped today is not, and one without
        // a date is due at once.
        q.execOrThrow();
        while (q.next()) {
            const int id = ColonnaIntero(q, QStringLiteral("IDEvento"));
            const QVariant ora = q.value(QStringLiteral("Ora"));
            const QVariant ignorabile = q.value(QStringLiteral("Ignorabile"));
            // A row without its time or its flag cannot fall due: it is left out, and the others load.
            if (ora.isNull() || ora.toString().trimmed().isEmpty() || ignorabile.isNull()) {
                ErrorReport(QStringLiteral("EventsLoad"),
                            QStringLiteral("Evento %1 senza Ora o Ignorabile: non caricato").arg(id));
                continue;
            }
            auto e = std::make_shared<CEvent>();
            e->IDEvent = id;
            e->Descrizione = ColonnaTesto(q, QStringLiteral("Descrizione"));
            e->Azione = ColonnaTesto(q, QStringLiteral("Azione"));
            e->Ora = ora.toString();
            e->Ignorabile = ColonnaFlag(q, QStringLiteral("Ignorabile"));
            e->Parametri = ColonnaTesto(q, QStringLiteral("Parametri"));
            Events.append(e);
            // Keeps the interface responsive during a long load. Handlers that run here can find
            // Events only partly filled.
            QCoreApplication::processEvents();
        }
        return true;
    });
}

bool CNevari::Initialize()
{
    return true;
}

bool CNevari::Login(const QString& username, const QString& password)
{
    // The user is built apart and assigned to User only after the check succeeds, so no one sees a
    // half-made login.
    auto user = std::make_shared<CUser>();
    user->Initialize(0);
    if (user->Login(username, password)) {
        User = user;
        return true;
    }
    // A failed attempt also drops the user who was logged in before.
    User.reset();
    return false;
}

int CNevari::Edicola(Connection& cn)
{
    return Procedura("Edicola", 0, [&] {
        // The ordering makes the choice stable when the view gives several rows.
        const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT IDSoggetto FROM vEdicola ORDER BY IDSoggetto LIMIT 1"));
        return ColonnaIntero(v);
    });
}

bool CNevari::ToolbarShow() const
{
    return gToolbarShow;
}

int IDUtenteCollegato()
{
    // Both pointers are tested, so this can be called before the application object exists.
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}
