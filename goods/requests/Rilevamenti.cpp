/*
 * Turns the stock survey search into a statement, its rows into list cells, and stores the shop's
 * answers and send choices. RilevamentiCondizioniDi builds the conditions, RilevamentiSql sets
 * them behind one fixed column list, and RilevamentoVoceDi and RilevamentiPrint both depend on the
 * columns of that statement. The two writing functions open their own connection and run a
 * transaction inside Procedura, which turns a failure into false. Spedito is stored the other way
 * round from the tick: 0 is ticked, 1 is not.
 */
#include "goods/requests/Rilevamenti.h"

#include <QDateTime>

#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "goods/requests/StampaRichieste.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace {

// RilevamentoVoceDi looks its cells up by these names, and the print runs on the same columns, so
// a change here touches both.
const QString kColonne = QStringLiteral(
    "DL, Testata, NumeroCopertina, PrezzoCopertina, FornitoTotale, Giacenza, DataRilevamento, DataRichiestaRilevamento, "
    "OraRilevamento, InfoRivDataInvio, IDRilevamento, Spedito, EDRagioneSociale, EDIndirizzo, EDCap, EDCitta, EDProv, "
    "EDTelefono, EDPartitaIVA, EDCodicefiscale, OraRichiestaRilevamento");

// A decimal as plain text, without the zeros that only fill the scale.
QString decimale(QString testo)
{
    // Zeros are cut only when there is a decimal point: "12.50" gives "12.5" and "3.00" gives "3",
    // while "100" has no point and stays as it is instead of shrinking to "1".
    if (testo.contains(QLatin1Char('.'))) {
        while (testo.endsWith(QLatin1Char('0')))
            testo.chop(1);
        if (testo.endsWith(QLatin1Char('.')))
            testo.chop(1);
    }
    return testo;
}

}  // namespace

CondizioniRichieste RilevamentiCondizioniDi(const RicercaRichieste& r, int IDRilevamento)
{
    RicercaRichieste comuni = r;
    // Clearing IDProd on a copy keeps a title chosen in the search out of these conditions and
    // leaves the caller's search untouched.
    comuni.IDProd = 0;
    QStringList parti;
    QVariantList valori;
    RicercaCondizioniAggiungi(comuni, QStringLiteral("DataRilevamento"), parti, valori);
    if (IDRilevamento != 0) {
        parti << QStringLiteral("IDRilevamento = ?");
        valori << IDRilevamento;
    }
    return CondizioniDi(parti, valori, QStringLiteral("IDRilevamento"));
}

QString RilevamentiSql(const CondizioniRichieste& c)
{
    return QStringLiteral("SELECT ") + kColonne + QStringLiteral(" FROM vRilevamenti") + c.where + c.ordine;
}

RilevamentoVoce RilevamentoVoceDi(const Query& q)
{
    RilevamentoVoce v;
    v.IDRilevamento = ColonnaIntero(q, QStringLiteral("IDRilevamento"));
    const QVariant spedito = q.value(QStringLiteral("Spedito"));
    // Ticked only for a stored 0; a NULL Spedito shows as unticked, the same as 1.
    v.spunta = !spedito.isNull() && spedito.toInt() == 0;
    const QVariant giacenza = q.value(QStringLiteral("Giacenza"));
    const QDateTime richiesta = ColonnaData(q, QStringLiteral("DataRichiestaRilevamento"));
    const QDateTime ora = ColonnaData(q, QStringLiteral("OraRichiestaRilevamento"));
    const QDateTime invio = ColonnaData(q, QStringLiteral("InfoRivDataInvio"));
    // 1 January 1900 counts as no date, so a row stamped with it shows an empty send cell, as an
    // invalid date does.
    const bool inviato = invio.isValid() && invio.date() != QDate(1900, 1, 1);
    // The order of the cells is the order of the columns on screen. A NULL stock becomes a single
    // blank, which keeps it apart from a counted 0.
    v.celle << ColonnaTesto(q, QStringLiteral("DL")) << ColonnaTesto(q, QStringLiteral("Testata"))
            << ColonnaTesto(q, QStringLiteral("NumeroCopertina")) << decimale(ColonnaTesto(q, QStringLiteral("PrezzoCopertina")))
            << ColonnaTesto(q, QStringLiteral("FornitoTotale")) << (giacenza.isNull() ? QStringLiteral(" ") : ColonnaTesto(giacenza))
            << (richiesta.isValid() ? richiesta.date().toString(QStringLiteral("dd/MM/yyyy")) : QString())
            << (ora.isValid() ? ora.time().toString(QStringLiteral("HH:mm:ss")) : QString())
            << (inviato ? invio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
    return v;
}

QList<QPair<int, QString>> RilevamentiRiferimenti(Connection& cn)
{
    // The key settles the order of rows that share a title, so the choice lists them the same way
    // each time.
    Query q(cn, QStringLiteral("SELECT IDRilevamento, Testata FROM vRilevamenti ORDER BY Testata, IDRilevamento"));
    q.execOrThrow();
    QList<QPair<int, QString>> r;
    while (q.next())
        r << qMakePair(ColonnaIntero(q, QStringLiteral("IDRilevamento")), ColonnaTesto(q, QStringLiteral("Testata")));
    return r;
}

bool RilevamentiUpdate(const QList<QPair<int, bool>>& spunte)
{
    const bool ok = Procedura("RilevamentiUpdate", false, [&] {
        Connection cn = ConnessioneRichieste();
        // One transaction covers the whole selection: a failure on the third row also takes back
        // the first two.
        InTransazione(cn, [&] {
            for (const auto& [IDRilevamento, spuntata] : spunte)
                ExecOrThrow(cn, QStringLiteral("UPDATE Rilevamenti SET Spedito = ? WHERE IDRilevamento = ?"), {spuntata ? 0 : 1, IDRilevamento});
        });
        return true;
    });
    // Logged after the transaction has ended well, so a failed update leaves no entry.
    if (ok)
        OperazioneLogAdd(QStringLiteral("RILEV_UPD"), QStringLiteral("Modifica Rilevamento"));
    return ok;
}

bool RilevamentiPrint(const CondizioniRichieste& c, std::unique_ptr<ReportEngine>& engine)
{
    StampaRichieste s;
    s.procedura = "RilevamentiPrint";
    s.sql = RilevamentiSql(c);
    s.valori = c.valori;
    s.modello = QStringLiteral("RptRilevamenti.rpt");
    s.campi = QStringLiteral("Rilevamenti.ttx");
    s.titolo = QStringLiteral("Rilevamenti");
    return StampaRichiesteEsegui(s, engine);
}

std::optional<RilevamentoRisposta> RilevamentoLeggi(int IDRilevamento)
{
    std::optional<RilevamentoRisposta> r;
    Procedura("RilevamentoLoad", [&] {
        Connection cn = ConnessioneRichieste();
        Query q(cn, QStringLiteral("SELECT Giacenza, FlagVenditaRilevataDaScanner FROM Rilevamenti WHERE IDRilevamento = ?"), {IDRilevamento});
        q.execOrThrow();
        if (!q.next())
            throw Fallimento(QStringLiteral("Rilevamento %1 non trovato").arg(IDRilevamento), QStringLiteral("RilevamentoLoad"));
        RilevamentoRisposta a;
        a.Giacenza = ColonnaTesto(q, QStringLiteral("Giacenza"));
        a.scanner = ColonnaFlag(q, QStringLiteral("FlagVenditaRilevataDaScanner"));
        // Assigned last, so a throw anywhere above leaves r empty and the caller sees that nothing
        // was read.
        r = a;
    });
    return r;
}

bool RilevamentoSave(int IDRilevamento, int giacenza, bool scanner)
{
    return Procedura("RilevamentoSave", false, [&] {
        // One reading of the clock serves both columns, so day and time cannot fall on different
        // sides of midnight. The time is rebuilt without milliseconds: 14:05:09.730 is stored as
        // 14:05:09.
        const QDateTime adesso = Clock::now();
        const QTime ora(adesso.time().hour(), adesso.time().minute(), adesso.time().second());
        Connection cn = ConnessioneRichieste();
        InTransazione(cn, [&] {
            const int scritte = ExecOrThrow(cn,
                                            QStringLiteral("UPDATE Rilevamenti SET DataRilevamento = ?, OraRilevamento = ?, Giacenza = ?, "
                                                           "FlagVenditaRilevataDaScanner = ? WHERE IDRilevamento = ?"),
                                            {QDateTime(adesso.date(), QTime(0, 0)), QDateTime(DataZero().date(), ora), giacenza, scanner,
                                             IDRilevamento});
            // An UPDATE that matches no row is no database error, so the count has to be tested to
            // report a missing survey.
            if (scritte == 0)
                throw Fallimento(QStringLiteral("Rilevamento %1 non trovato").arg(IDRilevamento), QStringLiteral("RilevamentoSave"));
        });
        return true;
    });
}
