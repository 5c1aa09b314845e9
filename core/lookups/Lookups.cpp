#include "core/lookups/Lookups.h"

#include <optional>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/LetturaChiamante.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

QStringList gUsciteAbbinate;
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
        QVariantList r;
        for (int i = 0; i < q.columnCount(); ++i)
            r.append(q.value(i));
        return r;
    });
}

Riga primaRigaPropria(const QString& sql, const QVariantList& valori)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return primaRiga(cn, sql, valori);
}

Failure nullFailure(const QString& colonna)
{
    return Failure(QStringLiteral("-1"), QStringLiteral("Valore Null nella colonna ") + colonna, QStringLiteral("Lookup"));
}

Failure rigaMancante()
{
    return Failure(QStringLiteral("-1"), QStringLiteral("Nessuna riga con la chiave cercata"), QStringLiteral("Lookup"));
}

QString testo(const QVariant& v, const QString& colonna)
{
    if (v.isNull())
        throw nullFailure(colonna);
    return v.toString();
}

QString testoONull(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

int intero(const QVariant& v, const QString& colonna)
{
    if (v.isNull())
        throw nullFailure(colonna);
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n;
    int arrotondato = 0;
    if (DecimaleArrotondaIntero(v.toString(), &arrotondato))
        return arrotondato;
    throw Failure(QStringLiteral("-1"), QStringLiteral("Valore non numerico nella colonna ") + colonna, QStringLiteral("Lookup"));
}

QString numeroTesto(const QVariant& v, const QString& colonna)
{
    if (v.isNull())
        throw nullFailure(colonna);
    return NumeroTestoRegionale(v);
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

bool TipoProdottoIsEditoriale(int IDTipoProdotto)
{
    return (IDTipoProdotto >= 1 && IDTipoProdotto <= 7) || IDTipoProdotto == 9;
}

QString getTestataDescrizioneIDProd(Connection& cn, int IDProd)
{
    return LookupConfine("getTestataDescrizioneIDProd", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT Testata FROM vProdotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        return r ? testo(r->at(0), QStringLiteral("Testata")) : QString();
    });
}

QString getTestataDescrizione(Connection& cn, int IDUscita)
{
    return LookupConfine("getTestataDescrizione", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT Testata FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? testo(r->at(0), QStringLiteral("Testata")) : QString();
    });
}

QString getUscitaDescrizioneEstesa(Connection& cn, int IDUscita)
{
    return LookupConfine("getUscitaDescrizioneEstesa", QString(), [&] {
        const Riga r = primaRiga(cn,
                                 QStringLiteral("SELECT Testata, NumeroCopertina, IDTipoProdotto FROM vUscite "
                                                "WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"),
                                 {IDUscita});
        if (!r)
            return QString();
        const QVariant tipo = r->at(2);
        if (!tipo.isNull() && TipoProdottoIsEditoriale(tipo.toInt()))
            return (testoONull(r->at(0)).trimmed() + QStringLiteral(" N.") + testoONull(r->at(1))).left(50);
        return testo(r->at(0), QStringLiteral("Testata")).trimmed().left(80);
    });
}

QString getCodiceInforete(Connection& cn, int IDUscita)
{
    return LookupConfine("getCodiceInforete", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT CodiceInfoRete FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? testo(r->at(0), QStringLiteral("CodiceInforete")) : QString();
    });
}

QString getUscitaDescrizione(Connection& cn, int IDUscita)
{
    return LookupConfine("getUscitaDescrizione", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT NumeroCopertina FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? testo(r->at(0), QStringLiteral("NumeroCopertina")) : QString();
    });
}

QString DLCodiceFIEGGet(int IDSoggetto)
{
    return LookupConfine("DLCodiceFIEGGet", QString(), [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT CodiceFIEG FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {IDSoggetto});
        if (!r)
            return QString();
        const QString codice = testoONull(r->at(0));
        DebugLog(QStringLiteral("DLCodiceFIEG:  ") + codice);
        return codice;
    });
}

bool UscitaInfoGet(Connection& cn, int IDUscita, int& Giacenza, int& CopieFornite)
{
    return LookupConfine("UscitaInfoGet", false, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT Giacenza, CopieFornite FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        if (!r) {
            assenzaSegnalata("UscitaInfoGet");
            return false;
        }
        const int giacenza = r->at(0).isNull() ? 0 : intero(r->at(0), QStringLiteral("Giacenza"));
        const int fornite = r->at(1).isNull() ? 0 : intero(r->at(1), QStringLiteral("CopieFornite"));
        Giacenza = giacenza;
        CopieFornite = fornite;
        return true;
    });
}

int getDLUscita(Connection& cn, int IDUscita)
{
    return LookupConfine("getDLUscita", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT IDDL FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? intero(r->at(0), QStringLiteral("IDDL")) : 0;
    });
}

QString getDLDescrizioneByIDProd(int IDProd)
{
    return LookupConfine("getDLDescrizioneByIDProd", QStringLiteral("0"), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const Riga prodotto = primaRiga(cn, QStringLiteral("SELECT IDDL FROM Prodotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        if (!prodotto)
            return QString();
        const int idDL = intero(prodotto->at(0), QStringLiteral("IDDL"));
        const Riga dl = primaRiga(cn, QStringLiteral("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {idDL});
        return dl ? testo(dl->at(0), QStringLiteral("RagioneSociale")) : QString();
    });
}

QDateTime getDataUscita(Connection& cn, int IDProd)
{
    return LookupConfine("getDataUscita", DataZero(), [&] {
        const Riga r = primaRiga(cn,
                                 QStringLiteral("SELECT DataUscita FROM Uscite WHERE IDProd = ? "
                                                "ORDER BY DataUscita DESC NULLS LAST, IDUscita LIMIT 1"),
                                 {IDProd});
        if (!r)
            return DataZero();
        if (r->at(0).isNull())
            throw nullFailure(QStringLiteral("DataUscita"));
        return r->at(0).toDateTime();
    });
}

QString EditoreGet(Connection& cn, int IDSoggetto)
{
    return LookupConfine("EditoreGet", QStringLiteral("0"), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {IDSoggetto});
        return r ? testo(r->at(0), QStringLiteral("RagioneSociale")) : QString();
    });
}

void ControlEsaurito(Connection& cn, int IDUscita)
{
    LookupConfine("ControlEsaurito", 0, [&] {
        return sulChiamante(cn, [&] {
            const QVariant esaurito = ScalarOrThrow(cn, QStringLiteral("SELECT Esaurito FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita});
            if (!esaurito.isNull() && esaurito.toBool())
                ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Esaurito = false WHERE IDUscita = ?"), {IDUscita});
            return 0;
        });
    });
}

QString GetFornito(Connection& cn, int IDUscita)
{
    return LookupConfine("GetFornito", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT CopieFornite FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        if (!r)
            throw rigaMancante();
        return numeroTesto(r->at(0), QStringLiteral("CopieFornite"));
    });
}

QString GetUMV(Connection& cn, int IDUscita)
{
    return LookupConfine("GetUMV", QString(), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT UMV FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        if (!r)
            throw rigaMancante();
        return testo(r->at(0), QStringLiteral("UMV"));
    });
}

int GetIDTipoProdotto(int IDProd)
{
    return LookupConfine("GetIDTipoProdotto", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT IDTipoProdotto FROM Prodotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        return r ? intero(r->at(0), QStringLiteral("IDTipoProdotto")) : 0;
    });
}

QString GetDescrizioneTipoProdotto(int IDTipoProdotto)
{
    return LookupConfine("GetDescrizioneTipoProdotto", QString(), [&] {
        const Riga r = primaRigaPropria(
            QStringLiteral("SELECT Descrizione FROM TipiProdotto WHERE IDTipoProdotto = ? ORDER BY IDTipoProdotto LIMIT 1"), {IDTipoProdotto});
        return r ? testo(r->at(0), QStringLiteral("Descrizione")) : QString();
    });
}

int GetCausale(int IDDocumento, int IDUscita)
{
    return LookupConfine("GetCausale", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT IDCausaleMovimento FROM vDettaglioRigaDocumento "
                                                       "WHERE IDDocumento = ? AND IDUscita = ? ORDER BY IDDocumentoRiga LIMIT 1"),
                                        {IDDocumento, IDUscita});
        return r ? intero(r->at(0), QStringLiteral("IDCausaleMovimento")) : 0;
    });
}

double GetCoefficenteConversione(Connection& cn, int IDProd)
{
    return LookupConfine("GetCoefficenteConversione", 1.0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT CoeffConv FROM Prodotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        if (!r)
            return 1.0;
        if (r->at(0).isNull())
            throw nullFailure(QStringLiteral("CoeffConv"));
        return Currency::fromVariant(r->at(0)).toDouble();
    });
}

int getIDProd(Connection& cn, int IDUscita)
{
    return LookupConfine("getIDProd", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT IDProd FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? intero(r->at(0), QStringLiteral("IDProd")) : 0;
    });
}

int GetGiacenza(Connection& cn, int IDUscita)
{
    return LookupConfine("GetGiacenza", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT Giacenza FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? intero(r->at(0), QStringLiteral("Giacenza")) : 0;
    });
}

int getIDUscita(Connection&, const QString& barcode)
{
    return LookupConfine("getIDUscita", 0, [&] {
        // Codes are stored right-trimmed: the argument is compared the same way.
        QString codice = barcode;
        while (codice.endsWith(QLatin1Char(' ')))
            codice.chop(1);
        const Riga r = primaRigaPropria(QStringLiteral("SELECT IDUscita FROM vUscite WHERE BarcodeAddon = ? ORDER BY IDUscita LIMIT 1"), {codice});
        return r ? intero(r->at(0), QStringLiteral("IDUscita")) : 0;
    });
}

UsciteDaBarcode UsciteByBarcode(Connection& cn, const QString& barcode)
{
    return sulChiamante(cn, [&] {
        Query q(cn, QStringLiteral("SELECT IDUscita FROM vUscite WHERE BarcodeAddon = ? ORDER BY IDUscita LIMIT 2"), {barcode});
        q.execOrThrow();
        UsciteDaBarcode r;
        if (q.next()) {
            r.IDUscita = intero(q.value(0), QStringLiteral("IDUscita"));
            r.altre = q.next();
        }
        return r;
    });
}

int getIDUscitaByDataUscita(Connection&, int IDProd, const QDateTime& dataUscita)
{
    return LookupConfine("getIDUscitaByDataUscita", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDProd = ? AND DataUscita = ? "
                                                       "ORDER BY IDUscita LIMIT 1"),
                                        {IDProd, dataUscita});
        return r ? intero(r->at(0), QStringLiteral("IDUscita")) : 0;
    });
}

QString getImponibile(Connection& cn, int IDUscita)
{
    return LookupConfine("getImponibile", QStringLiteral("0"), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT PrezzoNetto FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        return r ? numeroTesto(r->at(0), QStringLiteral("PrezzoNetto")) : QStringLiteral("0");
    });
}

int getIVA(Connection&, int IDIva)
{
    return LookupConfine("getIVA", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT Aliquota FROM IVA WHERE IDIva = ? ORDER BY IDIva LIMIT 1"), {IDIva});
        return r ? intero(r->at(0), QStringLiteral("Aliquota")) : 0;
    });
}

int getAgio(Connection&, int IDProd)
{
    return LookupConfine("getAgio", 0, [&] {
        const Riga r = primaRigaPropria(QStringLiteral("SELECT agio FROM Prodotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        return r ? intero(r->at(0), QStringLiteral("agio")) : 0;
    });
}

int getIvaProdotto(Connection& cn, int IDUscita)
{
    return LookupConfine("getIvaProdotto", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT IDIva FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        if (!r)
            return 0;
        return r->at(0).isNull() ? 1 : intero(r->at(0), QStringLiteral("IDIva"));
    });
}

void getFascicoloGuida(Connection& cn, int IDUscita)
{
    // The count ends as the index of the last entry stored, also when the read fails half-way.
    gUsciteAbbinateCount = 0;
    QStringList trovate;
    LookupConfine("getFascicoloGuida", 0, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT FascicoloGuidaPaccotti FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        const QString guida = r ? testoONull(r->at(0)) : QString();
        if (guida.isEmpty() || guida == QLatin1String("00000000000000"))
            return 0;
        return sulChiamante(cn, [&] {
            Query q(cn,
                    QStringLiteral("SELECT IDUscita FROM Uscite WHERE FascicoloGuidaPaccotti = ? AND IDUscita <> ? ORDER BY IDUscita"),
                    {guida, IDUscita});
            q.execOrThrow();
            while (q.next()) {
                trovate.append(QString::number(intero(q.value(0), QStringLiteral("IDUscita"))));
                gUsciteAbbinateCount = int(trovate.size());
            }
            return 0;
        });
    });
    if (!trovate.isEmpty())
        gUsciteAbbinate = trovate;
    gUsciteAbbinateCount -= 1;
}

namespace {

QString testoVUsciteSegnalato(const char* nome, Connection& cn, int IDUscita, const QString& colonna, bool nullVuoto,
                              bool numero, const QString& seAssente, const QString& seErrore)
{
    return LookupConfine(nome, seErrore, [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"),
                                 {IDUscita});
        if (!r) {
            assenzaSegnalata(nome);
            return seAssente;
        }
        if (nullVuoto && r->at(0).isNull())
            return QString();
        return numero ? numeroTesto(r->at(0), colonna) : testo(r->at(0), colonna);
    });
}

QString prezzo(const char* nome, Connection& cn, int IDUscita, const QString& vista, const QString& colonna)
{
    return LookupConfine(nome, QStringLiteral("0"), [&] {
        const Riga r = primaRiga(cn, QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM ") + vista +
                                         QStringLiteral(" WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"),
                                 {IDUscita});
        return r ? numeroTesto(r->at(0), colonna) : QStringLiteral("0");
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

QString getPrezzoVenditaExtra(Connection& cn, int IDUscita)
{
    return prezzo("getPrezzoVenditaExtra", cn, IDUscita, QStringLiteral("Uscite"), QStringLiteral("PrezzoVenditaExtra"));
}
