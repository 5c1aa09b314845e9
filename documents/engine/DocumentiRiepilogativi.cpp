/*
 * Builds one summary document out of a customer's open documents, steered by a Riepilogo that says
 * which sources to take and which texts, counter and link to use. The generator first checks the
 * customer, then locks the sources, and only then draws a number and writes the header, because
 * the rows and the links on the sources need the new key. Totals gather in the RiepilogoEsito
 * while the rows are copied and are stored on the header at the end.
 */
#include "documents/engine/DocumentiRiepilogativi.h"

#include <QList>

#include "core/Contatori.h"
#include "core/lookups/DocumentiLookups.h"
#include "documents/engine/DocumentiHelpers.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/Documento.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

const Riepilogo& RiepilogoFatturaDifferita()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The values are matched to the fields of Riepilogo by position: a field added or moved
    // there must be followed here.
    static const Riepilogo r{Riepilogo::Fonti::DDT,
                             TipoDocumentoFisso::FatturaDifferita,
                             QStringLiteral("NumeroFatturaDifferita"),
                             QStringLiteral("Fattura differita"),
                             QStringLiteral("D.D.T."),
                             false,
                             QStringLiteral("FattureSave"),
                             QStringLiteral("IDFattura=")};
    return r;
}

const Riepilogo& RiepilogoEstrattoConto()
{
    // The two empty texts make the generator use type descriptions instead, for the document and
    // for each heading, since the sources here can be of several types.
    static const Riepilogo r{Riepilogo::Fonti::Contabili,
                             TipoDocumentoFisso::EstrattoConto,
                             QStringLiteral("NumeroEstrattoConto"),
                             QString(),
                             QString(),
                             true,
                             QStringLiteral("EstrattoContoSave"),
                             QStringLiteral("IDEstrattoConto=")};
    return r;
}

void RiepilogoTotaliAggiungi(RiepilogoEsito& e, const Currency& lordo, const Currency& netto, const Currency& iva)
{
    e.TotaleBolla += lordo;
    // A row of gross 10.00 and net 8.00 with VAT adds 10.00 to the note total, 8.00 to the taxable
    // amount and 2.00 to the VAT; without VAT it adds 10.00 to the first two and nothing to the
    // VAT. Either way taxable amount plus VAT equals the note total.
    if (iva > Currency(0)) {
        e.TotaleImponibile += netto;
        e.TotaleIVA += lordo - netto;
    } else {
        e.TotaleImponibile += lordo;
    }
}

namespace {

struct Fonte {
    int IDDocumento = 0;
    qint64 Numero = 0;
    QDateTime Data;
    QString DescrizioneTipo;
};

QDateTime mezzanotte(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// The customer's documents still to collect, locked: a run of another workstation waits here and,
// once this one has committed, no longer finds the documents it marked.
QList<Fonte> fontiBlocca(Connection& cn, const Riepilogo& r, const RiepilogoRichiesta& q)
{
    // Excluding the summary types keeps an earlier statement from being collected into a new one.
    const QString tipi = r.fonti == Riepilogo::Fonti::DDT ? QStringLiteral("d.IDTipoDocumento = %1").arg(TipoDocumentoFisso::DDT)
                                                          : QStringLiteral("t.Contabile AND NOT t.Riepilogativa");
    // Only the Documenti rows are locked (OF d); the joined type rows stay free for other
    // sessions. The fixed order by date and key is also the order of the headings in the new
    // document.
    Query s(cn,
            QStringLiteral("SELECT d.IDDocumento, d.Numero, d.Data, t.Descrizione FROM Documenti d "
                           "JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento "
                           "WHERE %1 AND d.IDFornitore = ? AND NOT d.Contabilizzato AND d.Data >= ? AND d.Data <= ? "
                           "ORDER BY d.Data, d.IDDocumento FOR UPDATE OF d")
                .arg(tipi),
            {q.IDSoggetto, mezzanotte(q.Dal), mezzanotte(q.Al)});
    s.execOrThrow();
    QList<Fonte> fonti;
    while (s.next())
        fonti.append({s.value(0).toInt(), s.value(1).toLongLong(), ColonnaData(s.value(2)), ColonnaTesto(s.value(3))});
    return fonti;
}

}  // namespace

RiepilogoEsito RiepilogoGenera(Connection& cn, const Riepilogo& r, const RiepilogoRichiesta& q)
{
    RiepilogoEsito esito;
    int IDTipoPagamento = 0;
    {
        Query c(cn, QStringLiteral("SELECT IDTipoPagamento FROM vClienti WHERE IDSoggetto = ?"), {q.IDSoggetto});
        c.execOrThrow();
        // Leaving here keeps Cliente false, which lets the caller tell an unknown customer from
        // one with nothing to collect.
        if (!c.next())
            return esito;
        esito.Cliente = true;
        IDTipoPagamento = ColonnaIntero(c.value(0));
    }
    // The sources are locked before the counter is touched, so an empty run uses up no number.
    const QList<Fonte> fonti = fontiBlocca(cn, r, q);
    if (fonti.isEmpty())
        return esito;

    Documento testata;
    testata.IDTipoDocumento = r.IDTipoDocumento;
    testata.Numero = ContatoreNextOrThrow(cn, r.Contatore);
    testata.Data = mezzanotte(q.Data);
    testata.IDFornitore = q.IDSoggetto;
    testata.Descrizione = r.Descrizione.isEmpty() ? TipoDocumentoGet(cn, r.IDTipoDocumento) : r.Descrizione;
    // Empty, not missing, when the customer has no term.
    testata.CondizionePagamento = IDTipoPagamento == 0 ? QString() : TipoPagamentoGet(cn, IDTipoPagamento);
    if (testata.CondizionePagamento.isNull())
        testata.CondizionePagamento = QStringLiteral("");
    // Due from the day of the run, whatever the document's date.
    testata.Scadenza = DataDaTesto(DataScadenzaGet(cn, IDTipoPagamento, DataTesto(mezzanotte(Clock::today()))));
    esito.IDDocumento = DocumentoTestataAdd(cn, testata);
    esito.Numero = testata.Numero;
    const DocumentoAperto riepilogo = DocumentoBlocca(cn, esito.IDDocumento, r.Procedura);

    int numeroRiga = 1;
    // The numbering runs on across sources: with a first source of 2 rows and a second of 3, the
    // headings get 1 and 4 and the copies 2 to 3 and 5 to 7.
    for (const Fonte& f : fonti) {
        DocumentoRiga intestazione;
        intestazione.NumeroRiga = numeroRiga++;
        intestazione.Descrizione = (r.Intestazione.isEmpty() ? f.DescrizioneTipo : r.Intestazione) + QStringLiteral(" N.") +
                                   QString::number(f.Numero) + QLatin1Char(' ') + DataTesto(f.Data);
        DocumentoRigaAdd(cn, riepilogo, intestazione);
        const QList<RigaRiepilogata> copiate = DocumentoRigheRiepiloga(cn, riepilogo, f.IDDocumento, numeroRiga);
        numeroRiga += int(copiate.size());
        for (const RigaRiepilogata& c : copiate)
            RiepilogoTotaliAggiungi(esito, c.Lordo, c.Netto, c.IVA);
        // Marking the source is what keeps the next run from collecting it again; r.EstrattoConto
        // picks which of the two links receives the new key.
        DocumentoContabilizza(cn, f.IDDocumento, esito.IDDocumento, r.EstrattoConto);
        ++esito.Fonti;
    }
    DocumentoTotaliSet(cn, esito.IDDocumento, esito.TotaleImponibile.toSql(), esito.TotaleIVA.toSql(), esito.TotaleBolla.toSql());
    return esito;
}
