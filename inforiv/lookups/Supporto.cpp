/*
 * Funnels single-value reads through one path: PrimoValoreProprio opens a connection and hands it
 * to PrimoValore, which runs the query by way of SulChiamante and keeps the first column of the
 * first row. The other functions prepare texts for binding, check keys read back and describe a
 * statement for the error log.
 */
#include "inforiv/lookups/Supporto.h"

#include <QDate>
#include <QDateTime>

#include "core/ConnectionStrings.h"
#include "platform/Colonna.h"

namespace InfoRivSupporto {

std::optional<QVariant> PrimoValore(Connection& cn, const QString& sql, const QVariantList& valori)
{
    return SulChiamante(cn, [&]() -> std::optional<QVariant> {
        Query q(cn, sql, valori);
        q.execOrThrow();
        if (!q.next())
            return std::nullopt;
        return q.value(0);
    });
}

std::optional<QVariant> PrimoValoreProprio(const QString& sql, const QVariantList& valori)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return PrimoValore(cn, sql, valori);
}

qint32 Chiave(const QVariant& v, const char* colonna)
{
    return ColonnaIntero(v, QLatin1String(colonna), QStringLiteral("InfoRiv"));
}

QString Codice(const QString& testo)
{
    // Trimming comes first, so a code made only of blanks also ends as an empty text.
    return Testo(SenzaBlankFinali(testo));
}

QString Testo(const QString& testo)
{
    // Built from a literal because a default-constructed QString is null, not merely empty.
    return testo.isNull() ? QString(QLatin1String("")) : testo;
}

QString Descrivi(const QString& sql, const QVariantList& valori)
{
    QStringList parti;
    for (const QVariant& v : valori) {
        if (v.metaType().id() == QMetaType::QDate)
            parti.append(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        else if (v.metaType().id() == QMetaType::QString)
            parti.append(QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
        else
            parti.append(v.toString());
    }
    // Values 7 and B1 end the line with [7, 'B1']; the quotes make blanks inside a text visible.
    return sql + QStringLiteral(" [") + parti.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace InfoRivSupporto
