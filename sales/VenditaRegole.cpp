#include "sales/VenditaRegole.h"

#include <QHash>
#include <QMutex>
#include <optional>


#include "core/CampiControllo.h"
#include "core/ClienteBanco.h"
#include "core/Comando.h"
#include "core/Contatori.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace {

constexpr int kCausaleVendita = 21;

// A number as plain text with a decimal comma and the decimals it needs.
QString testoSemplice(const Currency& c)
{
    return NumeroTestoRegionale(c.toSql());
}

// "########0.00": no grouping, two decimals, a decimal comma.
QString dueDecimali(const Currency& c)
{
    return c.centesimi().toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A lookup's number in the regional general form ("22,5") as exact SQL text.
QString decimaleDi(const QString& regionale)
{
    Currency c;
    if (!Currency::parse(regionale, &c))
        return QStringLiteral("0");
    return c.toSql();
}

bool vuotoOZero(const QVariant& v)
{
    if (v.isNull())
        return true;
    const QString t = v.toString().trimmed();
    Currency c;
    return t.isEmpty() || (Currency::parse(t, &c) && c.isZero());
}

// What the sale mask shows of an issue and what its row takes: the columns of vUscite, read from
// the three tables they come from (an issue with its title, the rate of its VAT key), so that the
// scan's statement does not take the view's other tables too.
const char* kColonneMaschera =
    "u.IDUscita, u.IDProd, p.Testata, u.NumeroCopertina, p.IDTipoProdotto, u.DataUscita, u.DataResa, u.Giacenza, p.LocazioneScaffale, "
    "u.BarcodeAddon, u.IDIva, u.PrezzoCopertinaEuroDistributore, u.PrezzoVenditaExtra, p.UMVendita, u.PrezzoNetto, iv.Aliquota, "
    "u.FascicoloGuidaPaccotti";
const char* kUsciteMaschera = "Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd LEFT JOIN IVA iv ON iv.IDIva = u.IDIva";

void mascheraLeggi(const Comando& q, int da, UscitaMaschera* u)
{
    u->IDUscita = ColonnaIntero(q.value(da));
    u->IDProd = ColonnaIntero(q.value(da + 1));
    const QVariant testata = q.value(da + 2);
    u->Testata = ColonnaTesto(testata);
    u->TestataNulla = testata.isNull();
    u->NumeroCopertina = ColonnaTesto(q.value(da + 3));
    u->IDTipoProdotto = ColonnaIntero(q.value(da + 4));
    u->DataUscita = q.value(da + 5);
    u->DataResa = q.value(da + 6);
    u->Giacenza = q.value(da + 7);
    u->LocazioneScaffale = q.value(da + 8);
    u->BarcodeAddon = q.value(da + 9);
    u->IDIVA = q.value(da + 10);
    u->PrezzoCopertina = q.value(da + 11);
    u->PrezzoVenditaExtra = q.value(da + 12);
    u->UMVendita = q.value(da + 13);
    u->PrezzoNetto = q.value(da + 14);
    u->Aliquota = q.value(da + 15);
    u->FascicoloGuidaPaccotti = ColonnaTesto(q.value(da + 16));
}

}  // namespace

ImpostazioniVendita ImpostazioniVendita::Correnti()
{
    ImpostazioniVendita i;
    i.prefissiBanco = {gBancoBarcode, gBancoBarcode1, gBancoBarcode2, gBancoBarcode3, gBancoBarcode4};
    i.soloFornite = gNumDL >= 2;
    i.ultimaUscita = gVendiUltimaUscita;
    return i;
}

namespace {

// The issues a code names: how many count (with two or more distributors only the supplied ones,
// two at the most), the first of them (a supplied one first) and whether that one was supplied.
// One simple statement, so that its plan is made once.
struct Candidati {
    int n = 0;
    int primo = 0;
    bool fornito = false;
    UscitaMaschera maschera;  // the first one's
};

// With ultima the first is the supplied issue with the greatest add-on (as a number when it is
// all digits).
Candidati candidatiLeggi(Connection& cn, bool ean13, const QString& codice, bool soloFornite, bool ultima = false)
{
    // The four texts, made once: every scan sends one of them with only its code, kept on the
    // connection.
    static const auto testo = [](bool tredici, bool perAddon) {
        const QString dove = tredici ? QStringLiteral("lower(left(u.BarcodeAddon::text, 13)) = lower(?)") : QStringLiteral("u.BarcodeAddon = ?");
        const QString ordine = perAddon ? QStringLiteral("CASE WHEN u.Addon ~ '^[0-9]+$' THEN u.Addon::text::numeric END DESC NULLS LAST, "
                                                         "u.Addon DESC NULLS LAST, ")
                                        : QString();
        return QStringLiteral("SELECT u.CopieFornite > 0, %1 FROM %2 WHERE %3 ORDER BY u.CopieFornite > 0 DESC, %4u.IDUscita LIMIT 2")
            .arg(QLatin1String(kColonneMaschera), QLatin1String(kUsciteMaschera), dove, ordine);
    };
    static const QString testi[2][2] = {{testo(false, false), testo(false, true)}, {testo(true, false), testo(true, true)}};
    Comando q(cn, testi[ean13][ultima], Comando::PerConnessione);
    q.esegui({codice});
    Candidati c;
    while (q.next()) {
        const bool fornito = ColonnaFlag(q.value(0));
        if (c.primo == 0) {
            mascheraLeggi(q, 1, &c.maschera);
            c.primo = c.maschera.IDUscita;
            c.fornito = fornito;
        }
        if (fornito || !soloFornite)
            ++c.n;
    }
    return c;
}

// The first issue whose code starts with the text: a byte range of the index, then the exact test.
int primaConPrefisso(Connection& cn, const QString& prefisso)
{
    const QVariant v = ScalarOrThrow(cn,
                                     QStringLiteral("SELECT IDUscita FROM Uscite WHERE lower(BarcodeAddon::text) ~>=~ lower(?) "
                                                    "AND lower(BarcodeAddon::text) ~<~ (lower(?) || chr(1114111)) "
                                                    "AND starts_with(lower(BarcodeAddon::text), lower(?)) ORDER BY CopieFornite > 0 DESC, IDUscita LIMIT 1"),
                                     {prefisso, prefisso, prefisso});
    return ColonnaIntero(v);
}

RicercaUscita trovata(int id, const QString& BarcodeBanco = QString(), const UscitaMaschera* maschera = nullptr)
{
    RicercaUscita r;
    r.BarcodeBanco = BarcodeBanco;
    if (id > 0) {
        r.esito = EsitoRicerca::Trovata;
        r.IDUscita = id;
        if (maschera) {
            r.Maschera = *maschera;
            r.ConMaschera = true;
        }
    }
    return r;
}

RicercaUscita scelta(bool fornito)
{
    RicercaUscita r;
    if (fornito)
        r.esito = EsitoRicerca::Scelta;
    return r;
}

}  // namespace

RicercaUscita UscitaFind2(Connection& cn, const QString& codiceLetto, const ImpostazioniVendita& imp)
{
    const QString codice = SenzaBlankFinali(codiceLetto);
    // An in-store code is searched by its prefix; the whole code carries the price.
    QString banco;
    for (const QString& prefisso : imp.prefissiBanco) {
        if (!prefisso.isEmpty() && codice.left(7) == prefisso) {
            banco = codice;
            break;
        }
    }
    const bool ean13 = codice.size() == 13;
    // The latest issue rule orders the candidates so that its issue comes first: one statement.
    const bool ultima = ean13 && imp.ultimaUscita;
    const Candidati c = candidatiLeggi(cn, ean13, codice, imp.soloFornite, ultima);
    if (c.n < 2) {
        // The issues counted start with the code: one of them is the first. Otherwise (an
        // in-store code, or a code that is the start of longer ones) the prefix decides.
        if (banco.isEmpty() && c.primo != 0)
            return trovata(c.primo, QString(), &c.maschera);
        return trovata(primaConPrefisso(cn, banco.isEmpty() ? codice : codice.left(7)), banco);
    }
    if (ultima)
        return c.fornito ? trovata(c.primo, QString(), &c.maschera) : RicercaUscita();
    return scelta(c.fornito);
}

RicercaUscita UscitaFind(Connection& cn, const QString& codiceLetto, const ImpostazioniVendita& imp)
{
    const Candidati c = candidatiLeggi(cn, false, SenzaBlankFinali(codiceLetto), imp.soloFornite);
    return c.n < 2 ? trovata(c.primo, QString(), &c.maschera) : scelta(c.fornito);
}

BarcodeAlternativo BarcodeAlternativoFind(Connection& cn, const QString& codice, const QDate& oggi)
{
    // The publication types are those of TipoProdottoIsEditoriale.
    Query q(cn,
            QStringLiteral("SELECT b.IDProd, b.Fissi, b.Descrizione, u.IDUscita FROM Barcodes b "
                           "LEFT JOIN Prodotti p ON p.IDProd = b.IDProd "
                           "LEFT JOIN LATERAL (SELECT x.IDUscita FROM Uscite x WHERE x.IDProd = b.IDProd "
                           "  AND (COALESCE(p.IDTipoProdotto, 0) NOT IN (1, 2, 3, 4, 5, 6, 7, 9) OR x.DataUscita < ?) "
                           "  ORDER BY x.DataUscita DESC NULLS LAST, x.IDUscita DESC LIMIT 1) u ON b.IDProd IS NOT NULL "
                           "WHERE b.BarCode = ? ORDER BY b.IDBarcode LIMIT 1"),
            {QDateTime(oggi.addDays(1), QTime(0, 0)), SenzaBlankFinali(codice)});
    q.execOrThrow();
    BarcodeAlternativo r;
    if (!q.next())
        return r;
    if (!q.value(0).isNull()) {
        r.IDUscita = ColonnaIntero(q.value(3));
    } else if (!q.value(1).isNull()) {
        r.BarcodeFisso = true;
        r.Descrizione = ColonnaTesto(q.value(2));
    }
    return r;
}

QString BarcodeFixFind(Connection& cn, const QString& codice)
{
    const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT Descrizione FROM Barcodes WHERE BarCode = ? ORDER BY IDBarcode LIMIT 1"),
                                     {SenzaBlankFinali(codice)});
    return ColonnaTesto(v);
}

ComandoVendita ComandoBarcodeDi(const QString& descrizione)
{
    static const struct {
        const char* codice;
        ComandoVendita comando;
    } comandi[] = {
        {"F8 ", ComandoVendita::Resto},
        {"F9 ", ComandoVendita::DocumentoVendita},
        {"F10", ComandoVendita::Chiudi},
        {"F4 ", ComandoVendita::Registratore},
    };
    const QString tre = descrizione.left(3);
    for (const auto& c : comandi)
        if (tre == QLatin1String(c.codice))
            return c.comando;
    return ComandoVendita::Nessuno;
}

bool UscitaMascheraLoad(Connection& cn, int IDUscita, UscitaMaschera* u)
{
    Comando q(cn, QStringLiteral("SELECT %1 FROM %2 WHERE u.IDUscita = ?").arg(QLatin1String(kColonneMaschera), QLatin1String(kUsciteMaschera)),
              Comando::PerConnessione);
    q.esegui({IDUscita});
    if (!q.next())
        return false;
    mascheraLeggi(q, 0, u);
    return true;
}

PrezzoMaschera PrezzoMascheraCalcola(const UscitaMaschera& u, const QString& BarcodeBanco, const ImpostazioniVendita& imp)
{
    PrezzoMaschera p;
    const auto copertina = [&] {
        if (u.PrezzoCopertina.isNull())
            p.Tenuto = true;
        else
            p.LblEuro = FormatImporto(Currency::fromVariant(u.PrezzoCopertina));
    };
    const int iva = ColonnaIntero(u.IDIVA);
    if (u.IDIVA.isNull() || iva == 1) {
        copertina();
    } else {
        const QString inizio = ColonnaTesto(u.BarcodeAddon).left(7);
        const QString p0 = imp.prefissiBanco.value(0);
        const QString p1 = imp.prefissiBanco.value(1);
        bool dalCodice = false;
        for (const QString& prefisso : {p0, p1}) {
            if (!prefisso.isEmpty() && inizio == prefisso && BarcodeBanco.size() > 7) {
                p.LblEuro = testoSemplice(NumeroIniziale(BarcodeBanco.mid(7, 6)) / 1000);
                dalCodice = true;
                break;
            }
        }
        if (!dalCodice) {
            if (u.PrezzoCopertina.isNull())
                throw Fallimento(QStringLiteral("Prezzo di copertina mancante"), QStringLiteral("MascheraVenditaLoad"));
            copertina();
            p.PrezzoStandard = (!p0.isEmpty() && inizio == p0) || (!p1.isEmpty() && inizio == p1);
        }
    }
    if (!vuotoOZero(u.PrezzoVenditaExtra)) {
        p.LblEuro = FormatImporto(Currency::fromVariant(u.PrezzoVenditaExtra));
        p.Tenuto = false;
    }
    return p;
}

QString QuantitaConvalida(const QString& testo)
{
    if (testo.size() > 10)
        return testo;
    int n = 0;
    if (!NumeroInizialeIntero(testo, &n))
        return testo;
    return QString::number(n == 0 ? 1 : n);
}

QuantitaEsito QuantitaControlla(const QString& testo)
{
    // A code of digits is no zero however long it is: too large a number is not 0.
    Currency c;
    if (NumeroIniziale(testo, &c) && c.isZero())
        return QuantitaEsito::Vuota;
    const int n = int(testo.size());
    if (n == 8 || n == 13 || n == 18)
        return QuantitaEsito::Barcode;
    if (n > 3)
        return QuantitaEsito::Conferma;
    return QuantitaEsito::Vendi;
}

QString QuantitaDomanda(const QString& testo)
{
    return QStringLiteral("Si stanno vendendo ") + QStringLiteral("  ") + testoSemplice(NumeroIniziale(testo)) + QStringLiteral("  ") +
           QStringLiteral(" Copie Continuare?");
}

bool QuantitaRiga(const QString& testo, int* qta)
{
    return NumeroInizialeIntero(testo, qta);
}

namespace {

// The sale's header; its number and customer are the server's, in the insert itself.
Documento testataVendita(int IDOperatore, const QDate& oggi)
{
    Documento d;
    d.IDTipoDocumento = TipoDocumentoFisso::Cassa;
    d.IDOperatore = IDOperatore;
    d.Descrizione = QStringLiteral("CASSA");
    d.Data = QDateTime(oggi, QTime(0, 0));
    return d;
}

}  // namespace

int DocumentoVenditaCreate(Connection& cn, int IDOperatore, const QDate& oggi)
{
    return DocumentoTestataAddNumerata(cn, testataVendita(IDOperatore, oggi), QStringLiteral("NumeroVendita"), ClienteBancoSql());
}

int DocumentoVenditaCreateSubito(Connection& cn, int IDOperatore, const QDate& oggi)
{
    return DocumentoTestataAddNumerataSubito(cn, testataVendita(IDOperatore, oggi), QStringLiteral("NumeroVendita"), ClienteBancoSql());
}

namespace {

// The sales whose key is taken and whose header is not known to be written yet.
struct TestataInAttesa {
    int IDOperatore = 0;
    QDate oggi;
};
QMutex gInAttesaMutex;
QHash<int, TestataInAttesa> gInAttesa;

std::optional<TestataDaScrivere> testataInAttesa(int IDDocumento)
{
    const QMutexLocker l(&gInAttesaMutex);
    const auto it = gInAttesa.constFind(IDDocumento);
    if (it == gInAttesa.cend())
        return std::nullopt;
    return TestataDaScrivere{IDDocumento, testataVendita(it->IDOperatore, it->oggi), QStringLiteral("NumeroVendita"), ClienteBancoSql()};
}

// Written with a row whose transaction committed: later rows need not ask again.
void testataScritta(int IDDocumento)
{
    const QMutexLocker l(&gInAttesaMutex);
    gInAttesa.remove(IDDocumento);
}

// In the rows' transaction, before the header is locked.
void testataAssicura(Connection& cn, int IDDocumento)
{
    if (const std::optional<TestataDaScrivere> t = testataInAttesa(IDDocumento))
        DocumentoTestataScriviSeManca(cn, *t);
}

}  // namespace

int DocumentoVenditaChiave(Connection& cn, int IDOperatore, const QDate& oggi)
{
    const int chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDDocumento"));
    if (chiave == 0)
        throw Fallimento(QStringLiteral("Documento non scritto"), QStringLiteral("DocumentoVenditaCreate"));
    const QMutexLocker l(&gInAttesaMutex);
    gInAttesa.insert(chiave, {IDOperatore, oggi});
    return chiave;
}

namespace {

// VAT and price of a sale row by the VAT key and its rate: key 1 carries no VAT.
void ivaPrezzo(int chiave, int aliquota, const QString& prezzo, bool prezzoObbligatorio, DocumentoRiga& riga)
{
    Currency c;
    const bool numero = Currency::parse(prezzo, &c);
    if (chiave == 1) {
        riga.IVA = Currency();
        if (numero)
            riga.PrezzoCopertina = c.toSql();
        return;
    }
    riga.IVA = Currency(aliquota);
    if (!numero) {
        if (prezzoObbligatorio)
            throw Fallimento(QStringLiteral("Prezzo non valido: ") + prezzo, QStringLiteral("DocumentoRigaInsert"));
        c = Currency();
    }
    riga.PrezzoCopertina = c.toSql();
}

// The same, the key and rate read by the lookups.
void ivaPrezzo(Connection& cn, int IDUscita, const QString& prezzo, bool prezzoObbligatorio, DocumentoRiga& riga)
{
    const int chiave = getIvaProdotto(cn, IDUscita);
    ivaPrezzo(chiave, chiave == 1 ? 0 : getIVA(cn, chiave), prezzo, prezzoObbligatorio, riga);
}

// A pack's guide code names paired issues unless it is empty or all zeros.
bool conAbbinate(const QString& guida)
{
    return !guida.isEmpty() && guida != QLatin1String("00000000000000");
}

// The mask's issue gives the row all it takes when nothing of it would make a lookup report a
// failure (a Null net price, a Null title outside the publications) and it has no paired issues.
bool mascheraBasta(const UscitaMaschera& u)
{
    return !u.PrezzoNetto.isNull() && !(u.TestataNulla && !TipoProdottoIsEditoriale(u.IDTipoProdotto)) && !conAbbinate(u.FascicoloGuidaPaccotti);
}

DocumentoRiga rigaVendita(const RigaVendita& r)
{
    DocumentoRiga riga;
    riga.IDDocumento = r.IDDocumento;
    riga.IDCausaleMovimento = kCausaleVendita;
    riga.DataOraVendita = Clock::now();
    riga.IDOperatore = r.IDOperatore;
    riga.IDUscita = r.IDUscita;
    riga.Qta = Currency(r.Qta);
    riga.Provenienza = r.Provenienza;
    return riga;
}

}  // namespace

QList<int> DocumentoRigaInsert(Connection& cn, const RigaVendita& r)
{
    return DocumentoRigaVendi(cn, r).chiavi;
}

namespace {

// The rows of the sale step by step: the lookups read the issue, its paired issues follow it.
QList<int> righeVendute(Connection& cn, const RigaVendita& r)
{
    testataAssicura(cn, r.IDDocumento);
    const DocumentoAperto d = DocumentoApri(cn, r.IDDocumento, QStringLiteral("DocumentoRigaInsert"));
    DocumentoRiga riga = rigaVendita(r);
    riga.UM = UscitaUMVenditaGet(cn, r.IDUscita);
    riga.Descrizione = getUscitaDescrizioneEstesa(cn, r.IDUscita);
    riga.PrezzoNetto = decimaleDi(UscitaPrezzoNettoGet(cn, r.IDUscita));
    ivaPrezzo(cn, r.IDUscita, r.LblEuro, true, riga);
    QList<int> chiavi{DocumentoRigaAdd(cn, d, riga)};

    // The issues sold in one pack with it, each at its own cover price and VAT.
    getFascicoloGuida(cn, r.IDUscita);
    const QStringList abbinate = gUsciteAbbinate.mid(0, gUsciteAbbinateCount + 1);
    gUsciteAbbinate.clear();
    gUsciteAbbinateCount = -1;
    for (const QString& a : abbinate) {
        const int id = a.toInt();
        if (id == 0)
            continue;
        DocumentoRiga p = riga;
        p.UM.clear();
        p.IDUscita = id;
        p.Descrizione = getUscitaDescrizioneEstesa(cn, id);
        p.PrezzoNetto = decimaleDi(UscitaPrezzoNettoGet(cn, id));
        ivaPrezzo(cn, id, UscitaPrezzoCopertinaGet(cn, id), false, p);
        chiavi.append(DocumentoRigaAdd(cn, d, p));
    }
    return chiavi;
}

}  // namespace

namespace {

// The mask's issue when it is all the row takes; null otherwise.
const UscitaMaschera* mascheraSola(const RigaVendita& r)
{
    const UscitaMaschera* u = r.Uscita && r.Uscita->IDUscita == r.IDUscita ? r.Uscita : nullptr;
    return u && mascheraBasta(*u) ? u : nullptr;
}

// The row of the mask's issue, from the mask's record alone.
DocumentoRiga rigaDallaMaschera(const RigaVendita& r, const UscitaMaschera& u)
{
    DocumentoRiga riga = rigaVendita(r);
    // A Null unit stays Null, as its lookup gives it.
    riga.UM = u.UMVendita.isNull() ? QString() : ColonnaTesto(u.UMVendita);
    riga.Descrizione = UscitaDescrizioneEstesa(u.TestataNulla ? QVariant() : QVariant(u.Testata), u.NumeroCopertina, u.IDTipoProdotto);
    riga.PrezzoNetto = decimaleDi(NumeroTestoRegionale(u.PrezzoNetto));
    // A key that is Null is key 1; the rate of a key that is not in the table is 0.
    const int chiave = u.IDIVA.isNull() ? 1 : ColonnaIntero(u.IDIVA);
    ivaPrezzo(chiave, chiave == 1 ? 0 : ColonnaIntero(u.Aliquota), r.LblEuro, true, riga);
    gUsciteAbbinate.clear();
    gUsciteAbbinateCount = -1;
    return riga;
}

RigaElenco elencoDi(const DocumentoRiga& s)
{
    RigaElenco e;
    e.IDDocumentoRiga = s.IDDocumentoRiga;
    e.Descrizione = s.Descrizione;
    e.UM = s.UM;
    e.Qta = s.Qta;
    e.IVA = s.IVA.toSql();
    e.PrezzoNetto = Currency::fromVariant(s.PrezzoNetto);
    e.PrezzoCopertina = Currency::fromVariant(s.PrezzoCopertina);
    return e;
}

RigheVendute venduteDi(const RigaConTotali& scritta)
{
    RigheVendute esito;
    esito.chiavi = {scritta.Riga.IDDocumentoRiga};
    esito.Elenco = true;
    esito.RighePrima = scritta.RighePrima;
    esito.UltimaPrima = scritta.UltimaPrima;
    esito.TotaliScritti = scritta.TotaliScritti;
    esito.Righe = {elencoDi(scritta.Riga)};
    return esito;
}

const QString kProceduraRiga = QStringLiteral("DocumentoRigaInsert");

}  // namespace

RigheVendute DocumentoRigaVendi(Connection& cn, const RigaVendita& r)
{
    const UscitaMaschera* u = mascheraSola(r);
    if (!u) {
        RigheVendute esito;
        // Without a transaction of the caller's, the rows have one of their own.
        if (cn.inTransaction()) {
            esito.chiavi = righeVendute(cn, r);
        } else {
            esito.chiavi = InTransazione(cn, [&] { return righeVendute(cn, r); });
            testataScritta(r.IDDocumento);
        }
        return esito;
    }
    // Inside the caller's transaction the header is locked first, as every writer does.
    if (cn.inTransaction()) {
        testataAssicura(cn, r.IDDocumento);
        const DocumentoAperto d = DocumentoApri(cn, r.IDDocumento, kProceduraRiga);
        return venduteDi(DocumentoRigaAddConTotali(cn, d, rigaDallaMaschera(r, *u)));
    }
    // Otherwise the header when still missing, the lock, the row, its stock and the totals go in
    // one round trip.
    const std::optional<TestataDaScrivere> t = testataInAttesa(r.IDDocumento);
    const RigheVendute esito =
        venduteDi(DocumentoRigaAddConTotaliSubito(cn, r.IDDocumento, rigaDallaMaschera(r, *u), kProceduraRiga, t ? &*t : nullptr));
    testataScritta(r.IDDocumento);
    return esito;
}

bool RigaVenditaInviata::Possibile(const RigaVendita& r)
{
    return mascheraSola(r) != nullptr;
}

RigaVenditaInviata::RigaVenditaInviata(Connection& cn, const RigaVendita& r)
{
    const UscitaMaschera* u = mascheraSola(r);
    if (!u || cn.inTransaction())
        throw Fallimento(QStringLiteral("Riga non inviabile da sola"), kProceduraRiga);
    const DocumentoRiga riga = rigaDallaMaschera(r, *u);
    elenco_ = elencoDi(riga);
    IDDocumento_ = r.IDDocumento;
    const std::optional<TestataDaScrivere> t = testataInAttesa(r.IDDocumento);
    inviata_ = std::make_unique<RigaConTotaliInviata>(cn, r.IDDocumento, riga, kProceduraRiga, t ? &*t : nullptr);
}

RigaVenditaInviata::~RigaVenditaInviata() = default;

RigheVendute RigaVenditaInviata::Raccogli()
{
    RigheVendute esito = venduteDi(inviata_->raccogli());
    testataScritta(IDDocumento_);
    return esito;
}

int PrenotazioniRigheInsert(Connection& cn, int IDDocumento, const QList<int>& scelte, int IDOperatore, const QDateTime& adesso)
{
    testataAssicura(cn, IDDocumento);
    const DocumentoAperto d = DocumentoApri(cn, IDDocumento, QStringLiteral("PrenotazioniRigheInsert"));
    int aggiunte = 0;
    for (int scelta : scelte) {
        // The reserved issue is locked until the sale's transaction ends, and only an open one is
        // sold: served once only. The row itself is locked: the view joins what may be missing.
        Query q(cn,
                QStringLiteral("SELECT Copie, IDUscita, IDCliente FROM PrenotazioniUscite WHERE IDPrenotazioneUscita = ? "
                               "AND DataEvasione IS NULL FOR UPDATE"),
                {scelta});
        q.execOrThrow();
        if (!q.next())
            continue;
        DocumentoRiga riga;
        riga.IDDocumento = IDDocumento;
        riga.IDCausaleMovimento = kCausaleVendita;
        riga.DataOraVendita = adesso;
        riga.IDOperatore = IDOperatore;
        riga.IDUscita = ColonnaIntero(q.value(1));
        riga.Qta = Currency(ColonnaIntero(q.value(0)));
        riga.IDCliente = ColonnaIntero(q.value(2));
        riga.PrezzoNetto = decimaleDi(UscitaPrezzoNettoGet(cn, riga.IDUscita));
        riga.Descrizione = getUscitaDescrizioneEstesa(cn, riga.IDUscita);
        riga.Provenienza = QStringLiteral("P");
        const QString extra = UscitaPrezzoVenditaExtraGet(cn, riga.IDUscita);
        ivaPrezzo(cn, riga.IDUscita, vuotoOZero(extra) ? UscitaPrezzoCopertinaGet(cn, riga.IDUscita) : extra, false, riga);
        DocumentoRigaAdd(cn, d, riga);
        ExecOrThrow(cn, QStringLiteral("UPDATE PrenotazioniUscite SET DataEvasione = ? WHERE IDPrenotazioneUscita = ?"),
                    {adesso.date().startOfDay(), scelta});
        ++aggiunte;
    }
    return aggiunte;
}

bool RigaDelete(Connection& cn, int IDDocumento, int IDDocumentoRiga)
{
    const DocumentoAperto d = DocumentoApri(cn, IDDocumento, QStringLiteral("RigaDelete"));
    return DocumentoRigaDelete(cn, d, IDDocumentoRiga);
}

bool RigaElenco::ConIva() const
{
    return !IVA.isNull() && Currency::fromVariant(IVA) > Currency();
}

Currency RigaElenco::Imponibile() const
{
    return (!IVA.isNull() && !Currency::fromVariant(IVA).isZero()) ? PrezzoNetto : Currency();
}

QList<RigaElenco> DocumentoRigheLeggi(Connection& cn, int IDDocumento)
{
    Query q(cn,
            QStringLiteral("SELECT IDDocumentoRiga, Descrizione, UM, Qta, IVA, PrezzoNetto, PrezzoCopertina FROM vDocumentiRighe "
                           "WHERE IDDocumento = ? ORDER BY NumeroRiga DESC, IDDocumentoRiga DESC"),
            {IDDocumento});
    q.execOrThrow();
    QList<RigaElenco> righe;
    while (q.next()) {
        RigaElenco r;
        r.IDDocumentoRiga = ColonnaIntero(q.value(0));
        r.Descrizione = ColonnaTesto(q.value(1));
        r.UM = ColonnaTesto(q.value(2));
        r.Qta = ColonnaImporto(q.value(3));
        r.IVA = q.value(4);
        r.PrezzoNetto = ColonnaImporto(q.value(5));
        r.PrezzoCopertina = ColonnaImporto(q.value(6));
        righe.append(r);
    }
    return righe;
}

TotaliVendita TotaliCalcola(const QList<RigaElenco>& righe)
{
    TotaliVendita t;
    for (const RigaElenco& r : righe) {
        const Currency totale = r.Totale();
        const Currency imponibile = r.Imponibile() * r.Qta;
        t.Totale += totale;
        t.Imponibile += imponibile;
        if (r.ConIva()) {
            t.Iva += totale - imponibile;
            t.Ivato += totale;
        }
    }
    return t;
}

QString TestataModello(const QString& testo)
{
    QString m = LikeEscape(testo);
    m.replace(QLatin1Char('*'), QLatin1Char('%'));
    return m + QLatin1Char('%');
}

QList<TitoloTrovato> TestateCerca(Connection& cn, const QString& testo)
{
    Query q(cn, QStringLiteral("SELECT IDProd, Testata FROM Prodotti WHERE Vendibile = 0 AND Testata LIKE ? ORDER BY Testata, IDProd"),
            {TestataModello(testo)});
    q.execOrThrow();
    QList<TitoloTrovato> titoli;
    while (q.next())
        titoli.append({ColonnaIntero(q.value(0)), ColonnaTesto(q.value(1)).trimmed()});
    return titoli;
}

bool RestoCalcola(const QString& totale, const QString& contante, QString* contanteTesto, QString* restoTesto)
{
    Currency t;
    Currency c;
    if (!Currency::parse(contante, &c) || !Currency::parse(totale, &t))
        return false;
    *contanteTesto = dueDecimali(c);
    *restoTesto = dueDecimali(c - t);
    return true;
}

bool QuantitaModificaLeggi(const QString& testo, int* qta)
{
    Currency valore;
    if (testo.trimmed().isEmpty() || !NumeroCasellaValore(testo, true, &valore))
        return false;
    return NumeroInizialeIntero(testo, qta);
}

bool DocumentoVenditaRigaUpdate(Connection& cn, const RigaModificata& m)
{
    DocumentoRiga riga;
    if (m.IDDocumentoRiga == 0 || !DocumentoRigaLoad(cn, m.IDDocumentoRiga, riga))
        return false;
    const DocumentoAperto d = DocumentoApri(cn, riga.IDDocumento, QStringLiteral("DocumentoVenditaRigaUpdate"));
    if (!DocumentoRigaBlocca(cn, d.IDDocumento, m.IDDocumentoRiga, &riga))
        return false;
    // The quantity is the leading whole number: a comma ends it.
    int qta = 0;
    if (!QuantitaModificaLeggi(m.Qta, &qta))
        throw Fallimento(QStringLiteral("Quantità non valida: ") + m.Qta, QStringLiteral("DocumentoVenditaRigaUpdate"));
    if (const QString motivo = PrezzoModificaControlla(m.PrezzoIvato); !motivo.isEmpty())
        throw Fallimento(motivo, QStringLiteral("DocumentoVenditaRigaUpdate"));
    Currency prezzo;
    Currency::parse(m.PrezzoIvato, &prezzo);
    riga.DataOraVendita = Clock::now();
    // The row carries the rate chosen, so that its VAT and its net price agree; at rate 0 the net
    // price stays (a publication's is the distributor's). No rate chosen: both stay.
    Currency aliquota;
    if (!m.Aliquota.trimmed().isEmpty() && NumeroIniziale(m.Aliquota, &aliquota)) {
        riga.IVA = aliquota;
        if (!aliquota.isZero())
            riga.PrezzoNetto = QString::number(prezzo.toDouble() / (1.0 + aliquota.toDouble() / 100.0), 'f', 6);
    }
    riga.PrezzoCopertina = prezzo.toSql();
    riga.Qta = Currency(qta);
    DocumentoRigaUpdate(cn, d, riga);
    return true;
}

QString PrezzoModificaControlla(const QString& prezzoIvato)
{
    const QString nome = QStringLiteral("Prezzo Un.");
    Currency prezzo;
    if (!Currency::parse(prezzoIvato, &prezzo))
        return CampoNonNumerico(nome);
    if (prezzo < Currency())
        return CampoNegativo(nome);
    return QString();
}

bool TotaleRigaCalcola(const QString& qta, const QString& prezzo, QString* totale)
{
    Currency q;
    Currency p;
    if (!Currency::parse(qta, &q) || !Currency::parse(prezzo, &p))
        return false;
    *totale = FormatImporto(q * p);
    return true;
}
