/*
 * Checks the printing of documents, from the rows in the database to the text of the finished PDF.
 * DocumentoPrint fills a report engine, whose pages are written to a file and turned back into
 * text by the external pdftotext program, so the tests read what would appear on paper. The
 * fixture supplies one invoice, number 50, whose stored totals agree with its rows. Around the
 * text the tests also watch two side effects: the message boxes shown and the DOC_PRN entry in the
 * operations log, which belongs to a successful print and must be missing after a failure.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "documents/DocumentoPrint.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

// The result has five places in ascending order, and places without a rate hold -1.
TEST(AliquoteIvaFormule, FiveSmallestDistinctRatesThenMinusOne)
{
    struct Case { QList<QVariant> rates; QList<int> expected; };
    // Duplicates collapse, so 22, 4, 10, 4 gives three rates and two fillers. Of seven rates the
    // two largest, 21 and 22, are dropped. A null is skipped, and the text "10.0000" counts as the
    // same rate as the number 10.
    const QList<Case> cases = {
        {{22, 4, 10, 4}, {4, 10, 22, -1, -1}},
        {{0, 4}, {0, 4, -1, -1, -1}},
        {{21, 20, 10, 5, 4, 22, 0}, {0, 4, 5, 10, 20}},
        {{}, {-1, -1, -1, -1, -1}},
        {{QVariant(), QStringLiteral("10.0000"), 10}, {10, -1, -1, -1, -1}},
        {{QStringLiteral("4.5000"), QStringLiteral("5.5000")}, {4, 6, -1, -1, -1}},  // whole numbers, half to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(AliquoteIvaFormule(c.rates), c.expected);
}

class DocumentoPrintTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The report templates are copied into the test's folder before anything prints; the
        // failure cases below show that a print without its template is refused.
        ModelliReportCopia(folder());
        Connection cn(db->admin());
        DatiProva::ChiaveUnoLibera(cn);
        ExecOrThrow(cn, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Indirizzo, Cap, Citta, Prov, PartitaIVA) VALUES "
                        "(1, 'ED', 'Edicola del Corso', 'Corso Italia 5', '10100', 'Torino', 'TO', '01234567890'),"
                        "(2, 'CL', 'Bar Centrale di Rossi', 'Via Roma 1', '10121', 'Torino', 'TO', '09876543210')");
        // The totals are stored and not computed here, so they have to fit the rows below: 37.50 +
        // 40.50 + 12.00 + 20.40 = 110.40 taxable, 11.89 VAT, 122.29 in all. Change a row and these
        // must change too.
        ExecOrThrow(cn, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, TotaleImponibile, TotaleIVA, TotaleBolla) "
                        "VALUES (50, 8, 12, '2026-12-16', 2, 110.40, 11.89, 122.29)");
        struct Row { int n; const char* text; const char* qta; const char* price; int vat; };
        // Rows 2 and 4 share the 4% rate so that the VAT summary has something to add up: 40.50 +
        // 20.40 = 60.90, with 2.436 of VAT printed as 2,44.
        const Row rows[] = {{1, "Cartoleria assortita", "3", "12.50", 22}, {2, "Libro di cucina", "1", "40.50", 4},
                            {3, "Pile stilo", "2", "6.00", 10}, {4, "Guida turistica", "1", "20.40", 4}};
        for (const Row& r : rows)
            ExecOrThrow(cn, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione, UM, Qta, PrezzoNetto, IVA) "
                            "VALUES (?, 50, ?, ?, 'PZ', ?, ?, ?)",
                        {100 + r.n, r.n, r.text, r.qta, r.price, r.vat});
    }
    // Returns the printed text as a reader would see it. The -layout option keeps the cells of a
    // table row on one line, which the patterns in the tests rely on, and the final "-" sends the
    // text to standard output. The single character U+FB01 is turned back into the letters "fi",
    // otherwise words containing them would not be found.
    QString pdfText(const ReportEngine& engine)
    {
        const QString pdf = folder() + "/doc.pdf";
        EXPECT_TRUE(engine.pages().writePdf(pdf, "Documento"));
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), "fi");
    }
    // Counts entries for document 50 alone, so it says nothing about prints of other documents.
    int docPrnEntries()
    {
        Connection cn(db->admin());
        return ScalarOrThrow(cn, "SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'DOC_PRN' AND Messaggio = 'IDDocumento=50'").toInt();
    }
};

TEST_F(DocumentoPrintTest, InvoicePrintsItsRowsTotalsAndVatSummary)
{
    std::unique_ptr<ReportEngine> engine;
    DocumentoPrint(50, engine);
    // A failure is announced in a message box, so its text is added to the output of the
    // assertion, and the test stops before using an engine that may be null.
    ASSERT_TRUE(MsgBoxScript::shown().isEmpty()) << MsgBoxScript::shown().value(0).text.toStdString();
    ASSERT_TRUE(engine);
    ASSERT_GE(engine->pages().count(), 1);
    const QString text = pdfText(*engine);
    for (const char* expected : {"Bar Centrale di Rossi", "Edicola del Corso", "Cartoleria assortita", "Guida turistica",
                                 "122,29", "110,40", "11,89"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    // The gaps between columns depend on the layout, so the pattern accepts any run of white space
    // between the rate, its taxable amount and its VAT.
    EXPECT_TRUE(text.contains(QRegularExpression("IVA 4%\\s+60,90\\s+2,44"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("IVA 10%\\s+12,00\\s+1,20")));
    EXPECT_TRUE(text.contains(QRegularExpression("IVA 22%\\s+37,50\\s+8,25")));
    // The -1 that fills unused rate places must not reach the paper as a rate.
    EXPECT_FALSE(text.contains("-1%"));
    EXPECT_EQ(docPrnEntries(), 1);
}

TEST_F(DocumentoPrintTest, ADeliveryNotePrintsItsDatesCodesAndQuantitiesAsAShopReadsThem)
{
    {
        // The inner block closes this connection before the print begins.
        Connection cn(db->admin());
        // A customer's delivery note with its transport, its dates at midnight as the editor saves them.
        ExecOrThrow(cn, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, TotaleImponibile, "
                        "TotaleIVA, TotaleBolla, colli, peso, porto, aspetto, dataintrasporto, oraintrasporto, IncaricatoTrasporto) "
                        "VALUES (51, 9, 7, '2026-12-17 00:00:00', 2, 37.50, 8.25, 45.75, 2, 12.5, 'Franco', 'Scatole', "
                        "'2026-12-17 00:00:00', '10:30', 'M')");
        // One whole and one fractional quantity: 3 must print without decimals and 2.5 as "2,5".
        ExecOrThrow(cn, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione, UM, Qta, PrezzoNetto, IVA) "
                        "VALUES (201, 51, 1, 'Cartoleria assortita', 'PZ', 3, 12.50, 22), "
                        "(202, 51, 2, 'Carta da regalo al metro', 'MT', 2.5, 1.00, 22)");
    }
    std::unique_ptr<ReportEngine> engine;
    DocumentoPrint(51, engine);
    ASSERT_TRUE(MsgBoxScript::shown().isEmpty()) << MsgBoxScript::shown().value(0).text.toStdString();
    ASSERT_TRUE(engine);
    const QString text = pdfText(*engine);
    EXPECT_TRUE(text.contains("17/12/2026")) << text.toStdString();
    // Dates are stored at midnight, and that time must not be printed after them.
    EXPECT_FALSE(text.contains("00:00")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Cartoleria assortita\\s+PZ\\s+3\\s+12,50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Carta da regalo al metro\\s+MT\\s+2,5\\s+1,00"))) << text.toStdString();
    // The stored code "M" is printed as the word "Mittente".
    EXPECT_TRUE(text.contains("Trasporto a cura del: Mittente")) << text.toStdString();
    // Date and time come from two separate columns and are joined in one line, the date without
    // its midnight.
    EXPECT_TRUE(text.contains("Inizio trasporto: 17/12/2026 10:30")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Colli: 2\\s+Peso \\(kg\\): 12,5"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Documento di trasporto"));
    // Nothing is cut: a text too long for its cell would end with an ellipsis.
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
}

TEST_F(DocumentoPrintTest, FailuresSayWhyAndLogNoPrint)
{
    struct Case { const char* name; const char* sql; };
    // Each statement overwrites the template name left by the one before, so the cases can share
    // one database. The last name climbs out of the template folder with "../" and must be refused
    // like a missing one.
    const Case cases[] = {
        {"empty template name", "UPDATE TipiDocumento SET ReportFileName = NULL WHERE IDTipoDocumento = 8"},
        {"missing template", "UPDATE TipiDocumento SET ReportFileName = 'NonEsiste.rpt' WHERE IDTipoDocumento = 8"},
        {"name outside Rpt", "UPDATE TipiDocumento SET ReportFileName = '../Nevari.XML' WHERE IDTipoDocumento = 8"},
    };
    for (const Case& c : cases) {
        {
            Connection cn(db->admin());
            ExecOrThrow(cn, c.sql);
        }
        // Without clearing, the messages of earlier cases would add up and the count of one would
        // fail from the second case on.
        MsgBoxScript::clearShown();
        std::unique_ptr<ReportEngine> engine;
        DocumentoPrint(50, engine);
        ASSERT_EQ(MsgBoxScript::shown().size(), 1) << c.name;
        EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith("Impossibile stampare il documento.")) << c.name;
        EXPECT_EQ(docPrnEntries(), 0) << c.name;
    }
    // One log entry for each of the three cases, counted together at the end.
    EXPECT_EQ(ErrorLogText().count("Sorgente:DocumentoPrint"), 3);
}
