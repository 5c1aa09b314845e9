/*
 * Checks the bill held by a screen against the rows stored for its place, and only then rewrites,
 * deletes, charges or sells them. A confirm or a closing reads its texts into numbers before the
 * transaction opens. Inside it the writers call TavoloBlocca first and ordineCombacia second, so
 * the rows compared are still the rows written. OrdineConferma then updates the QtaSalvata and
 * ImportoSalvato of each RigaConto, on which the next comparison rests.
 */
#include "bar/BarConto.h"

#include <cstdlib>
#include <optional>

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

// A stored line as the writers check it, and whether a prepaid card has paid it.
struct Salvata {
    qint64 IDRiga = 0;
    Currency Qta;
    Currency Importo;
    bool Pagata = false;
};

// Under the place's lock: the stored lines, when they are the ones shown (the same keys in the
// same order with the quantities and amounts the screen holds); none otherwise.
std::optional<QList<Salvata>> ordineCombacia(Connection& cn, int IDTavolo, const QList<RigaConto>& mostrate)
{
    // The rows are matched to the screen by their place in the list, so this order must stay the
    // one OrdineLeggi reads in.
    Query q(cn,
            QStringLiteral("SELECT IDRiga, Qta, PrezzoRiga, IDDocumentoTessera IS NOT NULL FROM BarTavoliOrdine WHERE IDTavolo = ? "
                           "ORDER BY NumeroRiga, IDRiga"),
            {IDTavolo});
    q.execOrThrow();
    QList<Salvata> salvate;
    while (q.next()) {
        // A stored row beyond the last one shown is a mismatch, and stopping here keeps the index
        // below inside mostrate.
        if (salvate.size() >= mostrate.size())
            return std::nullopt;
        const RigaConto& r = mostrate[salvate.size()];
        const Salvata l{q.value(0).toLongLong(), ColonnaImporto(q.value(1)), ColonnaImporto(q.value(2)), ColonnaFlag(q.value(3))};
        // Compares what the screen last knew to be stored, not the text in its grid, so a quantity
        // just typed does not count as a change made elsewhere.
        if (l.IDRiga != r.IDRiga || l.Qta != r.QtaSalvata || l.Importo != r.ImportoSalvato)
            return std::nullopt;
        salvate.append(l);
    }
    if (salvate.size() != mostrate.size())
        return std::nullopt;
    return salvate;
}

// The lines left numbered 0 to n-1 in their order.
void ordineRinumera(Connection& cn, int IDTavolo)
{
    // row_number counts from 1, hence the - 1: rows left with 0, 2 and 3 become 0, 1 and 2, and
    // the first is not written.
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

QString ContoAddebitatoEliminaMessaggio()
{
    return QStringLiteral("Il conto è già stato addebitato su una tessera: una riga pagata con la tessera non si può eliminare");
}

QString ContoAddebitatoDiminuisciMessaggio()
{
    return QStringLiteral("Il conto è già stato addebitato su una tessera: una riga pagata con la tessera non si può diminuire");
}

QString ContoImportoTesto(const Currency& c)
{
    return c.roundedHalfUp(2).toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

Currency QuantitaContoLeggi(const QString& testo)
{
    Currency q;
    QString messaggio;
    // A half is refused because it rounds to the even 0, while one and a half rounds to 2 and
    // passes. The value returned keeps its fraction.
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

QString ImportoAllaQuantita(const QString& importo, const QString& qtaPrima, const Currency& qtaNuova)
{
    Currency prima, valore;
    QString messaggio;
    if (!QuantitaDigitataLeggi(qtaPrima.trimmed(), &prima, &messaggio) || prima.isZero() ||
        !PrezzoDigitatoLeggi(importo.trimmed(), &valore, &messaggio))
        return importo;
    // Multiplies before it divides, so that no rounded unit price enters the result: 10,00 for 3
    // copies becomes 10 x 6 / 3 = 20,00 for 6.
    return ContoImportoTesto(valore * qtaNuova / prima);
}

EsitoConto OrdineConferma(Connection& cn, int IDTavolo, QList<RigaConto>& righe, const QTime& ora)
{
    // Read before anything is written: a refused line leaves the stored order as it was.
    QList<Currency> qta, importi;
    for (const RigaConto& r : righe) {
        qta << QuantitaContoLeggi(r.Qta);
        importi << ImportoContoLeggi(r.Importo);
    }
    const EsitoConto esito = InTransazione(cn, [&] {
        TavoloBlocca(cn, IDTavolo);
        const std::optional<QList<Salvata>> salvate = ordineCombacia(cn, IDTavolo, righe);
        if (!salvate)
            return EsitoConto::Cambiato;
        // What a card has paid stays sold: its lines may grow, never shrink (an amount counted to
        // the cent, as the bill shows it and the card was charged).
        for (int n = 0; n < righe.size(); ++n)
            if ((*salvate)[n].Pagata && (qta[n] < (*salvate)[n].Qta || importi[n].centesimi() < (*salvate)[n].Importo.centesimi()))
                return EsitoConto::Addebitato;
        // After the comparison, index n means the same row on screen and in the table. The amount
        // is stored beside the unit price because 10,00 for 3 copies has no exact unit price.
        for (int n = 0; n < righe.size(); ++n)
            ExecOrThrow(cn,
                        QStringLiteral("UPDATE BarTavoliOrdine SET NumeroRiga = ?, Qta = ?::numeric, PrezzoUnitario = ?::numeric, "
                                       "PrezzoRiga = ?::numeric, OraOrdinazione = ? WHERE IDRiga = ?"),
                        {n, qta[n].toSql(), (importi[n] / qta[n]).toSql(), importi[n].toSql(), ora, righe[n].IDRiga});
        return EsitoConto::Fatto;
    });
    // A failure thrown in the transaction skips this, so the screen keeps the old stored values,
    // which are still the right ones to compare with.
    if (esito == EsitoConto::Fatto)
        for (int n = 0; n < righe.size(); ++n) {
            righe[n].QtaSalvata = qta[n];
            righe[n].ImportoSalvato = importi[n];
        }
    return esito;
}

EsitoConto OrdineRigaElimina(Connection& cn, int IDTavolo, const QList<RigaConto>& mostrate, qint64 IDRiga)
{
    return InTransazione(cn, [&] {
        TavoloBlocca(cn, IDTavolo);
        const std::optional<QList<Salvata>> salvate = ordineCombacia(cn, IDTavolo, mostrate);
        if (!salvate)
            return EsitoConto::Cambiato;
        for (const Salvata& l : *salvate)
            if (l.IDRiga == IDRiga && l.Pagata)
                return EsitoConto::Addebitato;
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarTavoliOrdine WHERE IDRiga = ?"), {IDRiga});
        // Closes the gap in the numbers. mostrate is not changed, so the caller has to drop the
        // line from its own list before the next write, or that write gets Cambiato.
        ordineRinumera(cn, IDTavolo);
        return EsitoConto::Fatto;
    });
}

QList<RigaCentesimi> RigheCentesimi(int qta, const Currency& importo)
{
    if (qta == 0)
        throw Fallimento(QStringLiteral("Inserire il numero di copie"), kSorgente);
    // In cents, over the copies counted without their sign: the lower cent is the floor.
    const int64_t segno = qta < 0 ? -1 : 1;
    const int64_t copie = std::llabs(qta);
    // The sign of the quantity is moved onto the cents, which leaves a positive divisor: -3 copies
    // for -10,00 are worked out as 1000 cents over 3.
    const int64_t centesimi = importo.centesimi().raw() / (Currency::Scale / 100) * segno;
    int64_t base = centesimi / copie;
    // C++ division drops the fraction towards zero, which for a negative amount is the higher
    // cent. 3 copies for -10,00 give -333, lowered to -334: 1 copy at -3,34 and 2 at -3,33.
    if (centesimi % copie != 0 && centesimi < 0)
        --base;
    // The copies that take the higher cent, from 0 to copie - 1, so neither of two rows can have
    // quantity 0. 10,00 for 3 copies gives base 333 and 1 over: 2 at 3,33 and 1 at 3,34.
    const int64_t sopra = centesimi - base * copie;
    const auto prezzo = [](int64_t c) { return Currency::fromRaw(c * (Currency::Scale / 100)); };
    if (sopra == 0)
        return {{qta, prezzo(base)}};
    return {{int(segno * (copie - sopra)), prezzo(base)}, {int(segno * sopra), prezzo(base + 1)}};
}

int ContoChiudi(Connection& cn, int IDTavolo, const QList<RigaConto>& righe, int IDOperatore, const QDateTime& adesso)
{
    QList<int> qta;
    QList<Currency> importi;
    for (const RigaConto& r : righe) {
        // A sale counts whole copies: 2.5 becomes 2 and 3.5 becomes 4.
        qta << int(QuantitaContoLeggi(r.Qta).toIntegerEven());
        importi << ImportoContoLeggi(r.Importo);
    }
    return InTransazione(cn, [&] {
        TavoloBlocca(cn, IDTavolo);
        // The bill on screen must be the one stored: otherwise it was closed or changed on another
        // workstation, and recording it would sell it twice, or sell what is no longer ordered.
        if (righe.isEmpty() || !ordineCombacia(cn, IDTavolo, righe))
            return 0;
        // Created inside the transaction, so a failure on a later line also takes the document
        // away.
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
            const int chiaveIva = getIvaProdotto(cn, IDUscita);
            // Key 1 counts as a zero rate without a lookup. Rows at rate 0 enter bolla but neither
            // imponibile nor lordo.
            const int iva = chiaveIva == 1 ? 0 : getIVA(cn, chiaveIva);
            riga.IVA = Currency(iva);
            riga.Provenienza = QStringLiteral("V");
            riga.IDCliente = 0;
            const Currency netto = Currency::fromString(UscitaPrezzoNettoGet(cn, IDUscita));
            const Currency copertina = Currency::fromString(UscitaPrezzoCopertinaGet(cn, IDUscita));
            for (const RigaCentesimi& parte : RigheCentesimi(qta[n], importi[n])) {
                riga.Qta = Currency(parte.Qta);
                riga.PrezzoCopertina = parte.Prezzo.toSql();
                // A price typed at the till is what was charged: its net is taken from it, so that
                // the tax is that of the amount charged.
                const Currency nettoRiga =
                    iva > 0 && parte.Prezzo != copertina ? (parte.Prezzo * Currency(100) / Currency(100 + iva)).roundedHalfUp(4) : netto;
                // At a rate of 22 a charged 12,20 gives 12,20 x 100 / 122 = 10,00, unless 12,20 is
                // the cover price, when the stored net is used. The test is made row by row, so
                // two rows split from one line can differ in this.
                riga.PrezzoNetto = nettoRiga.toSql();
                const Currency importo = parte.Prezzo * Currency(parte.Qta);
                bolla += importo;
                if (iva > 0) {
                    imponibile += nettoRiga * Currency(parte.Qta);
                    lordo += importo;
                }
                DocumentoRigaAddConTotali(cn, d, riga);
            }
        }
        // The totals are those of the amounts charged, as the receipt and the register count them,
        // not of the list prices.
        imponibile = imponibile.roundedHalfUp(2);
        DocumentoTotaliSet(cn, IDDocumento, imponibile.toSql(), (lordo - imponibile).toSql(), bolla.toSql());
        // In the same transaction as the sale, so a second closing of this bill finds no rows,
        // fails the comparison and returns 0.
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
        // Asked under the lock, so of two workstations charging the same bill the second sees the
        // marks of the first.
        if (!ancheSeAddebitato && ContoAddebitato(cn, IDTavolo))
            return EsitoTessera::GiaAddebitato;
        const DocumentoCreato d = TesseraAddebitaSenzaRighe(cn, card, totale, IDOperatore, oggi);
        // Marks every line of the place, so a repeated charge replaces the document number left by
        // the earlier one. From here on OrdineConferma and OrdineRigaElimina treat these lines as
        // paid.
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
            // A second minus is let through only when the whole text is selected, since the key
            // then replaces it.
            const bool meno = tasto == QLatin1Char('-') && cursore == 0 && (!testo.startsWith(QLatin1Char('-')) || tuttoSelezionato);
            if (tasto.isDigit() && tasto.unicode() < 128) {
                // The length counts the separator and the minus: "123.45" is full.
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
    // With "12,34" p is 2 and two characters follow it: a digit at position 3 or later is refused,
    // while the decimals alone do not stop one at 2 or before.
    const qsizetype dopo = testo.size() - (p + 1);
    return !(cursore >= p + 1 && dopo >= 2);
}
