/*
 * Exercises the prepaid cards of customers from code to window: making and checking a card code,
 * issuing or replacing a card, reading a typed amount, topping up, and the movements window with
 * its top-up button. Each test starts from two saved customers, 12 and 13, and a clock fixed at 5
 * March 2024, 10:30. Rows are laid down directly in Badge and BadgeRighe, the card functions or
 * the window then run, and the tables are read back with fresh queries. Several tests build on
 * running balances and numbers, so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <set>

#include "parties/BadgeCodice.h"
#include "parties/BadgeMovimenti.h"
#include "parties/frmMovimenti.h"
#include "parties/tests/PartiesTest.h"
#include "platform/Clock.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"
#include "platform/RecordInUso.h"
#include "tests/support/ErrorLog.h"

namespace {

class BadgeTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        soggetto(12, "CL", "Rossi");
        soggetto(13, "CL", "Bianchi");
        // The time of day is deliberately not midnight, so a test can tell a stored date from a
        // stored moment: the top-up below expects the balance date at 00:00, not 10:30.
        Clock::set([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 30)); });
    }
    void card(const QString& codice, int cliente, const QString& saldo = "0")
    {
        // The balance travels as text and is cast by the database, so "2.5" arrives as an exact
        // numeric without passing through a double.
        esegui("INSERT INTO Badge (codbadge, idcliente, dataemissione, saldo) VALUES (?, ?, '2024-01-10', ?::numeric)",
               {codice, cliente, saldo});
    }
    QString saldo(const QString& codice)
    {
        return Currency::fromVariant(scalare("SELECT saldo FROM Badge WHERE codbadge = ?", {codice})).toString(2);
    }
    // Brings the window to the state a test looks at: the customer must be set before Cerca, which
    // has no other way here to learn whose card to read. Call it again after changing the tables
    // directly, because the grid is a snapshot.
    frmMovimenti* movimenti(int cliente)
    {
        auto* w = WindowRegistry::get<frmMovimenti>("frmMovimenti");
        w->IDSoggetto = cliente;
        w->InizializzaGriglia();
        w->Cerca();
        return w;
    }
    static QStringList riga(QTableWidget* g, int r)
    {
        QStringList celle;
        // A cell without an item reads as an empty string, so an empty row compares equal to five
        // empty strings whether or not its items exist.
        for (int c = 0; c < g->columnCount(); ++c)
            celle << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return celle;
    }
};

TEST_F(BadgeTest, AGeneratedCodeIs479NineRandomDigitsAndTheEanCheckDigit)
{
    std::set<QString> visti;
    for (int i = 0; i < 200; ++i) {
        const QString codice = BarcodeGenerate(12);
        ASSERT_EQ(codice.size(), 13) << codice.toStdString();
        EXPECT_TRUE(codice.startsWith("479"));
        for (QChar c : codice)
            EXPECT_TRUE(c.isDigit());
        EXPECT_EQ(EAN13CifraControllo(codice.left(12)), codice.at(12).digitValue());
        // Only the nine characters after "479" are collected. With a thousand million possible
        // values a repeat among 200 is very unlikely, yet the check below still tolerates up to
        // nine.
        visti.insert(codice.mid(3, 9));
    }
    // The nine digits vary from code to code.
    EXPECT_GT(visti.size(), 190u);
}

TEST_F(BadgeTest, TheCheckDigitIsTheEan13One)
{
    // Weights alternate 1 and 3 from the left and the digit completes the sum to a multiple of
    // ten. For 479000000000: 4 + 7*3 + 9 = 34, so 6. All zeros give 0, not 10. An input that is
    // not exactly twelve digits gives -1, which can never equal a real digit.
    const std::pair<const char*, int> casi[] = {
        {"400638133393", 1},  // 4006381333931
        {"978020137962", 4},  // 9780201379624
        {"479000000000", 6},
        {"479123456789", 1},
        {"000000000000", 0},
        {"47912345678", -1},
        {"47912345678x", -1},
    };
    for (const auto& [dodici, cifra] : casi)
        EXPECT_EQ(EAN13CifraControllo(dodici), cifra) << dodici;
}

TEST_F(BadgeTest, ACodeContainedInAStoredOneIsNeverIssued)
{
    // This code and several others in the tests do not end in their EAN check digit (479123456789
    // would take 1, not 4), so storing a card does not depend on it.
    card("4791234567894", 13);
    // A replaced code keeps its movements under the old code: that code is taken too.
    esegui("INSERT INTO Badge (codbadge, idcliente) VALUES ('4790000000009', 14)");
    esegui("INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale) "
           "VALUES ('4790000000009', 1, 5, '2024-01-01', 'Ricarica')");
    // From here 4790000000009 is on no card and survives only in BadgeRighe. Reporting it as used
    // therefore takes a look at the movements as well as at Badge.
    esegui("UPDATE Badge SET codbadge = '4795555555550' WHERE idcliente = 14");
    struct Caso {
        const char* letto;
        bool usato;
    };
    // The match is by containment: "12345" lies inside 4791234567894 and "00000" inside the
    // replaced code. The two free ones show that format is not judged: "ABC" is no barcode at all
    // and is still accepted.
    const Caso casi[] = {{"4791234567894", true}, {"12345", true}, {"4790000000009", true}, {"00000", true},
                         {"4798888888888", false}, {"ABC", false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.letto);
        EXPECT_EQ(BadgeCodiceUsato(c.letto), c.usato);
        // A free code comes back unchanged; a used one is exchanged for a generated code, which
        // must itself pass the same test of use.
        const QString scelto = BadgeCodiceScegli(c.letto);
        if (c.usato) {
            EXPECT_NE(scelto, c.letto);
            EXPECT_EQ(scelto.size(), 13);
            EXPECT_TRUE(scelto.startsWith("479"));
            EXPECT_FALSE(BadgeCodiceUsato(scelto));
        } else {
            EXPECT_EQ(scelto, c.letto);
        }
    }
}

TEST_F(BadgeTest, TheIssueAddsOneCardPerCustomerAndThenReplacesItsCode)
{
    BadgeCodiceSalva(12, "4791111111116");
    EXPECT_EQ(conta("SELECT count(*) FROM Badge WHERE idcliente = 12"), 1);
    EXPECT_EQ(scalare("SELECT dataemissione FROM Badge WHERE idcliente = 12").toDateTime().date(), QDate(2024, 3, 5));
    // Gives the card a balance and an old issue date, so the second issue can show which of them
    // it touches: the balance must survive the new code, the date must move to today.
    esegui("UPDATE Badge SET saldo = 7.5, dataemissione = '2024-01-01' WHERE idcliente = 12");
    BadgeCodiceSalva(12, "4792222222221");
    EXPECT_EQ(conta("SELECT count(*) FROM Badge WHERE idcliente = 12"), 1);
    EXPECT_EQ(scalare("SELECT codbadge FROM Badge WHERE idcliente = 12").toString(), "4792222222221");
    EXPECT_EQ(scalare("SELECT dataemissione FROM Badge WHERE idcliente = 12").toDateTime().date(), QDate(2024, 3, 5));
    EXPECT_EQ(saldo("4792222222221"), "7.50");
    EXPECT_TRUE(BadgeClienteHaCard(12));
    EXPECT_FALSE(BadgeClienteHaCard(13));
    // A customer not yet saved gets no card.
    EXPECT_THROW(BadgeCodiceSalva(0, "4793333333336"), Failure);
    EXPECT_EQ(conta("SELECT count(*) FROM Badge WHERE idcliente = 0"), 0);
}

TEST_F(BadgeTest, ATypedAmountTakesPointOrCommaAsItsDecimalSeparator)
{
    struct Caso {
        const char* testo;
        bool numero;
        const char* importo;
    };
    // Blanks around the number are dropped and a missing whole part counts as zero, so ",5" is
    // 0.50. Thousands separators are refused rather than guessed: "1.234,5" holds two separators.
    // Zero and negative amounts are valid numbers here; BadgeRicarica is what turns them down.
    const Caso casi[] = {
        {"12.5", true, "12.50"}, {"12,5", true, "12.50"}, {" 20 ", true, "20.00"}, {"0", true, "0.00"},
        {"-3", true, "-3.00"},   {",5", true, "0.50"},    {"", false, ""},          {"abc", false, ""},
        {"1.234,5", false, ""},  {"12,5,1", false, ""},   {"1e3", false, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        Currency importo;
        EXPECT_EQ(ImportoRicaricaLeggi(c.testo, &importo), c.numero);
        // After a refusal the content of importo is not part of the contract, so it is looked at
        // only when the text was a number.
        if (c.numero) {
            EXPECT_EQ(importo.toString(2), c.importo);
        }
    }
}

// A top-up takes the highest number of the whole table plus one, and every movement moves the
// card's balance and its date in the same transaction.
TEST_F(BadgeTest, ATopUpNumbersFromTheWholeTableAndMovesTheBalance)
{
    card("4791234567894", 12, "10");
    card("4795555555550", 13);
    // Movements 1 and 2 go to the first card and 3 to 5 to the second, one unit each. These are
    // bare inserts, yet the balances become 10 + 2 = 12 and 0 + 3 = 3, so the database itself
    // keeps the balance and no caller may add the amount a second time.
    for (int n = 1; n <= 5; ++n)
        esegui("INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale) VALUES (?, ?, 1, "
               "'2024-02-01', 'Ricarica')",
               {n <= 2 ? "4791234567894" : "4795555555550", n});
    EXPECT_EQ(saldo("4791234567894"), "12.00");
    EXPECT_EQ(saldo("4795555555550"), "3.00");

    // The highest number on this card is 2, but the whole table reaches 5, so the new movement is
    // 6. The balance goes from 12 to 24.50.
    EXPECT_EQ(BadgeRicarica(12, Currency::fromString("12.5")), 6);
    EXPECT_EQ(saldo("4791234567894"), "24.50");
    EXPECT_EQ(scalare("SELECT datasaldo FROM Badge WHERE idcliente = 12").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(scalare("SELECT causale || '/' || IdDocRiferimento || '/' || dataMovimento::date FROM BadgeRighe WHERE idmovimento = 6")
                  .toString(),
              "Ricarica/1/2024-03-05");
    // A payment written later by the counter or the bar moves the balance the same way.
    esegui("INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale) VALUES "
           "('4791234567894', 7, -4.5, '2024-03-06', 'Vendita')");
    EXPECT_EQ(saldo("4791234567894"), "20.00");
    // The opening 10 was never a movement, so the sum is 1 + 1 + 12.5 - 4.5 = 10 while the balance
    // is 20. The balance cannot be rebuilt from the movements alone.
    EXPECT_EQ(scalare("SELECT sum(ImportoMovimento) FROM BadgeRighe WHERE codbadge = '4791234567894'").toString().toDouble(), 10.0);
}

TEST_F(BadgeTest, ATopUpNeedsACardAndAnAmountAboveZero)
{
    card("4791234567894", 12);
    EXPECT_THROW(BadgeRicarica(13, Currency(5)), Failure);
    EXPECT_THROW(BadgeRicarica(12, Currency(0)), Failure);
    EXPECT_THROW(BadgeRicarica(12, Currency(-5)), Failure);
    // A refused top-up must leave neither a row nor a changed balance behind, whichever of the
    // three reasons stopped it.
    EXPECT_EQ(conta("SELECT count(*) FROM BadgeRighe"), 0);
    EXPECT_EQ(saldo("4791234567894"), "0.00");
    // No movement may belong to no card.
    Connection a(db->admin());
    EXPECT_THROW(ExecOrThrow(a, "INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento) "
                                "VALUES ('nessuna', 1, 5, '2024-01-01')"),
                 Failure);
}

TEST_F(BadgeTest, ATopUpWaitsForTheMovementBeingWrittenElsewhere)
{
    // Shortens the wait so that the blocked top-up gives up after 0.3 seconds. The setting is
    // shared by all connections, hence the reset near the end.
    Connection::setLockTimeoutMs(300);
    card("4791234567894", 12);
    card("4795555555550", 13);
    Connection altro(db->admin());
    altro.beginOrThrow();
    // The open movement is on the other customer's card, and it still has to hold up the top-up:
    // numbers run over the whole table, so two writers could otherwise both take 1.
    ExecOrThrow(altro, "INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale) "
                       "VALUES ('4795555555550', 1, 5, '2024-03-05', 'Ricarica')");
    // While another workstation's movement is not committed, no number is handed out.
    EXPECT_THROW(BadgeRicarica(12, Currency(5)), Failure);
    altro.commitOrThrow();
    // Once the other movement is committed the highest number is 1, so this one gets 2.
    EXPECT_EQ(BadgeRicarica(12, Currency(5)), 2);
    Connection::setLockTimeoutMs(kAttesaBreveMs);
    EXPECT_EQ(conta("SELECT count(*) FROM BadgeRighe"), 2);
}

TEST_F(BadgeTest, TheMovementsWindowShowsCardMovementsAndBalance)
{
    // Without a card: titles only, "Non presente".
    frmMovimenti* w = movimenti(12);
    EXPECT_EQ(w->windowTitle(), "MOVIMENTI");
    EXPECT_EQ(w->grdMovimenti->rowCount(), 0);
    EXPECT_EQ(w->grdMovimenti->columnCount(), 5);
    QStringList titoli;
    for (int c = 0; c < 5; ++c)
        titoli << w->grdMovimenti->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titoli, (QStringList{"IDMov", "DataMovimento", "Importo", "Causale", "IdDocRif"}));
    EXPECT_EQ(w->grdMovimenti->columnWidth(1), 100);
    EXPECT_EQ(w->TxtCredito->text(), "Non presente");

    // A card without movements: one empty row, its balance.
    card(" 4791234567894 ", 12, "2.5");
    // The code was stored with blanks around it, while the movements inserted further down carry
    // it bare. They must still reach this card, in the grid as in the balance.
    w = movimenti(12);
    EXPECT_EQ(w->grdMovimenti->rowCount(), 1);
    EXPECT_EQ(riga(w->grdMovimenti, 0), QStringList(5, QString()));
    EXPECT_EQ(w->TxtCredito->text(), "2,5");

    card("4795555555550", 13);
    // The third movement belongs to customer 13 and must not appear. For customer 12 the balance
    // becomes 2.5 + 12.5 - 2.25 = 12.75.
    esegui("INSERT INTO BadgeRighe (codbadge, idmovimento, ImportoMovimento, dataMovimento, causale, IdDocRiferimento) VALUES "
           "('4791234567894', 3, 12.5, '2024-02-01', 'Ricarica', 1), ('4791234567894', 4, -2.25, '2024-02-03', 'Vendita', 1), "
           "('4795555555550', 5, 1, '2024-02-03', 'Ricarica', 1)");
    w = movimenti(12);
    // Two movements plus the empty row that closes the grid once there is a card; without a card
    // there is no row at all.
    EXPECT_EQ(w->grdMovimenti->rowCount(), 3);
    EXPECT_EQ(riga(w->grdMovimenti, 0), (QStringList{"3", "01/02/2024", "12,5", "Ricarica", "1"}));
    EXPECT_EQ(riga(w->grdMovimenti, 1), (QStringList{"4", "03/02/2024", "-2,25", "Vendita", "1"}));
    EXPECT_EQ(riga(w->grdMovimenti, 2), QStringList(5, QString()));
    EXPECT_EQ(w->TxtCredito->text(), "12,75");
}

// "Ricarica": the answer of the input box becomes a movement only when it is an amount above
// zero and the customer has a card; anything else stores nothing, is logged and says why (a
// cancelled box says nothing).
TEST_F(BadgeTest, TheTopUpButtonStoresOnlyAPositiveAmountForACard)
{
    card("4791234567894", 12);
    struct Caso {
        const char* risposta;
        bool registrato;
        const char* saldo;
        const char* messaggio;
    };
    const QString no = "Ricarica non eseguita.\n";
    // The cases run in order on one card, so each balance includes those before it: 12.50, then
    // 12.50 + 7.50 = 20.00, which the refused answers leave alone. An empty answer is what a
    // cancelled box gives.
    const Caso casi[] = {
        {"12.5", true, "12.50", ""},
        {"7,5", true, "20.00", ""},
        {"", false, "20.00", ""},
        {"abc", false, "20.00", "\"abc\" non è un importo: scrivere per esempio 12,50."},
        {"0", false, "20.00", "L'importo della ricarica deve essere maggiore di zero."},
        {"-5", false, "20.00", "L'importo della ricarica deve essere maggiore di zero."},
    };
    frmMovimenti* w = movimenti(12);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risposta);
        const int prima = conta("SELECT count(*) FROM BadgeRighe");
        const QString erroriPrima = ErrorLogText();
        MsgBoxScript::clearShown();
        MsgBoxScript::installInput({c.risposta});
        w->CmdInserisci_Click();
        ASSERT_EQ(MsgBoxScript::inputsShown().size(), 1);
        EXPECT_EQ(MsgBoxScript::inputsShown()[0].text, "Importo di Ricarica");
        EXPECT_EQ(MsgBoxScript::inputsShown()[0].title, "RICARICA");
        // An empty message marks a case that is not refused aloud. The cancelled box falls here
        // too, although it stores nothing, so this is not simply the opposite of registrato.
        const bool rifiutato = *c.messaggio != 0;
        ASSERT_EQ(MsgBoxScript::shown().size(), rifiutato ? 1 : 0);
        if (rifiutato) {
            EXPECT_EQ(MsgBoxScript::shown()[0].text, no + QString::fromUtf8(c.messaggio));
            EXPECT_EQ(MsgBoxScript::shown()[0].title, "RICARICA");
        }
        EXPECT_EQ(conta("SELECT count(*) FROM BadgeRighe"), prima + (c.registrato ? 1 : 0));
        EXPECT_EQ(saldo("4791234567894"), c.saldo);
        // The log grows over the whole loop, so only its increase belongs to this case: a refusal
        // must add an entry, a top-up or a cancelled box must not.
        EXPECT_EQ(ErrorLogText().size() > erroriPrima.size(), rifiutato);
        if (rifiutato) {
            EXPECT_TRUE(ErrorLogText().mid(erroriPrima.size()).contains("Sorgente:Carica scheda Prepagato"));
        }
    }
    // The grid shows the new movements and the box the new balance.
    EXPECT_EQ(w->grdMovimenti->rowCount(), 3);
    // The window was searched only once, before the loop, so these rows are there because the
    // button refreshes the grid and the balance itself.
    EXPECT_EQ(riga(w->grdMovimenti, 1), (QStringList{"2", "05/03/2024", "7,5", "Ricarica", "1"}));
    EXPECT_EQ(w->TxtCredito->text(), "20");

    // A customer without a card is not even asked for an amount, and is told why.
    MsgBoxScript::clearShown();
    w = movimenti(13);
    w->CmdInserisci_Click();
    EXPECT_TRUE(MsgBoxScript::inputsShown().isEmpty());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, no + "Il cliente non ha una card: assegnare prima un codice con \"Nuovo CodBadge\".");
    EXPECT_EQ(conta("SELECT count(*) FROM BadgeRighe"), 2);
}

}  // namespace
