/*
 * Loads the distributor's delivery notes and stores each new one as three documents: the note, its
 * returns call-up and its returns note. The load first walks the whole file on a second table to
 * check the shop code, then walks it again to write, so a file with a foreign header is refused
 * before any note is stored. The second entry point builds the same three documents for a note
 * that has no header record, from a number, a date and a type. Both go through one insert helper
 * and collect the new keys in mBolleCreate.
 */
#include "inforiv/import/CInfoRivReader.h"

#include <QHash>

#include "core/CNevari.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "documents/engine/DocumentiMotore.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/lookups/Distributori.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

using namespace InfoRivBolle;

namespace {

const QString kBCLoad = QStringLiteral("BC_Load");

// One of the three documents of a delivery note: the note, its returns call-up, its returns note.
struct DocumentoBolla {
    // 0 stands for "no such type"; both loaders stop on it before they insert a document.
    qint32 IDTipoDocumento = 0;
    qint32 IDFornitore = 0;
    qint64 Numero = 0;
    QDate Data;
    QString Descrizione;
    // The note's totals as the header gives them (exact decimals); a created note has none.
    TestataBolla Bolla;
};

// Through the documents engine, on the run's connection: the common columns, then what the
// distributor's note carries. The new note's key.
int documentoInsert(Connection& cn, const DocumentoBolla& d)
{
    // The date goes in at midnight and the operator is the user connected now. The date given here
    // must be the one later passed to DocumentoGetID, or the note would not be recognised as
    // existing.
    Documento testata;
    testata.IDTipoDocumento = d.IDTipoDocumento;
    testata.IDFornitore = d.IDFornitore;
    testata.Numero = d.Numero;
    testata.Data = QDateTime(d.Data, QTime(0, 0));
    testata.Descrizione = d.Descrizione;
    testata.IDOperatore = IDUtenteCollegato();
    return DocumentoBollaAdd(cn, testata, d.Bolla);
}

}  // namespace

// Returns 0 when the file was walked to its end, 1 when the user interrupted it and 2 when it
// could not be opened or failed. Failures inside the walk are thrown and end in fallisce, which
// logs them and closes the table.
qint32 CInfoRivReader::BC_Load(Connection& cn, qint32 IDDL)
{
    CInfoRivTable* tb = OpenTable(QStringLiteral("BC"));
    if (!tb)
        return 2;
    qint32 record = 1;
    bool controllo = false;  // the failure is one of the loader's own checks: no error text
    // Set only by the shop-code check, which reads through another table. While this is null and
    // recordErrato is 0, fallisce takes the current line and number of the main table.
    QString rigaErrata;
    qint32 recordErrato = 0;

    // Single exit for failures: logs the line, reports it, closes the table and gives 2. The
    // number shown is one above the record's own, so a failure on record 3 reads "riga 4". For the
    // loader's own checks the error text stays empty, because the check has already reported its
    // message.
    auto fallisce = [&](const Failure* errore) -> qint32 {
        const QString riga = rigaErrata.isNull() ? tb->TableBuffer() : rigaErrata;
        const qint32 numero = recordErrato ? recordErrato : record;
        LogInfoRivError(IDDL, errore && !controllo ? ErroreTestoGet(kBCLoad, *errore) : QString(), tb->Key(), riga,
                        QStringLiteral("0"));
        const QString testo = QStringLiteral("Errore nel caricamento alla riga  ") + QString::number(numero + 1) + QLatin1Char(' ') + riga;
        if (errore && !controllo)
            ErrorReport(kBCLoad, testo, *errore);
        else
            ErrorReport(kBCLoad, testo);
        tb->TableClose();
        return 2;
    };
    // The flag has to be set before the throw: it is how fallisce tells a check of this loader
    // from a failure that came from elsewhere, such as the database.
    auto verifica = [&](const QString& messaggio) {
        controllo = true;
        throw Fallimento(messaggio, kBCLoad);
    };

    // The note types do not change during the load (a missing set is made and committed by the
    // lookup itself): each is looked up once, not once per note.
    QHash<QString, qint32> tipi;
    const auto tipoDocumento = [&](const QString& tipoBolla, const QString& gruppo) {
        // The separator keeps different pairs apart: without it "A" with "BC" and "AB" with "C"
        // would share one key and one type.
        const QString chiave = tipoBolla + QLatin1Char('\x1f') + gruppo;
        if (const auto t = tipi.constFind(chiave); t != tipi.cend())
            return *t;
        const qint32 id = ImportTrovato(TipoDocumentoGetID(cn, tipoBolla, gruppo, IDDL, *tb), QStringLiteral("TipoDocumentoGetID"));
        // A 0 is not remembered, so a type that was not found is looked up again at the next
        // request.
        if (id != 0)
            tipi.insert(chiave, id);
        return id;
    };

    // A result before the end (interrupted, failed) is the load's own.
    const std::optional<qint32> esito = Confine([&]() -> std::optional<qint32> {
        // Every header must be the shop's, before anything is written: a file for another shop
        // is refused whole.
        const QString edicola = SenzaBlankFinali(ImportTrovato(DLCodiceEdicolaGet(IDDL), QStringLiteral("DLCodiceEdicolaGet")));
        {
            // A separate table with empty hooks, set to the same file, offset and record count.
            // Its walk leaves the main table on the first record, ready for the loading loop.
            CInfoRivTable t{CInfoRivTableHooks{}};
            t.Initialize(tb->Key(), mFilePathName);
            t.SetOffset(tb->Offset());
            t.SetRecordCount(tb->RecordCount());
            t.TableOpen();
            for (qint32 n = 1; !t.TableEOF(); ++n) {
                const qint32 prima = t.Position();
                // Only valid records are compared, since the fields of a damaged line prove
                // nothing about the shop. Trailing blanks are removed on both sides, so "123  " in
                // the file matches "123".
                if (t.RecordValido() && SenzaBlankFinali(t.Fields()[u"CodiceEdicola"].toString()) != edicola) {
                    // The main table still stands on its first record here, so the offending line
                    // and its number must be saved before the throw, or the report would show the
                    // wrong line.
                    rigaErrata = t.TableBuffer();
                    recordErrato = n;
                    ErrorReport(kBCLoad, QStringLiteral("Procedura Interrotta controllare codice edicola"));
                    verifica(QStringLiteral("Procedura Interrotta controllare codice edicola"));
                }
                // A failed move is tolerated as long as the position changed. If it did not, the
                // loop would read the same record endlessly, so the check ends here.
                if (!t.TableMoveNext() && !t.TableEOF() && t.Position() == prima)
                    break;
            }
            t.TableClose();
        }

        while (!tb->TableEOF()) {
            // Looked at once per record, before anything of it is written, so an interruption
            // never falls between a note and its returns documents. The table is closed here
            // because this return bypasses both fallisce and the close after the loop.
            if (mCancel) {
                InfoRivLogInfo(QStringLiteral("Operazione interrotta dall'utente"));
                tb->TableClose();
                return 1;
            }
            const CInfoRivRecord& r = tb->Fields();
            const QString tipoBolla = r[u"TipoBolla"].toString();
            const qint32 idTipo = tipoDocumento(tipoBolla, QStringLiteral("BC"));
            if (idTipo == 0) {
                ErrorReport(kBCLoad, QStringLiteral("Tipo Documento non presente ") + tipoBolla);
                verifica(QStringLiteral("Tipo Documento non presente ") + tipoBolla);
            }
            const QDate data = r[u"DataBolla"].toDate();
            const qint64 numero = r[u"NumeroBolla"].toLongLong();
            // A damaged date reads as the empty date: the note still imports, and nobody misses it.
            if (data == QDate(1900, 1, 1)) {
                const QString testo = QStringLiteral("Data della bolla non valida (DataBolla) nel file ") + mFilePathName +
                                      QStringLiteral(": bolla ") + QString::number(numero);
                LogInfoRivError(IDDL, testo, tb->Key(), tb->TableBuffer(), QStringLiteral("0"));
                ErrorReport(kBCLoad, testo);
            }

            // Filled once from the header and used as the pattern for all three documents; the
            // returns documents change only the type, the description and, for one of them, the
            // record type.
            DocumentoBolla d;
            d.IDTipoDocumento = idTipo;
            d.IDFornitore = IDDL;
            d.Numero = numero;
            d.Data = data;
            d.Descrizione = r[u"Descrizione"].toString();
            d.Bolla.TipoRecord = r[u"TipoRecord"].toString();
            d.Bolla.TotaleCopie = r[u"TotaleCopieConsegnate"].toDecimal();
            d.Bolla.TotaleBolla = r[u"TotaleBollaDiConsegna"].toDecimal();
            d.Bolla.ValoreBolla = r[u"ValoreFondoBolla"].toDecimal();
            d.Bolla.TotaleFIEG = r[u"TotaleFIEG"].toDecimal();
            d.Bolla.TotaleAltri = r[u"TotaleAltri"].toDecimal();
            d.Bolla.NumeroPacchi = r[u"NumeroDeiPacchi"].toLongLong();
            d.Bolla.NumeroCeste = r[u"NumeroDelleCeste"].toLongLong();
            d.Bolla.NumeroTitoli = r[u"NumeroTitoliFornitiInBolla"].toLongLong();
            d.Bolla.Note = r[u"Note"].toString();

            const qint32 esistente =
                ImportTrovato(DocumentoGetID(cn, IDDL, idTipo, numero, data), QStringLiteral("DocumentoGetID"));
            // A note already stored is reported and passed over, and the load goes on. Its returns
            // documents are neither looked for nor added in that case.
            if (esistente != 0) {
                ImportDataError(QStringLiteral("Bolla già esistente"), TestoData(data), QString::number(numero), tipoBolla,
                                tb->TableBuffer(), true);
            } else {
                mBolleCreate.insert(documentoInsert(cn, d));
                // The returns call-up and the returns note of the same note type.
                const struct {
                    const char* gruppo;
                    const char* descrizione;
                    const char* tipoRecord;  // nullptr: the record's own
                    const char* esistente;
                } resi[] = {
                    {"RR", "Richiesta di Reso", nullptr, "Richiesta Reso già esistente"},
                    {"RI", "Bolla di Reso", "TD", "Bolla Reso già esistente"},
                };
                // Each pass finds the document type by the note's own type and the group. For one
                // new note, mBolleCreate therefore ends up with three keys: BC, RR and RI.
                for (const auto& reso : resi) {
                    const QString gruppo = QString::fromLatin1(reso.gruppo);
                    const qint32 tipoReso = tipoDocumento(tipoBolla, gruppo);
                    // The group BC lookup makes all four types: one missing since is a damaged set.
                    if (tipoReso == 0) {
                        ErrorReport(kBCLoad, QStringLiteral("Tipo Documento non presente ") + tipoBolla + QLatin1Char(' ') + gruppo);
                        verifica(QStringLiteral("Tipo Documento non presente ") + tipoBolla + QLatin1Char(' ') + gruppo);
                    }
                    // Stricter than for the note itself: the note was new, so a returns document
                    // already there with the same number and date means an inconsistent set, and
                    // the load stops.
                    if (ImportTrovato(DocumentoGetID(cn, IDDL, tipoReso, numero, data), QStringLiteral("DocumentoGetID")) != 0) {
                        const QString testo = QString::fromUtf8(reso.esistente);
                        LogInfoRivError(IDDL, testo, tb->Key(), tb->TableBuffer(), QStringLiteral("0"));
                        ErrorReport(kBCLoad, testo);
                        verifica(testo);
                    }
                    // Works on a copy, so the RR pass does not alter the data the RI pass starts
                    // from. The record type stays the note's for RR and becomes "TD" for RI.
                    DocumentoBolla r2 = d;
                    r2.IDTipoDocumento = tipoReso;
                    r2.Descrizione = QString::fromUtf8(reso.descrizione);
                    if (reso.tipoRecord)
                        r2.Bolla.TipoRecord = QString::fromLatin1(reso.tipoRecord);
                    mBolleCreate.insert(documentoInsert(cn, r2));
                }
            }

            emit Progress(tb->RecordCount(), record, QStringLiteral("BC"));
            ++record;
            // Line and position are taken before the move: the log must show the record being
            // left, and the position tells a table that is stuck from one that failed but still
            // advanced.
            const QString riga = tb->TableBuffer();
            const qint32 prima = tb->Position();
            if (!tb->TableMoveNext()) {
                LogInfoRivError(IDDL, QStringLiteral("MoveNext fallita"), tb->Key(), riga, QStringLiteral("0"));
                ErrorReport(kBCLoad, QStringLiteral("MoveNext fallita"));
                // A table that cannot move on would give the same record for ever.
                if (!tb->TableEOF() && tb->Position() == prima)
                    throw Fallimento(QStringLiteral("MoveNext fallita"), kBCLoad);
            }
            Eventi();
        }
        return std::nullopt;
    }, [&](const Failure& f) -> std::optional<qint32> { return fallisce(&f); });
    // An empty result means the walk reached the end; a value is an interruption or a failure
    // whose table is already closed.
    if (esito)
        return *esito;

    tb->TableClose();
    // The counter starts at 1 and rises after each record, so ten records leave it at 11 and the
    // log says 10. Notes passed over because they already existed are included.
    InfoRivLogInfo(QStringLiteral("Records ") + tb->Key() + QStringLiteral(" importati ") + QString::number(record - 1) +
                   QStringLiteral(" di ") + QString::number(tb->RecordCount()));
    return 0;
}

// The type found is handed back through IDTipoDocumento, which is set before the date is checked
// and before any document is written. A filled value alone does not show that the note was
// created.
void CInfoRivReader::creaBCMancante(Connection& cn, qint32 IDDL, qint32& IDTipoDocumento, qint64 numerobolla, const QString& Data,
                                    const QString& TipoBolla, const CInfoRivTable& Tb)
{
    Procedura("creazione bolla mancante", [&] {
        const std::optional<qint32> tipo = TipoDocumentoGetID(cn, TipoBolla, QStringLiteral("BC"), IDDL, Tb);
        // An empty result means the lookup itself failed and stops here. A 0 means there is no
        // such type and is caught by the loop below, at the first document.
        if (!tipo)
            throw Fallimento(QStringLiteral("Ricerca non riuscita: TipoDocumentoGetID"), QStringLiteral("creaBCMancante"));
        IDTipoDocumento = *tipo;
        // An unreadable date stops the creation, because number and date identify the documents
        // later.
        const QDate data = DataDaTesto(Data);
        if (!data.isValid())
            throw Failure(QStringLiteral("13"), QStringLiteral("Data della bolla non valida: ") + Data, QStringLiteral("creaBCMancante"));
        // The three documents together or none: a note without its returns documents would
        // be found by the lines and never be complete.
        SulChiamante(cn, [&] {
            const struct {
                const char* gruppo;
                QString descrizione;
                const char* tipoRecord;
            } documenti[] = {
                {"BC", QStringLiteral("bolla ") + TipoBolla, "BC"},
                {"RR", QStringLiteral("Richiesta di Reso"), "BC"},
                {"RI", QStringLiteral("Bolla di Reso"), "TD"},
            };
            for (const auto& doc : documenti) {
                // The second letter separates "BC" from "RR" and "RI", so the note's type found
                // above is reused and only the other two are looked up. For those, a failed lookup
                // counts as 0 and ends in the same error as a missing type.
                const qint32 idTipo = doc.gruppo[1] == 'C'
                                          ? *tipo
                                          : TipoDocumentoGetID(cn, TipoBolla, QString::fromLatin1(doc.gruppo), IDDL, Tb).value_or(0);
                if (idTipo == 0)
                    throw Fallimento(QStringLiteral("Tipo Documento non presente ") + TipoBolla + QLatin1Char(' ') +
                                                            QString::fromLatin1(doc.gruppo), QStringLiteral("creaBCMancante"));
                // There is no header to read totals from, so apart from the record type d.Bolla
                // keeps its initial values.
                DocumentoBolla d;
                d.IDTipoDocumento = idTipo;
                d.IDFornitore = IDDL;
                d.Numero = numerobolla;
                d.Data = data;
                d.Descrizione = doc.descrizione;
                d.Bolla.TipoRecord = QString::fromLatin1(doc.tipoRecord);
                mBolleCreate.insert(documentoInsert(cn, d));
            }
            return true;
        });
    });
}
