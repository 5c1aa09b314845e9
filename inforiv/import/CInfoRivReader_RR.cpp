// The returns records: the acknowledged-return headers (TD), and the lines of the returns
// call-ups with their declared returns (RR) and of the acknowledged returns (RD).
#include "inforiv/import/CInfoRivReader.h"

#include "core/CNevari.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "documents/engine/DocumentiDistributore.h"
#include "documents/engine/DocumentiMotore.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/lookups/RicercheImport.h"
#include "inforiv/lookups/Supporto.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "platform/Connection.h"

using InfoRivSupporto::Codice;
using namespace InfoRivBolle;

namespace {

// Stores the returns documents: TD_Load writes the headers of acknowledged returns with their
// totals, and RR_Load adds lines to notes that are already stored. RR_Load serves more than one
// record type, and its TipoRecord argument selects the records to walk. For "RR" each line is
// written twice, once on the call-up and once on the declared return; for other types it is
// written once. Lines whose note is not found are skipped and counted, so the headers have to be
// in place before their lines are loaded.
const QString kTDLoad = QStringLiteral("TD_Load");
const QString kRRLoad = QStringLiteral("RR_Load");

// The return reason of a refused return: the acknowledged copies go back into stock.
constexpr qint32 kResaRespinta = 11;

}  // namespace

qint32 CInfoRivReader::TD_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("TD"), kTDLoad, IDDL);
    const CInfoRivTable& tb = giro.Tabella();
    return giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        const QString tipoBolla = r[u"TipoBolla"].toString();
        const qint32 idTipo =
            ImportTrovato(TipoDocumentoGetID(cn, tipoBolla, QStringLiteral("RD"), IDDL, tb), QStringLiteral("TipoDocumentoGetID"));
        if (idTipo == 0)
            giro.Verifica(QStringLiteral("Tipo Documento non presente ") + tipoBolla);
        const QDate data = r[u"DataBolla"].toDate();
        const qint64 numero = r[u"NumeroBolla"].toLongLong();
        // A damaged date reads as the empty date: the note still imports, and nobody misses it.
        if (data == QDate(1900, 1, 1)) {
            // This is a warning and not a refusal. The text names the file and the note number,
            // goes both to the import error log with the raw record and to the error report, and
            // control then goes on to the duplicate check below.
            const QString testo = QStringLiteral("Data della bolla non valida (DataBolla) nel file ") + mFilePathName +
                                  QStringLiteral(": bolla ") + QString::number(numero);
            LogInfoRivError(IDDL, testo, tb.Key(), tb.TableBuffer(), QStringLiteral("0"));
            ErrorReport(kTDLoad, testo);
        }
        // A note is recognised by distributor, type, number and date together. When it is already
        // there it is reported and left as it stands, so importing the same record again neither
        // adds a second header nor changes the stored totals.
        if (ImportTrovato(DocumentoGetID(cn, IDDL, idTipo, numero, data), QStringLiteral("DocumentoGetID")) != 0) {
            ImportDataError(QStringLiteral("Bolla già esistente"), TestoData(data), QString::number(numero), tipoBolla,
                            tb.TableBuffer(), true);
        } else {
            Documento testata;
            testata.IDTipoDocumento = idTipo;
            testata.IDFornitore = IDDL;
            testata.Numero = numero;
            testata.Data = QDateTime(data, QTime(0, 0));
            testata.Descrizione = r[u"DescrizioneBolla"].toString();
            testata.IDOperatore = IDUtenteCollegato();
            // The totals of the acknowledgement are kept apart from the general header and are
            // attached to it by its document id.
            TestataRiscontro t;
            t.TotaleCopie = r[u"TotaleCopieRese"].toDecimal();
            t.TotaleBolla = r[u"TotaleBollaResa"].toDecimal();
            t.ValoreBolla = r[u"ValoriFuoriResa"].toDecimal();  // with its cents
            t.TotaleFIEG = r[u"TotaleFIEG"].toDecimal();
            t.TotaleAltri = r[u"TotaleAltri"].toDecimal();
            t.NumeroPacchi = r[u"NumeroPacchi"].toLongLong();
            t.NumeroCeste = r[u"NumeroCeste"].toLongLong();
            // The returns check finds the acknowledged header's total by this record type.
            t.TipoRecord = QStringLiteral("NN");
            // The header has to be added first: the id it returns is the one the totals are stored
            // under.
            DocumentoRiscontroSet(cn, DocumentoTestataAdd(cn, testata), t);
        }
    });
}

qint32 CInfoRivReader::RR_Load(Connection& cn, qint32 IDDL, const QString& TipoRecord)
{
    GiroCaricatore giro(*this, TipoRecord, kRRLoad, IDDL);
    const CInfoRivTable& tb = giro.Tabella();
    // Decides whether a declared return is written beside the line, and whether a refused return
    // may put copies back into stock. The two exclude each other.
    const bool richiesta = TipoRecord == QLatin1String("RR");
    qint32 saltati = 0;
    const qint32 esito = giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        // The types come only with a BC or TD record: here they are found, never made.
        const qint32 idBolla = NotaDellaRiga(cn, IDDL, giro, TipoRecord, QStringLiteral("RR"), saltati);
        if (idBolla == 0)
            return;
        const QDate data = r[u"DataBolla"].toDate();
        const qint64 numero = r[u"NumeroBolla"].toLongLong();
        const QString tipoBolla = r[u"TipoBolla"].toString();
        const QString idProdotto = r[u"IDProdotto"].toString();
        // If several issues share the product code, the one with the lowest IDUscita is used. The
        // cover number and the product key come from the same row, so the description built below
        // belongs to the issue on the line.
        Query q(cn,
                QStringLiteral("SELECT IDUscita, NumeroCopertina, IDProd FROM Uscite WHERE IDDL = ? AND IDProdotto = ? "
                               "ORDER BY IDUscita LIMIT 1"),
                {IDDL, Codice(idProdotto)});
        q.execOrThrow();
        if (!q.next()) {
            ErrorReport(kRRLoad, QStringLiteral("Uscita non presente ") + idProdotto);
        } else {
            const qint32 idUscita = q.value(0).toInt();
            const QString copertina = q.value(1).toString().trimmed();
            const qint32 idProd = q.value(2).toInt();
            // COALESCE turns a missing title into empty text, so a null here can only mean that
            // the product row itself does not exist.
            const QVariant testata =
                ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(Testata, '') FROM Prodotti WHERE IDProd = ?"), {idProd});
            if (testata.isNull())
                giro.Verifica(QStringLiteral("Prodotto non presente ") + QString::number(idProd));
            Eventi();
            const QString codiceCausale = QString::number(r[u"CausaliResa"].toLongLong());
            const qint32 causale =
                ImportTrovato(CausaleGetID(cn, qint32(r[u"CausaliResa"].toLongLong()), QStringLiteral("RR")),
                              QStringLiteral("CausaleGetID"));
            if (causale == 0)
                giro.Verifica(QStringLiteral("Causale non presente ") + codiceCausale);

            // Kept as text because the same value serves as the quantity of the line, as the stock
            // of a refused return and as the called-up quantity of the declared return.
            const QString copie = QString::number(r[u"Copie"].toLongLong());
            // Copied to the line as it comes, and also used to choose the net value. With "S" on
            // an "RR" record the net value is "0"; with "S" on another type the record's own
            // SviluppoNetto is kept.
            const QString flagCDep = r[u"FlagCDep"].toString();
            RigaDistributore riga;
            riga.IDDocumento = idBolla;
            riga.IDDL = IDDL;
            riga.IDUscita = idUscita;
            riga.IDOperatore = IDUtenteCollegato();
            riga.IDCausaleMovimento = causale;
            // The title and the cover number are trimmed and joined by one blank, so "Titolo " and
            // " 12" give "Titolo 12". An empty title leaves the blank in front of the number.
            riga.Descrizione = testata.toString().trimmed() + QLatin1Char(' ') + copertina;
            riga.Qta = copie;
            riga.PrezzoCopertina = r[u"PrezzoCopertina"].toDecimal();
            riga.PrezzoNetto = r[u"PrezzoNetto"].toDecimal();
            riga.PrezzoCessione = r[u"PrezzoCessione"].toDecimal();
            riga.Sconto = r[u"ScontoPV"].toDecimal();
            riga.CompensoCompiegamento = r[u"CompensoCompiegamento"].toDecimal();
            // Deposit copies of a call-up are not invoiced: no net value.
            riga.SviluppoNetto = r[u"TipoRecord"].toString() == QLatin1String("RR") && flagCDep == QLatin1String("S")
                                     ? QStringLiteral("0")
                                     : r[u"SviluppoNetto"].toDecimal();
            riga.NumeroRiga = int(r[u"NumeroRiga"].toLongLong());
            riga.TipoRecord = r[u"TipoRecord"].toString();
            riga.ContoDepositoNonFatturato = flagCDep;
            riga.Buono = r[u"FlagBuono"].toString();
            riga.Note = r[u"Note"].toString();
            // An acknowledged return refused by the distributor puts its copies back into stock.
            if (!richiesta && causale == kResaRespinta)
                riga.Giacenza = copie;
            // This must run before the block below, which changes the same riga to describe the
            // declared return.
            RigaDistributoreAdd(cn, riga);

            if (richiesta) {
                // The declared return, which the shop fills as it counts what it sends back.
                const qint32 tipoReso = ImportTrovato(TipoDocumentoGetID(cn, tipoBolla, QStringLiteral("RI"), IDDL, tb),
                                                      QStringLiteral("TipoDocumentoGetID"));
                // The declared return carries the number and date of the call-up and differs from
                // it by its document type. An unknown type gives 0 without a lookup, so the single
                // check below covers both a missing type and a missing document.
                const qint32 reso =
                    tipoReso == 0 ? 0
                                  : ImportTrovato(DocumentoGetID(cn, IDDL, tipoReso, numero, data), QStringLiteral("DocumentoGetID"));
                if (reso == 0)
                    giro.Verifica(QStringLiteral("Bolla Reso non presente 0"));
                // Only the fields that differ are replaced; issue, reason, prices, description and
                // line number carry over from the call-up line. For 5 copies called up, the first
                // line has Qta "5", while this one has Qta "-1" and QtaRec "5".
                riga.IDDocumento = reso;
                riga.Qta = QStringLiteral("-1");
                riga.QtaRec = copie;
                riga.TipoRecord = QStringLiteral("RI");
                riga.Giacenza.reset();
                RigaDistributoreAdd(cn, riga);
            }
        }
    });
    // The count is logged only when the walk returned 0. The returned result is the walk's own, so
    // skipped lines do not alter it here.
    if (esito == 0 && saltati > 0)
        DebugLog(QStringLiteral("** RR non importati per bolla non trovata [RRSkiped]: ") + QString::number(saltati));
    return esito;
}
