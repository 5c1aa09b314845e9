/*
 * Checks the document, document type, payment term and party setting lookups against a test
 * database, both for the text or number they give and for the error log lines they leave. The
 * fixture writes its rows through the administrator's connection before each test. A table of
 * cases then calls each lookup for a present key, for a missing key and with its table renamed
 * away, so the last call has to fail. A second table covers empty columns and the alternative
 * names. The last test makes lookups fail inside an open transaction and checks that the
 * transaction can still commit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/DocumentiLookups.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

// The rows added here use keys from 500 up for documents, from 1500 up for types and 10 to 12 for
// parties. No row gets the key 9999, which the cases use for a missing one.
class DocumentiLookupsTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the first use of db.
        DbTest::SetUp();
        Connection a(db->admin());
        // Type 1500 has every column filled, 1501 has Null in its texts and 1502 has empty
        // strings, so both kinds of empty value are met. The party types 'CL;FO;' end with a
        // separator, which is why the expected list [CL|FO|] ends with an empty entry.
        ExecOrThrow(a, "INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, ValorizzazioneMagazzino, AggiornaGiacenza, "
                       "Contabile, NomeContatore, IDTipoDocSorgente) VALUES "
                       "(1500, 'Nota di prova', 'CL;FO;', '+', true, true, 'NumeroProva', 9), "
                       "(1501, NULL, NULL, '', false, false, NULL, 0), "
                       "(1502, 'Vuota', '', '', false, false, '', 0)");
        // Document 500 is dated at midnight and shows the date alone, while 502 has a time and
        // shows 10:30:00 as well. Document 501 has no date at all. The stamp 1900-01-01 of 503
        // counts as an empty date, so that document is expected as not sent.
        ExecOrThrow(a, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, InfoRivDataInvio) VALUES "
                       "(500, 1500, 12, '2024-01-15 00:00', 'Consegna', '2024-01-16 08:00'), "
                       "(501, 1, 3, NULL, NULL, NULL), "
                       "(502, 1501, 4, '2024-01-15 10:30', 'Con ora', NULL), "
                       "(503, 1, 5, '2024-01-15', 'Timbro vuoto', '1900-01-01')");
        // Only the term without a description is added here; the terms 1500's cases do not touch,
        // such as 2 and 4, are expected to be in the database already.
        ExecOrThrow(a, "INSERT INTO TipiPagamento (IDTipoPagamento, Descrizione, finemese, giorni) VALUES (50, NULL, false, 0)");
        Soggetto(a, 10, "CL", "Cliente con termini");
        Soggetto(a, 11, "CL", "Cliente a zero");
        Soggetto(a, 12, "CL", "Cliente senza termini");
        // The three parties carry a real term, a zero and a Null. The last two must give the same
        // 0 without an error line.
        ExecOrThrow(a, "UPDATE Soggetti SET IDTipoPagamento = 3, DocumentoRiepilogo = 1 WHERE IDSoggetto = 10");
        ExecOrThrow(a, "UPDATE Soggetti SET IDTipoPagamento = 0, DocumentoRiepilogo = NULL WHERE IDSoggetto = 11");
        ExecOrThrow(a, "UPDATE Soggetti SET IDTipoPagamento = NULL, DocumentoRiepilogo = NULL WHERE IDSoggetto = 12");
    }
};

// Numbers and flags become text so that one table of cases can hold and compare the results of
// lookups with different return types.
QString n(int v) { return QString::number(v); }
QString b(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// The list starts with an entry of its own, which shows whether the lookup touched it: a missing
// type leaves [x], a type without party types gives []. The bar between the entries keeps an empty
// one visible.
QString lista(Connection& cn, int tipo)
{
    QStringList l{QStringLiteral("x")};
    TipoDocumentoTipiSoggettoGet(cn, tipo, l);
    return QLatin1Char('[') + l.join(QLatin1Char('|')) + QLatin1Char(']');
}

// A caller's own handler, for the lookups that leave their failures to it.
QString alChiamante(const std::function<QString()>& f)
{
    // Only Failure is caught, so another kind of exception still reaches the test. The report goes
    // out under the source Chiamante, which tells the caller's error line from one written by a
    // lookup itself.
    try {
        return f();
    } catch (const Failure& e) {
        ErrorReport(QStringLiteral("Chiamante"), QString(), e);
        return QStringLiteral("eccezione");
    }
}

// One lookup with its expected result in three states. The failing call also asks for the present
// row, so the renamed table is the only thing that differs from the first call.
struct Caso {
    const char* nome;
    // Lookups that take no connection ignore the first argument. The flag picks the present or the
    // missing key.
    std::function<QString(Connection&, bool presente)> chiama;
    const char* trovato;
    const char* assente;
    const char* guasto;   // table made to fail
    const char* errore;   // what a failure gives
    const char* sorgente; // whose name the error line carries
};

// A missing row and a failure do not always give the same value: TipoPagamentoGet returns an empty
// text for the first and 0 for the second. The two lookups wrapped in alChiamante throw on a
// failure, hence their result "eccezione" and the source Chiamante.
const QList<Caso>& casi()
{
    static const QList<Caso> c = {
        {"GetDataBolla", [](Connection&, bool p) { return GetDataBolla(p ? 500 : 9999); }, "15/01/2024", "", "Documenti", "", "GetDataBolla"},
        {"getBollaDescrizione", [](Connection& cn, bool p) { return getBollaDescrizione(cn, p ? 500 : 9999); }, "Consegna   Del:  15/01/2024", "", "Documenti", "", "getBollaDescrizione"},
        {"DocumentoGetTitolo", [](Connection& cn, bool p) { return DocumentoGetTitolo(cn, p ? 500 : 9999); }, "Nota di prova N. 12 del 15/01/2024", "", "Documenti", "", "DocumentoGetTitolo"},
        {"DocumentoGetIDTipoDocumento", [](Connection& cn, bool p) { return n(DocumentoGetIDTipoDocumento(cn, p ? 500 : 9999)); }, "1500", "0", "Documenti", "0", "DocumentoGetIDTipoDocumento"},
        {"DocumentoInfoRivSended", [](Connection&, bool p) { return b(DocumentoInfoRivSended(p ? 500 : 9999)); }, "true", "false", "Documenti", "false", "DocumentoInfoRivSended"},
        {"TipoDocumentoGet", [](Connection& cn, bool p) { return TipoDocumentoGet(cn, p ? 1500 : 9999); }, "Nota di prova", "", "TipiDocumento", "", "TipoDocumentoGet"},
        {"TipoDocumentoIsContabile", [](Connection& cn, bool p) { return b(TipoDocumentoIsContabile(cn, p ? 1500 : 9999)); }, "true", "false", "TipiDocumento", "false", "TipoDocumentoIsContabile"},
        {"TipoDocumentoModificaGiacenza", [](Connection& cn, bool p) { return b(TipoDocumentoModificaGiacenza(cn, p ? 1500 : 9999)); }, "true", "false", "TipiDocumento", "false", "TipoDocumentoModificaGiacenza"},
        {"TipoDocumentoSorgenteGet", [](Connection& cn, bool p) { return n(TipoDocumentoSorgenteGet(cn, p ? 1500 : 9999)); }, "9", "0", "TipiDocumento", "0", "TipoDocumentoSorgenteGet"},
        {"TipoDocumentoValorizzazioneGet", [](Connection& cn, bool p) { return alChiamante([&] { return TipoDocumentoValorizzazioneGet(cn, p ? 1500 : 9999); }); }, "+", "", "TipiDocumento", "eccezione", "Chiamante"},
        {"TipoDocumentoNomeContatoreGet", [](Connection&, bool p) { return TipoDocumentoNomeContatoreGet(p ? 1500 : 9999); }, "NumeroProva", "", "TipiDocumento", "", "TipoDocumentoNomeContatoreGet"},
        {"TipoDocumentoTipiSoggettoGet", [](Connection& cn, bool p) { return alChiamante([&] { return lista(cn, p ? 1500 : 9999); }); }, "[CL|FO|]", "[x]", "TipiDocumento", "eccezione", "Chiamante"},
        {"TipoPagamentoGet", [](Connection& cn, bool p) { return TipoPagamentoGet(cn, p ? 2 : 9999); }, "30 giorni data fattura", "", "TipiPagamento", "0", "TipoPagamentoGet"},
        {"TipoPagamentoGiorniGet", [](Connection& cn, bool p) { return n(TipoPagamentoGiorniGet(cn, p ? 4 : 9999)); }, "60", "0", "TipiPagamento", "0", "TipoPagamentoGiorniGet"},
        {"IDTipoPagamentoGet", [](Connection&, bool p) { return n(IDTipoPagamentoGet(p ? 10 : 9999)); }, "3", "0", "Soggetti", "0", "IDTipoPagamentoGet"},
        {"GetDocumentoRiepilogativo", [](Connection&, bool p) { return n(GetDocumentoRiepilogativo(p ? 10 : 9999)); }, "1", "0", "Soggetti", "0", "GetDocumentoRiepilogativo"},
    };
    return c;
}

// The cases share tables, so each one must give its table back its name before the next begins.
// The checks are EXPECT and not ASSERT for that reason: a wrong value does not leave the loop
// before Ripristina.
TEST_F(DocumentiLookupsTest, EachLookupGivesItsValueForAPresentRowAMissingRowAndAFailure)
{
    Connection admin(db->admin());
    Connection cn(DataConnectionString());
    for (const Caso& c : casi()) {
        SCOPED_TRACE(c.nome);
        // This count covers both the present and the missing row, since neither may add a line.
        int prima = ErrorLogCount();
        EXPECT_EQ(c.chiama(cn, true), QString::fromUtf8(c.trovato));
        EXPECT_EQ(c.chiama(cn, false), QString::fromUtf8(c.assente));
        EXPECT_EQ(ErrorLogCount(), prima) << "neither a present nor a missing row writes an error line";

        Rinomina(admin, QString::fromLatin1(c.guasto));
        // Counted again after the rename, so that exactly one new line can be put down to the
        // failing call.
        prima = ErrorLogCount();
        EXPECT_EQ(c.chiama(cn, true), QString::fromUtf8(c.errore));
        EXPECT_EQ(ErrorLogCount(), prima + 1) << "one error line, the lookup's or its caller's";
        EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Sorgente:") + QString::fromLatin1(c.sorgente))) << ErrorLogLast().toStdString();
        Ripristina(admin, QString::fromLatin1(c.guasto));
    }
}

// A missing date is treated in two ways: GetDataBolla reports a failure and returns an empty text,
// while the note and the title just leave the date part blank and write nothing.
TEST_F(DocumentiLookupsTest, EmptyColumnsGiveEmptyPartsOrAReportedFailure)
{
    Connection cn(DataConnectionString());
    // This local table hides the function casi() inside the test. Its lambdas hold cn by
    // reference, so it must not outlive the connection.
    const struct {
        const char* nome;
        std::function<QString()> chiama;
        const char* atteso;
        int righe;  // error lines written
    } casi[] = {
        {"date with its time", [] { return GetDataBolla(502); }, "15/01/2024 10:30:00", 0},
        {"document without a date", [] { return GetDataBolla(501); }, "", 1},
        {"note without description and date", [&] { return getBollaDescrizione(cn, 501); }, "   Del:  ", 0},
        {"title without a date", [&] { return DocumentoGetTitolo(cn, 501); }, "Bolla Quotidiani N. 3 del ", 0},
        {"title of a type without description", [&] { return DocumentoGetTitolo(cn, 502); }, " N. 4 del 15/01/2024 10:30:00", 0},
        {"document not sent", [] { return b(DocumentoInfoRivSended(502)); }, "false", 0},
        {"send stamp of the empty date", [] { return b(DocumentoInfoRivSended(503)); }, "false", 0},
        {"type without description", [&] { return TipoDocumentoGet(cn, 1501); }, "", 0},
        {"type without counter", [] { return TipoDocumentoNomeContatoreGet(1501); }, "", 0},
        {"type without party types", [&] { return lista(cn, 1501); }, "[]", 0},
        {"type with empty party types", [&] { return lista(cn, 1502); }, "[]", 0},
        {"type with one party type", [&] { return lista(cn, 9); }, "[CL]", 0},
        {"type without valuation", [&] { return TipoDocumentoValorizzazioneGet(cn, 1501); }, "", 0},
        {"payment term without description", [&] { return TipoPagamentoGet(cn, 50); }, "", 0},
        {"party with payment term 0", [] { return n(IDTipoPagamentoGet(11)); }, "0", 0},
        {"party without payment term", [] { return n(IDTipoPagamentoGet(12)); }, "0", 0},
        {"party without summary setting", [] { return n(GetDocumentoRiepilogativo(12)); }, "0", 0},
        // The names other windows call them by.
        {"TipoDocumentoDescrizioneGet", [&] { return TipoDocumentoDescrizioneGet(cn, 1500); }, "Nota di prova", 0},
        {"TipoPagamentoDescrizioneGet", [&] { return TipoPagamentoDescrizioneGet(cn, 2); }, "30 giorni data fattura", 0},
        {"SoggettoTipoPagamentoGet", [] { return n(SoggettoTipoPagamentoGet(10)); }, "3", 0},
        {"SoggettoDocumentoRiepilogoGet", [] { return n(SoggettoDocumentoRiepilogoGet(10)); }, "1", 0},
        {"DocumentoGetIDTipoDocumento by reference", [&] {
             // Starting from -1 shows that the lookup wrote the argument: "1500 1500" means that
             // the return value and the reference agree.
             int tipo = -1;
             const int r = DocumentoGetIDTipoDocumento(cn, 500, tipo);
             return n(r) + QLatin1Char(' ') + n(tipo);
         }, "1500 1500", 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const int prima = ErrorLogCount();
        EXPECT_EQ(c.chiama(), QString::fromUtf8(c.atteso));
        EXPECT_EQ(ErrorLogCount(), prima + c.righe);
        // The last line is read only when one was expected. The source can be fixed because the
        // one case with a line is GetDataBolla's.
        if (c.righe > 0) {
            EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Sorgente:GetDataBolla"))) << ErrorLogLast().toStdString();
        }
    }
}

// In PostgreSQL a failed statement blocks the rest of its transaction unless it is rolled back to
// a savepoint, so a lookup that fails on the caller's connection could cost the caller its work.
TEST_F(DocumentiLookupsTest, AFailingLookupLeavesTheCallersTransactionUsable)
{
    Connection admin(db->admin());
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    // Until the commit this document can be seen only through cn, so a title for 600 proves that
    // the lookup reads on the caller's connection.
    ExecOrThrow(cn, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data) VALUES (600, 1500, 7, '2024-02-01')");
    // The rename comes before any lookup reads the table through cn. A read would hold its lock
    // until the transaction ends, and the rename would wait for it.
    Rinomina(admin, "TipiDocumento");
    // The title sees the caller's uncommitted document; its type's description fails on its own.
    const int prima = ErrorLogCount();
    // Only the type's description is lost: the text starts with the blank that would follow it,
    // and number and date are still there.
    EXPECT_EQ(DocumentoGetTitolo(cn, 600), QStringLiteral(" N. 7 del 01/02/2024"));
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Sorgente:TipoDocumentoGet"))) << ErrorLogLast().toStdString();
    EXPECT_THROW(TipoDocumentoValorizzazioneGet(cn, 1500), Failure);
    QStringList l{QStringLiteral("x")};
    EXPECT_THROW(TipoDocumentoTipiSoggettoGet(cn, 1500, l), Failure);
    // On a failure the caller's list keeps what it held before the call.
    EXPECT_EQ(l, QStringList{QStringLiteral("x")});
    EXPECT_EQ(ErrorLogCount(), prima + 1) << "the lookups without a handler write nothing themselves";
    EXPECT_TRUE(cn.commit());
    Ripristina(admin, "TipiDocumento");
    // PostgreSQL turns the commit of a failed transaction into a rollback, so the row is also
    // looked for through the other connection.
    EXPECT_EQ(ScalarOrThrow(admin, "SELECT Numero FROM Documenti WHERE IDDocumento = 600").toInt(), 7);
}

}  // namespace
