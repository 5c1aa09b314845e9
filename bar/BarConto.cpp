#include "bar/BarConto.h"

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

// The place's turn: held until the transaction ends.
void tavoloBlocca(Connection& cn, int IDTavolo)
{
    ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM (SELECT pg_advisory_xact_lock(hashtext('BarTavolo'), ?::integer)) AS turno"),
                  {IDTavolo});
}

}  // namespace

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

void OrdineRiscrivi(Connection& cn, int IDTavolo, const QList<RigaConto>& righe, const QTime& ora)
{
    // Read before anything is deleted: a refused line leaves the stored order as it was.
    QList<Currency> qta, importi;
    for (const RigaConto& r : righe) {
        qta << QuantitaContoLeggi(r.Qta);
        importi << ImportoContoLeggi(r.Importo);
    }
    InTransazione(cn, [&] {
        tavoloBlocca(cn, IDTavolo);
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarTavoliOrdine WHERE IDTavolo = ?"), {IDTavolo});
        for (int n = 0; n < righe.size(); ++n)
            ExecOrThrow(cn,
                        QStringLiteral("INSERT INTO BarTavoliOrdine (IDTavolo, IDProdotto, NumeroRiga, Qta, PrezzoUnitario, PrezzoRiga, "
                                       "OraOrdinazione, IDOperatore, BancoTavolo) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1)"),
                        {IDTavolo, righe[n].IDUscita, n, qta[n].toSql(), (importi[n] / qta[n]).toSql(), importi[n].toSql(), ora});
    });
}

void OrdineRigaElimina(Connection& cn, int IDTavolo, int NumeroRiga)
{
    InTransazione(cn, [&] {
        tavoloBlocca(cn, IDTavolo);
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarTavoliOrdine WHERE IDTavolo = ? AND NumeroRiga = ?"), {IDTavolo, NumeroRiga});
        // The lines have no key of their own: each is its row.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE BarTavoliOrdine o SET NumeroRiga = n.nuovo FROM "
                                   "(SELECT ctid AS riga, row_number() OVER (ORDER BY NumeroRiga) - 1 AS nuovo "
                                   " FROM BarTavoliOrdine WHERE IDTavolo = ?) n WHERE o.ctid = n.riga AND o.NumeroRiga <> n.nuovo"),
                    {IDTavolo});
    });
}

void OrdineElimina(Connection& cn, int IDTavolo)
{
    InTransazione(cn, [&] {
        tavoloBlocca(cn, IDTavolo);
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
        tavoloBlocca(cn, IDTavolo);
        // The bill on screen must be the one stored: otherwise it was closed or changed on another
        // workstation, and recording it would sell it twice or drop the other's lines.
        Query q(cn, QStringLiteral("SELECT IDProdotto FROM BarTavoliOrdine WHERE IDTavolo = ? ORDER BY NumeroRiga"), {IDTavolo});
        q.execOrThrow();
        QList<int> salvate;
        while (q.next())
            salvate << ColonnaIntero(q.value(0));
        QList<int> mostrate;
        for (const RigaConto& r : righe)
            mostrate << r.IDUscita;
        if (salvate.isEmpty() || salvate != mostrate)
            return 0;
        const int IDDocumento = DocumentoVenditaCreate(cn, IDOperatore, adesso.date());
        const DocumentoAperto d = DocumentoApri(cn, IDDocumento, QStringLiteral("DocumentoRigaInsert"));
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
            riga.PrezzoNetto = Currency::fromString(UscitaPrezzoNettoGet(cn, IDUscita)).toSql();
            const int chiaveIva = getIvaProdotto(cn, IDUscita);
            riga.IVA = Currency(chiaveIva == 1 ? 0 : getIVA(cn, chiaveIva));
            riga.PrezzoCopertina = (importi[n] / qta[n]).toSql();
            riga.Provenienza = QStringLiteral("V");
            riga.IDCliente = 0;
            DocumentoRigaAddConTotali(cn, d, riga);
        }
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarTavoliOrdine WHERE IDTavolo = ?"), {IDTavolo});
        return IDDocumento;
    });
}

void ContoTesseraAddebita(Connection& cn, const BadgeLetto& card, const Currency& totale, int IDOperatore, const QDate& oggi)
{
    InTransazione(cn, [&] { TesseraAddebitaSenzaRighe(cn, card, totale, IDOperatore, oggi); });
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
