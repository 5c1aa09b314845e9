/*
 * Turns a search into SQL conditions with placeholders and a parallel list of values, then joins
 * them into WHERE and ORDER BY clauses.
 */
#include "goods/requests/RicercaRichieste.h"

#include <QTime>

void RicercaCondizioniAggiungi(const RicercaRichieste& r, const QString& colonnaData, QStringList& parti, QVariantList& valori)
{
    // Each placeholder needs its value appended in the same order. The last day counts up to
    // 23:59:59.
    if (r.perData) {
        parti << QStringLiteral("%1 >= ? AND %1 <= ?").arg(colonnaData);
        valori << r.dal << QDateTime(r.al, QTime(23, 59, 59));
    }
    // The parentheses keep the OR inside its own condition once CondizioniDi joins the parts with
    // AND.
    if (r.invio == StatoInvio::Spedite)
        parti << QStringLiteral("(InfoRivDataInvio IS NOT NULL AND InfoRivDataInvio <> '1900-01-01')");
    else if (r.invio == StatoInvio::NonSpedite)
        parti << QStringLiteral("(InfoRivDataInvio IS NULL OR InfoRivDataInvio = '1900-01-01')");
    if (r.IDDL != 0) {
        parti << QStringLiteral("IDDL = ?");
        valori << r.IDDL;
    }
    if (r.IDProd != 0) {
        parti << QStringLiteral("IDProd = ?");
        valori << r.IDProd;
    }
}

CondizioniRichieste CondizioniDi(const QStringList& parti, const QVariantList& valori, const QString& ordine)
{
    CondizioniRichieste c;
    if (!parti.isEmpty())
        c.where = QStringLiteral(" WHERE ") + parti.join(QStringLiteral(" AND "));
    c.ordine = QStringLiteral(" ORDER BY ") + ordine;
    c.valori = valori;
    return c;
}
