// The issue data that come beside the lines of a note: the @FO extension of an issue, and the
// guide and back-issue lines (FU).
#include "inforiv/import/CInfoRivReader.h"

#include "core/Logs.h"
#include "documents/engine/DocumentiDistributore.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/lookups/Anagrafiche.h"
#include "inforiv/lookups/RicercheImport.h"
#include "inforiv/lookups/Supporto.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "platform/Connection.h"

using InfoRivSupporto::Codice;
using namespace InfoRivBolle;

namespace {

// Completes issues already in Uscite with data that arrive in separate records. FO_Corvalli_Load
// finds the issue by distributor and product code, locks its row and overwrites its extension
// columns. FU_Load first resolves the note of the record, then the issue; it updates the guide and
// back-issue columns and adds a line to that note. The two loaders walk with different settings:
// the first lets refused lines pass, the second makes them fail.
const QString kFOCorvalli = QStringLiteral("FO_Corvalli_Load");
const QString kFULoad = QStringLiteral("FU_Load");

// A valid date becomes midnight of that day. An invalid one becomes a null that still carries the
// date-time type, so the column is emptied rather than given a placeholder date.
QVariant giorno(const QDate& d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

}  // namespace

qint32 CInfoRivReader::FO_Corvalli_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("@FO"), kFOCorvalli, IDDL);
    giro.SorgenteRiga(QStringLiteral("FO_CorvalliLoad"));
    // A line the table refused has been reported by it; the issues of the others apply, and a
    // failed move only is reported.
    return giro.Cammina(GiroCaricatore::Rifiutati::Passati, false, [&](const CInfoRivRecord& r) {
        // If several issues share the product code, the lowest IDUscita is taken, so repeated
        // imports choose the same row. FOR UPDATE holds that row until the transaction ends, so no
        // other writer can change it before the update below. A null result means that no issue
        // matched.
        const QVariant uscita = ScalarOrThrow(cn,
                                              QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDDL = ? AND IDProdotto = ? "
                                                             "ORDER BY IDUscita LIMIT 1 FOR UPDATE"),
                                              {IDDL, Codice(r[u"IDProdotto"].toString())});
        if (uscita.isNull()) {
            ErrorReport(kFOCorvalli, QStringLiteral("Il Record @FO Corvalli non ha trovato il suo corrispettivo nel DB "));
        } else {
            const qint32 editore =
                ImportTrovato(EditoreGetID(cn, r[u"CodiceEditore"].toString()), QStringLiteral("EditoreGetID"));
            // The add-on barcode is a code: stored without trailing blanks, and kept when none comes.
            const QString barcode = Codice(r[u"Barcode"].toString());
            // The placeholders are filled by position, so the list of values must keep the order
            // of the SET clauses. The barcode is bound twice because the CASE reads it twice: once
            // to test for empty and once as the new value. It is the one column that keeps its old
            // content when the record brings nothing; the others are overwritten, even with empty
            // text or null dates. FlagContoDepositoFatt becomes "1" only when FlagFatturato is
            // exactly "S", and "0" for anything else.
            ExecOrThrow(cn,
                        QStringLiteral("UPDATE Uscite SET IDEditore = ?, ScorporoIVA = CAST(? AS numeric), NumeroConInserti = ?, "
                                       "DescrizioneInserti = ?, PercentualeSovrascontoNatale = CAST(? AS numeric), "
                                       "MultiploPerPaccotti = ?, CodiceBanded = ?, FlagContoDepositoFatt = ?, CodiceBuono = ?, "
                                       "DescrizioneBuonoSconto = ?, PrezzoBuonoScontoEuro = CAST(? AS numeric), "
                                       "DataInizioPromozione = ?, ScadBuono = ?, UltNum = ?, FlagScad = ?, DataResaBuono = ?, "
                                       "CopieResaBuono = ?, BarcodeAddon = CASE WHEN ? = '' THEN BarcodeAddon ELSE ? END "
                                       "WHERE IDUscita = ?"),
                        {editore, r[u"ScorporoIva"].toDecimal(), r[u"NumeroConInserti"].toString(),
                         r[u"DescrizioneInserti"].toString(), r[u"PerScontoNatale"].toDecimal(), r[u"MultPaccotti"].toLongLong(),
                         r[u"CodiceBanded"].toString(),
                         r[u"FlagFatturato"].toString() == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("0"),
                         r[u"CodBuonoSconto"].toString(), r[u"DescBuonoSconto"].toString(), r[u"PrezzoBuonoSconto"].toDecimal(),
                         giorno(r[u"DataInizioPromozione"].toDate()), giorno(r[u"DataFinePromozione"].toDate()),
                         r[u"UltNum"].toString(), r[u"FlagBuonoScaduto"].toString(), giorno(r[u"DataResaBuono"].toDate()),
                         r[u"CopieResaBuono"].toLongLong(), barcode, barcode, uscita.toInt()});
        }
    });
}

qint32 CInfoRivReader::FU_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("FU"), kFULoad, IDDL);
    // Handed to NotaDellaRiga on each record and read after the walk, so it must live outside the
    // callback.
    qint32 saltati = 0;
    const qint32 esito = giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        // The note comes before the issue: without a note there is nothing to attach the line to,
        // and the record ends before Uscite is touched.
        const qint32 idBolla = NotaDellaRiga(cn, IDDL, giro, QStringLiteral("BC"), QStringLiteral("FU"), saltati);
        if (idBolla == 0)
            return;
        const QString idProdotto = r[u"IDProdotto"].toString();
        const qint32 idUscita = ImportTrovato(UscitaGetID(cn, IDDL, idProdotto), QStringLiteral("UscitaGetID"));
        if (idUscita == 0) {
            ErrorReport(kFULoad, QStringLiteral("Uscita non presente ") + idProdotto);
            return;
        }
        // These values belong to the issue and not to the note line, so a later FU record for the
        // same issue replaces them.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Uscite SET FascicoloGuidaPaccotti = ?, NumUsciteArr = ?, MaggArr = CAST(? AS numeric) "
                                   "WHERE IDUscita = ?"),
                    {r[u"FascicoloGuida"].toString(), r[u"NumeroUscitaPerArretrato"].toLongLong(),
                     r[u"MaggiorazioneArretrati"].toDecimal(), idUscita});
        RigaDistributore riga;
        riga.IDDocumento = idBolla;
        riga.IDDL = IDDL;
        riga.IDUscita = idUscita;
        riga.IDCausaleMovimento = 55;
        riga.Descrizione = r[u"Descrizione"].toString();
        riga.ContoDepositoNonFatturato = QStringLiteral("N");
        riga.TipoRecord = r[u"TipoRecord"].toString();
        riga.Giacenza = QStringLiteral("0");  // a guide line moves no stock, now or at closing
        RigaDistributoreAdd(cn, riga);
    });
    // Records skipped for want of their note do not count as a failed import. If the walk returned
    // 0 and, say, 3 records were skipped, the count goes to the debug log and mErroreRiga is
    // cleared. With a non-zero result nothing is logged here and the flag stays as it was.
    if (esito == 0 && saltati > 0) {
        DebugLog(QStringLiteral("** FU non importati per bolla non trovata [FUSkipped]: ") + QString::number(saltati));
        mErroreRiga = false;
    }
    return esito;
}
