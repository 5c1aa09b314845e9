/*
 * Runs two report prints. Each public function only fills a ReportPrintJob and a query with its
 * values; stampa then opens a connection of its own, reads the rows into a RecordSet and passes
 * them to ReportPrint with the caller's engine. All of this happens inside Procedura, which turns
 * a thrown failure into the result false.
 */
#include "goods/ControlloBollaStampe.h"

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

namespace {

bool stampa(const char* procedura, std::unique_ptr<ReportEngine>& engine, const QString& sql, const QVariantList& valori,
            const ReportPrintJob& job)
{
    return Procedura(procedura, false, [&] {
        RecordSet dati;
        {
            // The connection lives only in this block: the rows are copied into dati, so it is
            // already closed when the report engine starts.
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            Query q(cn, sql, valori);
            q.execOrThrow();
            dati = RecordSet::fromQueryOrThrow(q);
        }
        Failure failure;
        // ReportPrint tells of a failure by its result; throwing it lets Procedura treat it like a
        // failed query.
        if (!ReportPrint(engine, dati, job, &failure))
            throw failure;
        return true;
    });
}

}  // namespace

bool StampaBollaFornito(std::unique_ptr<ReportEngine>& engine, int IDDocumento, const QString& TotFieg, const QString& TotAltri)
{
    ReportPrintJob job;
    job.templateName = QStringLiteral("ReportBollaFornito.rpt");
    job.fieldFileName = QStringLiteral("BollaFornito.ttx");
    job.title = QStringLiteral("Controllo Bolla");
    job.formulas.insert(QStringLiteral("ToTFIEG"), TotFieg);
    job.formulas.insert(QStringLiteral("ToTAltri"), TotAltri);
    return stampa("StampaBollaFornito", engine,
                  QStringLiteral("SELECT DLRagioneSociale, DLCitta, DLProv, EDIDSoggetto, EDRagioneSociale, EDCitta, EDProv, EdCap, "
                                 "EdIndirizzo, EdTelefono, EdCf, EdPIva, Copie, Testata, Cat, NumeroCopertina, PrezzoCopertina, "
                                 "PrezzoNetto, NumeroBolla, DataBolla, Descrizione, NumeroRiga, ContoDeposito, CausaleMovimento, "
                                 "TipoProdotto, TipoDocumento, PartitaIVA, Telefono, Indirizzo FROM vStampabolla "
                                 "WHERE IdDocumento = ? AND Copie <> 0 ORDER BY NumeroRiga"),
                  {IDDocumento}, job);
}

bool PrenotazioniPrint(std::unique_ptr<ReportEngine>& engine, int IDUscita, bool Tutte, int IDDocumento, const QString& DescBolla)
{
    ReportPrintJob job;
    job.templateName = QStringLiteral("rptprenotazioni.rpt");
    job.fieldFileName = QStringLiteral("rptprenotazioni.ttx");
    job.formulas.insert(QStringLiteral("Bolla"), DescBolla);
    // The two prints differ only by the issue filter.
    QString sql = QStringLiteral("SELECT * FROM vStampaPrenotazioni WHERE IDDocumento = ?");
    // The values follow the order of the placeholders: {IDDocumento} alone with Tutte,
    // {IDDocumento, IDUscita} without. With Tutte the IDUscita passed in is ignored.
    QVariantList valori{IDDocumento};
    if (!Tutte) {
        sql += QStringLiteral(" AND IDUscita = ?");
        valori << IDUscita;
    }
    // Added last, because the optional filter must come before ORDER BY.
    sql += QStringLiteral(" ORDER BY IDUscita, IDPrenotazioneUscita");
    return stampa("PrenotazioniPrint", engine, sql, valori, job);
}
