/*
 * Turns the comparison list into the flat record set of the report and sends it to a print
 * preview. ResaRiscontrataDati adds one record per list row first, then runs three queries whose
 * single result is copied into every record, so the report finds the heading data on whichever row
 * it reads. ResaRiscontrataStampa opens the connection, builds that data, adds the four totals as
 * formulas and passes the job to the report engine. The caller owns the engine pointer.
 */
#include "goods/ReseRiscontrateStampa.h"

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

namespace {

// dimensione is the text length; the number and integer fields give 0.
struct Campo {
    const char* nome;
    FieldType tipo;
    int dimensione;
};
// Fields are added in this order but filled by name, so a name changed here must also change in
// the setValue and ogniRiga calls below.
const Campo kCampi[] = {
    {"DLRagioneSociale", FieldType::Testo, 50}, {"DLCitta", FieldType::Testo, 50},        {"DLProv", FieldType::Testo, 2},
    {"CodiceEdicola", FieldType::Intero, 0},    {"EDRagioneSociale", FieldType::Testo, 50}, {"EDCitta", FieldType::Testo, 50},
    {"EDProv", FieldType::Testo, 50},           {"EDCap", FieldType::Testo, 50},          {"EDIndirizzo", FieldType::Testo, 50},
    {"EDTelefono", FieldType::Testo, 50},       {"EDCodiceFiscale", FieldType::Testo, 50}, {"EDPIva", FieldType::Testo, 50},
    {"Testata", FieldType::Testo, 50},          {"NumeroUscita", FieldType::Testo, 50},   {"PrezzoCopertina", FieldType::Numero, 0},
    {"PrezzoNetto", FieldType::Numero, 0},      {"NumBolla", FieldType::Intero, 0},       {"DataBolla", FieldType::Testo, 50},
    {"Descrizione", FieldType::Testo, 50},      {"QtaED", FieldType::Intero, 0},          {"NumeroRiga", FieldType::Intero, 0},
    {"Editore", FieldType::Testo, 50},          {"PIVADL", FieldType::Testo, 50},         {"IndirizzoDL", FieldType::Testo, 50},
    {"TelefonoDL", FieldType::Testo, 50},       {"Qta", FieldType::Intero, 0},            {"SviluppoNetto", FieldType::Numero, 0},
    {"IDUscita", FieldType::Intero, 0},
};

// Columns of one party or document written into every row, field by column.
void ogniRiga(RecordSet& rs, Query& q, const QList<QPair<const char*, int>>& campi)
{
    // Reads just the first record. Without one the fields stay unset and the print goes on. The
    // rows must already exist, since the loop runs over rowCount.
    if (!q.next())
        return;
    for (int r = 0; r < rs.rowCount(); ++r)
        for (const auto& c : campi)
            rs.setValue(r, QString::fromLatin1(c.first), q.value(c.second));
}

// A box's number; an empty box is 0.
double numeroBox(const QString& testo)
{
    QString sql;
    // NumeroLocaleLeggi puts the number into sql in the form Currency reads. Text it refuses
    // counts as 0, like an empty box.
    if (testo.trimmed().isEmpty() || !NumeroLocaleLeggi(testo.trimmed(), &sql))
        return 0;
    return Currency::fromString(sql).toDouble();
}

}  // namespace

RecordSet ResaRiscontrataDati(Connection& cn, int IDDocumento, const QList<Rese::RigaRiscontro>& lista)
{
    RecordSet rs;
    for (const Campo& c : kCampi)
        rs.addField(QString::fromLatin1(c.nome), c.tipo, c.dimensione);
    for (const Rese::RigaRiscontro& l : lista) {
        const int r = rs.addRow();
        // The last 8 characters are taken as the issue number. A description of 20 characters
        // gives a title of 12 and a number of 8; one of exactly 8 gives an empty title and all 8
        // as the number; one of 7 stays whole in the title.
        const bool corta = l.Descrizione.size() < 8;
        rs.setValue(r, QStringLiteral("Testata"), corta ? l.Descrizione : l.Descrizione.left(l.Descrizione.size() - 8));
        rs.setValue(r, QStringLiteral("NumeroUscita"), corta ? QString() : l.Descrizione.right(8));
        rs.setValue(r, QStringLiteral("PrezzoCopertina"), l.PrezzoCopertina);
        rs.setValue(r, QStringLiteral("PrezzoNetto"), l.PrezzoNetto);
        rs.setValue(r, QStringLiteral("QtaED"), l.QtaED);
        rs.setValue(r, QStringLiteral("NumeroRiga"), l.NumeroRiga);
        rs.setValue(r, QStringLiteral("Qta"), l.Qta);
        rs.setValue(r, QStringLiteral("SviluppoNetto"), l.SviluppoNetto);
        rs.setValue(r, QStringLiteral("IDUscita"), l.IDUscita);
    }
    {
        // The inner join gives no record when the document's distributor is not in Soggetti, and
        // these fields then stay unset.
        Query q(cn, QStringLiteral("SELECT s.RagioneSociale, s.Citta, s.Prov, s.IDSoggetto, s.PartitaIVA, s.Indirizzo, s.Telefono "
                                   "FROM vDocumenti d JOIN Soggetti s ON s.IDSoggetto = d.IDFornitore WHERE d.IDDocumento = ?"),
                {IDDocumento});
        q.execOrThrow();
        ogniRiga(rs, q, {{"DLRagioneSociale", 0}, {"DLCitta", 1}, {"DLProv", 2}, {"CodiceEdicola", 3}, {"PIVADL", 4}, {"IndirizzoDL", 5},
                         {"TelefonoDL", 6}});
    }
    {
        // The shop does not depend on the document: it is the "ED" party with the lowest
        // IDSoggetto.
        Query q(cn, QStringLiteral("SELECT RagioneSociale, Citta, Prov, Cap, Indirizzo, Telefono, Codicefiscale, PartitaIVA FROM Soggetti "
                                   "WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1"));
        q.execOrThrow();
        ogniRiga(rs, q, {{"EDRagioneSociale", 0}, {"EDCitta", 1}, {"EDProv", 2}, {"EDCap", 3}, {"EDIndirizzo", 4}, {"EDTelefono", 5},
                         {"EDCodiceFiscale", 6}, {"EDPIva", 7}});
    }
    {
        // The date is formatted by the database because DataBolla is a text field. "Descrizione"
        // receives the document type's description, not the row's, which has already gone into
        // Testata and NumeroUscita. Editore gets a single blank.
        Query q(cn, QStringLiteral("SELECT Numero, to_char(Data, 'DD/MM/YYYY'), DescrizioneTipoDoc, ' ' FROM vDocumenti WHERE IDDocumento = ?"),
                {IDDocumento});
        q.execOrThrow();
        ogniRiga(rs, q, {{"NumBolla", 0}, {"DataBolla", 1}, {"Descrizione", 2}, {"Editore", 3}});
    }
    return rs;
}

void ResaRiscontrataStampa(int IDDocumento, const QList<Rese::RigaRiscontro>& lista, const ResaRiscontrataTotali& totali,
                           std::unique_ptr<ReportEngine>& engine)
{
    // The whole job runs inside Procedura, so a failed connection, query or print ends in the same
    // error handling.
    Procedura("cmdStampa_Click", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // All data is read into the record set before the print starts, so the report needs no
        // query of its own.
        const RecordSet data = ResaRiscontrataDati(cn, IDDocumento, lista);
        ReportPrintJob job;
        job.templateName = QStringLiteral("ReportBollaResaRiscontrato.rpt");
        job.fieldFileName = QStringLiteral("BollaResoRiscontrato.ttx");
        job.title = QStringLiteral("Resa Riscontrata");
        // The box texts are converted to numbers here, so the formulas receive numeric values.
        job.formulas = {{QStringLiteral("TotPV"), numeroBox(totali.TotPV)},
                        {QStringLiteral("TotDL"), numeroBox(totali.TotDL)},
                        {QStringLiteral("TotCopiePV"), numeroBox(totali.TotCopiePV)},
                        {QStringLiteral("TotCopieDL"), numeroBox(totali.TotCopieDL)}};
        Failure failure;
        // ReportPrint tells of a failure by its return value; throwing it takes it to Procedura
        // like the others.
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
    });
}
