/*
 * Reads single values from the database, clears one flag on an issue and fills a pair of globals.
 * A typical lookup runs a lambda inside Procedura, gets one row through primaRiga or
 * primaRigaPropria and converts the column with a Colonna reader; what the lambda throws ends as
 * an error line and the failure value. primaRiga works under a savepoint in the caller's
 * transaction, primaRigaPropria on a connection opened for that read. A missing row, a Null column
 * and a failure are separate cases, and lookups that look alike differ in how they treat them.
 * gUsciteAbbinate and its count keep their values between calls.
 */
#include "core/lookups/Lookups.h"

#include <optional>

#include "core/Comando.h"
#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/LetturaChiamante.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

QStringList gUsciteAbbinate;
// Starts at 0 beside an empty list, which is neither "none" (-1) nor a valid index: the pair has a
// meaning only after getFascicoloGuida has run.
int gUsciteAbbinateCount = 0;

namespace {

using Riga = std::optional<QVariantList>;

// Reads on the caller's connection run under a savepoint inside its transaction.
template <class F>
auto sulChiamante(Connection& cn, F&& f) -> decltype(f())
{
    return SulChiamante(cn, std::forward<F>(f));
}

// The first row of a query, all its columns in the order selected; empty when there is none.
Riga primaRiga(Connection& cn, const QString& sql, const QVariantList& valori)
{
    return sulChiamante(cn, [&]() -> Riga {
        Query q(cn, sql, valori);
        q.execOrThrow();
        if (!q.next())
            return std::nullopt;
        // The values go into a list of their own because the query ends with this lambda, while
        // callers read the row afterwards.
        QVariantList r;
        for (int i = 0; i < q.columnCount(); ++i)
            r.append(q.value(i));
        return r;
    });
}

// The same read on a separate connection, which does not see what the caller has written but not
// yet committed. A failed opening throws, so callers keep this call inside their Procedura lambda.
Riga primaRigaPropria(const QString& sql, const QVariantList& valori)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return primaRiga(cn, sql, valori);
}

// Goes with the column name to the readers that must name what they were reading. The one-argument
// ColonnaTesto is used instead where an empty column is ordinary.
const QString kLookup = QStringLiteral("Lookup");

// For the lookups that treat a missing row as a failure (GetFornito, GetUMV): thrown inside
// Procedura, it becomes the error line and the failure value.
Failure rigaMancante()
{
    return Fallimento(QStringLiteral("Nessuna riga con la chiave cercata"), QStringLiteral("Lookup"));
}

// A missing row that the lookup reports without a failure being handled.
void assenzaSegnalata(const char* nome)
{
    ErrorReport(QString::fromLatin1(nome), QString());
}

}  // namespace

QDateTime DataZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// The range has a gap: 7 and 9 give true, while 0, 8 and 10 give false.
bool TipoProdottoIsEditoriale(int IDTipoProdotto)
{
    return (IDTipoProdotto >= 1 && IDTipoProdotto <= 7) || IDTipoProdotto == 9;
}

// An unknown product gives an empty text without an error line; a Null title gives an empty text
// too, but as a failure with its line. The caller cannot tell the two apart from the result.
QString getTestataDescrizioneIDProd(Connection& cn, int IDProd)
{
    return Procedura("getTestataDescrizioneIDProd", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT Testata FROM vProdotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        return r ? ColonnaTesto(r->at(0), QStringLiteral("Testata"), kLookup) : QString();
    });
}

QString getTestataDescrizione(Connection& cn, int IDUscita)
{
    return Procedura("getTestataDescrizione", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT Testata FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? ColonnaTesto(r->at(0), QStringLiteral("Testata"), kLookup) : QString();
    });
}

QString getUscitaDescrizioneEstesa(Connection& cn, int IDUscita)
{
    return Procedura("getUscitaDescrizioneEstesa", QString(), [&] {
        // The columns must stay in this order: they are handed on by position as title, number and
        // type.
        const Riga r = primaRiga(cn,
                                 QStringLiteral("SELECT Testata, NumeroCopertina, IDTipoProdotto FROM vUscite "
                                                "WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"),
                                 {IDUscita});
        return r ? UscitaDescrizioneEstesa(r->at(0), r->at(1), r->at(2)) : QString();
    });
}

// There is no Procedura here, so a failure reaches whoever calls this form directly;
// getUscitaDescrizioneEstesa calls it inside its own.
QString UscitaDescrizioneEstesa(const QVariant& testata, const QVariant& numero, const QVariant& tipo)
{
    // Title "Alfa ", number 12 and type 3 give "Alfa N.12". The limit of 50 covers title,
    // separator and number together: a title of 46 characters plus the 3 of " N." leaves one for
    // the number. A Null title or number reads as empty here, without a failure.
    if (!tipo.isNull() && TipoProdottoIsEditoriale(tipo.toInt()))
        return (ColonnaTesto(testata).trimmed() + QStringLiteral(" N.") + ColonnaTesto(numero)).left(50);
    // Other types, and issues with a Null type, show the title alone, cut at 80 characters.
    return ColonnaTesto(testata, QStringLiteral("Testata"), kLookup).trimmed().left(80);
}

QString getCodiceInforete(Connection& cn, int IDUscita)
{
    return Procedura("getCodiceInforete", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT CodiceInfoRete FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? ColonnaTesto(r->at(0), QStringLiteral("CodiceInforete"), kLookup) : QString();
    });
}

QString getUscitaDescrizione(Connection& cn, int IDUscita)
{
    return Procedura("getUscitaDescrizione", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT NumeroCopertina FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? ColonnaTesto(r->at(0), QStringLiteral("NumeroCopertina"), kLookup) : QString();
    });
}

QString DLCodiceFIEGGet(int IDSoggetto)
{
    return Procedura("DLCodiceFIEGGet", QString(), [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT CodiceFIEG FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {IDSoggetto});
        if (!r)
            return QString();
        // A party without a code is ordinary, so a Null reads as empty and is not a failure.
        const QString codice = ColonnaTesto(r->at(0));
        DebugLog(QStringLiteral("DLCodiceFIEG:  ") + codice);
        return codice;
    });
}

bool UscitaInfoGet(Connection& cn, int IDUscita, int& Giacenza, int& CopieFornite)
{
    return Procedura("UscitaInfoGet", false, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT Giacenza, CopieFornite FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        if (!r) {
            // Nothing is thrown for a missing row, so Procedura has nothing to report: the error
            // line is written here.
            assenzaSegnalata("UscitaInfoGet");
            return false;
        }
        // Both values are converted into locals first. If the second conversion fails, neither
        // output has been touched. A Null quantity counts as 0.
        const int giacenza = r->at(0).isNull() ? 0 : ColonnaIntero(r->at(0), QStringLiteral("Giacenza"), kLookup);
        const int fornite = r->at(1).isNull() ? 0 : ColonnaIntero(r->at(1), QStringLiteral("CopieFornite"), kLookup);
        Giacenza = giacenza;
        CopieFornite = fornite;
        return true;
    });
}

// 0 stands both for an issue that does not exist and for a failure; only the failure leaves an
// error line.
int getDLUscita(Connection& cn, int IDUscita)
{
    return Procedura("getDLUscita", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT IDDL FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? ColonnaIntero(r->at(0), QStringLiteral("IDDL"), kLookup) : 0;
    });
}

// Follows the product to its IDDL and then to that party's name, both on one connection. A product
// or party that is not found gives an empty text, a failure gives "0", so callers that test the
// result have two values to consider.
QString getDLDescrizioneByIDProd(int IDProd)
{
    return Procedura("getDLDescrizioneByIDProd", QStringLiteral("0"), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const Riga prodotto = primaRiga(cn, QStringLiteral("SELECT IDDL FROM Prodotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        if (!prodotto)
            return QString();
        const int idDL = ColonnaIntero(prodotto->at(0), QStringLiteral("IDDL"), kLookup);
        const Riga dl = primaRiga(cn, QStringLiteral("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {idDL});
        return dl ? ColonnaTesto(dl->at(0), QStringLiteral("RagioneSociale"), kLookup) : QString();
    });
}

QDateTime getDataUscita(Connection& cn, int IDProd)
{
    return Procedura("getDataUscita", DataZero(), [&] {
        // PostgreSQL puts Nulls first in a descending order; NULLS LAST keeps an undated issue
        // from hiding the dated ones. Between issues of the same date the lowest key is taken.
        const Riga r = primaRiga(cn,
                                 QStringLiteral("SELECT DataUscita FROM Uscite WHERE IDProd = ? "
                                                "ORDER BY DataUscita DESC NULLS LAST, IDUscita LIMIT 1"),
                                 {IDProd});
        if (!r)
            return DataZero();
        // A Null arrives here only when none of the product's issues has a date. It is then a
        // failure, which also ends as DataZero() but with an error line.
        return ColonnaData(ColonnaRichiesta(r->at(0), QStringLiteral("DataUscita"), kLookup));
    });
}

// An unknown party gives an empty text, a failure gives "0".
QString EditoreGet(Connection& cn, int IDSoggetto)
{
    return Procedura("EditoreGet", QStringLiteral("0"), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {IDSoggetto});
        return r ? ColonnaTesto(r->at(0), QStringLiteral("RagioneSociale"), kLookup) : QString();
    });
}

void ControlEsaurito(Connection& cn, int IDUscita)
{
    Procedura("ControlEsaurito", 0, [&] {
        return sulChiamante(cn, [&] {
            // FOR UPDATE locks the row until the caller's transaction ends, so no other session
            // can change the flag between this read and the update below. The caller should
            // therefore not keep the transaction open longer than it needs.
            const QVariant esaurito = ScalarOrThrow(cn, QStringLiteral("SELECT Esaurito FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita});
            // The row is written only when the flag is set; an issue that is not sold out costs no
            // update.
            if (ColonnaFlag(esaurito))
                ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Esaurito = false WHERE IDUscita = ?"), {IDUscita});
            // The value is not used: it gives the lambda the same type as the failure value passed
            // to Procedura.
            return 0;
        });
    });
}

QString GetFornito(Connection& cn, int IDUscita)
{
    return Procedura("GetFornito", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT CopieFornite FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        // Unlike most lookups here, a missing row is a failure, and so is a Null quantity below.
        if (!r)
            throw rigaMancante();
        return NumeroTestoRegionale(ColonnaRichiesta(r->at(0), QStringLiteral("CopieFornite"), kLookup));
    });
}

QString GetUMV(Connection& cn, int IDUscita)
{
    return Procedura("GetUMV", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT UMV FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        if (!r)
            throw rigaMancante();
        // The import gives no unit to the issues it makes: an empty one is ordinary.
        return ColonnaTesto(r->at(0));
    });
}

int GetIDTipoProdotto(int IDProd)
{
    return Procedura("GetIDTipoProdotto", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT IDTipoProdotto FROM Prodotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        return r ? ColonnaIntero(r->at(0), QStringLiteral("IDTipoProdotto"), kLookup) : 0;
    });
}

QString GetDescrizioneTipoProdotto(int IDTipoProdotto)
{
    return Procedura("GetDescrizioneTipoProdotto", QString(), [&] {
        const Riga r = primaRigaPropria(
            QStringLiteral("SELECT Descrizione FROM TipiProdotto WHERE IDTipoProdotto = ? ORDER BY IDTipoProdotto LIMIT 1"), {IDTipoProdotto});
        return r ? ColonnaTesto(r->at(0), QStringLiteral("Descrizione"), kLookup) : QString();
    });
}

// The document comes first and the issue second; both are plain integers, so swapped arguments
// compile and simply find the wrong row or none. If the issue is on several rows of the document,
// the one with the lowest IDDocumentoRiga decides.
int GetCausale(int IDDocumento, int IDUscita)
{
    return Procedura("GetCausale", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT IDCausaleMovimento FROM vDettaglioRigaDocumento "
                                                       "WHERE IDDocumento = ? AND IDUscita = ? ORDER BY IDDocumentoRiga LIMIT 1"),
                                        {IDDocumento, IDUscita});
        return r ? ColonnaIntero(r->at(0), QStringLiteral("IDCausaleMovimento"), kLookup) : 0;
    });
}

double GetCoefficenteConversione(Connection& cn, int IDProd)
{
    return Procedura("GetCoefficenteConversione", 1.0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT CoeffConv FROM Prodotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        // An unknown product converts one to one, and 1.0 is also the failure value, so a caller
        // that multiplies by the result leaves its quantity unchanged in both cases.
        if (!r)
            return 1.0;
        return ColonnaImporto(ColonnaRichiesta(r->at(0), QStringLiteral("CoeffConv"), kLookup)).toDouble();
    });
}

int getIDProd(Connection& cn, int IDUscita)
{
    return Procedura("getIDProd", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT IDProd FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? ColonnaIntero(r->at(0), QStringLiteral("IDProd"), kLookup) : 0;
    });
}

// The Null test that UscitaInfoGet makes on this same column is not made here: the value goes to
// ColonnaIntero as it stands.
int GetGiacenza(Connection& cn, int IDUscita)
{
    return Procedura("GetGiacenza", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT Giacenza FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? ColonnaIntero(r->at(0), QStringLiteral("Giacenza"), kLookup) : 0;
    });
}

int getIDUscita(Connection&, const QString& barcode)
{
    return Procedura("getIDUscita", 0, [&] {
        // Codes are stored right-trimmed: the argument is compared the same way.
        const QString codice = SenzaBlankFinali(barcode);
        // The till's scan: a statement kept on the pooled connection, so only the code travels.
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Comando c(cn, QStringLiteral("SELECT IDUscita FROM vUscite WHERE BarcodeAddon = ? ORDER BY IDUscita LIMIT 1"), Comando::PerConnessione);
        c.esegui({codice});
        return c.next() ? ColonnaIntero(c.value(0), QStringLiteral("IDUscita"), kLookup) : 0;
    });
}

// Unlike getIDUscita, this runs on the caller's connection, compares the code exactly as given,
// and has no Procedura, so failures reach the caller. Since codes are stored right-trimmed,
// trailing blanks must be removed before the call.
UsciteDaBarcode UsciteByBarcode(Connection& cn, const QString& barcode)
{
    return sulChiamante(cn, [&] {
        // Two rows are enough to know whether the code is shared. With issues 5 and 9 on one code
        // the result is IDUscita 5 and altre true; with 5 alone, altre stays false.
        Comando q(cn, QStringLiteral("SELECT IDUscita FROM vUscite WHERE BarcodeAddon = ? ORDER BY IDUscita LIMIT 2"), Comando::PerConnessione);
        q.esegui({barcode});
        UsciteDaBarcode r;
        if (q.next()) {
            // The key must be read before the second next(), which moves the query off the first
            // row.
            r.IDUscita = ColonnaIntero(q.value(0), QStringLiteral("IDUscita"), kLookup);
            r.altre = q.next();
        }
        return r;
    });
}

// The search runs on its own connection: an issue inserted in the caller's open transaction is not
// found until it is committed. No match gives 0.
int getIDUscitaByDataUscita(Connection&, int IDProd, const QDateTime& dataUscita)
{
    return Procedura("getIDUscitaByDataUscita", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDProd = ? AND DataUscita = ? "
                                                       "ORDER BY IDUscita LIMIT 1"),
                                        {IDProd, dataUscita});
        return r ? ColonnaIntero(r->at(0), QStringLiteral("IDUscita"), kLookup) : 0;
    });
}

// Reads the same column as getPrezzoImponibile with the same results: "0" for a missing row, and
// "0" with an error line for a Null price or another failure.
QString getImponibile(Connection& cn, int IDUscita)
{
    return Procedura("getImponibile", QStringLiteral("0"), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT PrezzoNetto FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? NumeroTestoRegionale(ColonnaRichiesta(r->at(0), QStringLiteral("PrezzoNetto"), kLookup)) : QStringLiteral("0");
    });
}

int getIVA(Connection&, int IDIva)
{
    return Procedura("getIVA", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT Aliquota FROM IVA WHERE IDIva = ? ORDER BY IDIva LIMIT 1"), {IDIva});
        return r ? ColonnaIntero(r->at(0), QStringLiteral("Aliquota"), kLookup) : 0;
    });
}

int getAgio(Connection&, int IDProd)
{
    return Procedura("getAgio", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT agio FROM Prodotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        return r ? ColonnaIntero(r->at(0), QStringLiteral("agio"), kLookup) : 0;
    });
}

int getIvaProdotto(Connection& cn, int IDUscita)
{
    return Procedura("getIvaProdotto", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT IDIva FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        if (!r)
            return 0;
        // An issue without a VAT code gets 1, while an issue that does not exist gets 0 above. The
        // Null must be tested first, because ColonnaIntero would not make that choice.
        return r->at(0).isNull() ? 1 : ColonnaIntero(r->at(0), QStringLiteral("IDIva"), kLookup);
    });
}

void getFascicoloGuida(Connection& cn, int IDUscita)
{
    // The count ends as the index of the last entry stored, also when the read fails half-way.
    gUsciteAbbinateCount = 0;
    // Declared outside the lambda so that the keys read before a failure survive it. If the third
    // row fails, two keys are stored and the count ends as 1.
    QStringList trovate;
    Procedura("getFascicoloGuida", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT FascicoloGuidaPaccotti FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        const QString guida = r ? ColonnaTesto(r->at(0)) : QString();
        // Either value ends the lookup before the search, which would otherwise match each issue
        // carrying the same value.
        if (guida.isEmpty() || guida == QLatin1String("00000000000000"))
            return 0;
        return sulChiamante(cn, [&] {
            // The issue carries the guide code itself, so its own key is excluded from its
            // companions.
            Query q(cn,
                    QStringLiteral("SELECT IDUscita FROM Uscite WHERE FascicoloGuidaPaccotti = ? AND IDUscita <> ? ORDER BY IDUscita"),
                    {guida, IDUscita});
            q.execOrThrow();
            while (q.next()) {
                trovate.append(QString::number(ColonnaIntero(q.value(0), QStringLiteral("IDUscita"), kLookup)));
                // Kept in step with the list row by row, so that the final subtraction is right
                // even if a later row throws.
                gUsciteAbbinateCount = int(trovate.size());
            }
            return 0;
        });
    });
    // With no companions the list keeps what an earlier call put there, so readers must go by the
    // count and not by the size of the list.
    if (!trovate.isEmpty())
        gUsciteAbbinate = trovate;
    // Turns the number of keys into the index of the last one: three companions give 2, none gives
    // -1.
    gUsciteAbbinateCount -= 1;
}

namespace {

// Shared body of the lookups on vUscite that report a missing row. The column name is joined into
// the SQL because a name cannot be bound as a parameter, so callers must pass fixed names and
// never typed text. nullVuoto lets a Null read as empty without a failure; numero selects the
// regional number format.
QString testoVUsciteSegnalato(const char* nome, Connection& cn, int IDUscita, const QString& colonna, bool nullVuoto,
                              bool numero, const QString& seAssente, const QString& seErrore)
{
    return Procedura(nome, seErrore, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"),
                                 {IDUscita});
        if (!r) {
            assenzaSegnalata(nome);
            return seAssente;
        }
        if (nullVuoto && r->at(0).isNull())
            return QString();
        return numero ? NumeroTestoRegionale(ColonnaRichiesta(r->at(0), colonna, kLookup)) : ColonnaTesto(r->at(0), colonna, kLookup);
    });
}

// nulloZero: the column is empty for ordinary issues, and empty reads as 0 without a failure.
QString prezzo(const char* nome, Connection& cn, int IDUscita, const QString& vista, const QString& colonna, bool nulloZero = false)
{
    // A missing row gives "0" without an error line, unlike testoVUsciteSegnalato. View and column
    // are joined into the SQL and must be fixed names here too.
    return Procedura(nome, QStringLiteral("0"), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM ") + vista +
                                         QStringLiteral(" WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"),
                                 {IDUscita});
        // The row is tested before its column: at(0) is reached only when there is a row.
        if (!r || (nulloZero && r->at(0).isNull()))
            return QStringLiteral("0");
        return NumeroTestoRegionale(ColonnaRichiesta(r->at(0), colonna, kLookup));
    });
}

}  // namespace

QString UscitaUMVenditaGet(Connection& cn, int IDUscita)
{
    return testoVUsciteSegnalato("UscitaUMVenditaGet", cn, IDUscita, QStringLiteral("UMVendita"), true, false, QString(), QString());
}

QString UscitaUMAcquistoGet(Connection& cn, int IDUscita)
{
    return testoVUsciteSegnalato("UscitaUMAcquistoGet", cn, IDUscita, QStringLiteral("UMAcquisto"), true, false, QString(), QString());
}

// The result is "0" for a missing row, a Null price and a failure alike, and each of them leaves
// an error line.
QString UscitaPrezzoImpVenditaGet(Connection& cn, int IDUscita)
{
    return testoVUsciteSegnalato("UscitaPrezzoImpVenditaGet", cn, IDUscita, QStringLiteral("PrezzoNetto"), false, true,
                                 QStringLiteral("0"), QStringLiteral("0"));
}

QString UscitaPrezzoImpAcquistoGet(Connection& cn, int IDUscita)
{
    return testoVUsciteSegnalato("UscitaPrezzoImpAcquistoGet", cn, IDUscita, QStringLiteral("PrezzoCessione"), false, true,
                                 QStringLiteral("0"), QStringLiteral("0"));
}

QString getPrezzoConIVA(Connection& cn, int IDUscita)
{
    return prezzo("getPrezzoConIVA", cn, IDUscita, QStringLiteral("vUscite"), QStringLiteral("PrezzoCopertinaEuroDistributore"));
}

QString getPrezzoImponibile(Connection& cn, int IDUscita)
{
    return prezzo("getPrezzoImponibile", cn, IDUscita, QStringLiteral("vUscite"), QStringLiteral("PrezzoNetto"));
}

QString getPrezzoCopertina(Connection& cn, int IDUscita)
{
    return prezzo("getPrezzoCopertina", cn, IDUscita, QStringLiteral("vUscite"), QStringLiteral("PrezzoCopertinaEuroDistributore"));
}

// The one price read from the table Uscite and not from the view, and the one where a Null is an
// ordinary "0".
QString getPrezzoVenditaExtra(Connection& cn, int IDUscita)
{
    return prezzo("getPrezzoVenditaExtra", cn, IDUscita, QStringLiteral("Uscite"), QStringLiteral("PrezzoVenditaExtra"), true);
}
