/*
 * Reads a returns note, changes its copies and ticks, and closes it. CaricaResi gives the window
 * its rows and tells whether the note can be registered. The writing functions lock the note first
 * inside one transaction and give up if it is already registered, so a change and a closing cannot
 * overlap. ReseProposte supplies the copies for rows without a count, and both the totals and the
 * closing use its result.
 */
#include "goods/Resa.h"

#include <QStringList>

#include "core/Comando.h"
#include "core/lookups/Lookups.h"
#include "documents/engine/ControlloBollaScritture.h"
#include "documents/engine/Giacenze.h"
#include "documents/engine/ResaScritture.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace Rese {

namespace {

// rigaLeggi reads these 17 columns by position, and CaricaResi uses 2, 13 and the extra column at
// 17, so any change here moves those indexes. The photo is reduced to a flag, so the picture
// itself is not fetched.
const char* kColonne =
    "IDDocumentoRiga, NumeroRiga, IDUscita, IDProd, Testata, NumeroCopertina, Sottotitolo, BarcodeAddon, Prezzo, PrezzoNetto, "
    "QtaRec, Qta, Spunta, Giacenza, CopieFornite, IDCausaleMovimento, Foto IS NOT NULL";

// The called-back rows: something was supplied before.
const char* kFornite = " AND QtaRec <> 0";

// From a Query or a Comando: the columns of kColonne in their order.
template <class Lettura>
RigaResa rigaLeggi(const Lettura& q)
{
    RigaResa r;
    r.IDDocumentoRiga = ColonnaIntero(q.value(0));
    r.NumeroRiga = ColonnaIntero(q.value(1));
    r.IDUscita = ColonnaIntero(q.value(2));
    r.IDProd = ColonnaIntero(q.value(3));
    r.Testata = ColonnaTesto(q.value(4));
    r.NumeroCopertina = ColonnaTesto(q.value(5));
    r.Sottotitolo = ColonnaTesto(q.value(6));
    r.Barcode = ColonnaTesto(q.value(7));
    r.Prezzo = ColonnaImporto(q.value(8));
    r.PrezzoNetto = ColonnaImporto(q.value(9));
    r.QtaRec = ColonnaIntero(q.value(10));
    r.Qta = ColonnaIntero(q.value(11));
    r.Spunta = ColonnaFlag(q.value(12));
    r.Giacenza = ColonnaIntero(q.value(13));
    r.CopieFornite = ColonnaIntero(q.value(14));
    r.IDCausaleMovimento = ColonnaIntero(q.value(15));
    r.Foto = ColonnaFlag(q.value(16));
    // Worked out last, because it needs Qta and Giacenza already read.
    r.Rese = ReseProposte(r.Qta, r.Giacenza);
    return r;
}

// Only an open note takes counts and ticks; the lock keeps a closing from another workstation
// out until the change has committed.
// Every row must be on the note, or nothing is written.
bool notaAperta(Connection& cn, int IDBolla, const QList<int>& righe, const char* procedura)
{
    // Must be called inside a transaction, as its callers do, or the lock would not last until
    // their writes.
    if (BollaResaBlocca(cn, IDBolla, procedura).Registrata)
        return false;
    QStringList chiavi;
    for (int k : righe)
        chiavi << QString::number(k);
    // The count below finds each row once, so repeated keys must go first: 5, 5, 7 becomes 5, 7
    // and must find 2 rows.
    chiavi.removeDuplicates();
    // An empty list has nothing to check, and IN () would not be valid SQL.
    if (chiavi.isEmpty())
        return true;
    // A list of keys built from numbers only.
    const int trovate = ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ? AND IDDocumentoRiga IN (%1)")
                                              .arg(chiavi.join(QLatin1Char(','))),
                                      {IDBolla})
                            .toInt();
    return trovate == chiavi.size();
}

bool copieSalva(Connection& cn, int IDBolla, const QList<int>& righe, int copie, bool spunta, const char* procedura)
{
    // All rows or none: a closed note or a foreign row gives false before the first write, and a
    // row that fails later throws out of the transaction.
    return InTransazione(cn, [&] {
        if (!notaAperta(cn, IDBolla, righe, procedura))
            return false;
        for (int IDDocumentoRiga : righe)
            if (!RigaResaCopieImposta(cn, IDBolla, IDDocumentoRiga, copie, spunta))
                throw Fallimento(QStringLiteral("Riga della bolla non trovata: ") + QString::number(IDDocumentoRiga), QString::fromLatin1(procedura));
        return true;
    });
}

}  // namespace

int ReseProposte(int Qta, int Giacenza)
{
    // -1 stands for a row without a count, which proposes the stock. A count of 0 is a real count:
    // Qta 0 with stock 7 gives 0, Qta -1 with stock 7 gives 7, and Qta -1 with stock -3 gives 0.
    if (Qta != -1)
        return Qta;
    return Giacenza >= 0 ? Giacenza : 0;
}

BollaResa CaricaResi(Connection& cn, int IDBolla, const FiltriResa& filtri)
{
    BollaResa b;
    b.IDBolla = IDBolla;
    {
        // The distributor's FIEG code with it: what DLCodiceFIEGGet reads on a connection of its own.
        Query q(cn,
                QStringLiteral("SELECT d.IDFornitore, d.FlagRegistrataResa, s.CodiceFIEG FROM Documenti d "
                               "LEFT JOIN Soggetti s ON s.IDSoggetto = d.IDFornitore WHERE d.IDDocumento = ?"),
                {IDBolla});
        q.execOrThrow();
        // For an unknown note these fields keep their defaults and the row query below simply
        // finds nothing.
        if (q.next()) {
            b.IDDL = ColonnaIntero(q.value(0));
            b.Registrata = ColonnaFlag(q.value(1));
            b.Regola999 = b.IDDL != 0 && ColonnaTesto(q.value(2)) == QLatin1String("999");
        }
    }
    // Without a filter by issue or stock every row DocumentoIsRegistrable looks for is among the
    // ones read, so the same reading answers it (its last column, a row's own test: a sum over
    // the whole result would hold every row back until the last).
    const bool registrabileNelleRighe = filtri.IDUscita == 0 && !filtri.SoloGiacenza;
    // The optional test becomes column 17, right after those of kColonne. The two remaining
    // filters do no harm to it: they hide rows with QtaRec 0 or already ticked, and neither kind
    // can hold up a registration.
    QString sql = QStringLiteral("SELECT %1%2 FROM vDettaglioCopieReseQtaRecUgualeZero WHERE IDDocumento = ?%3")
                      .arg(QLatin1String(kColonne), registrabileNelleRighe ? QStringLiteral(", QtaRec <> 0 AND Spunta = false") : QString(),
                           filtri.QtaRecZero ? QString() : QLatin1String(kFornite));
    // The values must follow the order of the placeholders, so the issue's key is appended
    // together with its condition.
    QVariantList valori{IDBolla};
    if (filtri.IDUscita != 0) {
        sql += QStringLiteral(" AND IDUscita = ?");
        valori.append(filtri.IDUscita);
    }
    // A null tick counts as not ticked, so such rows stay visible.
    if (!filtri.VisualizzaTutte)
        sql += QStringLiteral(" AND COALESCE(Spunta, false) = false");
    if (filtri.SoloGiacenza)
        sql += QStringLiteral(" AND Giacenza > 0");
    // The row's key comes last so that rows equal in all else keep the same order at every
    // reading.
    sql += QStringLiteral(" ORDER BY NumeroRiga, Testata, NumeroCopertina, Prezzo, Giacenza, CopieRese, IDDocumentoRiga");
    bool registrabile = true;
    QList<int> senzaGiacenza;
    {
        // Kept on the connection: the window reads its note again at every change of filter.
        Comando q(cn, sql, Comando::PerConnessione);
        q.esegui(valori);
        while (q.next()) {
            if (registrabileNelleRighe && ColonnaFlag(q.value(17)))
                registrabile = false;
            // Several rows can belong to one issue, so each issue with a null stock is listed
            // once. It is only noted here; the writes wait until the reading is over.
            if (q.value(13).isNull() && !senzaGiacenza.contains(ColonnaIntero(q.value(2))))
                senzaGiacenza.append(ColonnaIntero(q.value(2)));
            b.Righe.append(rigaLeggi(q));
        }
    }
    if (!senzaGiacenza.isEmpty()) {
        // The repair's outcome does not stop the load: the rows show stock 0 either way.
        cn.beginOrThrow();
        // Sets the missing stock of each listed issue to zero and counts the successes.
        for (int IDUscita : senzaGiacenza)
            if (ValoriFSUpdate(cn, IDUscita, Currency()))
                ++b.GiacenzeRiparate;
        // A failed commit is not thrown: none of the repairs was kept, so the count returns to 0
        // and the rows are delivered all the same.
        if (!cn.commit())
            b.GiacenzeRiparate = 0;
    }
    // No rows read, or stocks repaired since: the check reads the note itself.
    b.Registrabile = registrabileNelleRighe && !b.Righe.isEmpty() && senzaGiacenza.isEmpty() ? registrabile : DocumentoIsRegistrable(cn, IDBolla);
    return b;
}

bool BollaRegistrata(Connection& cn, int IDBolla)
{
    return ColonnaFlag(ScalarOrThrow(cn, QStringLiteral("SELECT FlagRegistrataResa FROM Documenti WHERE IDDocumento = ?"), {IDBolla}));
}

bool DocumentoIsRegistrable(Connection& cn, int IDBolla)
{
    // One supplied row without a tick is enough for false. A note without rows, or with QtaRec 0
    // throughout, gives true.
    return ScalarOrThrow(cn, QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM vDettaglioCopieReseQtaRecUgualeZero WHERE IDDocumento = ? AND QtaRec <> 0 AND Spunta = false)"),
                         {IDBolla})
        .toBool();
}

Currency TotCopieBollaResa(const QList<RigaResa>& righe)
{
    Currency t;
    // Sums Rese and not Qta, so a row without a count adds its proposed copies and never -1.
    for (const RigaResa& r : righe)
        t += Currency(r.Rese);
    return t.centesimi();
}

Currency TotBollaResaCalcolato(const QList<RigaResa>& righe)
{
    Currency t;
    for (const RigaResa& r : righe)
        t += r.Sviluppo();
    // centesimi is applied once to the sum and not to each row's amount.
    return t.centesimi();
}

bool IsResaExtra(int IDCausaleMovimento)
{
    // The same causes 16 to 20 share one colour in ColoreResaRgb; a change to the range belongs in
    // both places.
    return IDCausaleMovimento >= 16 && IDCausaleMovimento <= 20;
}

int ColoreResaRgb(int IDCausaleMovimento)
{
    switch (IDCausaleMovimento) {
    case 12: return 0x00FF00;
    case 13: return 0x00FFFF;
    case 10: return 0xFFC0C0;
    case 16: case 17: case 18: case 19: case 20: return 0xFFC000;
    default: return 0xFFFFFF;
    }
}

bool BarcodeResaValido(const QString& barcode)
{
    const int n = int(barcode.size());
    // Only the length is tested, not the characters: 8, 13 and 18 pass, 12 and 19 do not.
    return n == 8 || (n >= 13 && n <= 18);
}

int RigaBarcodeIndice(const QList<RigaResa>& righe, const QString& barcode)
{
    // Compares the whole code and returns the first match. The index refers to the list passed in,
    // so it no longer holds after a reload or another filter.
    for (int i = 0; i < righe.size(); ++i)
        if (righe[i].Barcode.compare(barcode, Qt::CaseSensitive) == 0)
            return i;
    return -1;
}

int UscitaDelTitolo(Connection& cn, int IDBolla, int IDProd)
{
    // The first supplied row of the title in the note's order decides; 0 means that the title has
    // none.
    return ColonnaIntero(ScalarOrThrow(cn,
                                       QStringLiteral("SELECT IDUscita FROM vDettaglioCopieReseQtaRecUgualeZero WHERE IDDocumento = ? AND IDProd = ? AND QtaRec <> 0 "
                                                      "ORDER BY NumeroRiga, IDDocumentoRiga LIMIT 1"),
                                       {IDBolla, IDProd}));
}

bool ResaSave(Connection& cn, int IDBolla, int IDDocumentoRiga, int copie)
{
    // Saves the count and ticks the row in one step; ResaSaveNoSpunta differs only in leaving it
    // without a tick.
    return copieSalva(cn, IDBolla, {IDDocumentoRiga}, copie, true, "ResaSave");
}

bool ResaSaveNoSpunta(Connection& cn, int IDBolla, int IDDocumentoRiga, int copie)
{
    return copieSalva(cn, IDBolla, {IDDocumentoRiga}, copie, false, "ResaSaveNoSpunta");
}

bool ReseAzzera(Connection& cn, int IDBolla, const QList<int>& IDDocumentoRighe)
{
    // Sets 0 copies and removes the tick on all the rows together. The last argument is only the
    // name that failures carry.
    return copieSalva(cn, IDBolla, IDDocumentoRighe, 0, false, "cmdAzzeraResa_Click");
}

bool DocumentoRigaSpunta(Connection& cn, int IDBolla, const QList<int>& IDDocumentoRighe, bool spunta)
{
    return InTransazione(cn, [&] {
        // Same gate as for the counts: the note must be open and must hold every row before the
        // first tick changes.
        if (!notaAperta(cn, IDBolla, IDDocumentoRighe, "DocumentoRigaSpunta"))
            return false;
        for (int IDDocumentoRiga : IDDocumentoRighe)
            if (!DocumentoRigaSpuntaImposta(cn, IDDocumentoRiga, spunta))
                throw Fallimento(QStringLiteral("Riga della bolla non trovata: ") + QString::number(IDDocumentoRiga), QStringLiteral("DocumentoRigaSpunta"));
        return true;
    });
}

ChiusuraResa BollaResoClose(Connection& cn, int IDBolla, bool qtaRecZero)
{
    return InTransazione(cn, [&] {
        ChiusuraResa e;
        const BollaResaBloccata bolla = BollaResaBlocca(cn, IDBolla, "BollaResoClose");
        // Another workstation may have closed the note meanwhile. The result then goes back
        // without chiusa being set, and nothing is written.
        if (bolla.Registrata)
            return e;
        // Read under the note's lock: no count of another workstation slips in between.
        QList<RigaResaChiusura> righe;
        // righe takes every row of the note with its applica flag, while chiuse keeps only the
        // rows that apply, for the totals.
        QList<RigaResa> chiuse;
        {
            Query q(cn, QStringLiteral("SELECT %1 FROM vDettaglioCopieReseQtaRecUgualeZero WHERE IDDocumento = ? "
                                       "ORDER BY NumeroRiga, Testata, NumeroCopertina, Prezzo, Giacenza, CopieRese, IDDocumentoRiga")
                            .arg(QLatin1String(kColonne)),
                    {IDBolla});
            q.execOrThrow();
            while (q.next()) {
                const RigaResa r = rigaLeggi(q);
                RigaResaChiusura c;
                c.IDDocumentoRiga = r.IDDocumentoRiga;
                c.IDUscita = r.IDUscita;
                c.IDCausaleMovimento = r.IDCausaleMovimento;
                c.copie = r.Rese;
                // Without qtaRecZero a row never supplied and never counted is left out: QtaRec 0
                // with Qta -1 gives false, QtaRec 0 with Qta 3 gives true.
                c.applica = qtaRecZero || r.QtaRec != 0 || r.Qta != -1;
                righe.append(c);
                if (c.applica)
                    chiuse.append(r);
            }
        }
        // Totals and row count come from chiuse, so rows that do not apply add nothing even though
        // they are passed on in righe.
        e.TotaleCopie = TotCopieBollaResa(chiuse);
        e.TotaleValore = TotBollaResaCalcolato(chiuse);
        e.righe = int(chiuse.size());
        // Registers in the transaction that holds the lock, with the totals of the very rows read
        // above. chiusa is set only after it returns.
        BollaResaRegistra(cn, bolla, righe, e.TotaleCopie, e.TotaleValore);
        e.chiusa = true;
        return e;
    });
}

void CorreggiProdottiNonForniti(Connection& cn, int IDBolla)
{
    // The transaction makes the correction take effect as a whole or not at all.
    InTransazione(cn, [&] { ProdottiNonFornitiCorreggi(cn, IDBolla); });
}

}  // namespace Rese
