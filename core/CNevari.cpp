#include "core/CNevari.h"

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "platform/Connection.h"

bool CNevari::ConnectionCheck()
{
    try {
        Connection cn;
        cn.openOrThrow(MasterConnectionString());
        cn.close();
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("ConnectionCheck"), QString(), Failure::from(e));
        return false;
    }
}

QString CNevari::EdicolaRagioneSociale()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant v = ScalarOrThrow(
            cn, QStringLiteral("SELECT Ragionesociale FROM Soggetti WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1"));
        return v.toString();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("EdicolaRagioneSociale"), QString(), Failure::from(e));
        return QString();
    }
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
    try {
        const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT IDSoggetto FROM vEdicola ORDER BY IDSoggetto LIMIT 1"));
        return v.isNull() ? 0 : v.toInt();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("Edicola"), QString(), Failure::from(e));
        return 0;
    }
}

bool CNevari::ToolbarShow() const
{
    return gToolbarShow;
}
