/*
 * Loads the rows of the tobacco price list into the catalogue, either adding the products it lacks
 * or rewriting the prices of those it holds. Both loads walk the grid in order, skip the rows that
 * need nothing, normalise the cells in place, turn the pack price into exact decimal text and
 * write each row in a transaction of its own. Progress goes out through the optional callbacks,
 * while the row number and the count go into the caller's Esito, where they can still be read
 * after a throw. The VAT rate is read once, before the first row.
 */
#include "catalogue/products/TabacchiCarico.h"

#include <QDateTime>

#include "core/Comando.h"
#include "core/Contatori.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/UsciteProdotti.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Decimale.h"
#include "platform/Transazione.h"

namespace TabacchiCarico {

namespace {

const QString kSorgente = QStringLiteral("Carico Tabacchi nel DB");
const QString kNuovo = QStringLiteral("NEW");
const QString kEuroVuoto = QStringLiteral("€ -");

// e: an empty pack price is "0" (compared untrimmed, as the read left it). The code (b) is never
// empty here: both callers skip such rows first.
void normalizzaPrezzo(Riga& r)
{
    if (r[4].isEmpty())
        r[4] = QStringLiteral("0");
}

// c, d: a trade name or price per kilogram of "€ -", or empty, is "0".
void normalizzaTesti(Riga& r)
{
    // Only the name and the price per kilogram are touched. The pack price has its own rule, so a
    // "€ -" there is not turned into zero.
    for (const int c : {2, 3}) {
        if (r[c].trimmed() == kEuroVuoto)
            r[c] = QStringLiteral("0");
        if (r[c].trimmed().isEmpty())
            r[c] = QStringLiteral("0");
    }
}

// Gives the pack price as the text sent to the database, and throws when it cannot be read as a
// number in the local format. normalizzaPrezzo must run first, so that an empty cell arrives here
// as "0".
QString prezzoLeggi(const Riga& r)
{
    QString sql;
    if (!NumeroLocaleLeggi(r[4].trimmed(), &sql))
        throw Fallimento(QStringLiteral("Prezzo per confezione non numerico: '") + r[4] + QLatin1Char('\''), kSorgente);
    return sql;
}

// Exact decimal texts compared as numbers; a missing stored value differs from any.
bool uguali(const QString& sql, const QVariant& memorizzato)
{
    Decimale a, b;
    return !memorizzato.isNull() && DecimaleLeggi(sql, &a) && DecimaleLeggi(memorizzato.toString(), &b) && a.sql() == b.sql();
}

// The same rounded to five decimals, halves to even.
bool ugualiA5(const QString& sql, const QVariant& memorizzato)
{
    // The net price is a quotient cut to 15 digits, so it may carry more decimals than the stored
    // one. With 4.0983606557377 computed and 4.09836 stored, both round to 4.09836 and count as
    // equal.
    Decimale a, b;
    int64_t ua = 0, ub = 0;
    return !memorizzato.isNull() && DecimaleLeggi(sql, &a) && DecimaleLeggi(memorizzato.toString(), &b) && a.arrotondato(5, &ua)
           && b.arrotondato(5, &ub) && ua == ub;
}

}  // namespace

// At a rate of 22, "6.10" gives 610 ÷ 122, written "5". Stopping at 15 significant digits keeps
// the noise of binary floating point out of the text.
QString PrezzoNetto(const QString& prezzo, int aliquota)
{
    const double netto = prezzo.toDouble() * 100.0 / (100.0 + aliquota);
    return QString::number(netto, 'g', 15);
}

void Inserisci(Connection& cn, QList<Riga>& righe, int IDFornitore, const Avanzamento& av, Esito& esito)
{
    const int aliquota = getIVA(cn, kIDIva);
    Comando noto(cn, QStringLiteral("SELECT IDUscita FROM Uscite WHERE CodiceInfoRete = ? LIMIT 1"));
    Comando omonimo(cn, QStringLiteral("SELECT 1 FROM Prodotti p WHERE p.Testata = ? AND p.IDEditore = ? AND p.IDDL = 0 "
                                       "AND EXISTS (SELECT 1 FROM Uscite u WHERE u.IDProd = p.IDProd) LIMIT 1"));
    Comando tipo(cn, QStringLiteral("SELECT IDTipoProdotto FROM TipiProdotto WHERE Descrizione = ? ORDER BY IDTipoProdotto LIMIT 1"));
    Comando tipoNuovo(cn, QStringLiteral("INSERT INTO TipiProdotto (IDTipoProdotto, Descrizione) VALUES (?, ?)"));
    Comando prodotto(cn, QStringLiteral(
        "INSERT INTO Prodotti (IDProd, InfoRiv, Testata, UMAcquisto, UMVendita, CoeffConv, IDTipoProdotto, Sottotitolo, "
        "DescrizioneAggEdicola, Scortaminima, IDPeriodicita, NumeroUsciteTotali, CodiceCollezione, CodiceBandedAssociato, "
        "Pubblicazione50, GiorniScadenzaResa, LocazioneScaffale, BarcodeTitolo, CodiceMultiedizione, IDDL, IDEditore, "
        "IDSegmentoMercato, IDSottoEditore, agio) "
        "VALUES (?, false, ?, 'KG', 'NR', 0.02, ?, '', '', 1, 0, 0, '', '', '', 0, '', '', '', 0, ?, 0, 0, 0)"));
    for (int i = 0; i < righe.size(); ++i) {
        // Set before any skip or write, so that the number names the right row if the load throws.
        esito.riga = i + 1;
        if (av.riga)
            av.riga(esito.riga);
        Riga& r = righe[i];
        // A heading names a category; it is no product.
        if (r[1].isEmpty())
            continue;
        noto.esegui({r[1].toUpper()});
        if (noto.next())
            continue;
        // The same shortened name serves for the search and for the insertion. Two "NEW" rows
        // whose names agree in their first 28 characters therefore become one product: the second
        // finds the first already stored.
        const QString testata = r[2].left(28).toUpper();
        // "NEW" stands in many rows and identifies none, so these are matched by name, supplier
        // and the presence of an issue.
        if (r[1] == kNuovo) {
            omonimo.esegui({testata, IDFornitore});
            if (omonimo.next())
                continue;
        }
        normalizzaPrezzo(r);
        normalizzaTesti(r);
        // Read before the transaction opens, so a bad price stops the load before any key is drawn
        // for the row.
        const QString prezzo = prezzoLeggi(r);
        const QString categoria = r[0].toUpper();
        // The type, the product and its issue stand or fall together. Without this, a failure at
        // the issue would leave a product with none.
        InTransazione(cn, [&] {
            const int IDProd = ContatoreNextOrThrow(cn, QStringLiteral("IDProd"));
            tipo.esegui({categoria});
            int IDTipoProdotto = 0;
            // A type added for an earlier row is found here, so a category new to the catalogue is
            // inserted once and then shared.
            if (tipo.next()) {
                IDTipoProdotto = ColonnaIntero(tipo.value(0));
            } else {
                IDTipoProdotto = ContatoreNextOrThrow(cn, QStringLiteral("IDTipoProdotto"));
                // Product types are 16-bit keys.
                if (IDTipoProdotto > 32767)
                    throw Fallimento(QStringLiteral("Overflow"), kSorgente);
                tipoNuovo.esegui({IDTipoProdotto, categoria});
            }
            prodotto.esegui({IDProd, testata, IDTipoProdotto, IDFornitore});
            UscitaProdottoNuova u;
            u.IDProd = IDProd;
            // "NEW" itself is never stored as a code, otherwise the search by code above would
            // take every later "NEW" row for this product.
            u.CodiceInfoRete = r[1] == kNuovo ? QStringLiteral("0") : r[1];
            const QDateTime oggi(Clock::today(), QTime(0, 0));
            u.DataUscita = oggi;
            u.DataUltimaModifica = oggi;
            u.PrezzoCessione = prezzo;
            u.PrezzoNetto = PrezzoNetto(prezzo, aliquota);
            u.PrezzoCopertina = prezzo;
            u.IDEditore = IDFornitore;
            u.IDIva = kIDIva;
            UscitaProdottoAdd(cn, u);
        });
        // Reached only when the transaction has ended without a throw, so a failed row is not
        // counted.
        ++esito.contati;
        if (av.contati)
            av.contati(esito.contati);
    }
}

void Aggiorna(Connection& cn, QList<Riga>& righe, const Avanzamento& av, Esito& esito)
{
    const int aliquota = getIVA(cn, kIDIva);
    // FOR UPDATE locks the issue until the transaction ends, so the prices compared below are the
    // ones really replaced. When several issues hold the code, the one with the lowest key is
    // taken.
    Comando noto(cn, QStringLiteral("SELECT IDUscita, PrezzoCessione, PrezzoNetto, PrezzoCopertinaEuroDistributore FROM Uscite "
                                    "WHERE CodiceInfoRete = ? ORDER BY IDUscita LIMIT 1 FOR UPDATE"));
    // The prices are bound as text, hence the casts to numeric.
    Comando scrivi(cn, QStringLiteral("UPDATE Uscite SET PrezzoCessione = ?::numeric, PrezzoNetto = ?::numeric, "
                                      "PrezzoCopertinaEuroDistributore = ?::numeric, DataUltimaModifica = ? WHERE IDUscita = ?"));
    for (int i = 0; i < righe.size(); ++i) {
        esito.riga = i + 1;
        if (av.riga)
            av.riga(esito.riga);
        Riga& r = righe[i];
        if (r[1].isEmpty())
            continue;
        const QString codice = r[1].toUpper();
        // -1: no issue holds the code; 1: its prices changed; 0: they were the same.
        const int stato = InTransazione(cn, [&] {
            noto.esegui({codice});
            if (!noto.next())
                return -1;
            const int IDUscita = ColonnaIntero(noto.value(0));
            const QVariant cessione = noto.value(1), netto = noto.value(2), copertina = noto.value(3);
            normalizzaPrezzo(r);
            normalizzaTesti(r);
            // Read only once the code is known to be in the catalogue: a bad price on a row that
            // matches nothing does not stop the load.
            const QString prezzo = prezzoLeggi(r);
            const QString nuovoNetto = PrezzoNetto(prezzo, aliquota);
            // Written even when the prices are the same, so the modification date moves for each
            // product matched. The comparison below only decides whether the row is listed as
            // changed.
            scrivi.esegui({prezzo, nuovoNetto, prezzo, QDateTime(Clock::today(), QTime(0, 0)), IDUscita});
            return !uguali(prezzo, cessione) || !ugualiA5(nuovoNetto, netto) || !uguali(prezzo, copertina) ? 1 : 0;
        });
        if (stato < 0)
            continue;
        ++esito.contati;
        if (stato > 0)
            esito.cambiate << esito.riga;
        if (av.contati)
            av.contati(esito.contati);
    }
}

}  // namespace TabacchiCarico
