// The catalogue records: AP titles and issues, and the @AP extension of the titles.
#include "inforiv/import/CInfoRivReader.h"

#include <QMap>
#include <QSet>

#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/lookups/Anagrafiche.h"
#include "inforiv/lookups/Supporto.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

using InfoRivSupporto::Codice;

namespace {

// Both names go with every report of their load, so that an entry in the log can be traced to the
// record type that caused it.
const QString kAPLoad = QStringLiteral("AP_Load");
const QString kAPCorvalli = QStringLiteral("AP_Corvalli_Load");

// The distributor's title with the code, the first by key, locked until the run ends; 0 when
// there is none.
qint32 titoloBlocca(Connection& cn, qint32 IDDL, const QString& CodiceTestata)
{
    // Should two titles of one distributor share a code, the lowest IDProd is taken each time, so
    // repeated runs keep updating the same row. The row lock holds other writers off between this
    // search and the UPDATE that follows it in the same transaction.
    const QVariant v = ScalarOrThrow(cn,
                                     QStringLiteral("SELECT IDProd FROM Prodotti WHERE IDDL = ? AND CodiceTestata = ? "
                                                    "ORDER BY IDProd LIMIT 1 FOR UPDATE"),
                                     {IDDL, CodiceTestata});
    return ColonnaIntero(v);
}

// Turns a date into midnight of that day for a timestamp column. An invalid date becomes a null
// that still has the date-time type, so the column is emptied instead of receiving a made-up day.
QVariant giorno(const QDate& d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

// The closing line of the catalogue records in the run's activity: each product-type letter that
// no type has, and how many titles were stored without a type because of it.
void tipiSconosciutiAnnota(const CInfoRivDomande& domande, const QMap<QString, QSet<qint32>>& sconosciuti)
{
    // The map is sorted by letter, so the line reads the same for the same data. With one title
    // under 'X' and three under 'Z' it gives: Tipi prodotto sconosciuti: 'X' (1 testata), 'Z' (3
    // testate): testate registrate senza tipo prodotto.
    QStringList lettere;
    for (auto it = sconosciuti.cbegin(); it != sconosciuti.cend(); ++it) {
        const qsizetype n = it.value().size();
        lettere << QStringLiteral("'%1' (%2 %3)").arg(it.key()).arg(n).arg(n == 1 ? QStringLiteral("testata") : QStringLiteral("testate"));
    }
    const QString riepilogo = (sconosciuti.size() == 1 ? QStringLiteral("Tipo prodotto sconosciuto: ") : QStringLiteral("Tipi prodotto sconosciuti: ")) +
                              lettere.join(QStringLiteral(", "));
    InfoRivBolle::Annota(domande, riepilogo + QStringLiteral(": testate registrate senza tipo prodotto"));
}

}  // namespace

// Each record carries a title and one of its issues, so both are written in the same step: the
// title first, because the issue needs its IDProd. Rows are found by the distributor's codes,
// inserted with a new key when absent, then updated in either case. Loading the same file again
// therefore updates rows rather than doubling them.
qint32 CInfoRivReader::AP_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("AP"), kAPLoad, IDDL);
    // The product-type letters that no type has, with the titles stored without a type.
    QMap<QString, QSet<qint32>> sconosciuti;
    const qint32 esito = giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        // The value that Codice returns serves both the search and the UPDATE below. Searching
        // with the raw field and storing the converted one could miss a title stored by an earlier
        // record and insert it twice.
        const QString codiceTestata = Codice(r[u"CodiceTestata"].toString());
        // Title code and variant joined without a separator: "1234" and "5" give "12345". The
        // result goes into CodiceInfoRete of both the title and the issue.
        const QString codiceInforete = r[u"CodiceTestataInforete"].toString() + r[u"VarianteProdottoInfoRete"].toString();
        const QString barcode = r[u"Barcode"].toString();
        const QString numeroInfoRete = r[u"NumeroInfoRete"].toString();

        // The title: the distributor's data win on every column written here.
        qint32 idProd = titoloBlocca(cn, IDDL, codiceTestata);
        // A new title is inserted with its key alone, and the UPDATE below fills it like an
        // existing one, so the column list is kept in one place. That UPDATE also writes IDDL and
        // CodiceTestata, by which the next record of the same title finds the row.
        if (idProd == 0) {
            idProd = ImportContatore(cn, QStringLiteral("IDProd"));
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd) VALUES (?)"), {idProd});
        }
        const QString lettera = r[u"TipoProdottoInfoRiv"].toString();
        const qint32 tipo = ImportTrovato(TipoProdottoGetID(cn, lettera), QStringLiteral("TipoProdottoGetID"));
        // An unknown letter does not stop the load: the title is stored with type 0. The set holds
        // title keys, so a title that comes with five issues in the file counts once in the
        // closing line.
        if (tipo == 0) {
            ErrorReport(kAPLoad, QStringLiteral("Impossibile trovare IDTipoProdotto: ") + lettera);
            sconosciuti[lettera].insert(idProd);
        }
        const qint64 segmento = r[u"IDSegmentoMercato"].toLongLong();
        // This record brings no description, hence the empty text; AP_Corvalli_Load passes the
        // real one. A failure here is only reported, and the code is still written on the title.
        if (!SegmentoMercatoUpdate(cn, qint32(segmento), QString()))
            ErrorReport(kAPLoad, QStringLiteral("Impossibile creare SegmentoMercato: ") + QString::number(segmento));
        const qint64 periodicita = r[u"IDPeriodicita"].toLongLong();
        if (!Periodicita(cn, qint32(periodicita), QString()))
            ErrorReport(kAPLoad, QStringLiteral("Impossibile creare Periodicita: ") + QString::number(periodicita));
        const QString editore = r[u"CodiceEditore"].toString();
        const qint32 sottoEditore = SottoEditoreUpdate(cn, editore, QStringLiteral("SCONOSCIUTO"));
        // Unlike an unknown type or segment, a missing sub-publisher is handed to the walk's own
        // check and not just reported, since both the title and the issue refer to it.
        if (sottoEditore == 0)
            giro.Verifica(QStringLiteral("Impossibile creare SottoEditore ") + editore);
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Prodotti SET IDDL = ?, CodiceTestata = ?, Testata = ?, InfoRiv = true, CodiceInfoRete = ?, "
                                   "BarcodeTitolo = ?, IDTipoProdotto = ?, IDSegmentoMercato = ?, IDPeriodicita = ?, "
                                   "IDSottoEditore = ?, NumeroUsciteTotali = ?, GiorniScadenzaResa = ? WHERE IDProd = ?"),
                    {IDDL, codiceTestata, r[u"Titolo"].toString(), codiceInforete, barcode, tipo, segmento, periodicita,
                     sottoEditore, r[u"NumeroUsciteOpera"].toLongLong(), r[u"GiorniPermanenzaInEdicola"].toLongLong(), idProd});
        Eventi();

        // The issue, matched by the distributor's product code alone: its copies, returns,
        // stock and add-on barcode stay as they are.
        const QString idProdotto = Codice(r[u"IDProdotto"].toString());
        const QVariant esistente = ScalarOrThrow(cn,
                                                 QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDDL = ? AND IDProdotto = ? "
                                                                "ORDER BY IDUscita LIMIT 1 FOR UPDATE"),
                                                 {IDDL, idProdotto});
        qint32 idUscita = ColonnaIntero(esistente);
        // Quantities start at zero and are set only here; the UPDATE below leaves them out, so a
        // later load cannot wipe copies already counted. BarcodeAddon is also set once, from the
        // title's barcode followed by the issue number: "977123" and "05" give "97712305".
        if (idUscita == 0) {
            idUscita = ImportContatore(cn, QStringLiteral("IDUscita"));
            ExecOrThrow(cn,
                        QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, CopieFornite, CopieRese, Giacenza, BarcodeAddon) "
                                       "VALUES (?, ?, 0, 0, 0, ?)"),
                        {idUscita, idProd, barcode + numeroInfoRete});
        }
        // IDProd is written for existing issues too, so an issue whose record now names another
        // title moves to it. The casts make the database take both prices as numeric, whatever
        // type the parameters are bound with.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Uscite SET IDDL = ?, IDProdotto = ?, IDProd = ?, InfoRiv = true, DataUltimaModifica = ?, "
                                   "NumeroCopertina = ?, DataUscita = ?, Sottotitolo = ?, "
                                   "PrezzoCopertinaEuroDistributore = CAST(? AS numeric), PrezzoNetto = CAST(? AS numeric), "
                                   "CodiceInfoRete = ?, Addon = ?, IDSottoEditore = ?, SovrascontoNatale = ? WHERE IDUscita = ?"),
                    {IDDL, idProdotto, idProd, Clock::now(), r[u"NumeroCopertina"].toString(), giorno(r[u"DataUscita"].toDate()),
                     r[u"SottoTitolo"].toString(), r[u"PrezzoCopertina"].toDecimal(), r[u"PrezzoNetto"].toDecimal(),
                     codiceInforete, numeroInfoRete, sottoEditore, r[u"ScontoParticolare"].toString(), idUscita});
    });
    // The summary is written only after a load that ended with 0; a run that stopped early would
    // give incomplete counts.
    if (esito == 0 && !sconosciuti.isEmpty())
        tipiSconosciutiAnnota(domande_, sconosciuti);
    return esito;
}

// Completes titles that are already stored and inserts none itself, so the AP records of the same
// titles have to be loaded first.
qint32 CInfoRivReader::AP_Corvalli_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("@AP"), kAPCorvalli, IDDL);
    // A line the table refused has been reported by it; the titles of the others apply, and a
    // failed move only is reported.
    return giro.Cammina(GiroCaricatore::Rifiutati::Passati, false, [&](const CInfoRivRecord& r) {
        const qint32 idProd = titoloBlocca(cn, IDDL, Codice(r[u"CodiceTestata"].toString()));
        // A record without its title is reported and left; the walk then goes on with the next
        // one.
        if (idProd == 0) {
            ErrorReport(kAPCorvalli, QStringLiteral("Il Record @AP Corvalli non ha trovato il suo corrispettivo nel DB "));
        } else {
            const QString codiceEditore = r[u"CodiceEditore"].toString();
            const qint32 editore = EditoreUpdate(cn, codiceEditore, r[u"DescrizioneEditore"].toString());
            // Without a publisher the whole UPDATE is skipped, so the title keeps its earlier
            // subtitle, segment and codes instead of being half changed.
            if (editore == 0) {
                ErrorReport(kAPCorvalli, QStringLiteral("Impossibile creare Editore ") + codiceEditore);
            } else {
                const qint64 segmento = r[u"IDSegmentoMercato"].toLongLong();
                if (!SegmentoMercatoUpdate(cn, qint32(segmento), r[u"DescrizioneSegmentoMercato"].toString()))
                    ErrorReport(kAPCorvalli, QStringLiteral("Impossibile creare SegmentoMercato: ") + QString::number(segmento));
                const qint64 periodicita = r[u"IDPeriodicita"].toLongLong();
                if (!Periodicita(cn, qint32(periodicita), r[u"DescrizionePeriodicita"].toString()))
                    ErrorReport(kAPCorvalli, QStringLiteral("Impossibile creare Periodicita: ") + QString::number(periodicita));
                // The collection code as the record has it ("02", not 2), as the catalogue load
                // stores it: the table has checked that it is a number.
                const QString collezione = Codice(giro.Tabella().TableBuffer().mid(210, 2));
                // Segment and periodicity replace what AP_Load wrote, while the sub-publisher
                // stays. The collection code is cut from the raw line at characters 211 and 212,
                // as mid counts from 0.
                ExecOrThrow(cn,
                            QStringLiteral("UPDATE Prodotti SET Sottotitolo = ?, IDEditore = ?, IDSegmentoMercato = ?, "
                                           "IDPeriodicita = ?, CodiceCollezione = ?, CodiceBandedAssociato = ?, "
                                           "Pubblicazione50 = ?, CodiceMultiedizione = ? WHERE IDProd = ?"),
                            {r[u"SottoTitolo"].toString(), editore, segmento, periodicita, collezione,
                             r[u"CodiceBanded"].toString(), r[u"Pubblicazione50Percent"].toString(),
                             r[u"CodiceMultiedizione"].toString(), idProd});
            }
        }
    });
}
