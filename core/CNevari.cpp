#include "core/CNevari.h"

#include <QCoreApplication>

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

bool CNevari::ConnectionCheck()
{
    return Procedura("ConnectionCheck", false, [&] {
        Connection cn;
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
        const QVariant v = ScalarOrThrow(
            cn, QStringLiteral("SELECT Ragionesociale FROM Soggetti WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1"));
        return v.toString();
    });
}

bool CNevari::EventsLoad()
{
    Events.clear();
    return Confine([&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT IDEvento, Descrizione, Azione, Ora, Ignorabile, Parametri FROM Eventi "
                                   "WHERE DataScadenza IS NULL OR DataScadenza::date < current_date ORDER BY IDEvento"));
        q.execOrThrow();
        while (q.next()) {
            const QVariant ora = q.value(QStringLiteral("Ora"));
            const QVariant ignorabile = q.value(QStringLiteral("Ignorabile"));
            // A row without its time or its flag stops the loading there.
            if (ora.isNull() || ignorabile.isNull())
                return false;
            auto e = std::make_shared<CEvent>();
            e->IDEvent = q.value(QStringLiteral("IDEvento")).toInt();
            e->Descrizione = q.value(QStringLiteral("Descrizione")).toString();
            e->Azione = q.value(QStringLiteral("Azione")).toString();
            e->Ora = ora.toString();
            e->Ignorabile = ignorabile.toBool();
            e->Parametri = q.value(QStringLiteral("Parametri")).toString();
            Events.append(e);
            QCoreApplication::processEvents();
        }
        return true;
    }, [](const Failure&) { return false; });
}

bool CNevari::Initialize()
{
    return true;
}

bool CNevari::Login(const QString& username, const QString& password)
{
    auto user = std::make_shared<CUser>();
    user->Initialize(0);
    if (user->Login(username, password)) {
        User = user;
        return true;
    }
    User.reset();
    return false;
}

int CNevari::Edicola(Connection& cn)
{
    return Procedura("Edicola", 0, [&] {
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
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}
