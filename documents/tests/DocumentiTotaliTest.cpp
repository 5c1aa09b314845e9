/*
 * Checks how a document's taxable amount, VAT and total are worked out from its rows, stored on
 * the document and put on four labels. The fixture creates three articles with one issue each, and
 * the tests then add documents through an administrative connection. DocumentiTotaliCalcolati is
 * expected to recompute and store, DocumentiTotaliGet to show what is already stored. Results are
 * compared both as label text, with a decimal comma, and as columns read back from the database,
 * so a slip on either side is noticed.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>
#include <tuple>

#include "tests/support/DatiProva.h"
#include "documents/DocumentiTotali.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

class DocumentiTotaliTest : public DbTest {
protected:
    // The base class goes first because db supplies the connection. The articles differ in what
    // changes a row's value: 100 is charged to customers at its cover price, 101 has a conversion
    // factor of 10 and 102 a factor of 1.
    void SetUp() override
    {
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        Titolo(*admin, 100, "Quotidiano", 2);
        Titolo(*admin, 101, "Bibite a pacchi", 8);
        Titolo(*admin, 102, "Penne", 8);
        ExecOrThrow(*admin, "UPDATE Prodotti SET CoeffConv = 10 WHERE IDProd = 101");
        ExecOrThrow(*admin, "UPDATE Prodotti SET CoeffConv = 1 WHERE IDProd = 102");
        Uscita(*admin, 1000, 100, "1");
        Uscita(*admin, 1010, 101, "1");
        Uscita(*admin, 1020, 102, "1");
        // Points at the fixture's own labels, so the functions under test write where mostrati()
        // reads and no window is needed.
        etichette = {&impo, &iva, &ivato, &totale};
    }
    void TearDown() override
    {
        // The connection has to go before the base class takes down what it was opened on.
        admin.reset();
        DbTest::TearDown();
    }

    // Rows: issue, quantity, net price, cover price, VAT rate.
    using Riga = std::tuple<int, QString, QString, QString, QString>;
    // Stores a document and its rows. Row keys are id * 1000 + n, so document 3 gets 3001, 3002
    // and so on; they stay distinct between documents as long as none has 1000 rows or more.
    // Amounts travel as text and are cast to numeric, which keeps values such as 1.333333 exact.
    void documento(int id, int tipo, const QList<Riga>& righe)
    {
        ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero) VALUES (?, ?, ?)", {id, tipo, id});
        int n = 0;
        for (const auto& [uscita, qta, netto, copertina, aliquota] : righe) {
            ++n;
            ExecOrThrow(*admin,
                        "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoNetto, PrezzoCopertina, IVA) "
                        "VALUES (?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric)",
                        {id * 1000 + n, id, n, uscita, qta, netto, copertina, aliquota});
        }
    }
    QStringList salvati(int id)
    {
        // trim_scale drops trailing zeros, so a stored 2.40 reads "2.4" and the expected texts do
        // not depend on the scale of the columns.
        Query q(*admin, "SELECT trim_scale(TotaleImponibile)::text, trim_scale(TotaleIVA)::text, trim_scale(TotaleBolla)::text FROM Documenti WHERE IDDocumento = ?",
                {id});
        q.execOrThrow();
        q.next();
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    // The order matches Caso::etichette in the tests: taxable, VAT, VAT included, total.
    QStringList mostrati() const { return {impo.text(), iva.text(), ivato.text(), totale.text()}; }

    std::unique_ptr<Connection> admin;
    QLabel impo, iva, ivato, totale;
    EtichetteTotali etichette;
};

TEST_F(DocumentiTotaliTest, RowsAreValuedRoundedToCentsAndTheVatAddedRowByRow)
{
    struct Caso {
        const char* nome;
        int tipo;  // 9 a customer document, 107 a supplier's
        QList<Riga> righe;
        QStringList etichette;  // taxable, VAT, VAT included, total
        QStringList salvati;
    };
    // The newspaper sold to a customer counts 2 x 1.20 = 2.40, while from a supplier it counts its
    // net price, 2 x 0.90 = 1.80. Three rows of 0.04 at 20% bring 0.008 of VAT each, rounded to
    // 0.01, hence 0.03; 20% of their sum, 0.12, would give 0.02. With factor 10, 5 x 2.00 becomes
    // 1.00. Rows with issue 0 are notes and add nothing, whatever price and rate they carry.
    const QList<Caso> casi = {
        {"cliente, quotidiano a prezzo di copertina", 9, {{1000, "2", "0.90", "1.20", "0"}}, {"2,40", "0,00", "2,40", "2,40"}, {"2.4", "0", "2.4"}},
        {"fornitore, netto a sei decimali", 107, {{1020, "3", "1.333333", "0", "20"}}, {"4,00", "0,80", "4,80", "4,80"}, {"4", "0.8", "4.8"}},
        {"IVA arrotondata riga per riga", 107, {{1020, "1", "0.04", "0", "20"}, {1020, "1", "0.04", "0", "20"}, {1020, "1", "0.04", "0", "20"}},
         {"0,12", "0,03", "0,15", "0,15"}, {"0.12", "0.03", "0.15"}},
        {"fattore di conversione 10", 107, {{1010, "5", "2.00", "0", "0"}}, {"1,00", "0,00", "1,00", "1,00"}, {"1", "0", "1"}},
        {"solo righe di nota", 9, {{0, "1", "5", "5", "22"}, {0, "2", "1", "1", "4"}}, {"0,00", "0,00", "0,00", "0,00"}, {"0", "0", "0"}},
        {"cliente, altro prodotto a prezzo netto", 9, {{1020, "1", "2.50", "3.00", "22"}}, {"2,50", "0,55", "3,05", "3,05"}, {"2.5", "0.55", "3.05"}},
        {"fornitore, quotidiano a prezzo netto", 107, {{1000, "2", "0.90", "1.20", "4"}}, {"1,80", "0,07", "1,87", "1,87"}, {"1.8", "0.07", "1.87"}},
    };
    int id = 1;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A new id for each case keeps the rows of one case out of the totals of the next.
        documento(id, c.tipo, c.righe);
        TotaliDocumento t;
        EXPECT_TRUE(DocumentiTotaliCalcolati(id, etichette, &t));
        EXPECT_EQ(mostrati(), c.etichette);
        EXPECT_EQ(salvati(id), c.salvati);
        ++id;
    }
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

TEST_F(DocumentiTotaliTest, AFactorOfZeroStopsTheRecomputationAndLeavesTheStoredTotals)
{
    documento(1, 107, {{1010, "5", "2.00", "0", "22"}});
    // The stored 7, 1 and 8 are markers: finding them unchanged afterwards proves that the failed
    // computation wrote nothing. The label text "prima" plays the same part on the screen side.
    ExecOrThrow(*admin, "UPDATE Documenti SET TotaleImponibile = 7, TotaleIVA = 1, TotaleBolla = 8 WHERE IDDocumento = 1");
    ExecOrThrow(*admin, "UPDATE Prodotti SET CoeffConv = 0 WHERE IDProd = 101");
    impo.setText("prima");
    EXPECT_FALSE(DocumentiTotaliCalcolati(1, etichette));
    EXPECT_EQ(impo.text(), "prima");
    EXPECT_EQ(salvati(1), QStringList({"7", "1", "8"}));
    EXPECT_EQ(ErrorLogLines().size(), 1);
}

TEST_F(DocumentiTotaliTest, NoTotalDriftsByACentOverTenThousandRowsOfMixedRates)
{
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero) VALUES (1, 107, 1)");
    // Quantities run from 1 to 7 and prices from 0.100000 upwards in uneven steps of a millionth,
    // so the rows round in many different ways. Row 1, for instance, has quantity 2, price
    // 0.107919 and rate 4. SQL arrays start at 1, which is why the index is 1 + i % 5.
    ExecOrThrow(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoNetto, IVA) "
                        "SELECT i, 1, i, 1020, 1 + i % 7, (100000 + (i * 7919) % 3000000) / 1000000.0, "
                        "(ARRAY[0, 4, 5, 10, 22])[1 + i % 5] FROM generate_series(1, 10000) i");
    // The same computation in whole cents and millionths, halves away from zero.
    auto arrotonda = [](int64_t num, int64_t den) { return (num + den / 2) / den; };  // num >= 0
    // Same rates in the same order as the SQL array, but indexed from 0, so i % 5 here picks the
    // rate that 1 + i % 5 picks there.
    const int aliquote[] = {0, 4, 5, 10, 22};
    int64_t imponibile = 0;
    int64_t ivaCentesimi = 0;
    for (int64_t i = 1; i <= 10000; ++i) {
        // Quantity times millionths, divided by 10000, gives cents. For row 1, 2 x 107919 = 215838
        // becomes 22 cents.
        const int64_t riga = arrotonda((1 + i % 7) * (100000 + (i * 7919) % 3000000), 10000);
        // The running VAT is already in whole cents, so scaling it by 100 and rounding again
        // affects the new row alone. Row 1 adds 22 x 4 = 88 hundredths of a cent, that is 1 cent.
        ivaCentesimi = arrotonda(ivaCentesimi * 100 + riga * aliquote[i % 5], 100);
        imponibile += riga;
    }
    // The cents are padded to two digits: 1205 gives "12.05", and without the padding it would
    // read "12.5".
    auto euro = [](int64_t centesimi) { return QString::number(centesimi / 100) + '.' + QString::number(centesimi % 100).rightJustified(2, '0'); };
    TotaliDocumento t;
    ASSERT_TRUE(DocumentiTotaliCalcolati(1, etichette, &t));
    EXPECT_EQ(t.Imponibile.toString(2), euro(imponibile));
    EXPECT_EQ(t.IVA.toString(2), euro(ivaCentesimi));
    EXPECT_EQ(t.Totale.toString(2), euro(imponibile + ivaCentesimi));
    // The database compares the values as numeric, so 2.4 and 2.40 count as equal and the column's
    // scale does not matter.
    Query q(*admin, "SELECT TotaleImponibile = ?::numeric, TotaleIVA = ?::numeric, TotaleBolla = ?::numeric FROM Documenti WHERE IDDocumento = 1",
            {euro(imponibile), euro(ivaCentesimi), euro(imponibile + ivaCentesimi)});
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());
    EXPECT_TRUE(q.value(1).toBool());
    EXPECT_TRUE(q.value(2).toBool());
}

TEST_F(DocumentiTotaliTest, StoredTotalsAreShownRoundedAndAnEmptyOneReadsAsZero)
{
    // For document 1 the VAT included is 1.234 + 0.275, shown as 1,51, while the total comes from
    // its own column, 1.5049, shown as 1,50. The two labels may therefore differ.
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, TotaleImponibile, TotaleIVA, TotaleBolla) VALUES "
                        "(1, 1, 1, 1.234, 0.275, 1.5049), (2, 1, 2, 10, 2.2, 12.2)");
    // The column normally refuses NULL, so the constraint is lifted to store an empty VAT.
    ExecOrThrow(*admin, "ALTER TABLE Documenti ALTER COLUMN TotaleIVA DROP NOT NULL");
    ExecOrThrow(*admin, "UPDATE Documenti SET TotaleIVA = NULL WHERE IDDocumento = 2");
    struct Caso {
        int id;
        QStringList etichette;
    };
    // Document 99 does not exist. That is not a failure: the call returns true and shows zeros.
    const QList<Caso> casi = {
        {1, {"1,23", "0,28", "1,51", "1,50"}},
        {2, {"10,00", "0,00", "10,00", "12,20"}},
        {99, {"0,00", "0,00", "0,00", "0,00"}},
    };
    Connection cn(db->data());
    for (const Caso& c : casi) {
        // The marker makes sure that the text compared was written by this call and not left by
        // the previous case.
        impo.setText("x");
        EXPECT_TRUE(DocumentiTotaliGet(cn, c.id, etichette));
        EXPECT_EQ(mostrati(), c.etichette) << c.id;
    }
    // With the table renamed the read fails, and the labels must then keep their earlier text.
    Rinomina(*admin, "Documenti");
    impo.setText("prima");
    EXPECT_FALSE(DocumentiTotaliGet(cn, 1, etichette));
    EXPECT_EQ(impo.text(), "prima");
}

}  // namespace
