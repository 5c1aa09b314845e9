/*
 * Takes one print from file names to an open preview. The steps run inside Confine(), and a
 * Failure thrown by one of them skips the rest and ends in the second function given there. The
 * engine is filled on the way and stays with the caller, since the preview shows its pages.
 */
#include "platform/report/ReportPrint.h"

#include "platform/Confine.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/report/FieldFile.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplate.h"

namespace {
Failure printFailure(const QString& text)
{
    return Failure(QStringLiteral("20500"), text, QStringLiteral("ReportPrint"));
}

// A name that comes from the database or the caller must stay inside the Rpt folder.
void checkName(const QString& name, const QString& what)
{
    // Checked trimmed, so a name of blanks alone is refused here as empty.
    if (name.trimmed().isEmpty())
        throw printFailure(QStringLiteral("Nessun %1 indicato per la stampa").arg(what));
    if (!IsPlainFileName(name))
        throw printFailure(
            QStringLiteral("Nome del %1 non valido: \"%2\" (deve essere il nome di un file della cartella Rpt)").arg(what, name));
}
}  // namespace

QString ReportFolder()
{
    return ProgramFolder() + QStringLiteral("/Rpt");
}

bool ReportPrint(std::unique_ptr<ReportEngine>& engine, const RecordSet& data, const ReportPrintJob& job, Failure* failure)
{
    // The caller reports: the failure goes back to it.
    return Confine([&] {
        // Replaced before anything is checked, so a print stopped by a bad name has already closed
        // the earlier preview and leaves an engine without one.
        engine = std::make_unique<ReportEngine>();
        checkName(job.templateName, QStringLiteral("modello di stampa"));
        checkName(job.fieldFileName, QStringLiteral("file dei campi"));
        const QString templatePath = ReportFolder() + QLatin1Char('/') + job.templateName;
        const QString fieldPath = ReportFolder() + QLatin1Char('/') + job.fieldFileName;

        // The field file is written for every print; when it cannot be, the one in place is used.
        FieldFileWrite(fieldPath, data);

        ReportTemplate tpl;
        Failure f;
        if (!ReportTemplate::load(templatePath, &tpl, &f))
            throw f;
        const QString lacking = ReportMissingColumn(tpl, data.fields());
        if (!lacking.isEmpty())
            throw printFailure(QStringLiteral("Il campo \"%1\" del modello \"%2\" manca nei dati della stampa")
                                   .arg(lacking, job.templateName));
        QList<RecordSetField> described;
        // A field file that cannot be read only skips this check; the data itself was checked
        // above.
        if (FieldFileRead(fieldPath, &described)) {
            const QString missing = ReportMissingColumn(tpl, described);
            if (!missing.isEmpty())
                throw printFailure(QStringLiteral("Il campo \"%1\" del modello \"%2\" non è descritto nel file dei campi \"%3\"")
                                       .arg(missing, job.templateName, job.fieldFileName));
        }
        if (!ReportRender(tpl, data, job.formulas, &engine->pages(), &f))
            throw f;
        // Comes after the layout because the preview takes its paper from the first page when it
        // is built.
        engine->showPreview(job.title);
        // Reached only with the preview open; the number logAdd returns is not looked at, so it
        // does not change the result.
        if (!job.logTipo.isEmpty() && job.logAdd)
            job.logAdd(job.logTipo, job.logMessaggio);
        return true;
    }, [&](const Failure& f) {
        if (failure)
            *failure = f;
        return false;
    });
}
