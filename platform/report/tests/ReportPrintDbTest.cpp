/*
 * Runs the report code against a real database, in two parts: a query's result turned into a
 * RecordSet, and the operations-log row that a print leaves behind. The fixture installs the
 * report templates and counts log rows by type. The log test prints once with a job that succeeds,
 * then reuses the same job with other template names and checks that the count stands still.
 */
#include <gtest/gtest.h>

#include "core/ConnectionStrings.h"
#include "core/OperazioniLog.h"
#include "platform/Connection.h"
#include "platform/Failure.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

class ReportPrintDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        InstallTemplates(folder());
    }

    int entries(const QString& tipo)
    {
        // This connection is its own, so it sees a log entry only once the writer has committed
        // it.
        Connection cn(db->admin());
        return ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = ?"), {tipo}).toInt();
    }
};

// The columns of a query reach the print with their names and kinds; an unnamed one gets a name.
TEST_F(ReportPrintDbTest, AQueryFillsTheRecordSetWithNamesAndKinds)
{
    Connection cn(DataConnectionString());
    ASSERT_TRUE(cn.isOpen());
    // Row index 1 holds n = 2, so its price is 2 * 1.25 = 2.50; row index 0 holds 2024-03-01 + 1
    // day. PostgreSQL folds unquoted aliases to lower case, hence "numero", while the lookups
    // below show that value() ignores case.
    Query q(cn, QStringLiteral("SELECT n AS Numero, 'Riga ' || n AS Descrizione, n * 1.25 AS Prezzo, "
                               "DATE '2024-03-01' + n AS Giorno, to_char(n, 'FM00') FROM generate_series(1, 3) n ORDER BY n"));
    ASSERT_TRUE(q.exec());
    const RecordSet rs = RecordSet::fromQueryOrThrow(q);
    ASSERT_EQ(rs.fieldCount(), 5);
    EXPECT_EQ(rs.fields()[0].name, QStringLiteral("numero"));
    EXPECT_EQ(rs.fields()[0].type, FieldType::Intero);
    EXPECT_EQ(rs.fields()[1].type, FieldType::Testo);
    EXPECT_EQ(rs.fields()[2].type, FieldType::Numero);
    EXPECT_EQ(rs.fields()[3].type, FieldType::Data);
    EXPECT_EQ(rs.fields()[4].name, QStringLiteral("to_char"));
    ASSERT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.value(2, QStringLiteral("Descrizione")).toString(), QStringLiteral("Riga 3"));
    EXPECT_EQ(rs.value(1, QStringLiteral("PREZZO")).toString(), QStringLiteral("2.50"));
    EXPECT_EQ(rs.value(0, QStringLiteral("Giorno")).toDate(), QDate(2024, 3, 2));

    // PostgreSQL gives both expressions the same placeholder name; the record set replaces it with
    // one built from the position, counted from 1.
    Query unnamed(cn, QStringLiteral("SELECT 1, 'a' || 'b'"));
    ASSERT_TRUE(unnamed.exec());
    const RecordSet u = RecordSet::fromQueryOrThrow(unnamed);
    EXPECT_EQ(u.fields()[0].name, QStringLiteral("Colonna1"));
    EXPECT_EQ(u.fields()[1].name, QStringLiteral("Colonna2"));
}

// The operations-log entry is written by a print that reaches the preview, and only then.
TEST_F(ReportPrintDbTest, TheLogEntryIsWrittenOnlyWhenThePreviewOpens)
{
    ReportPrintJob job;
    job.templateName = QStringLiteral("ReportFattura.rpt");
    job.fieldFileName = QStringLiteral("Fattura.ttx");
    job.title = QStringLiteral("Documento");
    job.logTipo = QStringLiteral("DOC_PRN");
    job.logMessaggio = QStringLiteral("IDDocumento=501");
    job.logAdd = OperazioneLogAdd;
    std::unique_ptr<ReportEngine> engine;
    ASSERT_TRUE(ReportPrint(engine, DocumentRows(), job));
    EXPECT_EQ(entries(QStringLiteral("DOC_PRN")), 1);
    Connection cn(db->admin());
    EXPECT_EQ(ScalarOrThrow(cn, QStringLiteral("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'DOC_PRN'")).toString(),
              QStringLiteral("IDDocumento=501"));

    // Three different failures: no such file, a column the data lacks, a name that leads out of
    // the folder. The job still carries DOC_PRN, so a wrongly written entry would raise the count.
    for (const QString& name : {QStringLiteral("ReportNonEsiste.rpt"), QStringLiteral("ReportCampoMancante.rpt"),
                                QStringLiteral("../Rpt/ReportFattura.rpt")}) {
        job.templateName = name;
        Failure f;
        EXPECT_FALSE(ReportPrint(engine, DocumentRows(), job, &f)) << name.toStdString();
    }
    EXPECT_EQ(entries(QStringLiteral("DOC_PRN")), 1);
}

}  // namespace
