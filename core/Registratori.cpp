/*
 * Loads the cash register's settings from the database into the globals below, and finds the
 * department number and name for a product type. ControlloRegistratori fills the globals, which
 * hold their inactive defaults until it has run; the department lookups query the database on each
 * call and do not depend on them. The base folder is separate state with its own setter.
 */
#include "core/Registratori.h"

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/ProgramFolder.h"

int gRegistratorePorta = 0;
QString gRegistratoreSettings;
int gRegistratoreHandshaking = 0;
bool gRegistratoreAttivo = false;
QString gRegistratoreTipo;

namespace {
// Empty stands for the program folder, so setting an empty text brings that default back.
QString gCartellaBase;

// A setting that must be a whole number of 16 bits.
int impostazioneIntera(const QVariant& v, const char* what)
{
    // An empty or non-numeric text leaves ok false and is refused; 40000 converts but is out of
    // range. The throw ends in ControlloRegistratori's boundary, which returns false.
    bool ok = false;
    const int n = ColonnaTesto(v).trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767)
        throw Failure(QStringLiteral("13"), QStringLiteral("Valore non valido per ") + QLatin1String(what), QStringLiteral("ControlloRegistratori"));
    return n;
}

QVariant repartoColumn(const char* column, int idTipoProdotto)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    // A placeholder can carry only a value, so the column name goes into the statement text: pass
    // constants from the code, never input. With several rows for a type the lowest key counts.
    Query q(cn, QStringLiteral("SELECT %1 FROM RepartoRegistratori WHERE IDTipoProdotto = ? ORDER BY IDRepartoRegistratori LIMIT 1")
                    .arg(QLatin1String(column)),
            {QString::number(idTipoProdotto)});
    q.execOrThrow();
    // The invalid QVariant tells the callers that the type has no row.
    if (!q.next())
        return QVariant();
    return ColonnaRichiesta(q.value(0), QLatin1String(column), QStringLiteral("RepartoRegistratori"));
}
}  // namespace

QString RegistratoreCartellaBase()
{
    return gCartellaBase.isEmpty() ? ProgramFolder() : gCartellaBase;
}

void RegistratoreCartellaBaseSet(const QString& cartella)
{
    gCartellaBase = cartella;
}

bool ControlloRegistratori()
{
    return Procedura("ControlloRegistratori", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The rows count by position: read them in key order.
        Query q(cn, QStringLiteral("SELECT Valore, TipoRegistratore FROM ParametriRegistratore ORDER BY IDParametroRegistratore"));
        q.execOrThrow();
        int position = 0;
        // Position is 1 on the first row; rows after the fourth are ignored, and with fewer rows
        // the remaining globals stay as they were.
        while (q.next() && ++position <= 4) {
            const QVariant valore = q.value(QStringLiteral("Valore"));
            switch (position) {
            case 1: gRegistratorePorta = impostazioneIntera(valore, "la porta"); break;
            case 2:
                gRegistratoreSettings = ColonnaTesto(valore, QStringLiteral("Valore"), QStringLiteral("ControlloRegistratori"));
                break;
            case 3: gRegistratoreHandshaking = impostazioneIntera(valore, "il controllo di flusso"); break;
            case 4:
                // Only "0", blanks aside, switches the register off.
                gRegistratoreAttivo = valore.toString().trimmed() != QLatin1String("0");
                if (gRegistratoreAttivo) {
                    gRegistratoreTipo = q.value(QStringLiteral("TipoRegistratore")).toString();
                } else {
                    // Clears what rows 1 to 3 have just set, which works because the switch is
                    // read last.
                    gRegistratorePorta = 0;
                    gRegistratoreHandshaking = 0;
                    gRegistratoreSettings.clear();
                }
                break;
            }
        }
        return gRegistratoreAttivo;
    });
}

int getNumeroRepartoRegistratori(int idTipoProdotto)
{
    return Procedura("getNumeroRepartoRegistratori", 0, [&] {
        const QVariant v = repartoColumn("NumeroReparto", idTipoProdotto);
        // A type without a row gets department 1, while 0 means the lookup failed.
        return v.isValid() ? v.toInt() : 1;
    });
}

QString getNomeRepartoRegistratori(int idTipoProdotto)
{
    return Procedura("getNomeRepartoRegistratori", QString(), [&] {
        return repartoColumn("NomeReparto", idTipoProdotto).toString();
    });
}
