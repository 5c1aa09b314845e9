/*
 * Checks the document helpers against a test database: sale totals, row numbering, due dates, the
 * search for returns documents and the filling of the delivery-note combo. A test writes its rows
 * through the admin connection, calls a helper and reads back the stored columns or the returned
 * value. Some helpers take only a key and reach the database by themselves, so the rows must be
 * committed before the call. Failures that a helper swallows are checked through the number of
 * lines in the error log.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

#include "core/lookups/ListFillers.h"
#include "documents/engine/DocumentiHelpers.h"
#include "documents/engine/DocumentiRicalcolo.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

class DocumentiHelpersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
    }
    void TearDown() override
    {
        // Released before the base teardown, in the reverse order of SetUp, so that the connection
        // does not outlast what db provides.
        admin.reset();
        DbTest::TearDown();
    }

    void documento(int id, int tipo, int numero = 1, const QVariant& data = QVariant(), const QVariant& descrizione = QVariant(),
                   int fornitore = 0)
    {
        ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) VALUES (?, ?, ?, ?, ?, ?)",
                    {id, tipo, numero, data, descrizione, fornitore});
    }
    // Decimals go in as text cast to numeric, so no binary rounding disturbs the exact sums. The
    // row gets no cover price: the totals have to take it from the issue.
    void riga(int id, int documento, int numero, int uscita, const QString& qta, const QString& netto, const QString& iva)
    {
        ExecOrThrow(*admin,
                    "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoNetto, IVA) "
                    "VALUES (?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric)",
                    {id, documento, numero, uscita, qta, netto, iva});
    }
    // Taxable amount, VAT and note total, in that order; an empty list when the document is
    // missing.
    QStringList totali(int id)
    {
        Query q(*admin, "SELECT TotaleImponibile::text, TotaleIVA::text, TotaleBolla::text FROM Documenti WHERE IDDocumento = ?", {id});
        q.execOrThrow();
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    // Ordered by row key and not by number, so the list shows which number each row received.
    QList<int> numeri(int documento)
    {
        QList<int> n;
        Query q(*admin, "SELECT NumeroRiga FROM DocumentiRighe WHERE IDDocumento = ? ORDER BY IDDocumentoRiga", {documento});
        q.execOrThrow();
        while (q.next())
            n << q.value(0).toInt();
        return n;
    }

    std::unique_ptr<Connection> admin;
};

// Numbers as the server keeps them, compared without trailing zeros.
QString semplice(QString s)
{
    // Without a decimal point nothing is cut, or 10 would become 1; 2.500000 gives 2.5 and 5.00
    // gives 5.
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

TEST_F(DocumentiHelpersTest, SaleTotalsValueVatRowsAtCoverPriceMinusNetPrice)
{
    Titolo(*admin, 100, "Quotidiano", 2);
    Uscita(*admin, 1000, 100, "1");
    Uscita(*admin, 1001, 100, "2");  // no cover price
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 1.25 WHERE IDUscita = 1000");
    struct Caso {
        const char* nome;
        QList<std::tuple<int, QString, QString, QString>> righe;  // issue, qty, net, VAT
        QStringList atteso;                                         // taxable, VAT, note total
    };
    // In the mixed case the rated row gives 4 x 0.80 = 3.2 taxable and 5 - 3.2 = 1.8 VAT. The
    // total is that 5 plus 2 x 1.25 from the unrated row; the row with issue 0 adds nothing,
    // having no issue to price it. A rated row without a cover price gives a negative VAT, 0 - 2.
    const QList<Caso> casi = {
        {"una riga IVA 4", {{1000, "2", "1.00", "4"}}, {"2", "0.5", "2.5"}},
        {"la stessa riga con IVA 22: nessuna aliquota applicata", {{1000, "2", "1.00", "22"}}, {"2", "0.5", "2.5"}},
        {"tutte IVA 0", {{1000, "3", "1.10", "0"}, {1000, "1", "0.90", "0"}}, {"0", "0", "5"}},
        {"IVA senza prezzo di copertina", {{1001, "2", "1.00", "22"}}, {"2", "-2", "0"}},
        {"miste", {{1000, "4", "0.80", "4"}, {1000, "2", "1.00", "0"}, {0, "1", "3.00", "0"}}, {"3.2", "1.8", "7.5"}},
        {"nessuna riga", {}, {"0", "0", "0"}},
    };
    int id = 1;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        documento(id, 7);
        // Starting from 9 shows that the totals are overwritten, with zeros too when the document
        // has no rows.
        ExecOrThrow(*admin, "UPDATE Documenti SET TotaleImponibile = 9, TotaleIVA = 9, TotaleBolla = 9 WHERE IDDocumento = ?", {id});
        int n = 0;
        for (const auto& [uscita, qta, netto, iva] : c.righe)
            riga(id * 100 + n, id, n + 1, uscita, qta, netto, iva), ++n;
        DocumentiSetTotali(id);
        QStringList t = totali(id);
        for (QString& s : t)
            s = semplice(s);
        EXPECT_EQ(t, c.atteso);
        ++id;
    }
    // A key without a document writes nothing and reports nothing.
    DocumentiSetTotali(999);
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

TEST_F(DocumentiHelpersTest, SaleTotalsStayExactOverTenThousandRowsOfMixedRates)
{
    Titolo(*admin, 100, "Vari", 8);
    // 500 issues with cover prices 0.50 .. 5.49; 10,000 rows with six-decimal net prices.
    ExecOrThrow(*admin, "INSERT INTO Uscite (IDUscita, IDProd, PrezzoCopertinaEuroDistributore) "
                        "SELECT j, 100, (50 + j) / 100.0 FROM generate_series(0, 499) j");
    documento(1, 7);
    // All values derive from i, so the loop below can rebuild them. The array index starts at 1,
    // which gives rate 0 to the rows whose i is a multiple of 4.
    ExecOrThrow(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoNetto, IVA) "
                        "SELECT i, 1, i, (i * 131) % 500, 1 + i % 5, (100000 + (i * 7919) % 3000000) / 1000000.0, "
                        "(ARRAY[0, 4, 10, 22])[1 + i % 4] FROM generate_series(1, 10000) i");
    // The same sums in whole millionths and cents.
    int64_t imponibileMilionesimi = 0;
    int64_t bollaCentesimi = 0;
    int64_t lordoCentesimi = 0;
    for (int64_t i = 1; i <= 10000; ++i) {
        const int64_t qta = 1 + i % 5;
        const int64_t netto = 100000 + (i * 7919) % 3000000;
        // Issue j costs 50 + j cents: row 1 has issue 131, so its 2 copies at 1.81 add 362 cents.
        const int64_t copertina = 50 + (i * 131) % 500;
        const bool iva = i % 4 != 0;
        bollaCentesimi += qta * copertina;
        if (iva) {
            imponibileMilionesimi += qta * netto;
            lordoCentesimi += qta * copertina;
        }
    }
    // The fraction is padded to six digits, or 1000050 millionths would read 1.5 instead of
    // 1.00005. Meant for values of zero or more.
    auto milionesimi = [](int64_t v) {
        return semplice(QString::number(v / 1000000) + '.' + QString::number(v % 1000000).rightJustified(6, '0'));
    };
    DocumentiSetTotali(1);
    const QStringList t = totali(1);
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(semplice(t[0]), milionesimi(imponibileMilionesimi));
    // A cent is 10,000 millionths, so the cover value of the rated rows is scaled before the net
    // value is taken off.
    EXPECT_EQ(semplice(t[1]), milionesimi(lordoCentesimi * 10000 - imponibileMilionesimi));
    EXPECT_EQ(semplice(t[2]), milionesimi(bollaCentesimi * 10000));
}

TEST_F(DocumentiHelpersTest, RowNumbersAreTheHighestPlusOneAndRenumberingKeepsTheOrder)
{
    documento(1, 7);
    documento(2, 7);
    documento(3, 7);
    Connection cn(db->data());
    EXPECT_EQ(DocumentoNumeroRigaNew(cn, 1), 1);
    EXPECT_EQ(NumeroRigaGet(cn, 1), "1");
    riga(11, 2, 1, 0, "1", "0", "0");
    riga(12, 2, 2, 0, "1", "0", "0");
    // Leaves a gap at 3 and 4, which is not filled: the next number is 6.
    riga(13, 2, 5, 0, "1", "0", "0");
    EXPECT_EQ(DocumentoNumeroRigaNew(cn, 2), 6);
    EXPECT_EQ(NumeroRigaGet(cn, 2), "6");

    // Inside the caller's transaction its own rows count.
    cn.beginOrThrow();
    ExecOrThrow(cn, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga) VALUES (14, 2, 6)");
    EXPECT_EQ(NumeroRigaGet(cn, 2), "7");
    cn.rollback();

    // 2, 5, 9 become 1, 2, 3 in the same order.
    riga(21, 3, 5, 0, "1", "0", "0");
    riga(22, 3, 2, 0, "1", "0", "0");
    riga(23, 3, 9, 0, "1", "0", "0");
    DocumentoNumeroRiga(3);
    // In key order: row 21 goes from 5 to 2, row 22 from 2 to 1, row 23 from 9 to 3.
    EXPECT_EQ(numeri(3), QList<int>({2, 1, 3}));
    // Rows with one number keep the key order.
    documento(4, 7);
    riga(31, 4, 9, 0, "1", "0", "0");
    riga(32, 4, 5, 0, "1", "0", "0");
    riga(33, 4, 5, 0, "1", "0", "0");
    DocumentoNumeroRiga(4);
    EXPECT_EQ(numeri(4), QList<int>({3, 1, 2}));
}

TEST_F(DocumentiHelpersTest, RenumberingThatFailsHalfWayChangesNoRow)
{
    documento(1, 7);
    riga(11, 1, 2, 0, "1", "0", "0");
    riga(12, 1, 5, 0, "1", "0", "0");
    riga(13, 1, 9, 0, "1", "0", "0");
    // The stored rows satisfy this check; only the change of row 13 from 9 to 3 breaks it. Rows 11
    // and 12 must then keep their numbers too, and the helper logs the failure without throwing.
    ExecOrThrow(*admin, "ALTER TABLE DocumentiRighe ADD CONSTRAINT riga_bloccata CHECK (NOT (IDDocumentoRiga = 13 AND NumeroRiga = 3))");
    DocumentoNumeroRiga(1);
    EXPECT_EQ(numeri(1), QList<int>({2, 5, 9}));
    EXPECT_EQ(ErrorLogLines().size(), 1);
}

TEST_F(DocumentiHelpersTest, NextRowNumberFailsWithoutSpoilingTheCallersTransaction)
{
    documento(1, 7);
    Rinomina(*admin, "DocumentiRighe");
    Connection cn(db->data());
    cn.beginOrThrow();
    EXPECT_EQ(DocumentoNumeroRigaNew(cn, 1), 0);
    EXPECT_EQ(NumeroRigaGet(cn, 1), "");
    // After an error PostgreSQL refuses further statements in a transaction until a rollback, at
    // least to a savepoint. This read and the commit succeed only because the helpers keep their
    // failed query from spoiling it.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT Numero FROM Documenti WHERE IDDocumento = 1").toInt(), 1);
    EXPECT_TRUE(cn.commit());
    EXPECT_EQ(ErrorLogLines().size(), 2);
}

TEST_F(DocumentiHelpersTest, DueDatesMoveByWholeMonthsFromTheDateOrTheEndOfItsMonth)
{
    ExecOrThrow(*admin, "INSERT INTO TipiPagamento (IDTipoPagamento, Descrizione, finemese, giorni) VALUES "
                        "(5, '40 gg', false, 40), (6, '45 gg', false, 45), (7, '50 gg', false, 50), (8, 'senza fine mese', NULL, 30), "
                        "(9, '15 gg', false, 15)");
    struct Caso {
        int termine;
        const char* data;
        const char* scadenza;
    };
    // Days become months of 30, halves going to the even number: 45 days are 1.5 and give 2
    // months, 15 days are 0.5 and give none. An end-of-month term first goes to the last day of
    // the month, so 10/04 becomes 30/04 and then 30/05, not 31/05. A NULL flag acts as end of
    // month, a time of day is dropped and an unknown term gives 01/01/1900.
    const QList<Caso> casi = {
        {2, "15/01/2023", "15/02/2023"}, {3, "15/01/2023", "28/02/2023"}, {4, "15/01/2023", "31/03/2023"},
        {3, "10/04/2023", "30/05/2023"}, {5, "15/01/2023", "15/02/2023"}, {6, "15/01/2023", "15/03/2023"},
        {7, "15/01/2023", "15/03/2023"}, {8, "15/01/2023", "28/02/2023"}, {9, "15/01/2023", "15/01/2023"},
        {2, "31/01/2024", "29/02/2024"}, {1, "15/01/2023 10:30:00", "15/01/2023"}, {99, "15/01/2023", "01/01/1900"},
    };
    Connection cn(db->data());
    for (const Caso& c : casi)
        EXPECT_EQ(DataScadenzaGet(cn, c.termine, c.data), c.scadenza) << c.termine << " " << c.data;
    // No handling of its own: a date that is not one reaches the caller.
    EXPECT_THROW(DataScadenzaGet(cn, 2, "32/13/2023"), Failure);
}

TEST_F(DocumentiHelpersTest, ReturnsDocumentsOfANoteHaveItsNumberAndDate)
{
    Soggetto(*admin, 20, "DL", "Distribuzione Nord");
    // A returns document belongs to a note when its type has the same TipoBollaInforiv, here Q,
    // and group RI. Document 61 agrees with note 60 in number, date and distributor, but its type
    // has P, so 62 is the answer.
    ExecOrThrow(*admin, "INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, IDDL, TipoBollaInforiv, GruppoInforiv) VALUES "
                        "(1001, 'Bolla Q', 'DL', 20, 'Q', 'BC'), (1002, 'Reso Dichiarato Q', 'DL', 20, 'Q', 'RI'), "
                        "(1003, 'Reso Dichiarato P', 'DL', 20, 'P', 'RI')");
    documento(50, 3, 7, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    documento(51, 203, 7, QDateTime(QDate(2024, 3, 2), QTime(0, 0)));  // another date
    documento(52, 203, 7, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    documento(53, 202, 7, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));  // another type
    documento(60, 1001, 3, QDateTime(QDate(2024, 3, 4), QTime(0, 0)), QVariant(), 20);
    documento(61, 1003, 3, QDateTime(QDate(2024, 3, 4), QTime(0, 0)), QVariant(), 20);
    documento(62, 1002, 3, QDateTime(QDate(2024, 3, 4), QTime(0, 0)), QVariant(), 20);
    // Not opened at any point: the lookup answers all the same, so it does not depend on the
    // connection it is given.
    Connection nonUsata;
    EXPECT_EQ(getCodiceBollaReso(nonUsata, 50), 52);
    EXPECT_EQ(getCodiceBollaReso(nonUsata, 53), 0);
    EXPECT_EQ(getCodiceBollaReso(nonUsata, 999), 0);
    EXPECT_EQ(getIDBollaResa(60, 20), 62);
    EXPECT_EQ(getIDBollaResa(60, 21), 0);
    EXPECT_EQ(getIDBollaResa(999, 20), 0);
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

TEST_F(DocumentiHelpersTest, DeliveryNoteComboListsTheNotesNewestFirst)
{
    documento(1, 1, 1, QDateTime(QDate(2024, 5, 2), QTime(0, 0)), "Bolla uno", 20);
    documento(2, 2, 2, QDateTime(QDate(2024, 5, 3), QTime(6, 15)), "Bolla due", 21);
    documento(3, 1, 3, QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QVariant(), 20);
    documento(4, 7, 4, QDateTime(QDate(2024, 5, 9), QTime(0, 0)), "Vendita", 20);  // not a delivery note
    ExecOrThrow(*admin, "UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 1");
    struct Caso {
        const char* nome;
        bool tutti;
        int fornitore;
        std::optional<int> scelta;
        std::optional<bool> solo;
        QStringList testi;
        QList<int> chiavi;
        int selezione;
    };
    // A time is shown only when it is not midnight, and a missing description leaves the space
    // after the date. The (tutti) entry has key 0 and comes first, which puts key 1 at position 1.
    const QList<Caso> casi = {
        {"tutte", false, 0, std::nullopt, std::nullopt, {"03/05/2024 06:15:00 Bolla due", "02/05/2024 Bolla uno", "01/05/2024 "}, {2, 1, 3}, -1},
        {"non registrate", false, 0, std::nullopt, true, {"03/05/2024 06:15:00 Bolla due", "01/05/2024 "}, {2, 3}, -1},
        {"un fornitore, (tutti) e una chiave", true, 20, 1, std::nullopt, {"(tutti)", "02/05/2024 Bolla uno", "01/05/2024 "}, {0, 1, 3}, 1},
        {"fornitore e non registrate", false, 20, std::nullopt, true, {"01/05/2024 "}, {3}, -1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QComboBox combo;
        // Already current before the spy is attached; the load has to remove it without a signal.
        combo.addItem("vecchia", 99);
        QSignalSpy scelte(&combo, &QComboBox::currentIndexChanged);
        EXPECT_TRUE(BolleLoad(&combo, c.tutti, c.fornitore, c.scelta, c.solo));
        QStringList testi;
        QList<int> chiavi;
        for (int i = 0; i < combo.count(); ++i)
            testi << combo.itemText(i), chiavi << VoceChiave(&combo, i);
        EXPECT_EQ(testi, c.testi);
        EXPECT_EQ(chiavi, c.chiavi);
        EXPECT_EQ(combo.currentIndex(), c.selezione);
        // One signal for the final selection and none for emptying or filling, so handlers do not
        // run on a half-filled list.
        EXPECT_EQ(scelte.count(), c.selezione >= 0 ? 1 : 0);
    }
    Rinomina(*admin, "vBolleDiCarico");
    QComboBox combo;
    EXPECT_FALSE(BolleLoad(&combo, true, 0));
    const QStringList errori = ErrorLogLines();
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori[0].contains("BolleLoad")) << errori[0].toStdString();
    EXPECT_TRUE(errori[0].contains("FROM vBolleDiCarico")) << errori[0].toStdString();
}

}  // namespace
