/*
 * Turns a counter sale into documents of a customer, by moving its rows into new documents with a
 * number, due date and totals of their own. One path charges a card and moves all rows into one
 * document; another splits publications and other goods into two, then removes the emptied sale.
 * Both meet in DocumentoCreate, which computes totals from the rows after the move. Nothing here
 * begins or commits a transaction: the steps run on the caller's connection, and errors leave as
 * exceptions.
 */
#include "sales/DocumentiVendita.h"

#include "core/Contatori.h"
#include "core/lookups/DocumentiLookups.h"
#include "documents/engine/DocumentiHelpers.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/DocumentiRigheSposta.h"
#include "parties/BadgeMovimenti.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// Its number of days, looked up in DocumentoCreate, decides whether a card document is marked paid
// at once.
constexpr int kTipoPagamentoTessera = 20;

// A row is a publication when TipoProdottoInfoRiv is set. NULL or not NULL leaves no third case,
// so the last two kinds together make up the first.
enum class Righe { Tutte, Editoriali, NonEditoriali };

// The sale's rows of one kind, in row order.
QList<int> righeDi(Connection& cn, int IDDocumento, Righe quali)
{
    QString filtro;
    if (quali == Righe::Editoriali)
        filtro = QStringLiteral(" AND TipoProdottoInfoRiv IS NOT NULL");
    else if (quali == Righe::NonEditoriali)
        filtro = QStringLiteral(" AND TipoProdottoInfoRiv IS NULL");
    Query q(cn, QStringLiteral("SELECT IDDocumentoRiga FROM vDocumentiRighe WHERE IDDocumento = ?%1 ORDER BY NumeroRiga, IDDocumentoRiga").arg(filtro),
            {IDDocumento});
    // Read to the end into a list, since the caller then moves these same rows to another
    // document.
    q.execOrThrow();
    QList<int> righe;
    while (q.next())
        righe.append(q.value(0).toInt());
    return righe;
}

// A new document of the party holding the given rows of the sale (none without a sale). The
// taxable amount is the net price of each row, or for publications its cover price.
DocumentoCreato DocumentoCreate(Connection& cn, const DocumentoAperto* vendita, const QList<int>& righe, const DocumentoClienteDati& dati,
                              bool imponibileCopertina)
{
    const QString procedura = QStringLiteral("DocumentoCreate");
    TipoDocumento tipo;
    if (!TipoDocumentoLoad(cn, dati.IDTipoDocumento, tipo))
        throw Fallimento(QStringLiteral("Tipo di documento non trovato: ") + QString::number(dati.IDTipoDocumento), procedura);
    // Checked before a number is drawn or a header written, so a refused type leaves nothing
    // behind.
    if (tipo.NomeContatore.trimmed().isEmpty())
        throw Fallimento(QStringLiteral("Il tipo di documento non ha un contatore: ") + QString::number(dati.IDTipoDocumento), procedura);
    const QDateTime data(dati.Data, QTime(0, 0));
    Documento d;
    d.IDTipoDocumento = dati.IDTipoDocumento;
    d.Numero = ContatoreNextOrThrow(cn, tipo.NomeContatore);
    d.Data = data;
    // The document has one field for its party, so the customer goes here too.
    d.IDFornitore = dati.IDCliente;
    d.Descrizione = dati.Descrizione;
    d.IDOperatore = dati.IDOperatore;
    d.CondizionePagamento = TipoPagamentoDescrizioneGet(cn, dati.IDTipoPagamento);
    d.Scadenza = DataDaTesto(DataScadenzaGet(cn, dati.IDTipoPagamento, DataTesto(data)));
    DocumentoCreato creato;
    creato.Numero = d.Numero;
    // The header comes first because the rows need an existing document to move to.
    creato.IDDocumento = DocumentoTestataAdd(cn, d);
    const DocumentoAperto nuovo = DocumentoApri(cn, creato.IDDocumento, procedura);
    if (vendita)
        DocumentoRigheSposta(cn, *vendita, nuovo, righe, dati.IDOperatore, dati.IDCliente);
    // The totals of the rows just moved, exactly.
    const QString base = imponibileCopertina ? QStringLiteral("PrezzoCopertina") : QStringLiteral("PrezzoNetto");
    // The sums travel as text to keep their exact decimals. For 2 pieces at 10.00 with IVA 22, the
    // taxable amount is 20.00 and the tax 4.40. A missing rate counts as 0, and a document without
    // rows gives zeros. The third total uses the cover price in either case.
    Query t(cn,
            QStringLiteral("SELECT COALESCE(SUM(Qta * %1), 0)::text, COALESCE(SUM(Qta * %1 * COALESCE(IVA, 0) / 100), 0)::text, "
                           "COALESCE(SUM(Qta * PrezzoCopertina), 0)::text FROM DocumentiRighe WHERE IDDocumento = ?")
                .arg(base),
            {creato.IDDocumento});
    t.execOrThrow();
    // Sums without grouping return exactly one row, even over no rows.
    t.next();
    DocumentoTotaliSet(cn, creato.IDDocumento, t.value(0).toString(), t.value(1).toString(), t.value(2).toString());
    // Zero days means payment on the spot: the document is marked paid on its own date.
    if (TipoPagamentoGiorniGet(cn, dati.IDTipoPagamento) == 0)
        DocumentoPagamentoSet(cn, creato.IDDocumento, true, data, false);
    return creato;
}

}  // namespace

// Counts by the same test that righeDi filters on, so a count of 0 tells which document
// DocumentiVenditaCrea would leave out.
AnalisiVendita VenditaAnalisi(Connection& cn, int IDDocumento)
{
    Query q(cn, QStringLiteral("SELECT count(*) FILTER (WHERE TipoProdottoInfoRiv IS NOT NULL), count(*) FILTER (WHERE TipoProdottoInfoRiv IS NULL) "
                               "FROM vDocumentiRighe WHERE IDDocumento = ?"),
            {IDDocumento});
    q.execOrThrow();
    AnalisiVendita a;
    if (q.next()) {
        a.Editoriali = q.value(0).toInt();
        a.NonEditoriali = q.value(1).toInt();
    }
    return a;
}

// A row without a customer gives 0.
int DocumentoRigaClienteGet(Connection& cn, int IDDocumentoRiga)
{
    return ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(IDCliente, 0) FROM DocumentiRighe WHERE IDDocumentoRiga = ?"), {IDDocumentoRiga}).toInt();
}

namespace {

DocumentoClienteDati datiTessera(const BadgeLetto& card, int IDOperatore, const QDate& oggi)
{
    DocumentoClienteDati dati;
    dati.IDTipoDocumento = TipoDocumentoFisso::Cassa;
    dati.IDTipoPagamento = kTipoPagamentoTessera;
    dati.IDCliente = card.IDCliente;
    dati.Data = oggi;
    dati.IDOperatore = IDOperatore;
    return dati;
}

}  // namespace

DocumentoCreato VenditaTesseraAddebita(Connection& cn, int IDDocumentoVendita, const BadgeLetto& card, const Currency& totale,
                                       int IDOperatore, const QDate& oggi)
{
    // The charge comes first: if it throws, no document has been created and no row moved.
    BadgeAddebita(cn, card.Codice, totale, oggi);
    const DocumentoAperto vendita = DocumentoApri(cn, IDDocumentoVendita, QStringLiteral("controllofydelity"));
    const DocumentoCreato creato =
        DocumentoCreate(cn, &vendita, righeDi(cn, IDDocumentoVendita, Righe::Tutte), datiTessera(card, IDOperatore, oggi), false);
    // The sale's first document keeps its header without rows: its totals go with the rows, or
    // a total over the day's documents would count the sale twice.
    DocumentoTotaliSet(cn, IDDocumentoVendita, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    return creato;
}

DocumentoCreato TesseraAddebitaSenzaRighe(Connection& cn, const BadgeLetto& card, const Currency& totale, int IDOperatore, const QDate& oggi)
{
    BadgeAddebita(cn, card.Codice, totale, oggi);
    // With no sale to take rows from, the document's totals are 0; totale is passed to the card's
    // charge and not to the document.
    return DocumentoCreate(cn, nullptr, {}, datiTessera(card, IDOperatore, oggi), false);
}

DocumentiVenditaCreati DocumentiVenditaCrea(Connection& cn, const DocumentiVenditaRichiesta& r)
{
    const DocumentoAperto vendita = DocumentoApri(cn, r.IDDocumentoVendita, QStringLiteral("DocumentiCreate"));
    DocumentiVenditaCreati creati;
    // Page 0 is the publications, page 1 the rest, and the request's arrays follow the same order.
    for (int pagina = 0; pagina < 2; ++pagina) {
        const QList<int> righe = righeDi(cn, r.IDDocumentoVendita, pagina == 0 ? Righe::Editoriali : Righe::NonEditoriali);
        // A kind without rows draws no number and creates no document; its entry in the result
        // keeps its initial value.
        if (righe.isEmpty())
            continue;
        DocumentoClienteDati dati;
        dati.IDTipoDocumento = r.IDTipoDocumento[pagina];
        dati.IDTipoPagamento = r.IDTipoPagamento[pagina];
        dati.IDCliente = r.IDCliente;
        dati.Descrizione = r.Descrizione[pagina];
        dati.Data = r.Data;
        dati.IDOperatore = r.IDOperatore;
        // Publications are taxed on the cover price, the other goods on the net price.
        creati.Pagina[pagina] = DocumentoCreate(cn, &vendita, righe, dati, pagina == 0);
    }
    // Last, because both pages take their rows from this document, and between them they have
    // taken them all.
    DocumentoVuotoElimina(cn, vendita);
    return creati;
}
