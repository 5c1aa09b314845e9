/*
 * Prints a returns note by querying a view for its rows and handing them to the report engine with
 * a template and a field file. Query, connection and report failures all travel as a thrown
 * Failure to one handler, which shows the message box.
 */
#include "goods/ResaPrint.h"

#include <QStringList>

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

namespace {

// The columns of the print, in the order of its field file.
const char* const kColonne[] = {
    "DLRagioneSociale", "DLCitta", "DLProv", "CodiceEdicola", "EDRagioneSociale", "EDCitta", "EDProv", "EDCap",
    "EDIndirizzo", "EDTelefono", "EDCodiceFiscale", "EDPIva", "Copie", "Testata", "Cat", "NumeroCopertina",
    "PrezzoCopertina", "PrezzoNetto", "NumeroBolla", "DataBolla", "Descrizione", "TipoProdotto", "CausaliResa", "Resa",
    "NRiga", "ETRagioneSociale", "TipoDocumento", "Giacenza", "PartitaIVA", "Indirizzo", "Telefono",
};

}  // namespace

void BollaResaStampa(int IDBolla, bool qtaRecZero, std::unique_ptr<ReportEngine>& engine, QWidget* owner)
{
    Q_UNUSED(owner);
    ProceduraCon("BollaResaPrint", [&] {
        QStringList colonne;
        // One arg() call fills both places of %1, giving for instance Copie AS "Copie", so each
        // result column is labelled with the spelling listed above.
        for (const char* c : kColonne)
            colonne << QStringLiteral("%1 AS \"%1\"").arg(QLatin1String(c));
        QString sql = QStringLiteral("SELECT %1 FROM vStampaBollaReso WHERE IDDocumento = ?").arg(colonne.join(QStringLiteral(", ")));
        if (!qtaRecZero)
            sql += QStringLiteral(" AND Copie <> 0");
        // Appended last, since SQL wants the sorting after every condition.
        sql += QStringLiteral(" ORDER BY NRiga");
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, sql, {IDBolla});
        q.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(q);
        ReportPrintJob job;
        job.templateName = QStringLiteral("ReportBollaResa.rpt");
        job.fieldFileName = QStringLiteral("BollaReso.ttx");
        job.title = QStringLiteral("Conferma Resa");
        // ReportPrint signals failure by its return value; throwing it here brings it to the same
        // handler as the database failures.
        Failure failure;
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
    }, [](const Failure& f) {
        MsgBox(QStringLiteral("Impossibile stampare la bolla di resa.\n") + f.descrizione, vbExclamation, QStringLiteral("Conferma Resa"));
    });
}
