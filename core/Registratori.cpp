#include "core/Registratori.h"

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "platform/Connection.h"

int gRegistratorePorta = 0;
QString gRegistratoreSettings;
int gRegistratoreHandshaking = 0;
bool gRegistratoreAttivo = false;
QString gRegistratoreTipo;

namespace {
int wholeNumber(const QVariant& v, const char* what)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (v.isNull() || !ok || n < -32768 || n > 32767)
        throw Failure(QStringLiteral("13"), QStringLiteral("Valore non valido per ") + QLatin1String(what), QStringLiteral("ControlloRegistratori"));
    return n;
}

QVariant repartoColumn(const char* column, int idTipoProdotto)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    Query q(cn, QStringLiteral("SELECT %1 FROM RepartoRegistratori WHERE IDTipoProdotto = ? ORDER BY IDRepartoRegistratori LIMIT 1")
                    .arg(QLatin1String(column)),
            {QString::number(idTipoProdotto)});
    q.execOrThrow();
    if (!q.next())
        return QVariant();
    const QVariant v = q.value(0);
    if (v.isNull())
        throw Failure(QStringLiteral("94"), QStringLiteral("Uso non valido di Null"), QStringLiteral("RepartoRegistratori"));
    return v;
}
}  // namespace

bool ControlloRegistratori()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The rows count by position: read them in key order.
        Query q(cn, QStringLiteral("SELECT Valore, TipoRegistratore FROM ParametriRegistratore ORDER BY IDParametroRegistratore"));
        q.execOrThrow();
        int position = 0;
        while (q.next() && ++position <= 4) {
            const QVariant valore = q.value(QStringLiteral("Valore"));
            switch (position) {
            case 1: gRegistratorePorta = wholeNumber(valore, "la porta"); break;
            case 2:
                if (valore.isNull())
                    throw Failure(QStringLiteral("94"), QStringLiteral("Uso non valido di Null"), QStringLiteral("ControlloRegistratori"));
                gRegistratoreSettings = valore.toString();
                break;
            case 3: gRegistratoreHandshaking = wholeNumber(valore, "il controllo di flusso"); break;
            case 4:
                gRegistratoreAttivo = valore.toString().trimmed() != QLatin1String("0");
                if (gRegistratoreAttivo) {
                    gRegistratoreTipo = q.value(QStringLiteral("TipoRegistratore")).toString();
                } else {
                    gRegistratorePorta = 0;
                    gRegistratoreHandshaking = 0;
                    gRegistratoreSettings.clear();
                }
                break;
            }
        }
        return gRegistratoreAttivo;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("ControlloRegistratori"), QString(), Failure::from(e));
        return false;
    }
}

int getNumeroRepartoRegistratori(int idTipoProdotto)
{
    try {
        const QVariant v = repartoColumn("NumeroReparto", idTipoProdotto);
        return v.isValid() ? v.toInt() : 1;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("getNumeroRepartoRegistratori"), QString(), Failure::from(e));
        return 0;
    }
}

QString getNomeRepartoRegistratori(int idTipoProdotto)
{
    try {
        return repartoColumn("NomeReparto", idTipoProdotto).toString();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("getNomeRepartoRegistratori"), QString(), Failure::from(e));
        return QString();
    }
}
