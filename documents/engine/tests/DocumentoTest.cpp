/*
 * Checks how document headers, rows and types are stored and read back. The first test writes a
 * header and two rows in one transaction and loads them after the commit, to pin the values that
 * unset fields take. The second compares the types a new database starts with against a table,
 * since their sign and flags steer the rest of the engine. The last works on a TipoDocumento in
 * memory and needs no stored data.
 */
#include <gtest/gtest.h>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "documents/engine/DocumentiMotore.h"
#include "tests/support/TestServer.h"

namespace {

class DocumentoTest : public DbTest {};

TEST_F(DocumentoTest, ANewHeaderStartsWithItsFlagsFalseTotalsZeroAndLinksEmpty)
{
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    Documento d;
    d.IDTipoDocumento = TipoDocumentoFisso::DDT;
    d.Numero = 42;
    d.Data = QDateTime(QDate(2024, 6, 12), QTime(0, 0));
    d.IDFornitore = 5;
    const int id = DocumentoTestataAdd(cn, d);
    ASSERT_EQ(id, 1);
    // Rows number from 1.
    const DocumentoAperto aperto = DocumentoApri(cn, id, QStringLiteral("Test"));
    // No issue is set here, just a description, and once loaded IsNota is true for this row and
    // false for the one with issue 7.
    DocumentoRiga nota;
    nota.IDDocumento = id;
    nota.Descrizione = "Consegna al mattino";
    DocumentoRiga riga;
    riga.IDDocumento = id;
    riga.IDUscita = 7;
    riga.IDCausaleMovimento = 21;
    // Written with a comma here and compared with 2.5 below, so both separators must give the same
    // amount.
    riga.Qta = Currency::fromString("2,5");
    // The price travels as text, which is how all six decimals come back unchanged.
    riga.PrezzoNetto = "1.234567";
    EXPECT_EQ(DocumentoRigaAdd(cn, aperto, nota), 1);
    EXPECT_EQ(DocumentoRigaAdd(cn, aperto, riga), 2);
    cn.commitOrThrow();

    Documento letto;
    ASSERT_TRUE(DocumentoLoad(cn, id, letto));
    EXPECT_EQ(letto.Numero, 42);
    EXPECT_TRUE(letto.TotaleImponibile.isZero() && letto.TotaleIVA.isZero() && letto.TotaleBolla.isZero());
    EXPECT_FALSE(letto.FlagRegistrata || letto.Pagato || letto.Contabilizzato || letto.FlagRegistrataResa);
    EXPECT_FALSE(letto.IDFatturaDifferita.has_value());
    EXPECT_FALSE(letto.IDEstrattoConto.has_value());
    EXPECT_FALSE(letto.InfoRivDataInvio.isValid());
    // Unset dates come back in two forms: this one as 1 January 1900, InfoRivDataInvio as an
    // invalid date. Code that tests for a missing date has to know which form its field uses.
    EXPECT_EQ(letto.Scadenza, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));

    DocumentoRiga r1, r2;
    ASSERT_TRUE(DocumentoRigaLoad(cn, 1, r1));
    ASSERT_TRUE(DocumentoRigaLoad(cn, 2, r2));
    EXPECT_EQ(r1.NumeroRiga, 1);
    EXPECT_EQ(r2.NumeroRiga, 2);
    EXPECT_TRUE(r1.IsNota());
    EXPECT_FALSE(r2.IsNota());
    EXPECT_EQ(r2.PrezzoNetto, QStringLiteral("1.234567"));
    EXPECT_EQ(r2.Qta, Currency::fromString("2.5"));
    // An unset row reference reads as 0, unlike the header's links above, which are empty
    // optionals.
    EXPECT_EQ(r2.IDDocRigaRif, 0);
    EXPECT_FALSE(r2.Spunta);
}

TEST_F(DocumentoTest, TheStartingTypesDecideAsTheProgramExpects)
{
    Connection cn(DataConnectionString());
    struct Caso { int tipo; const char* segno; bool giacenza; bool contabile; bool riepilogativa; const char* soggetti; };
    // The sign does not tell whether stock moves: types 8 and 9 both carry a minus, yet only 9
    // updates it, and 107 has a plus without any movement. Types 10 and 112 have no sign at all.
    const Caso casi[] = {
        {1, "+", true, false, false, "DL"},  {6, "+", true, false, false, "DL"},   {201, "-", true, false, false, "DL"},
        {206, "-", true, false, false, "DL"}, {7, "-", true, false, false, "CL"},  {8, "-", false, true, false, "CL"},
        {9, "-", true, true, false, "CL"},    {10, "", false, true, true, "CL"},   {107, "+", false, false, false, "FO"},
        {112, "", false, true, true, "CL"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        TipoDocumento t;
        ASSERT_TRUE(TipoDocumentoLoad(cn, c.tipo, t));
        EXPECT_EQ(t.ValorizzazioneMagazzino, QString::fromLatin1(c.segno));
        EXPECT_EQ(t.AggiornaGiacenza, c.giacenza);
        EXPECT_EQ(t.Contabile, c.contabile);
        EXPECT_EQ(t.Riepilogativa, c.riepilogativa);
        EXPECT_EQ(t.IDTipiSoggetto, QString::fromLatin1(c.soggetti));
        // Every type that names a counter finds it.
        if (!t.NomeContatore.isEmpty()) {
            EXPECT_FALSE(ScalarOrThrow(cn, "SELECT contatore_valore(?)", {t.NomeContatore}).isNull())
                << t.NomeContatore.toStdString();
        }
    }
    // Just the existence of the type that ResoDi gives for 1 to 6 is checked; the fields of 201
    // and 206 are covered by the table above.
    for (int bolla = 1; bolla <= 6; ++bolla) {
        TipoDocumento t;
        EXPECT_TRUE(TipoDocumentoLoad(cn, TipoDocumentoFisso::ResoDi(bolla), t));
    }
    // Types that the import adds take keys above every fixed one.
    cn.beginOrThrow();
    // A next key of 206 or less could collide with a fixed type, such as 206 itself.
    EXPECT_GT(ContatoreNextOrThrow(cn, "IDTipoDocumento"), 206);
    cn.rollback();
}

TEST_F(DocumentoTest, PartyTypesAreComparedAsAWholeAndAReportIsAlwaysNamed)
{
    TipoDocumento t;
    t.IDTipiSoggetto = "CL;FO";
    // The list contains CL, yet neither test matches, because the text must equal one party type
    // and not merely include it.
    EXPECT_FALSE(t.PerClienti());
    EXPECT_FALSE(t.PerFornitori());
    t.IDTipiSoggetto = "CL";
    EXPECT_TRUE(t.PerClienti());
    // No file name has been set yet, so Report falls back to the invoice report; a name set later
    // takes its place.
    EXPECT_EQ(t.Report(), QStringLiteral("ReportFattura.rpt"));
    t.ReportFileName = "ReportDDT.rpt";
    EXPECT_EQ(t.Report(), QStringLiteral("ReportDDT.rpt"));
}

}  // namespace
