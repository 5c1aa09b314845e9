/*
 * Fixtures shared by the report tests: one function puts templates into a program folder, one
 * builds the rows of an invoice in memory, and one turns a printed PDF back into text. They share
 * no state and can be called in any order. The record set is flat, as a joined query would give
 * it: each row repeats the head and the totals of the document beside the data of its own line.
 * Reading a PDF runs the external program pdftotext, which must be found on the PATH.
 */
#include "platform/report/tests/ReportTestSupport.h"

#include <QDate>
#include <QProcess>

#include "platform/report/RecordSet.h"
#include "tests/support/Percorsi.h"

void InstallTemplates(const QString& programFolder)
{
    // This call relies on the default source folder; the next one names the test data folder and
    // copies into the same program folder.
    ModelliReportCopia(programFolder);
    ModelliReportCopia(programFolder, Sorgente(QStringLiteral("platform/report/tests/data")));
}

// The columns are declared first, then every line of the invoice becomes a row whose cells are set
// by column name. The columns declared after TotaleBolla, from TrasportoACura to OraInTrasporto,
// get no value here and stay as addRow leaves them, so a test that prints them must set them
// itself.
RecordSet DocumentRows()
{
    RecordSet rs;
    struct Column {
        const char* name;
        FieldType type;
    };
    const Column columns[] = {
        {"IdDocumento", FieldType::Intero},      {"TipoDocumento", FieldType::Testo},
        {"Numero", FieldType::Intero},           {"Data", FieldType::Data},
        {"CondizionePagamento", FieldType::Testo}, {"Scadenza", FieldType::Data},
        {"Note1", FieldType::Testo},             {"Note2", FieldType::Testo},
        {"EDRagioneSociale", FieldType::Testo},  {"EDIndirizzo", FieldType::Testo},
        {"EDCap", FieldType::Testo},             {"EDCitta", FieldType::Testo},
        {"EDProv", FieldType::Testo},            {"EDTelefono", FieldType::Testo},
        {"EDPartitaIVA", FieldType::Testo},      {"EDCodiceFiscale", FieldType::Testo},
        {"RagioneSociale", FieldType::Testo},    {"Indirizzo", FieldType::Testo},
        {"Cap", FieldType::Testo},               {"Citta", FieldType::Testo},
        {"Prov", FieldType::Testo},              {"PartitaIVA", FieldType::Testo},
        {"CodiceFiscale", FieldType::Testo},     {"NumeroRiga", FieldType::Intero},
        {"Descrizione", FieldType::Testo},       {"UM", FieldType::Testo},
        {"Qta", FieldType::Numero},              {"QtaStampa", FieldType::Testo},
        {"PrezzoUnitario", FieldType::Numero},
        {"Aliquota", FieldType::Intero},         {"Importo", FieldType::Numero},
        {"ImportoIVA", FieldType::Numero},       {"TotaleImponibile", FieldType::Numero},
        {"TotaleIVA", FieldType::Numero},        {"TotaleBolla", FieldType::Numero},
        {"TrasportoACura", FieldType::Testo},    {"Vettore", FieldType::Testo},
        {"Colli", FieldType::Numero},            {"ColliStampa", FieldType::Testo},
        {"Peso", FieldType::Numero},             {"PesoStampa", FieldType::Testo},
        {"Porto", FieldType::Testo},             {"Aspetto", FieldType::Testo},
        {"DataInTrasporto", FieldType::Data},    {"OraInTrasporto", FieldType::Testo},
    };
    for (const Column& c : columns)
        rs.addField(QLatin1String(c.name), c.type);

    // What changes from one row to the next, apart from the row number. Importo is quantity by
    // price and iva is the rate applied to it, rounded to cents: 3 x 12.50 = 37.50, and 22% of
    // that is 8.25. In the last row 4% of 24.90 is 0.996, written as 1.00.
    struct Row {
        const char* descrizione;
        const char* um;
        const char* qta;
        const char* prezzo;
        int aliquota;
        const char* importo;
        const char* iva;
    };
    // Amounts as the database gives numeric columns: exact text.
    const Row rows[] = {
        {"Quaderno a righe A4, confezione da 10", "PZ", "3", "12.50", 22, "37.50", "8.25"},
        {"Libro: Storia della Sardegna", "PZ", "2", "18.00", 4, "36.00", "1.44"},
        {"Caramelle assortite 500 g", "CF", "5", "2.40", 10, "12.00", "1.20"},
        {"Atlante geografico per ragazzi", "PZ", "1", "24.90", 4, "24.90", "1.00"},
    };
    // Row numbers start from 1, because n is incremented before it is stored, while the index
    // given by addRow is what setValue needs.
    int n = 0;
    for (const Row& r : rows) {
        const int i = rs.addRow();
        rs.setValue(i, QStringLiteral("IdDocumento"), 501);
        rs.setValue(i, QStringLiteral("TipoDocumento"), QStringLiteral("Fattura"));
        rs.setValue(i, QStringLiteral("Numero"), 27);
        rs.setValue(i, QStringLiteral("Data"), QDate(2024, 3, 15));
        rs.setValue(i, QStringLiteral("CondizionePagamento"), QStringLiteral("Bonifico bancario a 30 giorni data fattura"));
        // Thirty days after the document date of 15 March, to agree with the payment terms above.
        rs.setValue(i, QStringLiteral("Scadenza"), QDate(2024, 4, 14));
        rs.setValue(i, QStringLiteral("Note1"), QStringLiteral("Grazie per la preferenza."));
        // A null string, so that the rows also hold a text column with nothing in it.
        rs.setValue(i, QStringLiteral("Note2"), QString());
        rs.setValue(i, QStringLiteral("EDRagioneSociale"), QStringLiteral("Edicola Centrale di Rossi Mario"));
        rs.setValue(i, QStringLiteral("EDIndirizzo"), QStringLiteral("Via Roma 12"));
        // Postal codes and VAT numbers are text: as integers they would lose their leading zero.
        rs.setValue(i, QStringLiteral("EDCap"), QStringLiteral("09124"));
        rs.setValue(i, QStringLiteral("EDCitta"), QStringLiteral("Cagliari"));
        rs.setValue(i, QStringLiteral("EDProv"), QStringLiteral("CA"));
        rs.setValue(i, QStringLiteral("EDTelefono"), QStringLiteral("070 123456"));
        rs.setValue(i, QStringLiteral("EDPartitaIVA"), QStringLiteral("01234567890"));
        rs.setValue(i, QStringLiteral("EDCodiceFiscale"), QStringLiteral("RSSMRA70A01B354X"));
        rs.setValue(i, QStringLiteral("RagioneSociale"), QStringLiteral("Cartoleria Bianchi S.r.l."));
        rs.setValue(i, QStringLiteral("Indirizzo"), QStringLiteral("Corso Vittorio Emanuele 45"));
        rs.setValue(i, QStringLiteral("Cap"), QStringLiteral("09125"));
        rs.setValue(i, QStringLiteral("Citta"), QStringLiteral("Cagliari"));
        rs.setValue(i, QStringLiteral("Prov"), QStringLiteral("CA"));
        rs.setValue(i, QStringLiteral("PartitaIVA"), QStringLiteral("09876543210"));
        rs.setValue(i, QStringLiteral("CodiceFiscale"), QStringLiteral("09876543210"));
        rs.setValue(i, QStringLiteral("NumeroRiga"), ++n);
        rs.setValue(i, QStringLiteral("Descrizione"), QString::fromUtf8(r.descrizione));
        rs.setValue(i, QStringLiteral("UM"), QLatin1String(r.um));
        rs.setValue(i, QStringLiteral("Qta"), QLatin1String(r.qta));
        // The printed quantity is a text column of its own and here repeats the characters of the
        // numeric one.
        rs.setValue(i, QStringLiteral("QtaStampa"), QLatin1String(r.qta));
        rs.setValue(i, QStringLiteral("PrezzoUnitario"), QLatin1String(r.prezzo));
        rs.setValue(i, QStringLiteral("Aliquota"), r.aliquota);
        rs.setValue(i, QStringLiteral("Importo"), QLatin1String(r.importo));
        rs.setValue(i, QStringLiteral("ImportoIVA"), QLatin1String(r.iva));
        // The totals are written by hand and not summed from the rows, so a change to a row must
        // be carried over here. Taxable: 37.50 + 36.00 + 12.00 + 24.90 = 110.40. VAT: 8.25 + 1.44
        // + 1.20 + 1.00 = 11.89. Together they make 122.29.
        rs.setValue(i, QStringLiteral("TotaleImponibile"), QStringLiteral("110.40"));
        rs.setValue(i, QStringLiteral("TotaleIVA"), QStringLiteral("11.89"));
        rs.setValue(i, QStringLiteral("TotaleBolla"), QStringLiteral("122.29"));
    }
    return rs;
}

QStringList PdfPages(const QString& path)
{
    QProcess p;
    // The final dash sends the text to standard output, so no temporary file is left behind;
    // -layout keeps columns side by side as on the page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    // pdftotext closes each page with a form feed, so two pages give "A\fB\f" and the split yields
    // A, B and an empty piece.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Drops just that one trailing piece, so a blank page before it still counts. When the program
    // gives no output, the single empty piece goes too and the list is empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
