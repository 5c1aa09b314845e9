/*
 * Compares an acknowledged return with the shop's own note and decides which rows of the result
 * are shown. ReseRiscontrateLoad reads the acknowledged header first, because its number, date,
 * type and distributor are the key by which serieLeggi finds the shop's "TD" document. Both row
 * sets are then merged by IDUscita in three passes whose order matters: the later two skip issues
 * already in the result. Copies and values are summed as rows are added, while the declared totals
 * come from the document headers.
 */
#include "goods/ReseRiscontrate.h"

#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

namespace Rese {

namespace {

// The %1 takes an extra condition or nothing. IDDocumentoRiga breaks ties between equal row
// numbers, so the "first" row of an issue is the same at each reading.
const char* kRighe =
    "SELECT Descrizione, NumeroRiga, PrezzoCopertina, PrezzoNetto, Qta, SviluppoNetto, IDUscita, IDCausaleMovimento "
    "FROM DocumentiRighe WHERE IDDocumento = ?%1 ORDER BY NumeroRiga, IDDocumentoRiga";

QList<RigaRiscontro> righeLeggi(Connection& cn, int IDDocumento, bool soloFornite)
{
    QList<RigaRiscontro> righe;
    // serieLeggi leaves the ID at 0 when no document matches, so a missing shop note gives an
    // empty list without a query.
    if (IDDocumento == 0)
        return righe;
    Query q(cn, QString::fromLatin1(kRighe).arg(soloFornite ? QStringLiteral(" AND QtaRec > 0") : QString()), {IDDocumento});
    q.execOrThrow();
    while (q.next()) {
        RigaRiscontro r;
        r.Descrizione = ColonnaTesto(q.value(0));
        r.NumeroRiga = ColonnaIntero(q.value(1));
        r.PrezzoCopertina = q.value(2).toDouble();
        r.PrezzoNetto = q.value(3).toDouble();
        r.Qta = ColonnaIntero(q.value(4));
        r.SviluppoNetto = q.value(5).toDouble();
        r.IDUscita = ColonnaIntero(q.value(6));
        r.IDCausaleMovimento = ColonnaIntero(q.value(7));
        righe.append(r);
    }
    return righe;
}

// The first document of the series with that record type, of the acknowledged document's
// distributor too: the look-ups by number, date and type alone would take another
// distributor's note of the same number.
const char* kSerie =
    "SELECT d.IDDocumento, d.TotaleBolla FROM Documenti d JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento "
    "WHERE d.Numero = ? AND d.Data = ? AND t.TipoBollaInforiv = ? AND d.TipoRecord = ? AND d.IDFornitore = ? "
    "ORDER BY d.IDDocumento LIMIT 1";

// The defaults are the result for "no such document": ID 0 and the text "0" as total.
struct Serie {
    int IDDocumento = 0;
    QString Totale = QStringLiteral("0");
};
Serie serieLeggi(Connection& cn, const RiscontroResa& r, const char* tipoRecord)
{
    // The values are bound by position and must follow the order of the question marks in kSerie.
    Query q(cn, QString::fromLatin1(kSerie), {r.Numero, r.Data, r.TipoBollaInforiv, QString::fromLatin1(tipoRecord), r.IDDL});
    q.execOrThrow();
    Serie s;
    if (q.next()) {
        s.IDDocumento = ColonnaIntero(q.value(0));
        s.Totale = NumeroTestoRegionale(q.value(1));
    }
    return s;
}

// Returns the first match, or -1. It is also run on the result list while that list is still
// growing.
int indiceUscita(const QList<RigaRiscontro>& righe, int IDUscita)
{
    for (int i = 0; i < righe.size(); ++i)
        if (righe[i].IDUscita == IDUscita)
            return i;
    return -1;
}

}  // namespace

// Has three outcomes: no header leaves both flags false; a header without usable shop rows sets
// only testata; otherwise confronto is set too and the totals are filled.
RiscontroResa ReseRiscontrateLoad(Connection& cn, int IDDocumento)
{
    RiscontroResa r;
    {
        // The LEFT JOIN keeps the header even when its document type has no record.
        Query q(cn, QStringLiteral("SELECT d.Numero, d.Data, d.Descrizione, t.TipoBollaInforiv, d.IDFornitore FROM Documenti d "
                                   "LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento WHERE d.IDDocumento = ?"),
                {IDDocumento});
        q.execOrThrow();
        if (!q.next())
            return r;
        r.testata = true;
        r.Numero = q.value(0).toLongLong();
        r.Data = ColonnaData(q.value(1));
        r.TipoBollaInforiv = ColonnaTesto(q.value(3));
        r.IDDL = ColonnaIntero(q.value(4));
        r.DescrizioneBolla = QStringLiteral("Bolla N.") + QString::number(r.Numero) + QStringLiteral(" del ") +
                             (r.Data.isValid() ? r.Data.date().toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                             QStringLiteral(" Tipologia: Rese Riscontrate ") + ColonnaTesto(q.value(2));
    }
    const Serie edicola = serieLeggi(cn, r, "TD");
    // Shop rows need QtaRec above 0 to take part; the acknowledged rows below are read without
    // that condition.
    const QList<RigaRiscontro> negozio = righeLeggi(cn, edicola.IDDocumento, true);
    if (negozio.isEmpty())
        return r;
    const QList<RigaRiscontro> riscontrate = righeLeggi(cn, IDDocumento, false);
    r.confronto = true;

    // Pairs: each shop row with the first acknowledged row of its issue, which may so be counted
    // more than once.
    for (const RigaRiscontro& e : negozio) {
        const int i = indiceUscita(riscontrate, e.IDUscita);
        if (i < 0)
            continue;
        // The copy starts from the distributor's row, so both sides are valued at the
        // distributor's net price. With 5 shop copies, 3 acknowledged and a net price of 2.00,
        // CalcolatoPV grows by 10 and CalcolatoDL by 6.
        RigaRiscontro l = riscontrate[i];
        l.QtaED = e.Qta;
        r.Righe.append(l);
        r.CopiePV += e.Qta;
        r.CopieDL += l.Qta;
        r.CalcolatoPV += e.Qta * l.PrezzoNetto;
        r.CalcolatoDL += l.Qta * l.PrezzoNetto;
    }
    // The shop's issues that the distributor has not acknowledged.
    for (const RigaRiscontro& e : negozio) {
        // The search sees the rows this loop has added as well, so an issue gets at most one
        // shop-only row.
        if (indiceUscita(r.Righe, e.IDUscita) >= 0)
            continue;
        RigaRiscontro l = e;
        l.Qta = 0;
        l.QtaED = e.Qta;
        r.Righe.append(l);
        r.CopiePV += e.Qta;
        // There is no distributor row to take a price from, so the shop's own net price counts.
        r.CalcolatoPV += e.Qta * e.PrezzoNetto;
    }
    // The distributor's issues that the shop did not return.
    for (const RigaRiscontro& d : riscontrate) {
        if (indiceUscita(r.Righe, d.IDUscita) >= 0)
            continue;
        RigaRiscontro l = d;
        l.QtaED = 0;
        r.Righe.append(l);
        r.CopieDL += d.Qta;
        r.CalcolatoDL += d.Qta * d.PrezzoNetto;
    }
    r.DichiaratoPV = edicola.Totale;
    // This total is looked up by the series key with type "NN", not by IDDocumento.
    r.RiscontratoDL = serieLeggi(cn, r, "NN").Totale;
    return r;
}

bool RigaRiscontroMostrata(const RigaRiscontro& r, bool soloDiscordanti)
{
    // This test comes first, so a 0/0 row stays hidden under either setting. Counts 3 and 3 show
    // only without soloDiscordanti; 0 and 2 show in both cases.
    if (r.Qta == 0 && r.QtaED == 0)
        return false;
    return !soloDiscordanti || r.Qta != r.QtaED;
}

}  // namespace Rese
