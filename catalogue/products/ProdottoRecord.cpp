/*
 * Loads, checks, saves and deletes one product, stored as a Prodotti row and an Uscite row that
 * points to it and holds its prices, stock and last load. ProdottoLeggi gives the values as box
 * texts, and ProdottoScrivi turns such texts back into SQL numbers and writes both rows in one
 * transaction. The save does not call ProdottoControlla, so a caller that wants its rules applied
 * runs it first. After a save the same ProdottoDati carries the ids and the stock as stored.
 * Deletion is refused while a document row names the product.
 */
#include "catalogue/products/ProdottoRecord.h"

#include <tuple>

#include "catalogue/products/PrezziProdotto.h"
#include "core/CampiControllo.h"
#include "core/Contatori.h"
#include "core/FormHelpers.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/Giacenze.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"

namespace {

const QString kSorgente = QStringLiteral("ProdottoSave");

// A null price reads as 0, so its box still shows a number.
double decimale(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// A box read as a number in the workstation's format, as exact text for SQL; throws otherwise.
QString numeroSql(const QString& testo, const QString& casella)
{
    QString sql;
    if (!NumeroLocaleLeggi(testo, &sql))
        throw Fallimento(QStringLiteral("%1: valore non numerico \"%2\"").arg(casella, testo), kSorgente);
    return sql;
}

// The leading number with a full stop as decimal point; 0 when there is none.
QString inizialeSql(const QString& testo)
{
    QString sql;
    if (!NumeroInizialeSql(testo, &sql))
        throw Fallimento(QStringLiteral("numero troppo grande \"%1\"").arg(testo), kSorgente);
    return sql;
}

bool numero(const QString& testo)
{
    return PrezziProdotto::Numero(testo, nullptr);
}

}  // namespace

ProdottoDati ProdottoLeggi(Connection& cn, int IDUscita, bool copia)
{
    // The left join returns the product even when its supplier is not in Soggetti; the supplier's
    // name is then null.
    Query q(cn,
            QStringLiteral("SELECT v.IDUscita, v.IDProd, v.Testata, v.CodiceInfoRete, v.BarcodeAddon, v.UMAcquisto, v.UMVendita, "
                           "v.CoeffConv, v.CodiceMultiedizione, v.Giacenza, v.CopieFornite, v.PrezzoCessione, v.PrezzoNetto, "
                           "v.PrezzoCopertinaEuroDistributore, v.ScontoEdicola, v.NoteNumeroEdicola, v.Scortaminima, v.Agio, "
                           "v.IDTipoProdotto, v.IDEditore, v.IDIva, f.RagioneSociale AS Fornitore "
                           "FROM vProdottiIVA v LEFT JOIN Soggetti f ON f.IDSoggetto = v.IDEditore WHERE v.IDUscita = ?"),
            {IDUscita});
    q.execOrThrow();
    if (!q.next())
        throw Fallimento(QStringLiteral("Prodotto %1 non trovato").arg(IDUscita), QStringLiteral("ProdottoLoad"));
    ProdottoDati d;
    d.IDUscita = ColonnaIntero(q.value(QStringLiteral("IDUscita")));
    d.IDProd = ColonnaIntero(q.value(QStringLiteral("IDProd")));
    d.Descrizione = ColonnaTesto(q.value(QStringLiteral("Testata")));
    d.UmAcquisto = ColonnaTesto(q.value(QStringLiteral("UMAcquisto")));
    d.UmVendita = ColonnaTesto(q.value(QStringLiteral("UMVendita")));
    d.CoeffConv = NumeroTestoRegionale(q.value(QStringLiteral("CoeffConv")));
    // The pack size lives in CodiceMultiedizione: ProdottoScrivi writes it there, and the product
    // list reads it from there for the number of boxes.
    d.Pacco = ColonnaTesto(q.value(QStringLiteral("CodiceMultiedizione")));
    d.PrezzoAcquisto = FormatDecimali6(decimale(q.value(QStringLiteral("PrezzoCessione"))));
    d.PrezzoNetto = FormatDecimali6(decimale(q.value(QStringLiteral("PrezzoNetto"))));
    d.Prezzo = FormatImporto(decimale(q.value(QStringLiteral("PrezzoCopertinaEuroDistributore"))));
    d.Sconto = FormatImporto(decimale(q.value(QStringLiteral("ScontoEdicola"))));
    d.Note = ColonnaTesto(q.value(QStringLiteral("NoteNumeroEdicola")));
    d.ScortaMinima = NumeroTestoRegionale(q.value(QStringLiteral("Scortaminima")));
    // ProdottoScrivi stores 1 or 0, but any value other than 0 is read as margin mode.
    d.agio = ColonnaImporto(q.value(QStringLiteral("Agio"))) != Currency();
    d.IDTipoProdotto = ColonnaIntero(q.value(QStringLiteral("IDTipoProdotto")));
    d.IDFornitore = ColonnaIntero(q.value(QStringLiteral("IDEditore")));
    d.Fornitore = ColonnaTesto(q.value(QStringLiteral("Fornitore")));
    d.IDIva = ColonnaIntero(q.value(QStringLiteral("IDIva")));
    // A copy leaves the supplier's code and the barcode empty and starts with no stock. It still
    // carries the ids of its source, so the save must be told that it is a copy.
    if (copia) {
        d.Giacenza = QStringLiteral("0");
        d.UltimoCarico = QStringLiteral("0");
    } else {
        d.CodProdForn = ColonnaTesto(q.value(QStringLiteral("CodiceInfoRete")));
        d.Barcode = ColonnaTesto(q.value(QStringLiteral("BarcodeAddon")));
        d.Giacenza = NumeroTestoRegionale(q.value(QStringLiteral("Giacenza")));
        d.UltimoCarico = NumeroTestoRegionale(q.value(QStringLiteral("CopieFornite")));
    }
    return d;
}

// Stops at the first failure, so the order of the tests decides which box the user is sent to. The
// default value at the end means that nothing was found.
ProdottoControllo ProdottoControlla(const ProdottoDati& d, bool ivaScelta)
{
    using C = ProdottoControllo;
    if (d.Descrizione.isEmpty())
        return {C::Descrizione, QStringLiteral("Inserire la descrizione del nuovo prodotto!"), true};
    if (!ivaScelta)
        return {C::Iva, QStringLiteral("Inserire un'Aliquota IVA !"), false};
    // An empty load is fine and is saved as 0. Other text has to be stopped here, because
    // ProdottoScrivi takes a load it cannot read as 0 without an error.
    if (!d.Carico.isEmpty() && !numero(d.Carico))
        return {C::Carico, QStringLiteral("Inserire Un valore Numerico!"), false};
    // An empty pack is allowed: it is saved as 0, which OrdiniCalcola treats as a pack of 1.
    if ((!d.Pacco.isEmpty() && !numero(d.Pacco)) || d.Pacco == QLatin1String("0"))
        return {C::Pacco, QStringLiteral("Inserire Un valore Numerico diverso da Zero!"), false};
    if (d.IDTipoProdotto == 0)
        return {C::TipoProdotto, QStringLiteral("Non è stata selezionata nessuna tipologia!"), true};
    if (d.IDFornitore == 0)
        return {C::Fornitore, QStringLiteral("Selezionare un Fornitore!"), false};
    // A price below zero would be sold as such at the till; a minimum stock below zero keeps the
    // product off every under-stock list.
    const std::tuple<C::Campo, const QString*, const char*> prezzi[] = {
        {C::PrezzoAcquisto, &d.PrezzoAcquisto, "Prezzo d'Acquisto"},
        {C::PrezzoNetto, &d.PrezzoNetto, "Prezzo Imponibile"},
        {C::Prezzo, &d.Prezzo, "Prezzo Ivato"},
    };
    for (const auto& [campo, testo, nome] : prezzi) {
        Currency n;
        // Only a number below zero is stopped, and 0 passes. A text that does not parse also
        // passes here; ProdottoScrivi reads the box again through numeroSql, which throws on text
        // that is no number.
        if (Currency::parse(*testo, &n) && n < Currency())
            return {campo, CampoNegativo(QString::fromUtf8(nome)), false};
    }
    if (NumeroIniziale(d.ScortaMinima) < Currency())
        return {C::ScortaMinima, CampoNegativo(QStringLiteral("Scorta minima")), false};
    return {};
}

ProdottoEsito ProdottoScrivi(Connection& cn, ProdottoDati& d, bool copia, bool* nuovo)
{
    // The two prices that must be filled in are reported as an outcome, before any conversion can
    // throw and before the database is touched.
    if (d.PrezzoNetto.isEmpty())
        return ProdottoEsito::NettoVuoto;
    if (d.Prezzo.isEmpty())
        return ProdottoEsito::IvatoVuoto;
    // Ids of 0 make both steps below insert new rows, so the product copied from is left as it
    // was.
    int IDProd = copia ? 0 : d.IDProd;
    int IDUscita = copia ? 0 : d.IDUscita;
    // The load in sale units: the load box's number (0 when none) over the coefficient.
    QString carico;
    if (!NumeroLocaleLeggi(d.Carico, &carico))
        carico = QStringLiteral("0");
    // The coefficient and the prices are converted before the transaction opens, so a bad one
    // throws while no row is locked.
    const QString coeff = numeroSql(d.CoeffConv, QStringLiteral("Coefficente di conversione"));
    // The load is divided by the coefficient in the UPDATE of Uscite, where a 0 would fail as a
    // division by zero.
    if (Currency::fromString(coeff) == Currency())
        throw Fallimento(QStringLiteral("Coefficente di conversione 0"), kSorgente);
    const QString acquisto = d.PrezzoAcquisto.isEmpty() ? QStringLiteral("0") : numeroSql(d.PrezzoAcquisto, QStringLiteral("Prezzo d'Acquisto"));
    const QString netto = numeroSql(d.PrezzoNetto, QStringLiteral("Prezzo Imponibile"));
    const QString ivato = numeroSql(d.Prezzo, QStringLiteral("Prezzo Ivato"));
    const QString sconto = d.Sconto.isEmpty() ? QStringLiteral("0") : numeroSql(d.Sconto, QStringLiteral("Sconto"));
    // Midnight of today goes into DataUscita, from which ProdottiSelect counts the sales since the
    // last load. Each save writes it, with a load or without, so today's sales are still counted
    // and earlier ones no longer are.
    const QDateTime oggi(Clock::today(), QTime(0, 0));
    bool prodottoNuovo = false;
    InTransazione(cn, [&] {
        // The lock holds the row until the transaction ends, so another workstation cannot change
        // or delete it in between. A product whose row is gone is saved as a new one, with a fresh
        // number from the counter.
        if (IDProd == 0 || ScalarOrThrow(cn, QStringLiteral("SELECT IDProd FROM Prodotti WHERE IDProd = ? FOR UPDATE"), {IDProd}).isNull()) {
            IDProd = ContatoreNextOrThrow(cn, QStringLiteral("IDProd"));
            // Only the key is inserted; the UPDATE below fills in the rest, so new and existing
            // products share one statement.
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd) VALUES (?)"), {IDProd});
            prodottoNuovo = true;
        }
        // Columns that have no box in ProdottoDati are set to fixed values at every save, whatever
        // they held before. IDEditore is 0 here because the supplier is stored in the Uscite row.
        // Descriptions are cut to 80 characters.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Prodotti SET InfoRiv = false, Testata = ?, IDTipoProdotto = ?, UMAcquisto = ?, UMVendita = ?, "
                                   "CoeffConv = ?::numeric, Sottotitolo = '', DescrizioneAggEdicola = '', IDPeriodicita = 0, "
                                   "CodiceCollezione = '0', CodiceBandedAssociato = '', Pubblicazione50 = '', LocazioneScaffale = '', "
                                   "BarcodeTitolo = '', NumeroUsciteTotali = 0, GiorniScadenzaResa = 0, IDDL = 0, IDEditore = 0, "
                                   "IDSegmentoMercato = 0, IDSottoEditore = 0, Scortaminima = ?::numeric, CodiceMultiedizione = ?, "
                                   "agio = ? WHERE IDProd = ?"),
                    {d.Descrizione.left(80), d.IDTipoProdotto, d.UmAcquisto, d.UmVendita, coeff, inizialeSql(d.ScortaMinima),
                     inizialeSql(d.Pacco), d.agio ? 1 : 0, IDProd});
        // Same pattern as for Prodotti. If the product row had to be created again, an Uscite row
        // that still exists is moved to the new IDProd by the UPDATE below.
        if (IDUscita == 0 || ScalarOrThrow(cn, QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita}).isNull()) {
            IDUscita = ContatoreNextOrThrow(cn, QStringLiteral("IDUscita"));
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd) VALUES (?, ?)"), {IDUscita, IDProd});
        }
        // Values pair with placeholders by position, so the two lists must change together. A load
        // of 24 with a coefficient of 12 stores a CopieFornite of 2. For IDIva and BarcodeAddon a
        // typed null is bound when the box gives nothing, and COALESCE then keeps the value
        // already in the row.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Uscite SET IDProd = ?, CodiceInfoRete = ?, ScontoEdicola = round(?::numeric, 2), "
                                   "CopieFornite = ?::numeric / ?::numeric, DataUscita = ?, DataUltimaModifica = ?, PrezzoCessione = round(?::numeric, 6), "
                                   "PrezzoNetto = round(?::numeric, 6), PrezzoCopertinaEuroDistributore = ?::numeric, IDEditore = ?, "
                                   "NoteNumeroEdicola = ?, IDIva = COALESCE(?, IDIva), BarcodeAddon = COALESCE(?, BarcodeAddon) "
                                   "WHERE IDUscita = ?"),
                    {IDProd, d.CodProdForn, sconto, carico, coeff, oggi, oggi, acquisto, netto, ivato, d.IDFornitore,
                     d.Note, d.IDIva != 0 ? QVariant(d.IDIva) : QVariant(QMetaType::fromType<int>()),
                     d.Barcode.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(d.Barcode), IDUscita});
        // Read back instead of worked out again: the division was done by the database, and the
        // stock has to move by the quantity the column holds.
        const Currency quanto = Currency::fromVariant(ScalarOrThrow(cn, QStringLiteral("SELECT CopieFornite FROM Uscite WHERE IDUscita = ?"), {IDUscita}));
        // A load of 0 leaves the stock alone. The throw relies on InTransazione to undo the
        // updates above, so that a load is not recorded without its stock.
        if (quanto != Currency() && !GiacenzaUpdate(cn, IDUscita, quanto))
            throw Fallimento(QStringLiteral("Giacenza non aggiornata"), kSorgente);
        // The window shows the stock as stored, another workstation's changes included.
        Query q(cn, QStringLiteral("SELECT Giacenza, CopieFornite FROM Uscite WHERE IDUscita = ?"), {IDUscita});
        q.execOrThrow();
        if (q.next()) {
            d.Giacenza = NumeroTestoRegionale(q.value(0));
            d.UltimoCarico = NumeroTestoRegionale(q.value(1));
        }
    });
    // The ids are copied out only after the transaction, so a save that throws leaves d with the
    // ids it came with.
    d.IDProd = IDProd;
    d.IDUscita = IDUscita;
    // Tells whether a Prodotti row was inserted; a new Uscite row alone does not count. Callers
    // that do not need it pass null.
    if (nuovo)
        *nuovo = prodottoNuovo;
    return ProdottoEsito::Salvato;
}

// True when at least one document row of this product has a non-zero Iva and movement cause 21.
// The query selects a constant, so a null result can only mean that no row matched.
bool ProdIVARelazionati(Connection& cn, int IDUscita)
{
    return !ScalarOrThrow(cn,
                          QStringLiteral("SELECT 1 FROM DocumentiRighe WHERE Iva <> 0 AND IDCausaleMovimento = 21 AND IDUscita = ? LIMIT 1"),
                          {IDUscita})
                .isNull();
}

// False, with nothing deleted, when the product is not found or a document row names it; true once
// its rows are gone from all three tables.
bool ProdottoElimina(Connection& cn, int IDUscita)
{
    return InTransazione(cn, [&] {
        // The lock makes a save of the same product wait until the deletion is over. IDProd must
        // be read now, because it comes from the Uscite row that is about to go.
        const QVariant prod = ScalarOrThrow(cn, QStringLiteral("SELECT IDProd FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita});
        if (prod.isNull())
            return false;
        // Any document row keeps its product: a delivery note or a return names it as well as a sale.
        if (!ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM DocumentiRighe WHERE IDUscita = ? LIMIT 1"), {IDUscita}).isNull())
            return false;
        const int IDProd = ColonnaIntero(prod);
        // Prodotti and Barcodes are cleared by IDProd, Uscite by its own key.
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Prodotti WHERE IDProd = ?"), {IDProd});
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Uscite WHERE IDUscita = ?"), {IDUscita});
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Barcodes WHERE IDProd = ?"), {IDProd});
        return true;
    });
}
