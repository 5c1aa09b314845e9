#include "documents/engine/DocumentiMotore.h"

#include <QHash>
#include <QSet>
#include <utility>

#include "core/Comando.h"
#include "core/Contatori.h"
#include "documents/engine/Documento.h"
#include "platform/ChiaviArray.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

QVariant dataSql(const QDateTime& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
}

QVariant dataSql(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The empty date stands for a date that is not there, written alike by every writer.
QDateTime oVuota(const QDateTime& d)
{
    return d.isValid() ? d : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

// A link of 0 names nothing.
QVariant legame(int chiave)
{
    return chiave == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(chiave);
}

QString decimale(const QString& testo)
{
    return testo.trimmed().isEmpty() ? QStringLiteral("0") : testo;
}


// The row's stock units for a type that moves stock at closing, as an expression over the row r
// and its product p.
const char* kUnitaGiacenza = "(CASE WHEN COALESCE(p.CoeffConv, 1) = 1 THEN r.Qta ELSE r.Qta / p.CoeffConv END)";

int movimentoCodice(MovimentoGiacenza m)
{
    return m == MovimentoGiacenza::PerRiga ? 1 : m == MovimentoGiacenza::AllaChiusura ? 2 : 0;
}

// Brings a row's stock in line with its quantity: what the row must have moved now, less what
// it had moved, goes to its issue. A row of a document that moves at closing and has not moved
// yet waits for the closing.
void rigaAllinea(Connection& cn, const DocumentoAperto& d, int IDDocumentoRiga)
{
    if (d.Movimento == MovimentoGiacenza::Nessuno)
        return;
    ExecOrThrow(cn,
                QStringLiteral("WITH r AS (SELECT r.IDDocumentoRiga, r.IDUscita, r.GiacenzaMossa AS prima, "
                               "CASE WHEN ? = 1 THEN -r.Qta "
                               "WHEN r.GiacenzaMossa IS NOT NULL THEN CASE WHEN ? = '+' THEN 1 ELSE -1 END * %1 END AS dopo "
                               "FROM DocumentiRighe r LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita "
                               "LEFT JOIN Prodotti p ON p.IDProd = u.IDProd "
                               "WHERE r.IDDocumentoRiga = ? AND r.IDUscita <> 0), "
                               "s AS (UPDATE Uscite s SET Giacenza = trim_scale(s.Giacenza + (r.dopo - COALESCE(r.prima, 0))) FROM r "
                               "WHERE s.IDUscita = r.IDUscita AND r.dopo IS NOT NULL AND r.dopo <> COALESCE(r.prima, 0) RETURNING s.IDUscita) "
                               "UPDATE DocumentiRighe x SET GiacenzaMossa = trim_scale(r.dopo) FROM r "
                               "WHERE x.IDDocumentoRiga = r.IDDocumentoRiga AND r.dopo IS NOT NULL")
                    .arg(QLatin1String(kUnitaGiacenza)),
                {movimentoCodice(d.Movimento), d.ValorizzazioneMagazzino, IDDocumentoRiga});
}

// From a statement of the program's driver or a kept one, of the columns of kRigaColonne: the
// key, document, number, issue, quantity, description, unit, prices and VAT.
template <class Righe>
void rigaPrincipaleLeggi(const Righe& q, DocumentoRiga& r)
{
    r.IDDocumentoRiga = q.value(0).toInt();
    r.IDDocumento = q.value(1).toInt();
    r.NumeroRiga = q.value(2).toInt();
    r.IDUscita = q.value(3).toInt();
    r.Qta = Currency::fromVariant(q.value(4));
    r.Descrizione = ColonnaTesto(q.value(6));
    r.UM = ColonnaTesto(q.value(7));
    r.PrezzoNetto = q.value(8).toString();
    r.PrezzoCopertina = q.value(9).toString();
    r.IVA = Currency::fromVariant(q.value(10));
}

// The same, every column of kRigaColonne.
template <class Righe>
DocumentoRiga rigaLeggi(const Righe& q)
{
    DocumentoRiga r;
    rigaPrincipaleLeggi(q, r);
    r.QtaRec = Currency::fromVariant(q.value(5));
    r.IDCausaleMovimento = q.value(11).toInt();
    r.DataOraVendita = ColonnaData(q.value(12));
    r.Spunta = ColonnaFlag(q.value(13));
    r.IDOperatore = q.value(14).toInt();
    r.Provenienza = ColonnaTesto(q.value(15));
    r.IDCliente = q.value(16).toInt();
    r.IDDocRif = q.value(17).toInt();
    r.IDDocRigaRif = q.value(18).toInt();
    return r;
}

// The first columns of a row, what rigaPrincipaleLeggi takes of it, for a statement that gives
// back only that; every column follows them in the same order.
#define RIGA_PRINCIPALI "IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, QtaRec, Descrizione, UM, PrezzoNetto, PrezzoCopertina, IVA"
const char* kRigaPrincipali = RIGA_PRINCIPALI;
const char* kRigaColonne =
    RIGA_PRINCIPALI ", IDCausaleMovimento, DataOraVendita, Spunta, IDOperatore, Provenienza, IDCliente, IDDocRif, IDDocRigaRif";
#undef RIGA_PRINCIPALI

// A quantity or rate's text; the zero most rows carry (what is received of a sale, the VAT of a
// publication) is made once.
QString testoSql(const Currency& c)
{
    static const QString zero = Currency().toSql();
    return c.isZero() ? zero : c.toSql();
}

QVariantList rigaValori(const DocumentoRiga& r)
{
    return {r.IDUscita,
            testoSql(r.Qta),
            testoSql(r.QtaRec),
            r.Descrizione,
            r.UM,
            decimale(r.PrezzoNetto),
            decimale(r.PrezzoCopertina),
            testoSql(r.IVA),
            r.IDCausaleMovimento,
            dataSql(r.DataOraVendita),
            r.Spunta,
            legame(r.IDOperatore),
            r.Provenienza,
            legame(r.IDCliente),
            r.IDDocRif,
            r.IDDocRigaRif};
}

// The stock the given rows had moved goes back to their issues.
void giacenzaRestituisci(Connection& cn, const QString& righe, const QVariantList& valori)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Uscite u SET Giacenza = trim_scale(u.Giacenza - m.q) FROM ("
                               "SELECT IDUscita, SUM(GiacenzaMossa) AS q FROM DocumentiRighe WHERE %1 AND IDUscita <> 0 "
                               "AND GiacenzaMossa IS NOT NULL GROUP BY IDUscita) m WHERE u.IDUscita = m.IDUscita AND m.q <> 0")
                    .arg(righe),
                valori);
}

// A row of a document that moves row by row, written before rows recorded what they moved, had
// moved its quantity out of stock.
void mossaRegistra(Connection& cn, const DocumentoAperto& d, const QString& righe, const QVariantList& valori)
{
    if (d.Movimento != MovimentoGiacenza::PerRiga)
        return;
    ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET GiacenzaMossa = -Qta WHERE %1 AND IDUscita <> 0 AND GiacenzaMossa IS NULL").arg(righe),
                valori);
}

}  // namespace

MovimentoGiacenza MovimentoDi(const QString& IDTipiSoggetto, bool AggiornaGiacenza)
{
    if (!AggiornaGiacenza)
        return MovimentoGiacenza::Nessuno;
    return IDTipiSoggetto == QLatin1String("CL") ? MovimentoGiacenza::PerRiga : MovimentoGiacenza::AllaChiusura;
}

QString GiacenzaMuoviSql()
{
    return QStringLiteral("UPDATE Uscite SET Giacenza = trim_scale(Giacenza + ?::numeric) WHERE IDUscita = ?");
}

bool GiacenzaMuovi(Connection& cn, int IDUscita, const QString& piu)
{
    return ExecOrThrow(cn, GiacenzaMuoviSql(), {decimale(piu), IDUscita}) > 0;
}

bool GiacenzaValoriImposta(Connection& cn, int IDUscita, const QString& valore)
{
    return ExecOrThrow(cn,
                       QStringLiteral("UPDATE Uscite SET Giacenza = trim_scale(?::numeric), CopieFornite = trim_scale(?::numeric), "
                                      "CopieRese = ?::numeric WHERE IDUscita = ?"),
                       {decimale(valore), decimale(valore), decimale(valore), IDUscita}) > 0;
}

namespace {

// Every writer of a document starts here: kept on the connection, only the key travels.
QString bloccoSql()
{
    return QStringLiteral("SELECT d.IDTipoDocumento, d.IDFornitore, d.FlagRegistrata, d.InfoRivDataInvio, t.IDTipiSoggetto, "
                          "t.ValorizzazioneMagazzino, t.AggiornaGiacenza, COALESCE(t.QtaNegativa, true) FROM Documenti d "
                          "LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento WHERE d.IDDocumento = ? FOR UPDATE OF d");
}

// The same lock for a writer that needs only to know whether the document is closed: a column
// of the header alone, without its type.
QString bloccoChiusoSql()
{
    return QStringLiteral("SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = ? FOR UPDATE");
}

bool bloccatoChiuso(Comando& q, int IDDocumento, const QString& procedura)
{
    if (!q.next())
        throw Fallimento(QStringLiteral("Documento non trovato: ") + QString::number(IDDocumento), procedura);
    return ColonnaFlag(q.value(0));
}

DocumentoAperto bloccatoLeggi(Comando& q, int IDDocumento, const QString& procedura)
{
    if (!q.next())
        throw Fallimento(QStringLiteral("Documento non trovato: ") + QString::number(IDDocumento), procedura);
    DocumentoAperto d;
    d.IDDocumento = IDDocumento;
    d.IDTipoDocumento = q.value(0).toInt();
    d.IDFornitore = ColonnaIntero(q.value(1));
    d.Chiuso = ColonnaFlag(q.value(2));
    d.InfoRivDataInvio = q.value(3);
    d.IDTipiSoggetto = ColonnaTesto(q.value(4));
    d.ValorizzazioneMagazzino = ColonnaTesto(q.value(5));
    d.Movimento = MovimentoDi(d.IDTipiSoggetto, ColonnaFlag(q.value(6)));
    d.QtaNegativa = q.value(7).toBool();
    return d;
}

// A quantity below zero is a copy given back: only a type that takes one takes it.
void quantitaAmmessa(const DocumentoAperto& d, const DocumentoRiga& r, const QString& procedura)
{
    if (!d.QtaNegativa && r.Qta < Currency())
        throw Fallimento(QStringLiteral("Quantità negativa in un documento di tipo %1 che non ne prende: %2")
                             .arg(d.IDTipoDocumento)
                             .arg(r.Qta.toSql()),
                         procedura);
}

}  // namespace

DocumentoAperto DocumentoBlocca(Connection& cn, int IDDocumento, const QString& procedura)
{
    Comando q(cn, bloccoSql(), Comando::PerConnessione);
    q.esegui({IDDocumento});
    return bloccatoLeggi(q, IDDocumento, procedura);
}

DocumentoAperto DocumentoApri(Connection& cn, int IDDocumento, const QString& procedura)
{
    DocumentoAperto d = DocumentoBlocca(cn, IDDocumento, procedura);
    if (d.Chiuso)
        throw Fallimento(QStringLiteral("Documento chiuso: ") + QString::number(IDDocumento), procedura);
    return d;
}

namespace {

// The header's insert; the number and the party are the server's expressions when given (code's
// own text, never input), else values.
// A received note's own columns, as DocumentoBollaSet writes them.
constexpr const char* kBollaColonne = ", TotaleCopie, TotaleImponibile, TotaleBolla, ValoreBolla, TotaleFIEG, TotaleAltri, "
                                      "NumeroPacchi, NumeroCeste, NumeroTitoli, Note, TipoRecord";
constexpr const char* kBollaValori = ", CAST(? AS numeric), CAST(? AS numeric), CAST(? AS numeric), CAST(? AS numeric), "
                                     "CAST(? AS numeric), CAST(? AS numeric), ?, ?, ?, ?, ?";

QVariantList bollaValori(const TestataBolla& b)
{
    return {decimale(b.TotaleCopie), decimale(b.TotaleBolla), decimale(b.TotaleBolla), decimale(b.ValoreBolla),
            decimale(b.TotaleFIEG), decimale(b.TotaleAltri), b.NumeroPacchi, b.NumeroCeste, b.NumeroTitoli, b.Note, b.TipoRecord};
}

QString testataSql(const QString& numero = QStringLiteral("?"), const QString& soggetto = QStringLiteral("?"), bool bolla = false)
{
    return QStringLiteral("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore, "
                          "IDOperatore, Scadenza, CondizionePagamento, Note1, Note2, NumScontrino, DataScontrino%4) "
                          "VALUES (%1, ?, %2, ?, ?, %3, ?, ?, ?, ?, ?, ?, ?%5) RETURNING IDDocumento")
        .arg(ContatoreNextSql(), numero, soggetto, QLatin1String(bolla ? kBollaColonne : ""), QLatin1String(bolla ? kBollaValori : ""));
}

QVariantList testataValori(const Documento& d, bool numerata)
{
    QVariantList v{QStringLiteral("IDDocumento"), d.IDTipoDocumento};
    if (numerata)
        v << QVariant();  // the counter's name, set by the caller
    else
        v << d.Numero;
    v << dataSql(d.Data) << d.Descrizione;
    if (!numerata)
        v << d.IDFornitore;
    v << d.IDOperatore << oVuota(d.Scadenza) << d.CondizionePagamento << d.Note1 << d.Note2 << d.NumScontrino << dataSql(d.DataScontrino);
    return v;
}

QString testataNumerataSql(const QString& soggettoSql)
{
    return testataSql(ContatoreNextSql(), soggettoSql);
}

QVariantList testataNumerataValori(const Documento& d, const QString& contatore)
{
    QVariantList v = testataValori(d, true);
    v[2] = contatore;
    return v;
}

// The header of a key taken beforehand, unless a document has it: then the number is 0 and the
// insert does nothing, so the counter is neither advanced nor locked.
QString testataSeMancaSql(const QString& soggettoSql)
{
    return QStringLiteral("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore, "
                          "IDOperatore, Scadenza, CondizionePagamento, Note1, Note2, NumScontrino, DataScontrino) "
                          "VALUES (?, ?, CASE WHEN EXISTS (SELECT 1 FROM Documenti WHERE IDDocumento = ?) THEN 0 ELSE %1 END, "
                          "?, ?, %2, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (IDDocumento) DO NOTHING RETURNING IDDocumento")
        .arg(ContatoreNextSql(), soggettoSql);
}

QVariantList testataSeMancaValori(const TestataDaScrivere& t)
{
    QVariantList v = testataNumerataValori(t.documento, t.contatore);
    // The key given, then the type; the key again for the check, before the counter's name.
    v[0] = t.IDDocumento;
    v.insert(2, t.IDDocumento);
    return v;
}

int chiaveTestata(const QVariant& v)
{
    const int chiave = v.toInt();
    if (chiave == 0)
        throw Fallimento(QStringLiteral("Documento non scritto"), QStringLiteral("DocumentoTestataAdd"));
    return chiave;
}

}  // namespace

int DocumentoTestataAdd(Connection& cn, const Documento& d)
{
    return ScalarOrThrow(cn, testataSql(), testataValori(d, false)).toInt();
}

int DocumentoBollaAdd(Connection& cn, const Documento& d, const TestataBolla& b)
{
    return chiaveTestata(ScalarOrThrow(cn, testataSql(QStringLiteral("?"), QStringLiteral("?"), true), testataValori(d, false) + bollaValori(b)));
}

int DocumentoTestataAddNumerata(Connection& cn, const Documento& d, const QString& contatore, const QString& soggettoSql)
{
    return chiaveTestata(ScalarOrThrow(cn, testataNumerataSql(soggettoSql), testataNumerataValori(d, contatore)));
}

int DocumentoTestataAddNumerataSubito(Connection& cn, const Documento& d, const QString& contatore, const QString& soggettoSql)
{
    Comando c(cn, testataNumerataSql(soggettoSql), Comando::PerConnessione);
    Comando::inUnaTransazione(cn, {{&c, testataNumerataValori(d, contatore)}});
    return chiaveTestata(c.next() ? c.value(0) : QVariant());
}

bool DocumentoTestataScriviSeManca(Connection& cn, const TestataDaScrivere& t)
{
    Comando c(cn, testataSeMancaSql(t.soggettoSql), Comando::PerConnessione);
    c.esegui(testataSeMancaValori(t));
    return c.next();
}

void DocumentoTrasportoSet(Connection& cn, int IDDocumento, const TrasportoDocumento& t)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Documenti SET Vettore = ?, colli = ?::numeric, peso = ?::numeric, trasporto = ?, porto = ?, "
                               "dataintrasporto = ?, oraintrasporto = ?, aspetto = ?, IncaricatoTrasporto = ? WHERE IDDocumento = ?"),
                {t.Vettore, decimale(t.colli), decimale(t.peso), t.trasporto, t.porto, dataSql(t.dataintrasporto), t.oraintrasporto,
                 t.aspetto, t.IncaricatoTrasporto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.IncaricatoTrasporto),
                 IDDocumento});
}

void DocumentoBollaSet(Connection& cn, int IDDocumento, const TestataBolla& b)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Documenti SET TotaleCopie = CAST(? AS numeric), TotaleImponibile = CAST(? AS numeric), "
                               "TotaleBolla = CAST(? AS numeric), ValoreBolla = CAST(? AS numeric), TotaleFIEG = CAST(? AS numeric), "
                               "TotaleAltri = CAST(? AS numeric), NumeroPacchi = ?, NumeroCeste = ?, NumeroTitoli = ?, Note = ?, "
                               "TipoRecord = ? WHERE IDDocumento = ?"),
                bollaValori(b) << IDDocumento);
}

void DocumentoTotaliSet(Connection& cn, int IDDocumento, const QString& imponibile, const QString& iva, const QString& totale)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Documenti SET TotaleImponibile = ?::numeric, TotaleIVA = ?::numeric, TotaleBolla = ?::numeric "
                               "WHERE IDDocumento = ?"),
                {decimale(imponibile), decimale(iva), decimale(totale), IDDocumento});
}

void DocumentoPagamentoSet(Connection& cn, int IDDocumento, bool pagato, const QDateTime& data, bool fatturaDifferita)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Documenti SET Pagato = ?, DataPagamento = ? WHERE %1 = ?")
                    .arg(fatturaDifferita ? QStringLiteral("IDFatturaDifferita") : QStringLiteral("IDDocumento")),
                {pagato, dataSql(data), IDDocumento});
}

bool DocumentoQtaNegativa(Connection& cn, int IDDocumento)
{
    return ScalarOrThrow(cn,
                         QStringLiteral("SELECT COALESCE((SELECT t.QtaNegativa FROM Documenti d JOIN TipiDocumento t "
                                        "ON t.IDTipoDocumento = d.IDTipoDocumento WHERE d.IDDocumento = ?), true)"),
                         {IDDocumento})
        .toBool();
}

int DocumentoRigaAdd(Connection& cn, const DocumentoAperto& d, const DocumentoRiga& r)
{
    quantitaAmmessa(d, r, QStringLiteral("DocumentoRigaAdd"));
    const QVariant v = ScalarOrThrow(
        cn,
        QStringLiteral("INSERT INTO DocumentiRighe (%1) SELECT %2, ?, CASE WHEN ? > 0 THEN CAST(? AS integer) ELSE "
                       "(SELECT COALESCE(MAX(NumeroRiga), 0) + 1 FROM DocumentiRighe WHERE IDDocumento = ?) END, "
                       "?, trim_scale(CAST(? AS numeric)), trim_scale(CAST(? AS numeric)), ?, ?, CAST(? AS numeric), CAST(? AS numeric), "
                       "trim_scale(CAST(? AS numeric)), ?, ?, ?, ?, ?, ?, ?, ? "
                       "RETURNING IDDocumentoRiga")
            .arg(QLatin1String(kRigaColonne), ContatoreNextSql()),
        [&] {
            QVariantList l{QStringLiteral("IDDocumentoRiga"), d.IDDocumento, r.NumeroRiga, r.NumeroRiga, d.IDDocumento};
            l += rigaValori(r);
            return l;
        }());
    const int chiave = v.toInt();
    if (chiave == 0)
        throw Fallimento(QStringLiteral("Riga non scritta"), QStringLiteral("DocumentoRigaAdd"));
    rigaAllinea(cn, d, chiave);
    return chiave;
}

namespace {

// The row of an open document with its stock and the header's totals, in one statement. The rows
// it reads are those before its own insert: the totals add the new row to them, over the same
// columns and the same issues' prices as DocumentiSetTotali, and like it to the cent (an issue
// of vUscite is one with its title: the view's other joins are by key and add no row), and the
// same scan counts them and
// gives their greatest key. The header tells how the row moves stock, as MovimentoDi does; a
// closed header takes nothing. The text is made once: the till sends it at every scan.
const QString& rigaConTotaliSql()
{
    static const QString sql =
        QStringLiteral(
            "WITH h AS (SELECT (SELECT CASE WHEN NOT COALESCE(t.AggiornaGiacenza, false) THEN 0 WHEN t.IDTipiSoggetto::text = 'CL' THEN 1 "
            "ELSE 2 END FROM TipiDocumento t WHERE t.IDTipoDocumento = d.IDTipoDocumento) AS mov "
            "FROM Documenti d WHERE d.IDDocumento = ? AND NOT COALESCE(d.FlagRegistrata, false)), "
            "ins AS (INSERT INTO DocumentiRighe (%1, GiacenzaMossa) SELECT %2, ?, CASE WHEN ? > 0 THEN CAST(? AS integer) ELSE "
            "(SELECT COALESCE(MAX(NumeroRiga), 0) + 1 FROM DocumentiRighe WHERE IDDocumento = ?) END, "
            "?, trim_scale(CAST(? AS numeric)), trim_scale(CAST(? AS numeric)), ?, ?, CAST(? AS numeric), CAST(? AS numeric), "
            "trim_scale(CAST(? AS numeric)), ?, ?, ?, ?, ?, ?, ?, ?, "
            "CASE WHEN h.mov = 1 AND CAST(? AS integer) <> 0 THEN -trim_scale(CAST(? AS numeric)) END FROM h "
            "RETURNING %3, GiacenzaMossa), "
            "s AS (UPDATE Uscite u SET Giacenza = trim_scale(u.Giacenza + ins.GiacenzaMossa) FROM ins "
            "WHERE u.IDUscita = ins.IDUscita AND ins.GiacenzaMossa <> 0 RETURNING u.IDUscita), "
            "righe AS (SELECT Qta, IDUscita, IVA, PrezzoNetto, IDDocumentoRiga AS prima FROM DocumentiRighe WHERE IDDocumento = ? "
            "UNION ALL SELECT Qta, IDUscita, IVA, PrezzoNetto, NULL FROM ins), "
            "tot AS (SELECT COUNT(*) FILTER (WHERE r.Qta IS NULL OR r.IDUscita IS NULL OR (r.IVA > 0 AND r.PrezzoNetto IS NULL)) AS difettose, "
            "COALESCE(SUM(r.PrezzoNetto * r.Qta) FILTER (WHERE r.IVA > 0), 0) AS imponibile, "
            "COALESCE(SUM(r.Qta * COALESCE(u.PrezzoCopertinaEuroDistributore, 0)), 0) AS bolla, "
            "COALESCE(SUM(r.Qta * COALESCE(u.PrezzoCopertinaEuroDistributore, 0)) FILTER (WHERE r.IVA > 0), 0) AS lordo, "
            "COALESCE(bool_or(r.IVA > 0), false) AS coniva, COUNT(r.prima) AS n, COALESCE(MAX(r.prima), 0) AS ultima FROM righe r "
            "LEFT JOIN (Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd) ON u.IDUscita = r.IDUscita), "
            "t AS (UPDATE Documenti x SET TotaleImponibile = round(tot.imponibile, 2), "
            "TotaleIVA = CASE WHEN tot.coniva THEN tot.lordo - round(tot.imponibile, 2) ELSE 0 END, TotaleBolla = tot.bolla "
            "FROM tot WHERE x.IDDocumento = ? AND tot.difettose = 0 AND EXISTS (SELECT 1 FROM ins) RETURNING x.IDDocumento) "
            "SELECT %3, tot.n, tot.ultima, EXISTS (SELECT 1 FROM t) FROM ins, tot")
            .arg(QLatin1String(kRigaColonne), ContatoreNextSql(), QLatin1String(kRigaPrincipali));
    return sql;
}

QVariantList rigaConTotaliValori(int IDDocumento, const DocumentoRiga& r)
{
    QVariantList valori{IDDocumento, QStringLiteral("IDDocumentoRiga"), IDDocumento, r.NumeroRiga, r.NumeroRiga, IDDocumento};
    valori += rigaValori(r);
    // The quantity's text once: the stock's movement takes the row's own.
    valori += {r.IDUscita, valori.at(7), IDDocumento, IDDocumento};
    // A text that is not there (a unit the issue has not) is Null, as the driver's statements
    // write it; the kept statement would write it empty.
    for (QVariant& v : valori)
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            v = QVariant(QMetaType(QMetaType::QString));
    return valori;
}

RigaConTotali rigaConTotaliLeggi(Comando& c)
{
    if (!c.next() || c.value(0).toInt() == 0)
        throw Fallimento(QStringLiteral("Riga non scritta"), QStringLiteral("DocumentoRigaAdd"));
    RigaConTotali esito;
    // What its callers take of the row: the till reads it back at every scan, and each column
    // read is a value made (a date parsed) for nobody.
    rigaPrincipaleLeggi(c, esito.Riga);
    // After the row's columns, what the statement read.
    esito.RighePrima = c.value(11).toInt();
    esito.UltimaPrima = c.value(12).toInt();
    esito.TotaliScritti = c.value(13).toBool();
    return esito;
}

}  // namespace

RigaConTotali DocumentoRigaAddConTotali(Connection& cn, const DocumentoAperto& d, const DocumentoRiga& r)
{
    Comando c(cn, rigaConTotaliSql(), Comando::PerConnessione);
    c.esegui(rigaConTotaliValori(d.IDDocumento, r));
    return rigaConTotaliLeggi(c);
}

RigaConTotali DocumentoRigaAddConTotaliSubito(Connection& cn, int IDDocumento, const DocumentoRiga& r, const QString& procedura,
                                              const TestataDaScrivere* testata)
{
    return RigaConTotaliInviata(cn, IDDocumento, r, procedura, testata).raccogli();
}

// The header's lock and the row with its totals, one round trip in flight; the header itself
// first when it is to be written with its first row.
struct RigaConTotaliInviata::Stato {
    Stato(Connection& cn, int documento, const DocumentoRiga& r, const QString& p, const TestataDaScrivere* t)
        : testata(t ? std::make_unique<Comando>(cn, testataSeMancaSql(t->soggettoSql), Comando::PerConnessione) : nullptr),
          blocco(cn, bloccoChiusoSql(), Comando::PerConnessione),
          riga(cn, rigaConTotaliSql(), Comando::PerConnessione),
          IDDocumento(documento),
          procedura(p),
          transazione(cn, passi(t, r))
    {
    }
    QList<Comando::Passo> passi(const TestataDaScrivere* t, const DocumentoRiga& r)
    {
        QList<Comando::Passo> l;
        if (t)
            l.append({testata.get(), testataSeMancaValori(*t)});
        l.append({&blocco, {IDDocumento}});
        l.append({&riga, rigaConTotaliValori(IDDocumento, r)});
        return l;
    }
    std::unique_ptr<Comando> testata;
    Comando blocco;
    Comando riga;
    int IDDocumento;
    QString procedura;
    Comando::Transazione transazione;  // last: it goes before the statements it reads
};

RigaConTotaliInviata::RigaConTotaliInviata(Connection& cn, int IDDocumento, const DocumentoRiga& riga, const QString& procedura,
                                           const TestataDaScrivere* testata)
    : s_(std::make_unique<Stato>(cn, IDDocumento, riga, procedura, testata))
{
}

RigaConTotaliInviata::~RigaConTotaliInviata() = default;

RigaConTotali RigaConTotaliInviata::raccogli()
{
    s_->transazione.raccogli();
    // A header missing or closed took nothing: the same failures as DocumentoApri's.
    if (bloccatoChiuso(s_->blocco, s_->IDDocumento, s_->procedura))
        throw Fallimento(QStringLiteral("Documento chiuso: ") + QString::number(s_->IDDocumento), s_->procedura);
    return rigaConTotaliLeggi(s_->riga);
}

bool DocumentoRigaBlocca(Connection& cn, int IDDocumento, int IDDocumentoRiga, DocumentoRiga* riga)
{
    Query q(cn, QStringLiteral("SELECT %1 FROM DocumentiRighe WHERE IDDocumentoRiga = ? AND IDDocumento = ? FOR UPDATE").arg(QLatin1String(kRigaColonne)),
            {IDDocumentoRiga, IDDocumento});
    q.execOrThrow();
    if (!q.next())
        return false;
    if (riga)
        *riga = rigaLeggi(q);
    return true;
}

void DocumentoRigaUpdate(Connection& cn, const DocumentoAperto& d, const DocumentoRiga& r)
{
    quantitaAmmessa(d, r, QStringLiteral("DocumentoRigaUpdate"));
    mossaRegistra(cn, d, QStringLiteral("IDDocumentoRiga = ?"), {r.IDDocumentoRiga});
    // A row that changes its issue gives back what it had moved on the old one first.
    {
        Query q(cn, QStringLiteral("SELECT IDUscita, GiacenzaMossa FROM DocumentiRighe WHERE IDDocumentoRiga = ? FOR UPDATE"), {r.IDDocumentoRiga});
        q.execOrThrow();
        if (!q.next())
            throw Fallimento(QStringLiteral("Riga non trovata: ") + QString::number(r.IDDocumentoRiga), QStringLiteral("DocumentoRigaUpdate"));
        if (q.value(0).toInt() != r.IDUscita && !q.value(1).isNull()) {
            giacenzaRestituisci(cn, QStringLiteral("IDDocumentoRiga = ?"), {r.IDDocumentoRiga});
            ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET GiacenzaMossa = NULL WHERE IDDocumentoRiga = ?"), {r.IDDocumentoRiga});
        }
    }
    QVariantList valori = rigaValori(r);
    valori.prepend(r.NumeroRiga);
    valori.prepend(r.NumeroRiga);
    valori.append(r.IDDocumentoRiga);
    ExecOrThrow(cn,
                QStringLiteral("UPDATE DocumentiRighe SET NumeroRiga = CASE WHEN ? > 0 THEN CAST(? AS integer) ELSE NumeroRiga END, "
                               "IDUscita = ?, Qta = trim_scale(CAST(? AS numeric)), QtaRec = trim_scale(CAST(? AS numeric)), Descrizione = ?, UM = ?, "
                               "PrezzoNetto = CAST(? AS numeric), PrezzoCopertina = CAST(? AS numeric), IVA = trim_scale(CAST(? AS numeric)), "
                               "IDCausaleMovimento = ?, DataOraVendita = ?, Spunta = ?, IDOperatore = ?, Provenienza = ?, IDCliente = ?, "
                               "IDDocRif = ?, IDDocRigaRif = ? WHERE IDDocumentoRiga = ?"),
                valori);
    rigaAllinea(cn, d, r.IDDocumentoRiga);
}

void DocumentoRigaRiferimentoSet(Connection& cn, int IDDocumentoRiga, int IDDocRif, int IDDocRigaRif)
{
    ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET IDDocRif = ?, IDDocRigaRif = ? WHERE IDDocumentoRiga = ?"),
                {IDDocRif, IDDocRigaRif, IDDocumentoRiga});
}

bool DocumentoRigaDelete(Connection& cn, const DocumentoAperto& d, int IDDocumentoRiga)
{
    mossaRegistra(cn, d, QStringLiteral("IDDocumentoRiga = ? AND IDDocumento = ?"), {IDDocumentoRiga, d.IDDocumento});
    giacenzaRestituisci(cn, QStringLiteral("IDDocumentoRiga = ? AND IDDocumento = ?"), {IDDocumentoRiga, d.IDDocumento});
    const int tolte = ExecOrThrow(cn, QStringLiteral("DELETE FROM DocumentiRighe WHERE IDDocumentoRiga = ? AND IDDocumento = ?"),
                                  {IDDocumentoRiga, d.IDDocumento});
    if (tolte == 0)
        return false;
    DocumentoRigheRinumera(cn, d.IDDocumento);
    return true;
}

void DocumentoRigheRinumera(Connection& cn, int IDDocumento)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE DocumentiRighe r SET NumeroRiga = n.Nuovo FROM ("
                               "SELECT IDDocumentoRiga, row_number() OVER (ORDER BY NumeroRiga, IDDocumentoRiga) AS Nuovo "
                               "FROM DocumentiRighe WHERE IDDocumento = ?) n "
                               "WHERE r.IDDocumentoRiga = n.IDDocumentoRiga AND r.NumeroRiga <> n.Nuovo"),
                {IDDocumento});
}

QList<RigaRiepilogata> DocumentoRigheRiepiloga(Connection& cn, const DocumentoAperto& d, int IDDocumentoSorgente, int primaRiga)
{
    Query q(cn,
            QStringLiteral("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione, IDCausaleMovimento, Qta, "
                           "PrezzoCopertina, PrezzoNetto, IVA, PrezzoCessione, CompensoCompiegamento, SviluppoNetto, Note, TipoRecord, "
                           "DataOraVendita, InfoRivDataInvio, IDUscita, IDDL, IDOperatore) "
                           "SELECT %1, ?, ? + row_number() OVER (ORDER BY s.NumeroRiga, s.IDDocumentoRiga) - 1, s.Descrizione, "
                           "s.IDCausaleMovimento, s.Qta, s.PrezzoCopertina, s.PrezzoNetto, s.IVA, s.PrezzoCessione, s.CompensoCompiegamento, "
                           "s.SviluppoNetto, s.Note, s.TipoRecord, s.DataOraVendita, s.InfoRivDataInvio, s.IDUscita, s.IDDL, s.IDOperatore "
                           "FROM DocumentiRighe s WHERE s.IDDocumento = ? ORDER BY s.NumeroRiga, s.IDDocumentoRiga "
                           "RETURNING IDDocumentoRiga, PrezzoCopertina * Qta, PrezzoNetto * Qta, IVA")
                .arg(ContatoreNextSql()),
            {QStringLiteral("IDDocumentoRiga"), d.IDDocumento, primaRiga, IDDocumentoSorgente});
    q.execOrThrow();
    QList<RigaRiepilogata> righe;
    QList<int> chiavi;
    while (q.next()) {
        if (q.value(0).isNull())
            throw Fallimento(QStringLiteral("Riga non scritta"), QStringLiteral("DocumentoRigheRiepiloga"));
        chiavi << q.value(0).toInt();
        righe.append({Currency::fromVariant(q.value(1)), Currency::fromVariant(q.value(2)), Currency::fromVariant(q.value(3))});
    }
    for (int chiave : chiavi)
        rigaAllinea(cn, d, chiave);
    return righe;
}

void DocumentoContabilizza(Connection& cn, int IDDocumento, int IDRiepilogo, bool estrattoConto)
{
    ExecOrThrow(cn,
                QStringLiteral("UPDATE Documenti SET Contabilizzato = true, %1 = ? WHERE IDDocumento = ?")
                    .arg(estrattoConto ? QStringLiteral("IDEstrattoConto") : QStringLiteral("IDFatturaDifferita")),
                {IDRiepilogo, IDDocumento});
}

bool DocumentoChiudi(Connection& cn, int IDDocumento, const QString& procedura)
{
    const DocumentoAperto d = DocumentoBlocca(cn, IDDocumento, procedura);
    // Closed meanwhile by another workstation: its stock moved then.
    if (d.Chiuso)
        return false;
    ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = ?"), {IDDocumento});
    if (d.Movimento != MovimentoGiacenza::AllaChiusura)
        return true;
    ExecOrThrow(cn, QStringLiteral("DELETE FROM DocumentiRighe WHERE IDDocumento = ? AND Qta = 0"), {IDDocumento});
    // Computed by the server on exact numbers; a factor of 0 fails the division and with it the
    // whole closing.
    const bool carico = d.ValorizzazioneMagazzino == QLatin1String("+");
    ExecOrThrow(cn,
                QStringLiteral("WITH m AS (SELECT r.IDDocumentoRiga, r.IDUscita, trim_scale(%1) * CASE WHEN ? THEN 1 ELSE -1 END AS q "
                               "FROM DocumentiRighe r JOIN Uscite u ON u.IDUscita = r.IDUscita LEFT JOIN Prodotti p ON p.IDProd = u.IDProd "
                               "WHERE r.IDDocumento = ? AND r.IDUscita <> 0 AND r.GiacenzaMossa IS NULL FOR UPDATE OF r), "
                               "s AS (SELECT IDUscita, SUM(q) AS q FROM m GROUP BY IDUscita), "
                               "u AS (UPDATE Uscite x SET Giacenza = trim_scale(x.Giacenza + s.q), "
                               "DataUscita = CASE WHEN ? THEN CAST(? AS timestamp) ELSE x.DataUscita END, "
                               "CopieFornite = CASE WHEN ? THEN trim_scale(s.q) ELSE x.CopieFornite END "
                               "FROM s WHERE x.IDUscita = s.IDUscita RETURNING x.IDUscita) "
                               "UPDATE DocumentiRighe r SET GiacenzaMossa = trim_scale(m.q) FROM m WHERE r.IDDocumentoRiga = m.IDDocumentoRiga")
                    .arg(QLatin1String(kUnitaGiacenza)),
                {carico, IDDocumento, carico, QDateTime(Clock::today(), QTime(0, 0)), carico});
    return true;
}

void DocumentoElimina(Connection& cn, const DocumentoAperto& d)
{
    mossaRegistra(cn, d, QStringLiteral("IDDocumento = ?"), {d.IDDocumento});
    giacenzaRestituisci(cn, QStringLiteral("IDDocumento = ?"), {d.IDDocumento});
    // What a summary document collected can be collected again; its link stays as it was.
    if (d.IDTipoDocumento == TipoDocumentoFisso::FatturaDifferita)
        ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET Contabilizzato = false WHERE IDFatturaDifferita = ?"), {d.IDDocumento});
    else if (d.IDTipoDocumento == TipoDocumentoFisso::EstrattoConto)
        ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET Contabilizzato = false WHERE IDEstrattoConto = ?"), {d.IDDocumento});
    ExecOrThrow(cn, QStringLiteral("DELETE FROM DocumentiRighe WHERE IDDocumento = ?"), {d.IDDocumento});
    ExecOrThrow(cn, QStringLiteral("DELETE FROM Documenti WHERE IDDocumento = ?"), {d.IDDocumento});
}

void DocumentiSoggettoRinumera(Connection& cn, const QString& tipo, int vecchia, int nuova)
{
    // The document names every kind in one column; a row names a distributor or a customer.
    const char* documento = tipo == QLatin1String("VE") ? "Vettore" : "IDFornitore";
    const char* riga = tipo == QLatin1String("DL") ? "IDDL" : (tipo == QLatin1String("CL") ? "IDCliente" : nullptr);
    ExecOrThrow(cn, QStringLiteral("UPDATE Documenti SET %1 = ? WHERE %1 = ?").arg(QLatin1String(documento)), {nuova, vecchia});
    if (riga)
        ExecOrThrow(cn, QStringLiteral("UPDATE DocumentiRighe SET %1 = ? WHERE %1 = ?").arg(QLatin1String(riga)), {nuova, vecchia});
}

// ---- The lines of a received delivery note ----

struct CaricoBolla::Stato {
    Stato(Connection& cn, qsizetype uscite, qsizetype titoli)
        : cn(cn), comando(cn, sql(false)), nota(cn, sql(true)), usciteTenute(qMax<qsizetype>(1, uscite)),
          titoliTenuti(qMax<qsizetype>(1, titoli))
    {
        // The statement's plan does not depend on its values: planned once, not once per line.
        ExecOrThrow(cn, QString::fromLatin1(kPianiFissi));
        nota.prepara();
    }
    // Lines a round trip: the answers of a batch are read before the next one goes.
    static constexpr qsizetype kLotto = 1000;
    Connection& cn;
    Comando comando;
    // The same for a line whose issue and row description are known: without the lookups, whose
    // tables the server would open for every line even when it does not read them.
    Comando nota;
    // A title is made not sellable when copies of one of its issues arrive: once for all the
    // lines of a batch, after their answers are read, as a statement of its own rather than a
    // part of every line's. The titles already made so in this load are left out.
    QSet<int> nonVendibili;
    QList<bool> conCopieAccodate;  // of the lines queued, in order: copies arrived
    // The issue each code's lines found and the row description it gave, once their answers are
    // read: a later line of the code names both and leaves the lookups out. Nothing in the load
    // changes an issue's title or cover number. The codes of the lines queued, in order.
    struct Trovata {
        int IDUscita;
        QString descrizione;
    };
    QHash<QString, Trovata> uscite;
    QList<QString> codiciAccodati;
    // What the load remembers stays within these, whatever the file's size.
    const qsizetype usciteTenute;
    const qsizetype titoliTenuti;
    static QString codiceDi(const RigaBolla& r) { return QString::number(r.IDDL) + QLatin1Char('\x1f') + r.IDProdotto; }
    // Row keys a block at a time, a batch's worth: one call per batch instead of one per line.
    QList<int> chiavi;
    qsizetype prossima = 0;
    int chiave()
    {
        if (prossima >= chiavi.size()) {
            chiavi = ContatoreChiaviOrThrow(cn, QStringLiteral("IDDocumentoRiga"), int(kLotto));
            prossima = 0;
        }
        return chiavi.at(prossima++);
    }

    // The issue and the row in one statement: the stock, supplied copies, prices and
    // deposit-account state, and the row that records the copies it has moved. The server runs
    // each writing part once whether or not the answer reads it. Known: the issue and the
    // description are values, not looked up, and the description is not read back.
    static QString sql(bool nota)
    {
        const QString uscita = nota ? QStringLiteral("WHERE s.IDUscita = CAST(? AS integer) ")
                                    : QStringLiteral("WHERE s.IDUscita = (SELECT IDUscita FROM Uscite WHERE IDDL = ? AND IDProdotto = ? "
                                                     "ORDER BY IDUscita LIMIT 1) ");
        const QString descrizione = nota ? QStringLiteral("CAST(? AS text), ")
                                         : QStringLiteral("left(btrim(COALESCE((SELECT p.Testata FROM Prodotti p WHERE p.IDProd = x.IDProd), '')) "
                                                          "|| ' ' || btrim(COALESCE(x.NumeroCopertina, '')), 50), ");
        return QStringLiteral(
                   "WITH x AS (UPDATE Uscite s SET NumeroDistribuzione = CAST(? AS numeric), IDAssociazione = ?, DataCons = CAST(? AS timestamp), "
                   "PrezzoCopertinaEuroDistributore = CAST(? AS numeric), PrezzoNetto = CAST(? AS numeric), "
                   "PrezzoCessione = CAST(? AS numeric), ScontoEdicola = CAST(? AS numeric), "
                   "Giacenza = s.Giacenza + CAST(? AS numeric), CopieFornite = s.CopieFornite + CAST(? AS numeric), "
                   "CopieCCdep = CASE CAST(? AS text) WHEN 'S' THEN COALESCE(s.CopieCCdep, 0) + CAST(? AS integer) "
                   "WHEN 'N' THEN 0 ELSE s.CopieCCdep END, "
                   "DataPresuntaFattCD = CASE CAST(? AS text) WHEN 'S' THEN CAST(? AS timestamp) WHEN 'N' THEN NULL "
                   "ELSE s.DataPresuntaFattCD END, "
                   "NumUsciteArr = CAST(? AS integer), MaggArr = CAST(? AS numeric), "
                   "CopieArrivateInizialmenteInBolla = CASE WHEN COALESCE(s.CopieArrivateInizialmenteInBolla, 0) = 0 "
                   "THEN CAST(? AS integer) ELSE s.CopieArrivateInizialmenteInBolla END "
                   "%1"
                   "RETURNING s.IDUscita, s.DataUscita, s.IDProd, s.NumeroCopertina), "
                   "r AS (INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDDL, IDUscita, IVA, NumeroRiga, IDCausaleMovimento, Qta, "
                   "QtaRec, PrezzoCopertina, PrezzoNetto, PrezzoCessione, Sconto, Descrizione, CompensoCompiegamento, SviluppoNetto, Buono, "
                   "ContoDepositoNonFatturato, Note, TipoRecord, IDOperatore, Spunta, GiacenzaMossa) "
                   "SELECT CAST(? AS integer), ?, ?, x.IDUscita, 0, ?, 66, CAST(? AS numeric), CAST(? AS numeric), CAST(? AS numeric), "
                   "CAST(? AS numeric), CAST(? AS numeric), CAST(? AS numeric), "
                   "%2"
                   "CAST(? AS numeric), CAST(? AS numeric), ?, ?, ?, ?, ?, false, CAST(? AS numeric) "
                   "FROM x%3) "
                   "SELECT x.IDUscita, x.DataUscita, x.IDProd%4 FROM x")
            .arg(uscita, descrizione, nota ? QString() : QStringLiteral(" RETURNING Descrizione"),
                 nota ? QString() : QStringLiteral(", (SELECT Descrizione FROM r)"));
    }
};

CaricoBolla::CaricoBolla(Connection& cn, qsizetype usciteTenute, qsizetype titoliTenuti) : s_(new Stato(cn, usciteTenute, titoliTenuti)) {}

CaricoBolla::~CaricoBolla()
{
    delete s_;
}

bool CaricoBolla::pieno() const
{
    // Keys come from a counter, a statement of its own: none while lines are queued.
    return s_->comando.accodati() >= Stato::kLotto || (s_->comando.accodati() > 0 && s_->prossima >= s_->chiavi.size());
}

void CaricoBolla::accoda(const RigaBolla& r)
{
    if (s_->comando.accodati() > 0 && s_->prossima >= s_->chiavi.size())
        throw Fallimento(QStringLiteral("Righe accodate da leggere prima di altre chiavi"), QStringLiteral("CaricoBolla"));
    const QString fornito = decimale(r.Fornito);
    const QString codice = Stato::codiceDi(r);
    const auto trovata = s_->uscite.constFind(codice);
    const bool nota = trovata != s_->uscite.cend();
    QVariantList valori{r.NumeroDistribuzione,
                        r.IDAssociazione,
                        dataSql(r.DataConsegna),
                        decimale(r.PrezzoCopertina),
                        decimale(r.PrezzoNetto),
                        decimale(r.PrezzoCessione),
                        decimale(r.Sconto),
                        fornito,
                        fornito,
                        r.ContoDeposito,
                        r.Copie,
                        r.ContoDeposito,
                        dataSql(r.DataAddebitoCD),
                        r.NumeroUscitaPerArretrato,
                        decimale(r.MaggiorazioneArretrati),
                        r.Copie};
    // The issue: its key when known, otherwise the distributor and code it is looked up by.
    if (nota)
        valori << trovata->IDUscita;
    else
        valori << r.IDDL << r.IDProdotto;
    valori << s_->chiave() << r.IDDocumento << r.IDDL << r.NumeroRiga << fornito << fornito << decimale(r.PrezzoCopertina)
           << decimale(r.PrezzoNetto) << decimale(r.PrezzoCessione) << decimale(r.Sconto);
    // The row's description: the one the code's first line gave, otherwise worked out by the server.
    if (nota)
        valori << trovata->descrizione;
    valori << decimale(r.CompensoCompiegamento) << decimale(r.SviluppoNetto) << r.Buono << r.ContoDeposito << r.Note << r.TipoRecord
           << r.IDOperatore << fornito;
    if (nota)
        s_->comando.accoda(s_->nota, valori);
    else
        s_->comando.accoda(valori);
    s_->codiciAccodati.append(codice);
    s_->conCopieAccodate.append(r.Copie > 0);
}

CaricoBolla::Esiti CaricoBolla::esiti()
{
    Comando::Esiti e = s_->comando.raccogli();
    const QList<QString> codici = std::exchange(s_->codiciAccodati, {});
    const QList<bool> conCopie = std::exchange(s_->conCopieAccodate, {});
    Esiti esiti;
    esiti.errore = std::move(e.errore);
    esiti.righe.reserve(e.righe.size());
    QList<int> titoli;  // not sellable from now on
    for (const QList<QVariantList>& righe : e.righe) {
        const qsizetype i = esiti.righe.size();
        RigaBollaCaricata u;
        if (!righe.isEmpty()) {
            const QVariantList& x = righe.first();
            u.Uscita = true;
            u.IDUscita = x.at(0).toInt();
            u.DataUscita = ColonnaData(x.at(1));
            u.IDProd = x.at(2).toInt();
            if (i < codici.size() && x.size() > 3) {
                if (s_->uscite.size() >= s_->usciteTenute)
                    s_->uscite.clear();
                s_->uscite.insert(codici.at(i), {u.IDUscita, x.at(3).toString()});
            }
            if (i < conCopie.size() && conCopie.at(i) && !x.at(2).isNull() && !s_->nonVendibili.contains(u.IDProd)) {
                if (s_->nonVendibili.size() >= s_->titoliTenuti)
                    s_->nonVendibili.clear();
                s_->nonVendibili.insert(u.IDProd);
                titoli.append(u.IDProd);
            }
        }
        esiti.righe.append(u);
    }
    // After a refused line the transaction only rolls back: nothing of it stays to follow.
    if (!titoli.isEmpty() && !esiti.errore)
        ExecOrThrow(s_->cn, QStringLiteral("UPDATE Prodotti SET Vendibile = 0 WHERE IDProd = ANY(CAST(? AS integer[])) AND Vendibile <> 0"),
                    {ChiaviArray(titoli)});
    return esiti;
}
