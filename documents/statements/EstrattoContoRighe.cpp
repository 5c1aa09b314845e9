/*
 * Lists the statements of a distributor and reads one of them into the rows and totals that the
 * window shows. EstrattoContoLeggi works in three passes over one connection: the header, the FC
 * and TE lines, then the lines of other types. Amounts are rounded to the cent before they are
 * summed, so the totals agree with the rows on screen. The closing balance comes from the header
 * and is not computed from the lines.
 */
#include "documents/statements/EstrattoContoRighe.h"

#include <QCoreApplication>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

// An invalid date, such as one never filled in, gives an empty text.
QString dataTesto(const QDateTime& d)
{
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The sums add the amounts as the list shows them: to the cent, halves away from zero.
Currency mostrato(const Currency& c)
{
    return c.centesimi();
}

Currency assoluto(const Currency& c)
{
    return c < Currency() ? -c : c;
}

}  // namespace

bool EstrattiContoElenco(int IDDL, QList<EstrattoContoVoce>& voci)
{
    voci.clear();
    return Procedura("EstrattiContoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // PostgreSQL puts nulls first in a descending order; NULLS LAST moves undated statements
        // to the end. The key settles the order within one date.
        Query q(cn, QStringLiteral("SELECT IDEstrattoConto, Numero, Data FROM EstrattiConto WHERE IDDL = ? "
                                   "ORDER BY Data DESC NULLS LAST, IDEstrattoConto DESC"),
                {IDDL});
        q.execOrThrow();
        while (q.next()) {
            voci.append({ColonnaIntero(q, QStringLiteral("IDEstrattoConto")),
                         QStringLiteral("N. ") + ColonnaTesto(q, QStringLiteral("Numero")) + QStringLiteral(" del ") +
                             dataTesto(ColonnaData(q, QStringLiteral("Data")))});
            // Keeps the window responsive during a long list. Handlers can run here while voci is
            // still partly filled, so they must not change or destroy it.
            QCoreApplication::processEvents();
        }
        return true;
    });
}

bool EstrattoContoLeggi(int IDEstrattoConto, EstrattoContoMostrato& m)
{
    m = EstrattoContoMostrato();
    return Procedura("EstrattoContoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Currency importo;
        {
            // The block destroys the header query before the lines are read on the same
            // connection. If no header is found, trovato stays false and the lines are still read.
            Query h(cn, QStringLiteral("SELECT Numero, Data, Importo FROM EstrattiConto WHERE IDEstrattoConto = ?"), {IDEstrattoConto});
            h.execOrThrow();
            if (h.next()) {
                m.trovato = true;
                m.dataTesto = dataTesto(ColonnaData(h, QStringLiteral("Data")));
                m.numero = ColonnaTesto(h, QStringLiteral("Numero"));
                importo = ColonnaImporto(h, QStringLiteral("Importo"));
                // Set before the lines are looked at, so a statement without FC or TE lines still
                // has its balance.
                m.saldo = mostrato(importo).toDouble();
            }
        }

        Currency sommaDare, sommaAvere;
        {
            Query q(cn, QStringLiteral("SELECT Tipo, Causale, DataMovimentoContabile, Importo FROM EstrattiContoRighe "
                                       "WHERE IDEstrattoConto = ? AND Tipo IN ('FC', 'TE') "
                                       "ORDER BY DataMovimentoContabile, IDEstrattoContoRighe"),
                    {IDEstrattoConto});
            q.execOrThrow();
            while (q.next()) {
                EstrattoContoRigaMostrata r;
                r.testo = ColonnaTesto(q, QStringLiteral("Causale")).trimmed();
                r.data = dataTesto(ColonnaData(q, QStringLiteral("DataMovimentoContabile")));
                const Currency valore = ColonnaImporto(q, QStringLiteral("Importo"));
                // A line's amount is signed as the statement's balance adds it: what is owed above
                // zero, a credit below. Dare adds the amounts, Avere the credits (minus the amounts).
                if (ColonnaTesto(q, QStringLiteral("Tipo")).toUpper() == QLatin1String("FC")) {
                    r.dare = FormatImporto(valore);
                    sommaDare += mostrato(valore);
                } else {
                    r.avere = FormatImporto(assoluto(valore));
                    sommaAvere -= mostrato(valore);
                }
                m.righe.append(r);
            }
        }
        if (m.righe.isEmpty())
            return true;

        m.totali.append({QStringLiteral("TOTALI"), QString(), FormatImporto(sommaDare), FormatImporto(sommaAvere)});
        // A balance above zero goes in the Dare column; zero or less goes in Avere without its
        // sign, so -12.50 shows there as 12,50.
        const Currency settimanale = sommaDare - sommaAvere;
        if (settimanale > Currency())
            m.totali.append({QStringLiteral("SALDO SETTIMANALE"), QString(), FormatImporto(settimanale), QString()});
        else
            m.totali.append({QStringLiteral("SALDO SETTIMANALE"), QString(), QString(), FormatImporto(assoluto(settimanale))});
        // An empty row that separates the weekly part from the other lines.
        m.totali.append(EstrattoContoRigaMostrata());

        Currency extraDare, extraAvere;
        Query q(cn, QStringLiteral("SELECT Tipo, Causale, DataMovimentoContabile, Importo FROM EstrattiContoRighe "
                                   "WHERE IDEstrattoConto = ? AND Tipo NOT IN ('FC', 'TE') ORDER BY IDEstrattoContoRighe"),
                {IDEstrattoConto});
        q.execOrThrow();
        while (q.next()) {
            // The row is added first and then filled in place. The reference is valid only until
            // the next append to totali, so nothing may be appended while r is in use.
            m.totali.append(EstrattoContoRigaMostrata());
            EstrattoContoRigaMostrata& r = m.totali.last();
            const QString tipo = ColonnaTesto(q, QStringLiteral("Tipo")).toUpper();
            const Currency valore = ColonnaImporto(q, QStringLiteral("Importo"));
            // SP and XD belong to Dare; XC, VE and VP to Avere. A type in neither group adds
            // nothing to the sums.
            const bool dare = tipo == QLatin1String("SP") || tipo == QLatin1String("XD");
            const bool avere = tipo == QLatin1String("XC") || tipo == QLatin1String("VE") || tipo == QLatin1String("VP");
            if (!dare && !avere)
                continue;  // a type of its own: the row stays empty
            r.testo = ColonnaTesto(q, QStringLiteral("Causale"));
            r.data = dataTesto(ColonnaData(q, QStringLiteral("DataMovimentoContabile")));
            if (dare) {
                r.dare = FormatImporto(valore);
                extraDare += mostrato(valore);
            } else {
                // Only VP loses its sign on screen: a VP line of -20.00 shows 20,00 and adds 20 to
                // extraAvere. XC and VE show the amount as stored.
                r.avere = FormatImporto(tipo == QLatin1String("VP") ? assoluto(valore) : valore);
                extraAvere -= mostrato(valore);
            }
        }
        m.totali.append(EstrattoContoRigaMostrata());

        // Signed both, each line to the cent: Dare - Avere is the balance of the lines.
        const Currency totaleDare = sommaDare + extraDare;
        // With weekly sums of 100 and 30, an SP line of 5.00 and that VP line, the totals are 105
        // in Dare and 50 in Avere. Their difference, 55, equals the plain signed sum 100 - 30 + 5
        // - 20.
        const Currency totaleAvere = sommaAvere + extraAvere;
        m.totaleDare = totaleDare.toDouble();
        m.totaleAvere = totaleAvere.toDouble();
        m.totali.append({QStringLiteral("TOTALI"), QString(), FormatImporto(totaleDare), FormatImporto(totaleAvere)});
        // Shows the header's amount, not the difference of the totals above, and is the only row
        // marked rosso.
        m.totali.append({QStringLiteral("SALDO  AL ") + m.dataTesto, QString(), FormatImporto(importo), QString(), true});
        return true;
    });
}
