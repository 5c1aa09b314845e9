/*
 * Checks the price rules of a product on the texts of its boxes, without a window. A table gives
 * the boxes, the margin mode and the VAT rate before, the rule to run and the boxes expected after
 * it, and one loop runs the rows. The numbers are Italian text, with a comma for decimals and a
 * dot for thousands, so the comparisons cover the formatting too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/products/PrezziProdotto.h"

namespace {

using Regola = std::function<bool(PrezziProdottoTesti&)>;

// One row of the table. eseguita is the result the rule must return, true unless the row says
// otherwise.
struct Caso {
    const char* nome;
    Regola regola;
    PrezziProdottoTesti prima;  // A, N, G, S, margin mode, rate
    PrezziProdottoTesti dopo;   // the mode and the rate are not compared
    bool eseguita = true;
};

// Fits a rule that returns nothing into the type of the table. It reports no outcome, so true is
// returned for it, which matches the default of eseguita.
Regola senzaEsito(void (*f)(PrezziProdottoTesti&))
{
    return [f](PrezziProdottoTesti& t) {
        f(t);
        return true;
    };
}

TEST(PrezziProdotto, EachCommandComputesTheOtherBoxesByTheFormulaOfItsMode)
{
    using namespace PrezziProdotto;
    // The percentages have different bases. A discount of 20% is taken off net 10 and leaves 8,
    // but 25% on a purchase price of 80 is added to the 80 and gives 100. In value mode the 2 is
    // the plain difference between 8 and 10. NettoLasciato returns a number of messages, which its
    // rows compare with the expected one.
    const QList<Caso> casi = {
        {"da ivato 12,20 al 22: netto 10, sconto 20% dà acquisto 8", RicalcolaDaIvato, {"", "", "12,2", "20", false, 22},
         {"8,000000", "10,000000", "12,20", "20", false, 0}},
        {"da ivato, aggio 2: acquisto 8", RicalcolaDaIvato, {"", "", "12,20", "2", true, 22}, {"8,000000", "10,000000", "12,20", "2", false, 0}},
        {"da ivato, sconto 0: acquisto 0, non il netto", RicalcolaDaIvato, {"5", "", "12,20", "0", false, 22},
         {"0,000000", "10,000000", "12,20", "0", false, 0}},
        {"da ivato, sconto non numerico: 0", RicalcolaDaIvato, {"5", "", "12,20", "x", false, 22},
         {"0,000000", "10,000000", "12,20", "0,00", false, 0}},
        {"da ivato non numerico: niente", RicalcolaDaIvato, {"5", "1", "abc", "3", false, 22}, {"5", "1", "abc", "3", false, 0}, false},
        {"da acquisto 80 con il 25%: netto 100, ivato 122", RicalcolaImponibile, {"80", "", "", "25", false, 22},
         {"80", "100,000000", "122,00", "25", false, 0}},
        {"da acquisto 8 con aggio 2 al 10%", RicalcolaImponibile, {"8", "", "", "2", true, 10}, {"8", "10,000000", "11,00", "2", false, 0}},
        {"aggio in percentuale: 80 su 100 dà 20", RicalcolaAggio, {"80,000000", "100,000000", "", "25", false, 22},
         {"80,000000", "100,000000", "", "20,00", false, 0}},
        {"aggio in valore: 8 e 10 danno 2", RicalcolaAggio, {"8", "10", "", "", true, 22}, {"8", "10", "", "2,00", false, 0}},
        {"percentuale su netto 0: fallisce, lo sconto resta", RicalcolaAggio, {"8", "0", "", "7", false, 22}, {"8", "0", "", "7", false, 0}, false},
        {"al modo percentuale: 8 e 10 danno 20", ModoCambiato, {"8", "10", "", "2,00", false, 22}, {"8,000000", "10", "", "20,00", false, 0}},
        {"aliquota scelta al 10: netto da ivato, ivato uguale", senzaEsito(AliquotaScelta), {"", "10,000000", "12,20", "", false, 10},
         {"", "11,090909", "12,20", "", false, 0}},
        {"netto 10 lasciato in percentuale al 10%: ivato 11", [](PrezziProdottoTesti& t) { return NettoLasciato(t) == 0; },
         {"", "10", "0,00", "", false, 10}, {"", "10,000000", "11,00", "", false, 0}},
        {"netto 10 lasciato in aggio: l'ivato resta", [](PrezziProdottoTesti& t) { return NettoLasciato(t) == 0; },
         {"", "10", "5,00", "", true, 10}, {"", "10,000000", "5,00", "", false, 0}},
        {"netto non numerico in percentuale: due messaggi", [](PrezziProdottoTesti& t) { return NettoLasciato(t) == 2; },
         {"", "z", "5,00", "", false, 10}, {"", "z", "5,00", "", false, 0}},
        {"netto non numerico in aggio: un messaggio", [](PrezziProdottoTesti& t) { return NettoLasciato(t) == 1; },
         {"", "z", "5,00", "", true, 10}, {"", "z", "5,00", "", false, 0}},
        {"inserimento 12,2 al 22: ivato e netto", [](PrezziProdottoTesti& t) { return ImponibileInserito(t, "12,2"); },
         {"", "", "1", "", false, 22}, {"", "10,000000", "12,20", "", false, 0}},
        {"inserimento non numerico: niente", [](PrezziProdottoTesti& t) { return ImponibileInserito(t, "dieci"); },
         {"", "3", "1", "", false, 22}, {"", "3", "1", "", false, 0}, false},
        {"acquisto e sconto lasciati", [](PrezziProdottoTesti& t) { AcquistoLasciato(t); ScontoLasciato(t); return true; },
         {"1.234,5", "", "", "abc", false, 22}, {"1.234,500000", "", "", "0", false, 0}},
    };
    // The rule works on a copy of the starting boxes. They are compared after a failing rule as
    // well, to show that it left them alone.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        PrezziProdottoTesti t = c.prima;
        EXPECT_EQ(c.regola(t), c.eseguita);
        EXPECT_EQ(t.A, c.dopo.A);
        EXPECT_EQ(t.N, c.dopo.N);
        EXPECT_EQ(t.G, c.dopo.G);
        EXPECT_EQ(t.S, c.dopo.S);
    }
}

TEST(PrezziProdotto, PrezzoIvatoCalcolateIsUnrounded)
{
    // 10.005 at 22% is 12.2061, so a result rounded to cents, 12.21, would fail. At 0% the price
    // comes back as it is.
    EXPECT_DOUBLE_EQ(PrezziProdotto::PrezzoIvatoCalcolate(10.005, 22), 10.005 * 1.22);
    EXPECT_DOUBLE_EQ(PrezziProdotto::PrezzoIvatoCalcolate(100, 0), 100);
}

}  // namespace
