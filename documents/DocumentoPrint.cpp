/*
 * Gathers what a document's print needs over one connection (its type, the template of that type
 * and its rows in row order) and passes it to the report engine as a job. The invoice template
 * also receives five VAT rates worked out from the rows. A failure at any of these steps leaves by
 * exception and reaches one handler, which tells the user why nothing was printed.
 */
#include "documents/DocumentoPrint.h"

#include <QSet>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

// Rates 22, 4, null, 22 and 10 give 4, 10, 22, -1, -1. The result has five entries whatever the
// input, even for an empty list.
QList<int> AliquoteIvaFormule(const QList<QVariant>& aliquote)
{
    QList<int> distinte;
    for (const QVariant& a : aliquote) {
        if (a.isNull())
            continue;
        // Converted to a whole number before the duplicate check, so rates that become the same
        // integer share one formula.
        const int rate = int(Currency::fromVariant(a).toIntegerEven());
        if (!distinte.contains(rate))
            distinte.append(rate);
    }
    std::sort(distinte.begin(), distinte.end());
    QList<int> formule;
    for (int k = 0; k < 5; ++k)
        formule.append(k < distinte.size() ? distinte[k] : -1);
    return formule;
}

void DocumentoPrint(int idDocumento, std::unique_ptr<ReportEngine>& engine)
{
    ProceduraCon("DocumentoPrint", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const int tipo = ScalarOrThrow(cn, QStringLiteral("SELECT IDTipoDocumento FROM Documenti WHERE IDDocumento = ?"), {idDocumento}).toInt();
        const QString reportFile =
            ScalarOrThrow(cn, QStringLiteral("SELECT ReportFileName FROM TipiDocumento WHERE IDTipoDocumento = ?"), {tipo}).toString();

        Query rows(cn, QStringLiteral("SELECT * FROM vDocumentoStampa WHERE IdDocumento = ? ORDER BY NumeroRiga"), {idDocumento});
        rows.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(rows);

        ReportPrintJob job;
        job.templateName = reportFile;
        job.fieldFileName = QStringLiteral("Fattura.ttx");
        job.title = QStringLiteral("Documento");
        job.logTipo = QStringLiteral("DOC_PRN");
        job.logMessaggio = QStringLiteral("IDDocumento=") + QString::number(idDocumento);
        job.logAdd = OperazioneLogAdd;
        // The name is compared exactly, and other templates get no VAT formulas.
        if (reportFile == QLatin1String("ReportFattura.rpt")) {
            QList<QVariant> aliquote;
            for (int r = 0; r < data.rowCount(); ++r)
                aliquote.append(data.value(r, QStringLiteral("Aliquota")));
            const QList<int> formule = AliquoteIvaFormule(aliquote);
            // The formula names count from 1, so entry 0 goes to AL_IVA_1 and entry 4 to AL_IVA_5.
            for (int k = 0; k < formule.size(); ++k)
                job.formulas.insert(QStringLiteral("AL_IVA_%1").arg(k + 1), formule[k]);
        }

        Failure failure;
        // A null template name reads as an empty text, so it is refused here as well, before the
        // engine is called.
        if (reportFile.isEmpty())
            throw Fallimento(QStringLiteral("Il tipo di documento non indica un modello di stampa"), QStringLiteral("DocumentoPrint"));
        // ReportPrint signals failure by its result and fills in the details; throwing them brings
        // this case to the same handler as the database errors.
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
    }, [](const Failure& f) {
        // The user asked for the print: say why there is none.
        MsgBox(QStringLiteral("Impossibile stampare il documento.\n") + f.descrizione, vbExclamation, QStringLiteral("Documento"));
    });
}
