/*
 * Prints the catalogue: one title, a list of titles, one issue, or all issues of a title. Each
 * public function only describes its job in a Stampa (query, values, template, texts, log entry),
 * and stampa does the work: it runs the query, gathers the rows in a RecordSet and hands them to
 * ReportPrint with the caller's engine. Errors end in Procedura under the name of the print, and
 * the functions return nothing, so a caller gets no result to test.
 */
#include "catalogue/CatalogoPrint.h"

#include <QStringList>

#include "core/ConnectionStrings.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/Confine.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"

namespace {

// Read from vProdotti. Each name serves twice, as the column to select and as the exact spelling
// the template expects, so a change must suit both the view and the template.
const char* const kTitolo[] = {
    "CodiceTestata", "CodiceInforete", "Testata", "Sottotitolo", "DL", "CodFIEGEditore", "Editore", "CodFIEGSottoEditore",
    "SottoEditore", "DescrizionePeriodicita", "IDPeriodicita", "Pubblicazione50", "ScortaMinima", "IDTipoProdotto",
    "TipoProdotto", "NumeroUsciteTotali", "CodiceCollezione", "CodiceBandedAssociato", "CodiceMultiedizione",
    "DescrizioneAggEdicola", "LocazioneScaffale", "GiorniScadenzaResa", "IDSegmentoMercato", "SegmentiMercato", "BarcodeTitolo",
    "EdRagione", "EdIndirizzo", "EdCap", "EdCitta", "EdProv", "EdTel", "EdCF", "EdPiva",
};

// Read from vUscite. The letter case may differ from the names CUscita reads, as in CodiceInforete
// and CodiceInfoRete: the database ignores the case of an unquoted name, while the alias keeps it
// for the template.
const char* const kUscita[] = {
    "BarcodeAddon", "CodiceBanded", "IDSegmentoMercato", "CodiceCollezione", "UscitaEditoreCodiceFIEG", "CodiceBuono",
    "CodiceInforete", "CodiceMultiedizione", "IDSottoeditore", "CodiceTestata", "CopieArrivateInizialmenteInBolla", "CopieCCdep",
    "CopieEsu", "CopieFornite", "CopieResaExtra", "CopieRese", "CopieResaBuono", "CopieReseRiscontrate", "CopieUltimaResa",
    "CopieUltimissimaResa", "DataEsu", "DataFattRestante50", "DataFattContoDeposito", "DataInizioPromozione", "DataPresuntaFattCD",
    "DataResa", "DataResaBuono", "DataResaExtra", "DataUltimaResa", "DataUltimissimaResa", "DataUscita", "DescAssociazione",
    "SegmentoMercato", "DescrizioneInserti", "Periodicita", "DescrizioneBuonoSconto", "UscitaSottoEditore", "TipoProdotto",
    "UscitaEditore", "UscitaDLCodiceFIEG", "Giacenza", "IDProdotto", "MaterialePubblicitario", "NoteNumeroDistributore",
    "NoteNumeroEdicola", "NumeroConInserti", "NumeroCopertina", "NumeroDistribuzione", "NumeroFatt50",
    "PercentualeSovrascontoNatale", "IDPeriodicita", "PrezzoBuonoScontoEuro", "PrezzoCessione", "PrezzoCopertinaEuroDistributore",
    "PrezzoNetto", "ScadBuono", "GiorniScadResa", "ScontoEdicola", "ScorporoIVA", "Sottotitolo", "SovraprezzoEuro",
    "SovrascontoNatale", "Testata", "IDTipoProdotto", "UltNum", "UscitaDL",
};

// Read from vAnagraficaUscite, one row for each issue, with the title's and publisher's columns
// next to the issue's own. ProdSottotitolo and Sottotitolo are separate columns and both are
// needed.
const char* const kUscite[] = {
    "Testata", "ProdSottotitolo", "CodiceTestata", "CodiceInforete", "CodFIEGEditore", "GiorniScadenzaResa",
    "DescrizionePeriodicita", "IDPeriodicita", "TipoProdotto", "ProdIDTipoProdotto", "LocazioneScaffale", "EdRagioneSociale",
    "EdIndirizzo", "EdCap", "EdCitta", "EdProv", "EdTelefono", "EdCodiceFiscale", "EdPartitaIva", "NumeroCopertina",
    "DataUscita", "PrezzoCopertinaEuroDistributore", "CopieFornite", "CopieRese", "Sottotitolo",
};

// The columns under the names the template reads (the database folds unquoted names).
template <size_t N>
QString colonne(const char* const (&nomi)[N])
{
    // The names DL and Editore give: DL AS "DL", Editore AS "Editore". The size of the array is
    // deduced, so a list can grow without a count to keep in step.
    QStringList c;
    for (const char* n : nomi)
        c << QStringLiteral("%1 AS \"%1\"").arg(QLatin1String(n));
    return c.join(QStringLiteral(", "));
}

// The callers fill this by position. The last five members are all strings, so two values in the
// wrong order would still compile and send, for example, the log type as the title.
struct Stampa {
    const char* procedura;
    QString sql;
    QVariantList valori;
    QString modello, campi, titolo, logTipo, logMessaggio;
};

// The engine is passed by reference and stays owned by the caller. Query and print run inside one
// Procedura, so a failure of either is reported under the same name.
void stampa(const Stampa& s, std::unique_ptr<ReportEngine>& engine)
{
    Procedura(s.procedura, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, s.sql, s.valori);
        q.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(q);
        ReportPrintJob job;
        job.templateName = s.modello;
        job.fieldFileName = s.campi;
        job.title = s.titolo;
        job.logTipo = s.logTipo;
        job.logMessaggio = s.logMessaggio;
        // ReportPrint receives the log function together with the type and message; nothing is
        // logged here directly.
        job.logAdd = OperazioneLogAdd;
        // ReportPrint signals failure by its result. Throwing it lets Procedura treat it like a
        // database error.
        Failure failure;
        if (!ReportPrint(engine, data, job, &failure))
            throw failure;
    });
}

}  // namespace

// The column list is put into the text of the statement, while the key is bound to the "?". Title
// 12 is logged as "Stampa Prodotto IDProdotto=12": the number is IDProd, whatever the label says.
void TitoloPrint(int IDProd, std::unique_ptr<ReportEngine>& engine)
{
    stampa({"TitoloPrint", QStringLiteral("SELECT %1 FROM vProdotti WHERE IDProd = ?").arg(colonne(kTitolo)), {IDProd},
            QStringLiteral("RptDettaglioTitolo.rpt"), QStringLiteral("DettaglioTitolo.ttx"), QStringLiteral("Titolo"),
            QStringLiteral("PROD_PRN"), QStringLiteral("Stampa Prodotto IDProdotto=") + QString::number(IDProd)},
           engine);
}

void TitoliPrint(const std::optional<TitoliFiltro>& ricerca, std::unique_ptr<ReportEngine>& engine)
{
    if (!ricerca) {
        // Thrown inside Procedura so that a missing search is reported like any other failure.
        // Procedura deals with the exception, so the return below is needed to keep the empty
        // ricerca from being dereferenced.
        Procedura("TitoliPrint", [] { throw Fallimento(QStringLiteral("Nessuna ricerca dei titoli da stampare"), QStringLiteral("TitoliPrint")); });
        return;
    }
    // The statement and its values come from a matching pair of functions: the values must stay in
    // the order of the placeholders that TitoliSelect writes.
    stampa({"TitoliPrint", TitoliSelect(), TitoliValori(*ricerca), QStringLiteral("RptTitoli.rpt"), QStringLiteral("Titoli.ttx"),
            QStringLiteral("Titoli"), QStringLiteral("PROD_PRN"), QStringLiteral("Stampa Titoli")},
           engine);
}

// Selects by the issue's key, so the report has at most the rows vUscite holds for that one issue.
void UscitaPrint(int IDUscita, std::unique_ptr<ReportEngine>& engine)
{
    stampa({"UscitaPrint", QStringLiteral("SELECT %1 FROM vUscite WHERE IDUscita = ?").arg(colonne(kUscita)), {IDUscita},
            QStringLiteral("RptDettaglioUscita.rpt"), QStringLiteral("DettaglioUscita.ttx"), QStringLiteral("Uscita"),
            QStringLiteral("USCITE_PRN"), QStringLiteral("Stampa Uscita IDUscita=") + QString::number(IDUscita)},
           engine);
}

// Newest first, with undated issues at the end, the same order by which CUscita picks a title's
// previous issue. Unlike the prints of a single title or issue, the log message carries no key.
void UscitePrint(int IDProd, std::unique_ptr<ReportEngine>& engine)
{
    stampa({"UscitePrint",
            QStringLiteral("SELECT %1 FROM vAnagraficaUscite WHERE IDProd = ? ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC")
                .arg(colonne(kUscite)),
            {IDProd}, QStringLiteral("RptUscite.rpt"), QStringLiteral("Uscite.ttx"), QStringLiteral("Uscite"),
            QStringLiteral("USCITE_PRN"), QStringLiteral("Stampa Uscite")},
           engine);
}
