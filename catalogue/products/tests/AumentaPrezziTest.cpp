/*
 * Tests the price increase from its window down to the stored amounts. The fixture inserts two
 * suppliers and four products and scripts the message boxes; the tests then tick rows, queue
 * answers and click, or call AumentaPrezziEsegui directly. Outcomes are compared as short texts:
 * righe gives what the list shows, prezzi what the database holds. Answers and actions for modal
 * windows must be queued before the click that needs them, because that click returns only when
 * the operation is over.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/products/AumentaPrezzi.h"
#include "catalogue/products/ProductsWindows.h"
#include "catalogue/products/tests/MessaggiProva.h"
#include "catalogue/products/frmAumentaPrezzi.h"
#include "catalogue/products/frmProdotti.h"
#include "catalogue/products/frmTabacchiCarica.h"
#include "core/WindowRegistry.h"
#include "parties/PartiesWindows.h"
#include "parties/frmSoggettoSearch.h"
#include "platform/Confine.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"

namespace {

// Other products at 10,00 with VAT code 2 (22 %) and the shop's discount 10: Accendino sold on
// commission (supplier 300), Batterie not (supplier 301); Cartoline of the shop's own type 11,
// VAT code 3, without a price; Dolciumi with VAT code 1 is never listed.
class AumentaPrezziTest : public AlLavoroTest {
protected:
    // The base class goes first because the inserts need its database connection, and the windows
    // must be registered before a test asks the registry for them.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ProductsWindowsRegister();
        PartiesWindowsRegister();
        DatiProva::Soggetto(*admin, 300, "FO", "Fornitore Uno");
        DatiProva::Soggetto(*admin, 301, "FO", "Fornitore Due");
        // The two types differ in TipoProdottoInfoRiv: the one with NULL is expected in the type
        // filter, the one with 'G' is not.
        esegui("INSERT INTO TipiProdotto (IDTipoProdotto, Descrizione, TipoProdottoInfoRiv) VALUES (11, 'Cartoleria', NULL), (12, 'Gadget', 'G')");
        prodotto(500, "Accendino", 8, true, 2, "10", "10.00", 300);
        prodotto(501, "Batterie", 8, false, 2, "10", "10.00", 301);
        prodotto(502, "Cartoline", 11, false, 3, "0", QVariant(), 300);
        prodotto(503, "Dolciumi", 8, false, 1, "0", "3", 300);
        MsgBoxScript::install();
    }
    // Undoes the set-up from the top: the windows are unloaded while the base class environment
    // still exists.
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }
    // Inserts a product with one issue whose key is ten times the product's, so product 501 has
    // issue 5010. Net and purchase price start at 1, a value unrelated to the sale price, so a
    // recompute shows at once and its absence leaves 1.0000. An invalid QVariant as price stores
    // NULL.
    void prodotto(int id, const QString& nome, int tipo, bool agio, int iva, const QString& sconto, const QVariant& prezzo, int fornitore)
    {
        esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, agio) VALUES (?, ?, ?, ?)", {id, nome, tipo, agio ? 1 : 0});
        esegui("INSERT INTO Uscite (IDUscita, IDProd, IDIva, ScontoEdicola, PrezzoCopertinaEuroDistributore, PrezzoNetto, PrezzoCessione, IDEditore) "
               "VALUES (?, ?, ?, ?::numeric, ?::numeric, 1, 1, ?)",
               {id * 10, id, iva, sconto, prezzo, fornitore});
    }
    frmAumentaPrezzi* apri()
    {
        auto* w = WindowRegistry::get<frmAumentaPrezzi>("frmAumentaPrezzi");
        // Drops the messages recorded so far, so that a test compares only those that follow the
        // opening.
        MsgBoxScript::clearShown();
        w->show();
        return w;
    }
    // Writes each row as name, price and key, for example "Batterie=10,00#5010". The "#" belongs
    // to the key text stored in the row and is not added here.
    static QStringList righe(const frmAumentaPrezzi* w)
    {
        QStringList r;
        for (int i = 0; i < w->lvwPrezziProdotti->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* v = w->lvwPrezziProdotti->topLevelItem(i);
            r << v->text(0) + "=" + v->text(1) + v->data(0, Qt::UserRole).toString();
        }
        return r;
    }
    // Sets every row, not just the named ones: a call replaces the earlier selection, and an empty
    // list clears it.
    static void spunta(frmAumentaPrezzi* w, const QStringList& nomi)
    {
        for (int i = 0; i < w->lvwPrezziProdotti->topLevelItemCount(); ++i) {
            QTreeWidgetItem* v = w->lvwPrezziProdotti->topLevelItem(i);
            v->setCheckState(0, nomi.contains(v->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Sale, net and purchase price of an issue, as stored.
    QString prezzi(int IDUscita)
    {
        // concat_ws skips NULL arguments, so without the COALESCE a missing sale price would leave
        // two parts instead of "null/1.0000/1.0000". Four decimals keep the unrounded result of a
        // percentage visible.
        return testo("SELECT concat_ws('/', COALESCE(round(PrezzoCopertinaEuroDistributore, 4)::text, 'null'), round(PrezzoNetto, 4), "
                     "round(PrezzoCessione, 4)) FROM Uscite WHERE IDUscita = ?",
                     {IDUscita});
    }
};

TEST_F(AumentaPrezziTest, TheListOffersOtherProductsAboveTheFirstVatCodeWithTheirFilters)
{
    frmAumentaPrezzi* w = apri();
    // The order is part of the expectation, with the highest key first. Cartoline has no price and
    // is shown as 0,0, although NULL stays in the database.
    EXPECT_EQ(righe(w), (QStringList{"Cartoline=0,0#5020", "Batterie=10,00#5010", "Accendino=10,00#5000"}));
    EXPECT_EQ(w->lblTotaleRecord->text(), "Totale records: 3");
    EXPECT_EQ(w->txtFornitore->text(), "Selezionare un Fornitore...");
    // The window starts in amount mode, and just the box of the chosen mode accepts input.
    EXPECT_TRUE(w->OptEuro->isChecked());
    EXPECT_TRUE(w->txtEuro->isEnabled());
    EXPECT_FALSE(w->txtPercento->isEnabled());
    // The shop's own types only, after "Tutti".
    QStringList tipi;
    for (int i = 0; i < w->cboTipoProdotto->count(); ++i)
        tipi << w->cboTipoProdotto->itemText(i);
    EXPECT_EQ(w->cboTipoProdotto->currentText(), "Tutti");
    EXPECT_TRUE(tipi.contains("Cartoleria"));
    EXPECT_FALSE(tipi.contains("Gadget"));
    w->cboTipoProdotto->setCurrentIndex(tipi.indexOf("Cartoleria"));
    w->cmdCerca->click();
    EXPECT_EQ(righe(w), QStringList{"Cartoline=0,0#5020"});

    // The supplier picker: a supplier, then "Tutti" removes the filter at the next search.
    w->cboTipoProdotto->setCurrentIndex(0);
    auto* picker = WindowRegistry::get<frmSoggettoSearch>("frmSoggettoSearch");
    // The steps are queued before F8 is pressed, because the picker is modal and the key press
    // does not return until it is closed.
    inAttesa(picker, [picker] {
        QTest::keyClicks(picker->txtComboBox, "Fornitore Due");
        picker->CmdConfirm->click();
    });
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(w->txtFornitore->text(), "Fornitore Due");
    EXPECT_EQ(righe(w), QStringList{"Cartoline=0,0#5020"});  // reloaded only by "Cerca"
    w->cmdCerca->click();
    EXPECT_EQ(righe(w), QStringList{"Batterie=10,00#5010"});

    // Closing forgets the supplier: the next opening lists every product again.
    w->cmdChiudi->click();
    EXPECT_EQ(w->Fornitore(), 0);
    w = apri();
    EXPECT_EQ(w->txtFornitore->text(), "Selezionare un Fornitore...");
    // An ASSERT, since the loop below reads three rows by index and would dereference null if one
    // were missing.
    ASSERT_EQ(righe(w).size(), 3);

    // "Seleziona Tutti": a partly ticked list is ticked whole, a whole one unticked.
    spunta(w, {"Batterie"});
    w->cmdSelectAll->click();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->lvwPrezziProdotti->topLevelItem(i)->checkState(0), Qt::Checked);
    w->cmdSelectAll->click();
    EXPECT_FALSE(w->RowIsSelected());
    // Changing the mode swaps which of the two boxes is enabled.
    w->OptPercento->click();
    EXPECT_TRUE(w->txtPercento->isEnabled());
    EXPECT_FALSE(w->txtEuro->isEnabled());
}

// Traces one amount through all three prices. 10.00 + 2.20 gives 12.20; without 22 % VAT that is
// 12.20 / 1.22 = 10.00 net. With a discount of 10, the product on commission gets 10 - 10 = 0 as
// purchase price, the other 10 - 10 % = 9.
TEST_F(AumentaPrezziTest, ThePartsExampleRaisesTheSalePriceAndRecomputesNetAndPurchaseInOneRun)
{
    frmAumentaPrezzi* w = apri();
    spunta(w, {"Accendino", "Batterie"});
    w->txtEuro->setText("2,20");
    // The answers are used in the order of the questions: first the recompute, then the
    // confirmation.
    risposte({vbYes, vbYes});
    w->cmdExecute->click();
    EXPECT_EQ(messaggi(), (QStringList{"Variazione Prezzi: Effettuare il ricalcolo del prezzo Imponibile ?",
                                       "Modifica Prezzi: L'operazione andrà a modificare i prezzi dei prodotti selezionati, Continuare? ",
                                       "Variazione Prezzi: Operazione Completata"}));
    EXPECT_EQ(prezzi(5000), "12.2000/10.0000/0.0000");  // on commission: N - S
    EXPECT_EQ(prezzi(5010), "12.2000/10.0000/9.0000");  // otherwise: N - S% of N
    // Cartoline was not ticked, so the run leaves its issue alone.
    EXPECT_EQ(prezzi(5020), "null/1.0000/1.0000");
    EXPECT_TRUE(w->ret);
    EXPECT_TRUE(w->Ricalcolo());
    // After a successful run the list shows the new prices with no ticks and the amount box is
    // empty, so another click cannot apply the same increase again.
    EXPECT_FALSE(w->RowIsSelected());
    EXPECT_EQ(righe(w)[1], "Batterie=12,20#5010");
    EXPECT_TRUE(w->txtEuro->text().isEmpty());
}

TEST_F(AumentaPrezziTest, AnAmountIsRoundedToCentsAPercentageIsNot)
{
    // Each case gives the typed text, the value read from it and the resulting price. "2,206" as
    // an amount becomes 2.21 and gives 12.21; "3,333" as a percentage stays whole and gives 10 *
    // 1.03333 = 10.3333.
    struct Caso {
        bool euro;
        const char* valore;
        const char* letto;  // the value the run adds
        const char* prezzo;  // 10,00 after the run
    } casi[] = {
        {true, "2,206", "2.21", "12.21"},
        {true, "-1,5", "-1.5", "8.50"},
        {false, "3,333", "3.333", "10.3333"},
        {false, "-10", "-10", "9.00"},
    };
    for (const Caso& c : casi) {
        // Puts the price back to 10.00, otherwise each case would build on the result of the one
        // before.
        esegui("UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 10.00 WHERE IDUscita = 5010");
        AumentoPrezzi a{c.euro, c.valore, false};
        QString letto;
        ASSERT_TRUE(AumentoValore(a, &letto)) << c.valore;
        EXPECT_EQ(letto, c.letto);
        Connection cn(db->data());
        AumentaPrezziEsegui(cn, {5010}, a);
        // The comparison is made by the database on numeric values, so the number of decimals
        // stored does not matter: 8.5 equals 8.50.
        EXPECT_TRUE(valore("SELECT PrezzoCopertinaEuroDistributore = ?::numeric FROM Uscite WHERE IDUscita = 5010", {c.prezzo}).toBool())
            << c.valore << " " << testo("SELECT PrezzoCopertinaEuroDistributore::text FROM Uscite WHERE IDUscita = 5010").toStdString();
    }
    QString letto;
    // Text that is a number only in part is refused, not read up to the first wrong character, and
    // an empty text is no zero.
    EXPECT_FALSE(AumentoValore({true, "2,2x", false}, &letto));
    EXPECT_FALSE(AumentoValore({false, "", false}, &letto));
}

// A decrease that would take a sale price below zero fails the run, with or without the recompute,
// and no price changes.
TEST_F(AumentaPrezziTest, ADecreaseBelowZeroChangesNoPrice)
{
    // 10.00 - 10.50 would leave -0.50 for both products.
    for (const bool ricalcolo : {false, true}) {
        SCOPED_TRACE(ricalcolo);
        Connection cn(db->data());
        bool fallita = false;
        // Confine hands the failure to the second function, which lets the test go on and look at
        // the prices after the failed run.
        Confine([&] { AumentaPrezziEsegui(cn, {5000, 5010}, {true, "-10,50", ricalcolo}); }, [&](const Failure&) { fallita = true; });
        EXPECT_TRUE(fallita);
        EXPECT_EQ(prezzi(5000), "10.0000/1.0000/1.0000");
        EXPECT_EQ(prezzi(5010), "10.0000/1.0000/1.0000");
    }
}

// Covers the same mixed selection twice: with the recompute it must fail as a whole, without it
// the run goes through.
TEST_F(AumentaPrezziTest, ARunThatFailsChangesNoPriceAndIsTold)
{
    frmAumentaPrezzi* w = apri();
    // With the recompute, a product without a price fails the whole run.
    spunta(w, {"Accendino", "Batterie", "Cartoline"});
    w->txtEuro->setText("1");
    risposte({vbYes, vbYes});
    w->cmdExecute->click();
    // Both questions are asked before the run starts, so the failure is the last message.
    EXPECT_EQ(messaggi().last(), "Variazione Prezzi: Variazione non eseguita: nessun prezzo è stato modificato.");
    EXPECT_TRUE(ErrorLogLast().contains("ProdottiPrezziExecute")) << ErrorLogText().toStdString();
    // Accendino and Batterie could have been changed on their own; their old prices show that the
    // run is all or nothing.
    EXPECT_EQ(prezzi(5000), "10.0000/1.0000/1.0000");
    EXPECT_EQ(prezzi(5010), "10.0000/1.0000/1.0000");
    // A failed run keeps the ticks and the amount, so the user can try again. The second half of
    // this test relies on it and sets neither anew.
    EXPECT_FALSE(w->ret);
    EXPECT_TRUE(w->RowIsSelected());
    EXPECT_EQ(w->txtEuro->text(), "1");

    // Without it, the price without value stays so and the others change.
    risposte({vbNo, vbYes});
    w->cmdExecute->click();
    // Only the sale price moves, 10 + 1 = 11; net and purchase price keep their 1 because the
    // recompute was declined.
    EXPECT_EQ(prezzi(5000), "11.0000/1.0000/1.0000");
    EXPECT_EQ(prezzi(5020), "null/1.0000/1.0000");
    EXPECT_TRUE(w->ret);
}

TEST_F(AumentaPrezziTest, TheChecksComeBeforeTheQuestionsInTheirOrder)
{
    frmAumentaPrezzi* w = apri();
    // One row per refused input: the ticked names, the chosen mode, the text of both boxes and the
    // single message expected.
    struct Caso {
        QStringList spuntati;
        bool percento;
        const char* euro;
        const char* percentuale;
        const char* messaggio;
    } casi[] = {
        {{}, false, "", "", "Seleziona Prodotti: Nessun Prodotto Selezionato!"},
        {{"Batterie"}, false, "", "", "Aumento: Immettere il valore di Aumento!"},
        // A value in the box of the other mode only is no value for the chosen one.
        {{"Batterie"}, false, "", "5", "Aumento: Immettere il valore di Aumento!"},
        {{"Batterie"}, true, "2", "", "Aumento: Immettere il valore di Aumento!"},
        {{"Batterie"}, false, "abc", "", "Aumento: Immettere il valore di Aumento!"},
    };
    for (const Caso& c : casi) {
        spunta(w, c.spuntati);
        (c.percento ? w->OptPercento : w->OptEuro)->click();
        // Both boxes are written in every round, so no value from an earlier case can satisfy the
        // check.
        w->txtEuro->setText(c.euro);
        w->txtPercento->setText(c.percentuale);
        // No answers are queued, because the check has to stop the run before the first question.
        risposte();
        w->cmdExecute->click();
        EXPECT_EQ(messaggi(), QStringList{c.messaggio}) << c.messaggio << c.euro << c.percentuale;
    }
    // Declining the second question changes nothing; the first answer stays recorded.
    w->OptPercento->click();
    w->txtPercento->setText("10");
    // The recompute is accepted and the confirmation declined, so the run must not start even
    // though Ricalcolo already reports yes.
    risposte({vbYes, vbNo});
    w->cmdExecute->click();
    EXPECT_EQ(messaggi().size(), 2);
    EXPECT_TRUE(w->Ricalcolo());
    EXPECT_EQ(prezzi(5010), "10.0000/1.0000/1.0000");
    EXPECT_FALSE(w->ret);
}

TEST_F(AumentaPrezziTest, TheProductsWindowReloadsItsListAfterARun)
{
    auto* lista = WindowRegistry::get<frmProdotti>("frmProdotti");
    lista->show();
    ASSERT_TRUE(lista->cmdPrezzi->isEnabled());
    ASSERT_TRUE(lista->CmdTabacchi->isEnabled());
    auto* w = WindowRegistry::get<frmAumentaPrezzi>("frmAumentaPrezzi");
    // This runs while the click on cmdPrezzi further down is still waiting for the modal window.
    // It has to end by closing that window, or the click would not return.
    inAttesa(w, [this, w] {
        spunta(w, {"Batterie"});
        w->txtEuro->setText("1");
        risposte({vbNo, vbYes});
        w->cmdExecute->click();
        w->cmdChiudi->click();
    });
    lista->cmdPrezzi->click();
    // Closing the window leaves ret set, so the result of the run can still be read afterwards.
    EXPECT_TRUE(w->ret);
    EXPECT_EQ(prezzi(5010), "11.0000/1.0000/1.0000");
    EXPECT_GT(lista->lvwPIVA->topLevelItemCount(), 0);

    // The tobacco button opens the price list window the same way.
    auto* tabacchi = WindowRegistry::get<frmTabacchiCarica>("frmTabacchiCarica");
    // Visibility and modality are noted while the window is open, since after the closing click it
    // is no longer visible.
    bool aperta = false;
    inAttesa(tabacchi, [tabacchi, &aperta] {
        aperta = tabacchi->isVisible() && tabacchi->isModal();
        tabacchi->CmdClose->click();
    });
    lista->CmdTabacchi->click();
    EXPECT_TRUE(aperta);
}

}  // namespace
