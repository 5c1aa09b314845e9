/*
 * Finds, reads and saves an issue that is added to a delivery note, and builds the grid line for
 * it. UscitaExtraLeggi turns a database row into box texts; FornituraExtraSalva turns box texts
 * back into values, then writes the issue and the note's row in one transaction.
 * FornituraExtraRigaGriglia comes after a save, because it needs the keys in the save's result and
 * reads the stored figures again. Bad box texts are thrown as Fallimento before the transaction
 * starts.
 */
#include "goods/FornituraExtra.h"

#include <QDate>

#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/LetturaChiamante.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/ControlloBollaScritture.h"
#include "documents/engine/DocumentiHelpers.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

// The procedure name carried by the failures that the box readers below throw.
const char* kSalva = "UscitaSave";

// A price box: a number in the workstation's format; a box left empty by an issue without that
// price is 0.
QString prezzo(const QString& box, const char* campo)
{
    QString sql;
    if (box.trimmed().isEmpty())
        return QStringLiteral("0");
    if (!NumeroLocaleLeggi(box, &sql))
        throw Fallimento(QStringLiteral("Valore non numerico per %1: \"%2\"").arg(QLatin1String(campo), box), QString::fromLatin1(kSalva));
    return sql;
}

// A copies box: its leading number as a whole number (0 when none).
int copie(const QString& box, const char* campo)
{
    int n = 0;
    if (!NumeroInizialeIntero(box, &n))
        throw Fallimento(QStringLiteral("Valore troppo grande per %1: \"%2\"").arg(QLatin1String(campo), box), QString::fromLatin1(kSalva));
    return n;
}

// A date box, dd/mm/yyyy; "01/01/1900" and an empty box are no date, anything else must be one.
QDateTime data(const QString& box, const char* campo)
{
    const QString t = box.trimmed();
    if (t.isEmpty() || t == QLatin1String("01/01/1900"))
        return {};
    // The text must match the pattern and be a real day: "31/02/2024" is refused, not moved to
    // March.
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw Fallimento(QStringLiteral("Data non valida per %1: \"%2\"").arg(QLatin1String(campo), box), QString::fromLatin1(kSalva));
    return QDateTime(d, QTime(0, 0));
}

// A missing date becomes an empty text, which data() reads back as no date.
QString dataTesto(const QVariant& v)
{
    const QDateTime d = ColonnaData(v);
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The caller picks the decimals through the formatter. A null stays an empty text, so that a
// missing price can be told from a price of 0.
QString numeroTesto(const QVariant& v, QString (*formato)(const Currency&))
{
    return v.isNull() ? QString() : formato(Currency::fromVariant(v));
}

}  // namespace

int CercaPerBarcode(Connection& cn, const QString& codice, int numDL)
{
    // The code is the beginning of the full code, wildcards and all.
    const QString filtro = numDL >= 2 ? QStringLiteral(" AND CopieFornite > 0") : QString();
    // Only the closing % is meant as a wildcard; the code itself goes through LikeEscape. NULLS
    // LAST keeps an issue without a date or cover number from winning the descending sort, and
    // IDUscita decides between equals, so that the same code finds the same issue each time.
    const QVariant v = ScalarOrThrow(cn,
                                     QStringLiteral("SELECT IDUscita FROM vUscite WHERE BarcodeAddon LIKE ?%1 "
                                                    "ORDER BY DataUscita DESC NULLS LAST, NumeroCopertina DESC NULLS LAST, IDUscita DESC LIMIT 1")
                                         .arg(filtro),
                                     {LikeEscape(codice) + QLatin1Char('%')});
    return ColonnaIntero(v);
}

bool NumeroCopertinaSuccessivo(const QString& numero, QString* successivo)
{
    QString sql;
    Currency n;
    // The text is first brought from the workstation's format to a neutral one, then parsed. When
    // either step fails, *successivo is left untouched.
    if (!NumeroLocaleLeggi(numero, &sql) || !Currency::parse(sql, &n))
        return false;
    *successivo = QString::number((n + Currency(1)).toIntegerEven());
    return true;
}

QString IDProdottoComponi(const QString& codiceTitolo, const QString& numeroCopertina, const QString& dataUscita)
{
    // Works by position and checks nothing. Title code "0012345", cover number " 7 " and date
    // "05/03/2024" give "123457 050324"; a title code shorter than five characters is used whole.
    return codiceTitolo.right(5) + numeroCopertina.trimmed() + QLatin1Char(' ') + dataUscita.mid(0, 2) + dataUscita.mid(3, 2) +
           dataUscita.right(2);
}

UscitaExtraCampi UscitaExtraLeggi(Connection& cn, int IDUscita)
{
    // The columns are read by position below, so a change in this list must be matched in the
    // indexes 0 to 23.
    Query q(cn,
            QStringLiteral("SELECT CopieFornite, Giacenza, Testata, CodiceTestata, Sottotitolo, BarcodeAddon, notenumerodistributore, "
                           "NoteNumeroEdicola, CodiceInfoRete, NumeroCopertina, PrezzoCopertinaEuroDistributore, PrezzoNetto, IDProdotto, "
                           "UscitaDL, UscitaDLCodiceFIEG, PrezzoCessione, ScontoEdicola, SovraprezzoEuro, ScorporoIVA, DataUscita, "
                           "GiorniScadResa, DataPresuntaFattCD, CopieCCdep, IDProd FROM vUscite WHERE IDUscita = ?"),
            {IDUscita});
    q.execOrThrow();
    UscitaExtraCampi c;
    // Without a row the result keeps trovata false and its texts empty.
    if (!q.next())
        return c;
    c.trovata = true;
    auto t = [&](int i) { return ColonnaTesto(q.value(i)); };
    auto intero = [&](int i) { return q.value(i).isNull() ? QString() : NumeroTestoRegionale(q.value(i)); };
    // The supplied copies, or the stock when they are null. A stored 0 counts as a value and does
    // not fall back to the stock.
    c.Fornito = !q.value(0).isNull() ? intero(0) : intero(1);
    c.Testata = t(2);
    c.CodTitolo = t(3);
    c.Sottotitolo = t(4);
    c.Barcode = t(5);
    c.NoteNumDL = t(6);
    c.NoteNumEdicola = t(7);
    c.CodInforete = t(8);
    c.NumeroCopertina = t(9);
    c.PrezzoCopertina = numeroTesto(q.value(10), FormatDecimali3);
    c.PrezzoNetto = numeroTesto(q.value(11), FormatDecimali3);
    c.IDProdotto = t(12);
    c.DL = t(13);
    c.FIEGDL = t(14);
    c.PrezzoCessione = numeroTesto(q.value(15), FormatDecimali6);
    c.ScontoEdicola = numeroTesto(q.value(16), FormatDecimali3);
    c.Sovrapprezzo = numeroTesto(q.value(17), FormatDecimali6);
    c.ScorporoIVA = numeroTesto(q.value(18), FormatDecimali3);
    const QDateTime uscita = ColonnaData(q.value(19));
    c.ScadenzaResa = intero(20);
    // Issue date plus the days allowed for the return: 05/03/2024 with 30 days gives 04/04/2024.
    // If either is null the box stays empty.
    if (uscita.isValid() && !q.value(20).isNull())
        c.DataScadenzaResa = uscita.date().addDays(ColonnaIntero(q.value(20))).toString(QStringLiteral("dd/MM/yyyy"));
    c.DatapresFattContoDeposito = dataTesto(q.value(21));
    // The exception to empty boxes: a missing date is shown as "01/01/1900", which data() takes as
    // no date when the window saves.
    if (c.DatapresFattContoDeposito.isEmpty())
        c.DatapresFattContoDeposito = QStringLiteral("01/01/1900");
    c.CopieContoDeposito = intero(22);
    c.IDProd = ColonnaIntero(q.value(23));
    return c;
}

bool ContoDepositoSpunta(const QString& copieContoDeposito, bool prima)
{
    if (copieContoDeposito.trimmed().isEmpty())
        return false;
    // With "3" the box is ticked; with "0" or a text without a number it stays as it was.
    return NumeroIniziale(copieContoDeposito) >= Currency(1) ? true : prima;
}

FornituraExtraEsito FornituraExtraSalva(Connection& cn, const FornituraExtraDati& d)
{
    FornituraExtraEsito e;
    // Every box is read before anything is written.
    const int fornite = copie(d.Fornito, "Fornito");
    // The limit is checked only for an issue that exists already, whose supplied copies are set by
    // UscitaFornitaImposta.
    if (d.UscitaEsistente && fornite > 32767)
        throw Fallimento(QStringLiteral("Copie fornite oltre 32767: ") + d.Fornito, QString::fromLatin1(kSalva));
    UscitaFornituraExtra nuova;
    // A new issue takes its values from the boxes. The model's key in d.IDUscita is not used on
    // this path, only its title's IDProd.
    if (!d.UscitaEsistente) {
        nuova.IDProd = d.IDProd;
        // Composed before the date is checked, but a malformed date makes data() throw a few lines
        // below, so such a code is never stored.
        nuova.IDProdotto = IDProdottoComponi(d.CodTitolo, d.NumeroCopertina, d.DataUscita);
        nuova.CodiceInfoRete = d.CodInforete;
        nuova.NumeroCopertina = d.NumeroCopertina;
        nuova.DataUscita = data(d.DataUscita, "DataUscita");
        nuova.PrezzoNetto = prezzo(d.PrezzoNetto, "PrezzoNetto");
        nuova.PrezzoCopertina = prezzo(d.PrezzoCopertina, "PrezzoCopertina");
        nuova.ScorporoIVA = prezzo(d.ScorporoIVA, "ScorporoIVA");
        nuova.ScontoEdicola = prezzo(d.ScontoEdicola, "ScontoEdicola");
        nuova.Sovrapprezzo = prezzo(d.Sovrapprezzo, "Sovrapprezzo");
        nuova.PrezzoCessione = prezzo(d.PrezzoCessione, "PrezzoCessione");
        nuova.Sottotitolo = d.Sottotitolo;
        nuova.notenumerodistributore = d.NoteNumDL;
        nuova.NoteNumeroEdicola = d.NoteNumEdicola;
        nuova.BarcodeAddon = d.Barcode;
        nuova.Copie = fornite;
        nuova.CopieArrivateIniziali = copie(d.CopieArrivateIniziali, "CopieArrivateIniziali");
        nuova.CopieCCdep = copie(d.CopieContoDeposito, "CopieContoDeposito");
        nuova.DataPresuntaFattCD = data(d.DatapresFattContoDeposito, "DataPresuntaFattCD");
    }
    // Read in both cases, because the note's row needs the net price for an existing issue too. It
    // stands before beginOrThrow so that a bad price fails with no transaction open.
    const QString netto = prezzo(d.PrezzoNetto, "PrezzoNetto");

    cn.beginOrThrow();
    // The note stays locked until the end, so that two workstations number their rows in turn.
    const DocumentoAperto bolla = DocumentoBlocca(cn, d.IDBolla, QStringLiteral("FornitoSave"));
    // Passed on to the note's row: 0 for an existing issue, the supplied copies for a new one.
    int mossa = 0;
    if (d.UscitaEsistente) {
        // Asked after the note is locked, so that two workstations cannot both find the issue
        // absent and add it twice. A new issue needs no such test, since its key does not exist
        // yet.
        if (!ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM DocumentiRighe WHERE IDDocumento = ? AND IDUscita = ? LIMIT 1"),
                           {d.IDBolla, d.IDUscita})
                 .isNull()) {
            // This is a normal return, not an exception, so the transaction must be ended here;
            // that also releases the note's lock.
            cn.rollback();
            e.GiaInBolla = true;
            return e;
        }
        UscitaFornitaImposta(cn, d.IDUscita, fornite, d.NoteNumEdicola);
        e.IDUscita = d.IDUscita;
        e.IDDL = d.IDDL;
    } else {
        // The issue is written before the note's row, which needs the new key. The distributor
        // comes from this result and not from d.IDDL.
        const UscitaFornituraExtraScritta scritta = UscitaFornituraExtraAdd(cn, nuova);
        e.IDUscita = scritta.IDUscita;
        e.IDDL = scritta.IDDL;
        mossa = fornite;
    }
    const RigaFornituraExtra riga =
        RigaFornituraExtraAdd(cn, bolla, e.IDUscita, d.Testata + QLatin1Char(' ') + d.NumeroCopertina, netto, fornite, mossa, d.IDUtente);
    e.IDDocumentoRiga = riga.IDDocumentoRiga;
    e.NumeroRiga = riga.NumeroRiga;
    // Runs before the commit, so that it works on the figures just written and is undone with them
    // on a failure.
    ControlEsaurito(cn, e.IDUscita);
    cn.commitOrThrow();
    return e;
}

QString PrenotazioniFind(Connection& cn, int IDUscita)
{
    return Procedura("PrenotazioniFind", QStringLiteral("0"), [&] {
        return LetturaSulChiamante(cn, [&] {
            // The sum over no reservations is null, hence the test below. "0" is also the value
            // Procedura gives back when the reading fails.
            const QVariant copie = ScalarOrThrow(cn, QStringLiteral("SELECT SUM(Copie) FROM PrenotazioniUscite WHERE IDUscita = ?"), {IDUscita});
            return copie.isNull() ? QStringLiteral("0") : NumeroTestoRegionale(copie);
        });
    });
}

int ResaFind(Connection& cn, int IDBolla, int IDDL, int IDProd)
{
    // The issue of the title on the note's returns document.
    const int documentoResa = getIDBollaResa(IDBolla, IDDL);
    // Without a matching returns document there is nothing to search. 0 is also the result when no
    // row matches or the query fails.
    if (documentoResa == 0)
        return 0;
    return Procedura("ResaFind", 0, [&] {
        return LetturaSulChiamante(cn, [&] {
            return ColonnaIntero(ScalarOrThrow(cn,
                                               QStringLiteral("SELECT IDUscita FROM vDettaglioCopieRese WHERE IDDocumento = ? AND IDProd = ? "
                                                              "ORDER BY IDDocumentoRiga LIMIT 1"),
                                               {documentoResa, IDProd}));
        });
    });
}

QString FornituraExtraRigaGriglia(Connection& cn, const FornituraExtraDati& d, const FornituraExtraEsito& e)
{
    int giacenza = 0;
    int fornite = 0;
    // Fills giacenza and fornite by reference with the issue's figures as they stand after the
    // save.
    UscitaInfoGet(cn, e.IDUscita, giacenza, fornite);
    const QString prenotate = PrenotazioniFind(cn, e.IDUscita);
    const int resa = ResaFind(cn, d.IDBolla, e.IDDL, d.IDProd);
    // The row's copies come from the box and not from the issue: they go into two neighbouring
    // cells, while the issue's own figures serve only for the difference after them.
    const QString copieRiga = QString::number(NumeroIniziale(d.Fornito).toIntegerEven());
    QString netto;
    NumeroLocaleLeggi(d.PrezzoNetto, &netto);
    // The order of the cells is the order of the grid's columns, so a cell added or moved here
    // must be matched there. The first cell is empty. The difference fornite - giacenza gives 38
    // for 50 copies supplied and 12 in stock.
    const QStringList celle = {QString(),
                               QString::number(e.NumeroRiga),
                               d.Testata,
                               d.NumeroCopertina,
                               FormatImporto(Currency::fromVariant(getPrezzoCopertina(cn, e.IDUscita))),
                               copieRiga,
                               copieRiga,
                               QString::number(fornite - giacenza),
                               prenotate,
                               resa != 0 ? QStringLiteral("**") : QString(),
                               QString::number(e.IDUscita),
                               QString::number(d.IDProd),
                               d.Barcode,
                               FormatImporto(Currency::fromVariant(netto)),
                               QString::number(e.IDDocumentoRiga),
                               QString::number(resa),
                               d.Sottotitolo};
    QString riga;
    // The last cell gets its tab too: 17 cells give 17 tabs, and splitting at the tabs yields an
    // empty piece at the end.
    for (const QString& c : celle)
        riga += c + QLatin1Char('\t');
    return riga;
}
