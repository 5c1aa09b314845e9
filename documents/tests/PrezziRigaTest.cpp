/*
 * Checks the price arithmetic of a document line, which works on the texts of the boxes and needs
 * no window or database. A rule receives the texts by reference, rewrites in place the boxes that
 * depend on the changed one and returns whether it ran. The other functions turn a number into
 * text, tidy a box when it is left, or read the rate from the combo text. Each test walks a table
 * of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <functional>

#include "documents/PrezziRiga.h"

namespace {

using Regola = std::function<bool(PrezziRigaTesti&)>;

// The texts follow the order Q, N, G, NT, GT, R. The last field is the value the rule must return,
// so a case where nothing is recomputed ends with false.
struct Caso {
    const char* nome;
    Regola regola;
    PrezziRigaTesti prima;
    PrezziRigaTesti dopo;  // R is not compared
    bool eseguita = true;
};

TEST(PrezziRiga, EachRuleRecomputesTheOtherBoxesFromTheOneThatChanged)
{
    using namespace PrezziRiga;
    // Net prices get six decimals and gross prices two. With Q 2 and rate 22, net 10 gives 10 x
    // 1.22 = 12,20 gross, then 20 and 24,40 as totals; a gross total of 24,4 goes back through
    // 24.4 / 2 = 12.2 and 12.2 / 1.22 = 10. With quantity 0 a total cannot be divided, so the unit
    // prices stay. A rate of 0 is computed as usual, while a rate text without a number stops the
    // rule.
    const QList<Caso> casi = {
        // Q, N, G, NT, GT, R
        {"netto unitario 10 con Q 2 e IVA 22", NettoCambiato, {"2", "10", "0", "0", "0", "22"},
         {"2", "10,000000", "12,20", "20,000000", "24,40", ""}},
        {"ivato unitario 12,2 con Q 1 e IVA 22", IvatoCambiato, {"1", "0", "12,2", "0", "0", "22"},
         {"1", "10,000000", "12,20", "10,000000", "12,20", ""}},
        {"netto totale 30 con Q 3 e IVA 10", NettoTotaleCambiato, {"3", "0", "0", "30", "0", "10"},
         {"3", "10,000000", "11,00", "30,000000", "33,00", ""}},
        {"ivato totale 24,4 con Q 2 e IVA 22", IvatoTotaleCambiato, {"2", "0", "0", "0", "24,4", "22"},
         {"2", "10,000000", "12,20", "20,000000", "24,40", ""}},
        {"scelta dell'aliquota 10: ivati ai centesimi", AliquotaScelta, {"2", "10,000000", "0", "20,000000", "0", "10"},
         {"2", "10,000000", "11,00", "20,000000", "22,00", ""}},
        {"scelta dell'aliquota 22 su un netto a sei decimali: 1,60, non 1,5999995", AliquotaScelta,
         {"1", "1,311475", "0", "1,311475", "0", "22"}, {"1", "1,311475", "1,60", "1,311475", "1,60", ""}},
        {"netto a sette decimali", NettoCambiato, {"1", "1,2345678", "0", "0", "0", "0"},
         {"1", "1,234568", "1,23", "1,234568", "1,23", ""}},
        {"quantità cambiata", QuantitaCambiata, {"3", "1,500000", "1,83", "1,500000", "1,83", "22"},
         {"3", "1,500000", "1,83", "4,500000", "5,49", ""}},
        {"quantità vuota: niente", QuantitaCambiata, {"", "1,5", "2", "7", "8", "22"}, {"", "1,5", "2", "7", "8", ""}, false},
        {"netto con una lettera: il totale resta, come numero semplice", NettoCambiato, {"2", "a", "12,20", "20,000000", "24,40", "22"},
         {"2", "a", "12,20", "20", "24,40", ""}},
        {"netto totale con una lettera: il netto resta", NettoTotaleCambiato, {"2", "10,000000", "12,20", "x", "24,40", "22"},
         {"2", "10", "12,20", "x", "24,40", ""}},
        {"aliquota non numerica: niente", AliquotaScelta, {"2", "10", "0", "20", "0", "IVA"}, {"2", "10", "0", "20", "0", ""}, false},
        {"quantità 0: i prezzi unitari restano", IvatoTotaleCambiato, {"0", "5,000000", "6,10", "0,000000", "0,00", "22"},
         {"0", "5,000000", "6,10", "0,000000", "0,00", ""}},
        {"aliquota con testo dopo il numero", NettoCambiato, {"1", "100", "0", "0", "0", "4 super"},
         {"1", "100,000000", "104,00", "100,000000", "104,00", ""}},
        {"migliaia con il punto", IvatoCambiato, {"1", "0", "1.220,00", "0", "0", "22"},
         {"1", "1.000,000000", "1.220,00", "1.000,000000", "1.220,00", ""}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The rule writes into its argument, so it gets a copy of the constant case.
        PrezziRigaTesti t = c.prima;
        EXPECT_EQ(c.regola(t), c.eseguita);
        EXPECT_EQ(t.Q, c.dopo.Q);
        EXPECT_EQ(t.N, c.dopo.N);
        EXPECT_EQ(t.G, c.dopo.G);
        EXPECT_EQ(t.NT, c.dopo.NT);
        EXPECT_EQ(t.GT, c.dopo.GT);
    }
}

TEST(PrezziRiga, PlainTextHasADecimalCommaNoGroupingAndFifteenSignificantDigits)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 and must read 0,3. Very
    // large and very small values are written in full, without an exponent.
    const QList<QPair<double, QString>> casi = {
        {12.2, "12,2"}, {10.0, "10"}, {0.1 + 0.2, "0,3"}, {1234567.5, "1234567,5"}, {-2.5, "-2,5"},
        {0.0000125, "0,0000125"}, {1e15, "1000000000000000"}, {1.0 / 3, "0,333333333333333"}, {0.0, "0"},
    };
    for (const auto& [valore, atteso] : casi)
        EXPECT_EQ(PrezziRiga::TestoSemplice(valore), atteso) << valore;
}

TEST(PrezziRiga, LeavingABoxRewritesItsNumber)
{
    // Text that is not a number becomes 0 here, whereas a price box keeps it. The point does not
    // group thousands in a quantity: 1.000 becomes 1.
    const QList<QPair<QString, QString>> quantita = {{"2,50", "2,5"}, {"", "0"}, {"tre", "0"}, {"1.000", "1"}, {"7", "7"}};
    for (const auto& [testo, atteso] : quantita)
        EXPECT_EQ(PrezziRiga::QuantitaLasciata(testo), atteso) << testo.toStdString();
    // Prices are rounded to three decimals, 1,234568 to 1,235, and here the point does group
    // thousands.
    const QList<QPair<QString, QString>> prezzi = {{"1,234568", "1,235"}, {"12", "12,000"}, {"abc", "abc"}, {"", ""}, {"1.234,5", "1.234,500"}};
    for (const auto& [testo, atteso] : prezzi)
        EXPECT_EQ(PrezziRiga::PrezzoLasciato(testo), atteso) << testo.toStdString();
}

TEST(PrezziRiga, TheRateIsTheNumberAtTheStartOfTheComboText)
{
    // Here the decimal sign is the point: 4.5 is read whole, but 4,5 stops at the comma and gives
    // 4. Without a number at the very start the rate is 0.
    const QList<QPair<QString, double>> casi = {{"22", 22}, {"4.5", 4.5}, {"4,5", 4}, {"", 0}, {"IVA 22", 0}, {"10%", 10}};
    for (const auto& [testo, atteso] : casi)
        EXPECT_DOUBLE_EQ(PrezziRiga::Aliquota(testo), atteso) << testo.toStdString();
}

}  // namespace
