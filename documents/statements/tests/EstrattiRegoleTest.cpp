/*
 * Tests the shop's ledger search, the plain amount format and the saving, listing and deletion of
 * payments, on a seeded database. Each fixture adds what its tests need to the common data: ledger
 * rows for the first, a ready-made payment and a dump of the stored ones for the other. Refusals
 * and failures are tested beside the successes, with their traces in the error log or in the log
 * of operations.
 */
#include <gtest/gtest.h>

#include "documents/statements/EstrattoContoEdicolaMovimenti.h"
#include "documents/statements/Pagamenti.h"
#include "documents/statements/tests/EstrattiProva.h"
#include "platform/Currency.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"

namespace {

// Five ledger rows, of which a search for distributor 20, with deliveries of 10 June and returns
// of 11 June, must find the first two only. Each of the others fails for one reason.
class EstrattoContoEdicolaTest : public EstrattiProvaTest {
protected:
    void SetUp() override
    {
        EstrattiProvaTest::SetUp();
        // The documents' own totals are all 1, so an expected 100,01 or 150,50 can come only from
        // the ledger row.
        documento(910, 2, 20, "2024-06-10", "1");
        documento(911, 201, 20, "2024-06-11", "1");
        documento(914, 203, 20, "2024-06-10", "1");
        documento(915, 2, 21, "2024-06-10", "1");
        // The hour checks that a range ending on 10 June takes in the whole day, and 100.005 is a
        // half cent to round.
        movimento(1, "BC", 910, "100.005", "2024-06-10 10:00", 20);
        movimento(2, "RR", 911, "150.5", "2024-06-11", 20);
        movimento(3, "BC", 913, "7", "2024-06-10", 20);   // its note is gone
        movimento(4, "RR", 914, "9", "2024-06-10", 20);   // a returns note outside the returns range
        movimento(5, "BC", 915, "11", "2024-06-10", 21);  // another distributor's
    }
    // The one date fills both DataBolla and DataRegistrazione, so these rows cannot show which of
    // the two a search goes by.
    void movimento(int id, const char* tipo, int documento, const char* totale, const char* data, int IDDL)
    {
        esegui("INSERT INTO EstrattoContoEdicola (IDEstrattoContoEDRiga, TipoRecord, IDDocumentoRiferimento, TotaleDocCalcolato, "
               "DataBolla, DataRegistrazione, IDDL) VALUES (?, ?, ?, ?::numeric, ?::timestamp, ?::timestamp, ?)",
               {id, tipo, documento, totale, data, data, IDDL});
    }
};

TEST_F(EstrattoContoEdicolaTest, DeliveryNotesOfTheirRangeInDareReturnsOfTheirsInAvere)
{
    // Deliveries and returns have separate ranges of one day each, with both ends included. Row 4
    // is a return dated within the deliveries' day and must still stay out.
    EstrattoContoEdicolaRicerca r{20, QDate(2024, 6, 10), QDate(2024, 6, 10), QDate(2024, 6, 11), QDate(2024, 6, 11)};
    QList<MovimentoEdicola> movimenti;
    EstrattoContoEdicolaTotali totali;
    ASSERT_TRUE(LoadEstrattoContoEdicola(r, movimenti, totali));
    ASSERT_EQ(movimenti.size(), 2);
    EXPECT_EQ(movimenti[0].IDEstrattoContoEDRiga, 1);
    EXPECT_EQ(movimenti[0].causale, "Bolla Periodici");
    EXPECT_EQ(movimenti[0].data, "10/06/2024");
    EXPECT_EQ(movimenti[0].dare, "100,01");
    EXPECT_EQ(movimenti[0].avere, "");
    EXPECT_EQ(movimenti[1].causale, "Reso Quotidiani");
    EXPECT_EQ(movimenti[1].dare, "");
    EXPECT_EQ(movimenti[1].avere, "150,50");
    EXPECT_EQ(totali.totDare, "100,01");
    EXPECT_EQ(totali.totAvere, "150,50");
    // The balance is taken from the rounded amounts: 100.01 - 150.50 = -50.49. Rounding only at
    // the end would turn 100.005 - 150.5 = -50.495 into -50,50.
    EXPECT_EQ(totali.saldo, "-50,49");

    // No row is dated 12 June. The same list and totals are passed again, so the search has to
    // clear the two earlier rows and set the totals back to zero.
    r.bolleDal = r.bolleAl = r.reseDal = r.reseAl = QDate(2024, 6, 12);
    ASSERT_TRUE(LoadEstrattoContoEdicola(r, movimenti, totali));
    EXPECT_TRUE(movimenti.isEmpty());
    EXPECT_EQ((QStringList{totali.totDare, totali.totAvere, totali.saldo}), (QStringList{"0,00", "0,00", "0,00"}));
    // Finding nothing is a result, not an error, and must not be logged.
    EXPECT_EQ(ErrorLogCount(), 0);
}

TEST_F(EstrattoContoEdicolaTest, WithoutADistributorTheSearchFailsAndKeepsTheTotals)
{
    // The totals start with recognisable values, so that a failed search which touched the balance
    // would show.
    EstrattoContoEdicolaTotali totali{"1,00", "2,00", "-1,00"};
    QList<MovimentoEdicola> movimenti;
    EXPECT_FALSE(LoadEstrattoContoEdicola({0, QDate(2024, 6, 1), QDate(2024, 6, 30), QDate(2024, 6, 1), QDate(2024, 6, 30)}, movimenti, totali));
    EXPECT_TRUE(movimenti.isEmpty());
    EXPECT_EQ(totali.saldo, "-1,00");
    EXPECT_TRUE(ErrorLogLast().contains("LoadEstrattoContoEdicola")) << ErrorLogLast().toStdString();
}

TEST(FormatImportoSemplice, NoThousandsTwoDecimalsHalvesAwayFromZero)
{
    // The values are given as text because a double cannot hold 2.005 exactly and would fall just
    // under the half. The last case checks that an amount rounded to zero loses its minus sign.
    const QList<std::pair<const char*, const char*>> casi = {
        {"0", "0,00"}, {"1234567.5", "1234567,50"}, {"2.005", "2,01"}, {"-2.005", "-2,01"}, {"-0.004", "0,00"}};
    for (const auto& [valore, atteso] : casi)
        EXPECT_EQ(FormatImportoSemplice(Currency::fromString(valore)), atteso) << valore;
}

class PagamentiTest : public EstrattiProvaTest {
protected:
    // A payment that passes the checks by default; each test changes only the amount, the type or
    // the Acconto flag it is about.
    NuovoPagamento nuovo(const QString& importo, int tipo = 1, bool acconto = false)
    {
        NuovoPagamento p;
        p.IDDL = 20;
        p.IDEstrattoConto = 1;
        p.DataPagamento = QDateTime(QDate(2024, 6, 12), QTime(0, 0));
        p.TipoPagamento = tipo;
        p.importo = importo;
        p.acconto = acconto;
        p.DescPagamento = "Bonifico";
        p.Note = "Nota";
        return p;
    }
    // One text for each payment: key, amount, A or S, type. trim_scale drops the trailing zeros,
    // so the comparison does not depend on the column's number of decimals: 1234.50 reads 1234.5.
    QStringList salvati()
    {
        Query q(*admin, "SELECT IDPagamento || ' ' || trim_scale(Importo) || ' ' || FlagAccontoSaldo || ' ' || TipoPagamento FROM Pagamenti "
                        "ORDER BY IDPagamento");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

TEST_F(PagamentiTest, ASaveRoundsToTheCentAndARefusedEntryTakesNoKey)
{
    ASSERT_TRUE(PagamentiSave(nuovo("12,3456")));
    // The first key is read back rather than assumed, and the later ones are expected relative to
    // it.
    const int primo = valore("SELECT max(IDPagamento) FROM Pagamenti").toInt();
    // An empty amount, a blank one, a word, and a valid amount with type 0. The storing function
    // must refuse them by itself too, not only the check the window makes beforehand.
    for (const NuovoPagamento& rifiutato : {nuovo(""), nuovo("  "), nuovo("dodici"), nuovo("12,5", 0)}) {
        EXPECT_FALSE(PagamentoControlla(rifiutato).isEmpty()) << rifiutato.importo.toStdString();
        EXPECT_FALSE(PagamentiSave(rifiutato));
    }
    // The dot groups thousands and the comma marks decimals, so this is 1234.5. The negative
    // amount that follows is accepted as well.
    ASSERT_TRUE(PagamentiSave(nuovo("1.234,5", 2, true)));
    ASSERT_TRUE(PagamentiSave(nuovo("-3", 1)));
    // The keys run on as primo, primo + 1 and primo + 2 although four refusals came between, which
    // proves that those took none.
    EXPECT_EQ(salvati(), (QStringList{QString("%1 12.35 S 1").arg(primo), QString("%1 1234.5 A 2").arg(primo + 1),
                                      QString("%1 -3 S 1").arg(primo + 2)}));
    EXPECT_EQ(testo("SELECT DescPagamento || '/' || Note || '/' || DataPagamento::date FROM Pagamenti WHERE IDPagamento = ?", {primo}),
              "Bonifico/Nota/2024-06-12");
    // A new payment has no sending date, and that is what makes it still deletable.
    EXPECT_TRUE(valore("SELECT InfoRivDataInvio IS NULL FROM Pagamenti WHERE IDPagamento = ?", {primo}).toBool());
    // Three entries for three stored payments: the refused ones leave no trace in the log of
    // operations.
    EXPECT_EQ(operazioni(), (QStringList{"PAG_INS Creazione Pagamento", "PAG_INS Creazione Pagamento", "PAG_INS Creazione Pagamento"}));
}

TEST_F(PagamentiTest, OnlyAPendingPaymentIsDeletedAndTheStampReachesTheTableThroughTheView)
{
    ASSERT_TRUE(PagamentiSave(nuovo("10")));
    ASSERT_TRUE(PagamentiSave(nuovo("20")));
    const int primo = valore("SELECT min(IDPagamento) FROM Pagamenti").toInt();
    // The stamp is written to the view and read back from the table, then serves to make the first
    // payment count as sent.
    esegui("UPDATE vPagamenti SET InfoRivDataInvio = '2024-06-12 11:00' WHERE IDPagamento = ?", {primo});
    EXPECT_EQ(testo("SELECT InfoRivDataInvio::text FROM Pagamenti WHERE IDPagamento = ?", {primo}), "2024-06-12 11:00:00");

    EXPECT_EQ(PagamentoDelete(primo), PagamentoEliminazione::GiaSpedito);
    EXPECT_EQ(PagamentoDelete(primo + 1), PagamentoEliminazione::Eliminato);
    EXPECT_EQ(PagamentoDelete(primo + 1), PagamentoEliminazione::GiaSpedito);  // no longer there
    EXPECT_EQ(salvati(), QStringList{QString("%1 10 S 1").arg(primo)});
    EXPECT_EQ(operazioni().last(), "PAG_DEL Elimina Pagamento");
    // Three deletions were tried and one succeeded, so the log holds a single entry.
    EXPECT_EQ(operazioni().count("PAG_DEL Elimina Pagamento"), 1);

    QList<PagamentoRiga> righe;
    ASSERT_TRUE(PagamentiLeggi(1, 20, righe));
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(righe[0].data, "12/06/2024");
    // The description is read from the table of types, so the test does not depend on its wording.
    EXPECT_EQ(righe[0].tipo, testo("SELECT Descrizione FROM TipiPagamento WHERE IDTipoPagamento = 1"));
    EXPECT_EQ(righe[0].importo, "10,00");
    EXPECT_EQ(righe[0].accontoSaldo, "Saldo");
    EXPECT_EQ(righe[0].descrizione, "Bonifico");

    // Without its table the statement fails, which must be reported as Fallita and not be taken
    // for a payment already sent. The two checks before the restoring are EXPECT, since a failed
    // ASSERT would leave the test with the table still renamed.
    DatiProva::Rinomina(*admin, "Pagamenti");
    EXPECT_EQ(PagamentoDelete(primo), PagamentoEliminazione::Fallita);
    EXPECT_FALSE(PagamentiSave(nuovo("5")));
    DatiProva::Ripristina(*admin, "Pagamenti");
    // The deletion's error is no longer the last one, because the failed save came after it, so
    // the whole log is searched.
    EXPECT_TRUE(ErrorLogText().contains("PagamentoDelete"));
    EXPECT_TRUE(ErrorLogLast().contains("PagamentiSave")) << ErrorLogLast().toStdString();
}

}  // namespace
