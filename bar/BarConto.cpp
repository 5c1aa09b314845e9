#include "bar/BarConto.h"

#include "bar/BarOrdine.h"

#include "core/NumeriDigitati.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/DocumentiMotore.h"
#include "parties/BadgeMovimenti.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"
#include "sales/DocumentiVendita.h"
#include "sales/VenditaRegole.h"

namespace {

const QString kSorgente = QStringLiteral("BarConto");
constexpr int kCausaleVendita = 21;

// Under the place's lock: the stored lines are the ones shown, the same keys in the same order
// with the quantities and amounts the screen holds.
bool ordineCombacia(Connection& cn, int IDTavolo, const QList<RigaConto>& mostrate)
{
    Query q(cn, QStringLiteral("SELECT IDRiga, Qta, PrezzoRiga FROM BarTavoliOrdine WHERE IDTavolo = ? ORDER BY NumeroRiga, IDRiga"),
            {IDTavolo});
    q.execOrThrow();
    int n = 0;
    while (q.next()) {
        if (n >= mostrate.size())
            return false;
        const RigaConto& r = mostrate[n++];
        if (q.value(0).toLongLong() != r.IDRiga || ColonnaImporto(q.value(1)) != r.QtaSalvata ||
            ColonnaImporto(q.value(2)) != r.ImportoSalvato)
            return false;
    }
    return n == mostrate.size();
}

// The lines left numbered 0 to n-1 in their order.
void ordineRinumera(Connection& cn, int IDTavolo)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE BarTavoliOrdine o SET NumeroRiga = n.nuovo FROM "
                               "(SELECT IDRiga, row_number() OVER (ORDER BY NumeroRiga, IDRiga) - 1 AS nuovo "
                               " FROM BarTavoliOrdine WHERE IDTavolo = ?) n WHERE o.IDRiga = n.IDRiga AND o.NumeroRiga <> n.nuovo"),
                {IDTavolo});
}

}  // namespace

QString ContoCambiatoMessaggio()
{
    return QStringLiteral("Il conto è stato cambiato su un'altra postazione: ricontrollarlo");
}

QString ContoImportoTesto(const Currency& c)
{
    return c.roundedHalfUp(2).toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

Currency QuantitaContoLeggi(const QString& testo)
{
    Currency q;
    QString messaggio;
    if (!QuantitaDigitataLeggi(testo.trimmed(), &q, &messaggio) || q.toIntegerEven() == 0)
        throw Fallimento(QStringLiteral("Inserire il numero di copie"), kSorgente);
    return q;
}

Currency ImportoContoLeggi(const QString& testo)
{
    Currency c;
    QString messaggio;
    if (!PrezzoDigitatoLeggi(testo.trimmed(), &c, &messaggio))
        throw Fallimento(messaggio, kSorgente);
    return c;
}

QString PrezzoContoNormalizza(const QString& testo)
{
    QString t = testo.trimmed();
    if (t.startsWith(QLatin1Char(',')) || t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return ContoImportoTesto(ImportoContoLeggi(t));
}

Currency PezziConto(const QList<RigaConto>& righe)
{
    Currency pezzi;
    for (const RigaConto& r : righe)
        pezzi += NumeroIniziale(r.Qta);
    return pezzi;
}

bool OrdineConferma(Connection& cn, int IDTavolo, QList<RigaConto>& righe, const QTime& ora)
{
    // Read before anything is written: a refused line leaves the stored order as it was.
    QList<Currency> qta, importi;
    for (const RigaConto& r : righe) {
        qta << QuantitaContoLeggi(r.Qta);
        importi << ImportoContoLeggi(r.Importo);
    }
    const bool fatto = InTransazione(cn, [&] {
        TavoloBlocca(cn, IDTavolo);
        if (!ordineCombacia(cn, IDTavolo, righe))
            return false;
        for (int n = 0; n < righe.size(); ++n)
            ExecOrThrow(cn,
                        QStringLiteral("UPDATE BarTavoliOrdine SET NumeroRiga = ?, Qta = ?::numeric, PrezzoUnitario = ?::numeric, "
                                       "PrezzoRiga = ?::numeric, OraOrdinazione = ? WHERE IDRiga = ?"),
                        {n, qta[n].toSql(), (importi[n] / qta[n]).toSql(), importi[n].toSql(), ora, righe[n].IDRiga});
        return true;
    });
    if (fatto)
        for (int n = 0; n < righe.size(); ++n) {
            righe[n].QtaSalvata = qta[n];
            righe[n].ImportoSalvato = importi[n];
        }
    return fatto;
}

bool OrdineRigaElimina(Connection& cn, int IDTavolo, const QList<RigaConto>& mostrate, qint64 IDRiga)
{
    return InTransazione(cn, [&] {
        TavoloBlocca(cn, IDTavolo);
        if (!ordineCombacia(cn, IDTavolo, mostrate))
            return false;
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarTavoliOrdine WHERE IDRiga = ?"), {IDRiga});
        ordineRinumera(cn, IDTavolo);
        return true;
    });
}

void OrdineElimina(Connection& cn, int IDTavolo)
{
    InTransazione(cn, [&] {
        TavoloBlocca(cn, IDTavolo);
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarTavoliOrdine WHERE IDTavolo = ?"), {IDTavolo});
    });
}

int ContoChiudi(Connection& cn, int IDTavolo, const QList<RigaConto>& righe, int IDOperatore, const QDateTime& adesso)
{
    QList<int> qta;
    QList<Currency> importi;
    for (const RigaConto& r : righe) {
        qta << int(QuantitaContoLeggi(r.Qta).toIntegerEven());
        importi << ImportoContoLeggi(r.Importo);
    }
    return InTransazione(cn, [&] {
        TavoloBlocca(cn, IDTavolo);
        // The bill on screen must be the one stored: otherwise it was closed or changed on another
        // workstation, and recording it would sell it twice, or sell what is no longer ordered.
        if (righe.isEmpty() || !ordineCombacia(cn, IDTavolo, righe))
            return 0;
        const int IDDocumento = DocumentoVenditaCreate(cn, IDOperatore, adesso.date());
        const DocumentoAperto d = DocumentoApri(cn, IDDocumento, QStringLiteral("DocumentoRigaInsert"));
        Currency bolla, imponibile, lordo;
        for (int n = 0; n < righe.size(); ++n) {
            const int IDUscita = righe[n].IDUscita;
            if (ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Uscite WHERE IDUscita = ?"), {IDUscita}).isNull())
                throw Fallimento(QStringLiteral("Errore nella combo testate"), QStringLiteral("DocumentoRigaInsert"));
            DocumentoRiga riga;
            riga.IDDocumento = IDDocumento;
            riga.IDCausaleMovimento = kCausaleVendita;
            riga.DataOraVendita = adesso;
            riga.UM = UscitaUMVenditaGet(cn, IDUscita);
            riga.IDOperatore = IDOperatore;
            riga.Descrizione = getUscitaDescrizioneEstesa(cn, IDUscita);
            riga.IDUscita = IDUscita;
            riga.Qta = Currency(qta[n]);
            const int chiaveIva = getIvaProdotto(cn, IDUscita);
            const int iva = chiaveIva == 1 ? 0 : getIVA(cn, chiaveIva);
            riga.IVA = Currency(iva);
            const Currency unitario = importi[n] / qta[n];
            riga.PrezzoCopertina = unitario.toSql();
            // A price typed at the till is what was charged: its net is taken from it, so that the
            // tax is that of the amount charged.
            Currency netto = Currency::fromString(UscitaPrezzoNettoGet(cn, IDUscita));
            if (iva > 0 && unitario != Currency::fromString(UscitaPrezzoCopertinaGet(cn, IDUscita)))
                netto = (unitario * Currency(100) / Currency(100 + iva)).roundedHalfUp(4);
            riga.PrezzoNetto = netto.toSql();
            bolla += importi[n];
            if (iva > 0) {
                imponibile += netto * Currency(qta[n]);
                lordo += importi[n];
            }
            riga.Provenienza = QStringLiteral("V");
            riga.IDCliente = 0;
            DocumentoRigaAddConTotali(cn, d, riga);
        }
        // The totals are those of the amounts charged, as the receipt and the register count them,
        // not of the list prices.
        imponibile = imponibile.roundedHalfUp(2);
        DocumentoTotaliSet(cn, IDDocumento, imponibile.toSql(), (lordo - imponibile).toSql(), bolla.toSql());
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarTavoliOrdine WHERE IDTavolo = ?"), {IDTavolo});
        return IDDocumento;
    });
}

bool ContoAddebitato(Connection& cn, int IDTavolo)
{
    return !ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM BarTavoliOrdine WHERE IDTavolo = ? AND IDDocumentoTessera IS NOT NULL LIMIT 1"),
                          {IDTavolo})
                .isNull();
}

EsitoTessera ContoTesseraAddebita(Connection& cn, int IDTavolo, const QList<RigaConto>& mostrate, const BadgeLetto& card,
                                  const Currency& totale, int IDOperatore, const QDate& oggi, bool ancheSeAddebitato)
{
    return InTransazione(cn, [&] {
        TavoloBlocca(cn, IDTavolo);
        if (mostrate.isEmpty() || !ordineCombacia(cn, IDTavolo, mostrate))
            return EsitoTessera::Cambiato;
        if (!ancheSeAddebitato && ContoAddebitato(cn, IDTavolo))
            return EsitoTessera::GiaAddebitato;
        const DocumentoCreato d = TesseraAddebitaSenzaRighe(cn, card, totale, IDOperatore, oggi);
        ExecOrThrow(cn, QStringLiteral("UPDATE BarTavoliOrdine SET IDDocumentoTessera = ? WHERE IDTavolo = ?"), {d.IDDocumento, IDTavolo});
        return EsitoTessera::Addebitato;
    });
}

bool PrezzoTastoPassa(const QString& testo, int cursore, bool tuttoSelezionato, QChar tasto, bool backspace)
{
    const bool separatore = testo.contains(QLatin1Char('.')) || testo.contains(QLatin1Char(','));
    if (!backspace) {
        if (tasto == QLatin1Char('.')) {
            if (separatore)
                return false;
        } else {
            const bool meno = tasto == QLatin1Char('-') && cursore == 0 && (!testo.startsWith(QLatin1Char('-')) || tuttoSelezionato);
            if (tasto.isDigit() && tasto.unicode() < 128) {
                if (testo.size() >= 6)
                    return false;
            } else if (!meno) {
                return false;
            }
        }
    }
    if (backspace)
        return true;
    // After the separator at most two decimals.
    qsizetype p = testo.indexOf(QLatin1Char('.'));
    const qsizetype v = testo.indexOf(QLatin1Char(','));
    if (p < 0 || (v >= 0 && v < p))
        p = v;
    if (p < 0)
        return true;
    const qsizetype dopo = testo.size() - (p + 1);
    return !(cursore >= p + 1 && dopo >= 2);
}
