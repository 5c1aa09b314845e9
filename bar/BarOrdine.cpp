/*
 * Reads a block's buttons and a place's order, picks the issue a product stands for and stores new
 * order lines. primaUscita turns a product into an issue, RigheConAbbinate turns an issue into one
 * or more NuovaRiga, and RigheOrdineInvio inserts them at the end of the order. The insert takes
 * the same lock as TavoloBlocca, so adding lines and the bill's writers take turns on a place.
 */
#include "bar/BarOrdine.h"

#include <algorithm>

#include "core/Comando.h"
#include "core/NumeriDigitati.h"
#include "core/lookups/Lookups.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace {

const QString kSorgente = QStringLiteral("BarOrdine");
// The lock function returns no value, so it sits in a subquery and the statement yields a count
// that can be read as a scalar. The second key limits the lock to one place. It holds no row or
// table: only code asking for this same lock waits.
constexpr const char* kTurnoSql = "SELECT count(*) FROM (SELECT pg_advisory_xact_lock(hashtext('BarTavolo'), CAST(? AS integer))) AS turno";

int colore(const QVariant& v, int seVuoto)
{
    bool ok = false;
    const int c = ColonnaIntero(v, &ok);
    return v.isNull() || !ok ? seVuoto : c;
}

Currency numeroDigitato(const QString& testo, bool quantita)
{
    Currency valore;
    QString messaggio;
    const bool ok = quantita ? QuantitaDigitataLeggi(testo, &valore, &messaggio) : PrezzoDigitatoLeggi(testo, &valore, &messaggio);
    if (!ok)
        throw Fallimento(messaggio, kSorgente);
    return valore;
}

int primaUscita(Connection& cn, const QString& ordine, int IDProd, const QDate& oggi)
{
    // The limit is the midnight after oggi, so an issue dated today with a time of day still
    // counts. ordine is joined into the SQL as text and must stay a fixed string of this code.
    const QVariant v = ScalarOrThrow(cn,
                                     QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDProd = ? AND DataUscita < ? ORDER BY ") +
                                         ordine + QStringLiteral(" LIMIT 1"),
                                     {IDProd, QDateTime(oggi.addDays(1), QTime(0, 0))});
    return v.isNull() ? 0 : ColonnaIntero(v);
}

}  // namespace

BloccoBar BloccoLeggi(Connection& cn, int IdBlocco)
{
    // With inner joins a list without buttons gives no row, so the result then has an empty title
    // too.
    Query q(cn,
            QStringLiteral("SELECT l.Descreizione, r.IDPosizione, r.IDProdotto, r.Descrizione, r.ColoreRiga, r.Sfondoriga "
                           "FROM BarBlocchi b JOIN BarListe l ON l.IDLista = b.IdLista "
                           "JOIN BarListeRighe r ON r.IDLista = b.IdLista WHERE b.IdBlocco = ? ORDER BY r.IDPosizione"),
            {IdBlocco});
    q.execOrThrow();
    BloccoBar blocco;
    while (q.next()) {
        blocco.Descreizione = ColonnaTesto(q.value(0));
        PulsanteBar p;
        p.IDPosizione = ColonnaIntero(q.value(1));
        p.IDProdotto = ColonnaIntero(q.value(2));
        p.Descrizione = ColonnaTesto(q.value(3));
        p.ColoreRiga = colore(q.value(4), kColorePulsante);
        p.Sfondoriga = colore(q.value(5), kSfondoPulsante);
        blocco.pulsanti.append(p);
    }
    return blocco;
}

void OrdineLeggi(Connection& cn, int IDTavolo, OrdineBar* ordine)
{
    *ordine = OrdineBar();
    Query q(cn,
            QStringLiteral("SELECT o.NumeroRiga, o.IDProdotto, o.Qta, o.PrezzoUnitario, o.PrezzoRiga, "
                           "(SELECT p.Testata FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd WHERE u.IDUscita = o.IDProdotto "
                           " ORDER BY p.IDProd LIMIT 1), "
                           "EXISTS (SELECT 1 FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd WHERE u.IDUscita = o.IDProdotto), "
                           "o.IDRiga FROM BarTavoliOrdine o WHERE o.IDTavolo = ? ORDER BY o.NumeroRiga, o.IDRiga"),
            {IDTavolo});
    q.execOrThrow();
    while (q.next()) {
        RigaOrdine r;
        r.NumeroRiga = ColonnaIntero(q.value(0));
        r.IDUscita = ColonnaIntero(q.value(1));
        // The flag is read apart from the title because a title can be null though the issue
        // exists. On this failure *ordine keeps the lines read so far.
        if (!ColonnaFlag(q.value(6)))
            throw Fallimento(QStringLiteral("Uscita %1 inesistente").arg(r.IDUscita), kSorgente);
        r.Qta = ColonnaImporto(q.value(2));
        r.PrezzoUnitario = ColonnaImporto(q.value(3));
        r.PrezzoRiga = ColonnaImporto(q.value(4));
        r.Testata = ColonnaTesto(q.value(5));
        r.IDRiga = q.value(7).toLongLong();
        ordine->righe.append(r);
        ordine->Pezzi += r.Qta;
        ordine->Totale += r.PrezzoUnitario * r.Qta;
    }
}

double GetNumRecord(Connection& cn, int IDTavolo)
{
    // -1 tells a failed count from the 0 of an empty place.
    return Confine([&] {
        return double(ColonnaIntero(ScalarOrThrow(cn, QStringLiteral("SELECT COUNT(*) FROM BarTavoliOrdine WHERE IDTavolo = ?"), {IDTavolo})));
    }, [](const Failure&) { return -1.0; });
}

int UscitaPulsanteScegli(Connection& cn, int IDProd, const QDate& oggi)
{
    return primaUscita(cn, QStringLiteral("DataUscita DESC, IDUscita DESC"), IDProd, oggi);
}

int UscitaAltriScegli(Connection& cn, int IDProd, const QDate& oggi)
{
    // Goes by key alone: of issue 10 out today and issue 12 out yesterday this takes 12,
    // UscitaPulsanteScegli 10.
    return primaUscita(cn, QStringLiteral("IDUscita DESC"), IDProd, oggi);
}

QList<NuovaRiga> RigheConAbbinate(Connection& cn, int IDUscita, const QString& descrizione, const QString& qtaTesto,
                                  const QString& prezzoTesto, const QString* guida)
{
    NuovaRiga prima;
    prima.IDUscita = IDUscita;
    prima.Descrizione = descrizione;
    prima.QtaTesto = qtaTesto;
    prima.Qta = numeroDigitato(qtaTesto, true);
    prima.PrezzoUnitario = numeroDigitato(prezzoTesto, false);
    prima.PrezzoRiga = prima.PrezzoUnitario * prima.Qta;
    QList<NuovaRiga> righe{prima};
    // A null guida lets the lookup below run. The shared count is reset before both returns, so it
    // does not linger for a later reader.
    if (guida && (guida->isEmpty() || *guida == QLatin1String("00000000000000"))) {
        gUsciteAbbinateCount = 0;
        return righe;
    }

    getFascicoloGuida(cn, IDUscita);
    // gUsciteAbbinateCount is used as the index of the last entry, hence the + 1: a value of 2
    // takes entries 0 to 2. They are copied before the reset, and the loop reads only the copy.
    const QStringList abbinate = gUsciteAbbinate.mid(0, gUsciteAbbinateCount + 1);
    gUsciteAbbinateCount = 0;
    for (const QString& chiave : abbinate) {
        const int id = chiave.toInt();
        if (id == 0)
            continue;
        NuovaRiga r;
        r.IDUscita = id;
        r.Descrizione = getUscitaDescrizioneEstesa(cn, id);
        r.QtaTesto = qtaTesto;
        r.Qta = prima.Qta;
        // An attached issue takes the typed quantity but its own cover price; the typed price
        // belongs to the first line alone.
        r.PrezzoUnitario = Currency::fromString(UscitaPrezzoCopertinaGet(cn, id));
        r.PrezzoRiga = r.PrezzoUnitario * r.Qta;
        righe.append(r);
    }
    return righe;
}

void TavoloBlocca(Connection& cn, int IDTavolo)
{
    // Needs an open transaction: outside one the lock would be released as soon as this statement
    // ended.
    ScalarOrThrow(cn, QString::fromLatin1(kTurnoSql), {IDTavolo});
}

// One transaction of three statements in a fixed order: the lock, the insert, and a read that
// includes the new lines. unnest turns the four arrays into rows numbered n from 1, so with a
// highest number of 4 prima is 5 and the lines get 5, 6 and so on; an empty place starts at 0.
// valori must follow the order of the insert's question marks.
struct RigheOrdineInvio::Stato {
    Stato(Connection& cn, int IDTavolo, const QVariantList& valori)
        : turno(cn, QString::fromLatin1(kTurnoSql), Comando::PerConnessione),
          inserisci(cn,
                    QStringLiteral("INSERT INTO BarTavoliOrdine (IDTavolo, IDProdotto, NumeroRiga, Qta, PrezzoUnitario, PrezzoRiga, "
                                   "OraOrdinazione, IDOperatore, BancoTavolo) "
                                   "SELECT CAST(? AS integer), v.uscita, b.prima + CAST(v.n AS integer) - 1, v.qta, v.unitario, v.importo, "
                                   "CAST(? AS time), 1, 1 "
                                   "FROM unnest(CAST(? AS integer[]), CAST(? AS numeric[]), CAST(? AS numeric[]), CAST(? AS numeric[])) "
                                   "WITH ORDINALITY AS v(uscita, qta, unitario, importo, n), "
                                   "(SELECT COALESCE(MAX(NumeroRiga) + 1, 0) AS prima FROM BarTavoliOrdine WHERE IDTavolo = ?) b "
                                   "ORDER BY v.n RETURNING IDRiga, NumeroRiga"),
                    Comando::PerConnessione),
          lette(cn, QStringLiteral("SELECT IDRiga, Qta, PrezzoRiga FROM BarTavoliOrdine WHERE IDTavolo = ? ORDER BY NumeroRiga, IDRiga"),
                Comando::PerConnessione),
          transazione(cn, {{&turno, {IDTavolo}}, {&inserisci, valori}, {&lette, {IDTavolo}}})
    {
    }
    Comando turno;
    Comando inserisci;
    Comando lette;
    Comando::Transazione transazione;  // last: it goes before the statements it reads
    QList<RigaPresente> presenti;
};

// The numbers follow the place's highest, read after its lock: a line stored meanwhile by another
// workstation is never given the same number.
RigheOrdineInvio::RigheOrdineInvio(Connection& cn, int IDTavolo, const QList<NuovaRiga>& righe, const QTime& ora)
{
    QStringList uscite, qta, unitari, importi;
    for (const NuovaRiga& r : righe) {
        uscite << QString::number(r.IDUscita);
        qta << r.Qta.toSql();
        unitari << r.PrezzoUnitario.toSql();
        importi << r.PrezzoRiga.toSql();
    }
    // Writes a PostgreSQL array such as {12,15} without quotes, so the elements must hold no
    // comma. The four arrays have one entry a line; no lines give {}, which inserts nothing.
    const auto lista = [](const QStringList& l) { return QStringLiteral("{") + l.join(QLatin1Char(',')) + QStringLiteral("}"); };
    s_ = std::make_unique<Stato>(cn, IDTavolo, QVariantList{IDTavolo, ora, lista(uscite), lista(qta), lista(unitari), lista(importi), IDTavolo});
}

// Defined here because unique_ptr needs the complete Stato to delete it.
RigheOrdineInvio::~RigheOrdineInvio() = default;

QList<RigaSalvata> RigheOrdineInvio::raccogli()
{
    s_->transazione.raccogli();
    QList<RigaSalvata> salvate;
    while (s_->inserisci.next())
        salvate.append({s_->inserisci.value(0).toLongLong(), s_->inserisci.value(1).toInt()});
    // The order of RETURNING is not guaranteed; sorted by number, the nth key belongs to the nth
    // line of righe.
    std::sort(salvate.begin(), salvate.end(), [](const RigaSalvata& a, const RigaSalvata& b) { return a.NumeroRiga < b.NumeroRiga; });
    s_->presenti.clear();
    // Old and new lines together, with the keys, quantities and amounts that ordineCombacia later
    // compares.
    while (s_->lette.next())
        s_->presenti.append({s_->lette.value(0).toLongLong(), ColonnaImporto(s_->lette.value(1)), ColonnaImporto(s_->lette.value(2))});
    return salvate;
}

const QList<RigaPresente>& RigheOrdineInvio::presenti() const
{
    // Empty before raccogli, and the reference is good only as long as this object lives.
    return s_->presenti;
}

QList<RigaSalvata> RigheOrdineSalva(Connection& cn, int IDTavolo, const QList<NuovaRiga>& righe, const QTime& ora)
{
    // The temporary lives until raccogli has returned, and its presenti go with it; a caller that
    // wants them has to hold a RigheOrdineInvio itself.
    return RigheOrdineInvio(cn, IDTavolo, righe, ora).raccogli();
}
