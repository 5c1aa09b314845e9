/*
 * Reads the ledger rows between a shop and one distributor and turns them into display texts. One
 * query covers both kinds of record, each with its own date range, and the loop puts each amount
 * in Dare or Avere while adding it to the matching total. The totals are formatted only after the
 * last row.
 */
#include "documents/statements/EstrattoContoEdicolaMovimenti.h"

#include <QDateTime>

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

QString FormatImportoSemplice(const Currency& valore)
{
    // Rounds to the cent first, then swaps the decimal point: 1234.5 becomes "1234.50" and then
    // "1234,50".
    return valore.centesimi().toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool LoadEstrattoContoEdicola(const EstrattoContoEdicolaRicerca& r, QList<MovimentoEdicola>& movimenti, EstrattoContoEdicolaTotali& totali)
{
    movimenti.clear();
    return Procedura("LoadEstrattoContoEdicola", false, [&] {
        // 0 is the default of IDDL and means no choice was made; it fails here, before a
        // connection is opened.
        if (r.IDDL == 0)
            throw Fallimento(QStringLiteral("Nessun distributore selezionato"), QStringLiteral("LoadEstrattoContoEdicola"));
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Each range ends at the end of its last day.
        Query q(cn, QStringLiteral("SELECT e.IDEstrattoContoEDRiga, e.TipoRecord, e.TotaleDocCalcolato, d.DescrizioneTipoDoc, d.Data "
                                   "FROM EstrattoContoEdicola e JOIN vDocumenti d ON d.IDDocumento = e.IDDocumentoRiferimento "
                                   "WHERE e.IDDL = ? AND ((e.TipoRecord = 'BC' AND e.DataBolla >= ? AND e.DataBolla < ?) "
                                   "OR (e.TipoRecord = 'RR' AND e.DataBolla >= ? AND e.DataBolla < ?)) "
                                   "ORDER BY e.DataBolla, e.IDEstrattoContoEDRiga"),
                {r.IDDL, QDateTime(r.bolleDal, QTime(0, 0)), QDateTime(r.bolleAl.addDays(1), QTime(0, 0)),
                 QDateTime(r.reseDal, QTime(0, 0)), QDateTime(r.reseAl.addDays(1), QTime(0, 0))});
        // With bolleAl on 31/03/2007 the bound value is 01/04/2007 00:00 and the test is "less
        // than", so a note of 31/03 at 23:59 is in and one of 01/04 at 00:00 is out.
        q.execOrThrow();
        Currency dare, avere;
        while (q.next()) {
            MovimentoEdicola m;
            m.IDEstrattoContoEDRiga = ColonnaIntero(q, QStringLiteral("IDEstrattoContoEDRiga"));
            m.causale = ColonnaTesto(q, QStringLiteral("DescrizioneTipoDoc"));
            const QDateTime data = ColonnaData(q, QStringLiteral("Data"));
            m.data = data.isValid() ? data.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
            const Currency totale = ColonnaImporto(q, QStringLiteral("TotaleDocCalcolato"));
            // The query admits only BC and RR, so the other branch is RR.
            if (ColonnaTesto(q, QStringLiteral("TipoRecord")).toUpper() == QLatin1String("BC")) {
                m.dare = FormatImportoSemplice(totale);
                dare += totale;
            } else {
                m.avere = FormatImportoSemplice(totale);
                avere += totale;
            }
            movimenti.append(m);
        }
        // Rows are summed unrounded and each total is rounded once. For the balance both totals
        // are rounded before the subtraction: 10.006 and 5.004 show as 10,01 and 5,00, so the
        // balance is 5,01, where rounding the bare difference 5.002 would give 5,00.
        totali.totDare = FormatImportoSemplice(dare);
        totali.totAvere = FormatImportoSemplice(avere);
        // The balance of the totals as shown.
        totali.saldo = FormatImportoSemplice(dare.centesimi() - avere.centesimi());
        return true;
    });
}
