/*
 * Drives the product window through its own widgets and compares what it shows with the rows it
 * stores in Uscite, Prodotti and OperazioniLog. The fixture registers the windows and one
 * supplier; apri opens the window for a new, stored or copied product, and nuovoCompleto fills a
 * new one so that a save succeeds. A test then spoils or changes some boxes, clicks cmdSave and
 * reads the database through uscita, log and valore. Message boxes are recorded rather than
 * answered by hand, and their list grows until it is cleared, so tests with several attempts clear
 * it before each one.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "catalogue/products/ProductsWindows.h"
#include "catalogue/products/frmProdotto.h"
#include "core/Finestre.h"
#include "core/WindowRegistry.h"
#include "parties/PartiesWindows.h"
#include "parties/frmSoggettoSearch.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ModalDriver.h"

namespace {

class ProdottoTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ProductsWindowsRegister();
        PartiesWindowsRegister();
        // The name has to begin with the letters typed in fornitore, and the key 40 is what a
        // saved product is expected to carry in IDEditore.
        DatiProva::Soggetto(*admin, 40, "FO", "Dolciaria Srl");
    }

    // IDUscita 0 opens an empty new product, a stored key opens that product, and the same key
    // with copia set opens a copy of it. The cast is unchecked, so the window name and the type
    // must stay in step. Tests end their use of the window with cmdCancel and do not delete the
    // pointer.
    frmProdotto* apri(int IDUscita = 0, bool copia = false, const QString& barcode = QString())
    {
        auto* p = static_cast<frmProdotto*>(
            Finestre::Prepara("frmProdotto", {{"IDUscita", IDUscita}, {"Coping", copia}, {"BarCode", barcode}}));
        p->show();
        return p;
    }

    // Chooses the supplier as a user would. The picker's steps are handed to inAttesa before F8 is
    // pressed, because they have to run while the picker is open; queued after the key press they
    // would come too late.
    void fornitore(frmProdotto* p)
    {
        auto* picker = WindowRegistry::get<frmSoggettoSearch>("frmSoggettoSearch");
        inAttesa(picker, [picker] {
            QTest::keyClicks(picker->txtComboBox, "dolc");
            QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
        });
        QTest::keyClick(p->txtDescrizione, Qt::Key_F8);
    }

    // Sends real key events, so whatever the box does with typed characters takes part: "12.20"
    // ends up as "12,20". A plain setText would bypass that. The box is cleared first because the
    // keys are inserted into the text already there.
    static void scrivi(QLineEdit* box, const QString& testo)
    {
        box->clear();
        QTest::keyClicks(box, testo);
    }

    // A new product that passes every check.
    frmProdotto* nuovoCompleto(const QString& descrizione = "Caramelle")
    {
        frmProdotto* p = apri(0, false, "8001234567890");
        p->txtDescrizione->setText(descrizione);
        fornitore(p);
        scrivi(p->txtPrezzo, "12.20");
        // Fills the net price from the price with VAT: 12.20 / 1.22 = 10. Without this click the
        // net price would not follow from the price just typed.
        p->cmdRicalcolaDaIvato->click();
        return p;
    }

    // Texts without titles, oldest first, gathered since the last clearShown.
    QStringList messaggi() const
    {
        QStringList m;
        for (const MsgBoxShown& s : MsgBoxScript::shown())
            m << s.text;
        return m;
    }

    // Counts the rows of one operation type over the whole test, so expected values grow with each
    // save.
    int log(const QString& tipo) { return valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = ?", {tipo}).toInt(); }
    QVariant uscita(int id, const QString& colonna) { return DatiProva::Colonna(*admin, "Uscite", "IDUscita", id, colonna); }
};

// Follows one product through its life; each stage starts from the stock, coefficient and codes
// left by the one before, so the stages cannot be reordered.
TEST_F(ProdottoTest, NewThenModifyThenCopy)
{
    frmProdotto* p = nuovoCompleto();
    EXPECT_EQ(p->windowTitle(), "Prodotto con IVA - NUOVO");
    EXPECT_FALSE(p->cmdNuovo->isVisible());
    EXPECT_EQ(p->txtBarcode->text(), "8001234567890");
    EXPECT_EQ(p->txtFornitore->text(), "Dolciaria Srl");
    scrivi(p->txtCarico, "10");
    scrivi(p->txtCodProdForn, "CAR-1");
    p->cmdSave->click();
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join('|').toStdString();
    const int id = p->LastIDUscita;
    // The queries below all use this key, so the test stops here if nothing was stored.
    ASSERT_GT(id, 0);
    EXPECT_EQ(p->IDUscita, id);
    EXPECT_TRUE(p->ret);
    EXPECT_EQ(p->windowTitle(), "Prodotto con IVA - MODIFICA");
    EXPECT_TRUE(p->cmdNuovo->isVisible());
    const int prod = uscita(id, "IDProd").toInt();
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti WHERE Testata = 'Caramelle'").toInt(), 1);
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE IDProd = ?", {prod}).toInt(), 1);
    EXPECT_EQ(uscita(id, "Giacenza").toDouble(), 10);
    EXPECT_EQ(uscita(id, "CopieFornite").toDouble(), 10);
    // The window shows what the save stored.
    EXPECT_EQ(p->txtGiacenza->text(), "10");
    EXPECT_EQ(p->txtUltimoCarico->text(), "10");
    EXPECT_EQ(uscita(id, "IDIva").toInt(), 2);
    EXPECT_EQ(uscita(id, "IDEditore").toInt(), 40);
    EXPECT_EQ(uscita(id, "PrezzoNetto").toDouble(), 10);
    EXPECT_EQ(uscita(id, "BarcodeAddon").toString(), "8001234567890");
    // The issue date is the day of the test's clock at midnight, without the time of the save.
    EXPECT_EQ(uscita(id, "DataUscita").toDateTime(), QDateTime(adesso.date(), QTime(0, 0)));
    EXPECT_EQ(DatiProva::Colonna(*admin, "Prodotti", "IDProd", prod, "IDTipoProdotto").toInt(), 8);
    EXPECT_TRUE(DatiProva::Colonna(*admin, "Prodotti", "IDProd", prod, "CodiceTestata").isNull());
    EXPECT_EQ(log("USCITE_INS"), 1);
    EXPECT_EQ(testo("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'USCITE_INS'"), "Inserisci Prodotto IVA ");

    // Coefficient 2: the load of 10 raises the stock by 5; the same rows are updated.
    scrivi(p->txtCoeffConv, "2");
    scrivi(p->txtCarico, "10");
    p->cmdSave->click();
    EXPECT_EQ(uscita(id, "Giacenza").toDouble(), 15);
    // CopieFornite holds just the latest load, in stock units, 10 / 2 = 5, while Giacenza
    // accumulates: 10 + 5 = 15.
    EXPECT_EQ(uscita(id, "CopieFornite").toDouble(), 5);
    EXPECT_EQ(p->txtGiacenza->text(), "15");
    EXPECT_EQ(p->txtUltimoCarico->text(), "5");
    EXPECT_EQ(log("USCITE_UPD"), 1);
    p->cmdCancel->click();
    // Cancelling after a save still reports success and keeps LastIDUscita for the caller; the
    // window's current key alone goes back to 0.
    EXPECT_TRUE(p->ret);
    EXPECT_EQ(p->LastIDUscita, id);
    EXPECT_EQ(p->IDUscita, 0);

    // Modify without a load, the barcode box emptied: stock and code stay.
    p = apri(id);
    EXPECT_EQ(p->windowTitle(), "Prodotto con IVA - MODIFICA");
    EXPECT_FALSE(p->ret);
    EXPECT_EQ(p->txtGiacenza->text(), "15");
    EXPECT_EQ(p->txtPrezzoNetto->text(), "10,000000");
    EXPECT_EQ(p->txtFornitore->text(), "Dolciaria Srl");
    p->txtBarcode->clear();
    p->cmdSave->click();
    EXPECT_EQ(uscita(id, "Giacenza").toDouble(), 15);
    // A save with no load overwrites the last load with 0 and leaves the stock as it is.
    EXPECT_EQ(uscita(id, "CopieFornite").toDouble(), 0);
    EXPECT_EQ(uscita(id, "BarcodeAddon").toString(), "8001234567890");
    EXPECT_EQ(log("USCITE_UPD"), 2);
    p->cmdCancel->click();

    // A copy: new keys, no supplier's code nor barcode, the model untouched.
    p = apri(id, true);
    EXPECT_EQ(p->windowTitle(), "Prodotto con IVA - COPIA PRODOTTO ");
    EXPECT_TRUE(p->txtBarcode->text().isEmpty());
    EXPECT_TRUE(p->txtCodProdForn->text().isEmpty());
    // The copy starts with no stock of its own but keeps the coefficient 2, so the load of 4 typed
    // next is stored as 4 / 2 = 2.
    EXPECT_EQ(p->txtGiacenza->text(), "0");
    scrivi(p->txtCarico, "4");
    p->cmdSave->click();
    const int copia = p->LastIDUscita;
    ASSERT_GT(copia, id);
    EXPECT_NE(uscita(copia, "IDProd").toInt(), prod);
    EXPECT_TRUE(uscita(copia, "BarcodeAddon").isNull());
    // A null would pass this check as well, since it converts to an empty string; the barcode
    // above is checked for null explicitly.
    EXPECT_EQ(uscita(copia, "CodiceInfoRete").toString(), "");
    EXPECT_EQ(uscita(copia, "Giacenza").toDouble(), 2);
    EXPECT_EQ(p->txtGiacenza->text(), "2");
    EXPECT_EQ(uscita(id, "Giacenza").toDouble(), 15);
    EXPECT_EQ(uscita(id, "CodiceInfoRete").toString(), "CAR-1");
    EXPECT_EQ(log("USCITE_INS"), 2);
    EXPECT_EQ(p->windowTitle(), "Prodotto con IVA - MODIFICA");
    p->cmdCancel->click();
}

// A load is stored once: after the save the load box is empty and the stock shown is the one
// stored, so a second save (a price corrected, by the button or by its key) loads nothing more.
TEST_F(ProdottoTest, ALoadIsStoredOnceHoweverManyTimesTheProductIsSavedAfter)
{
    frmProdotto* p = nuovoCompleto();
    scrivi(p->txtCarico, "10");
    p->cmdSave->click();
    const int id = p->LastIDUscita;
    ASSERT_GT(id, 0);
    EXPECT_EQ(uscita(id, "Giacenza").toDouble(), 10);
    EXPECT_TRUE(p->txtCarico->text().isEmpty());
    EXPECT_EQ(p->txtGiacenza->text(), "10");

    // Keyboard shortcuts reach a button only in the active window, so the Alt+S below depends on
    // this activation.
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    scrivi(p->txtPrezzo, "13.42");
    p->cmdRicalcolaDaIvato->click();
    p->txtPrezzo->setFocus();
    // The button's letter clicks it as a short press does: the save follows once it is released.
    QTest::keyClick(p->txtPrezzo, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(aspetta([&] { return log("USCITE_UPD") == 1; }));
    p->cmdSave->click();
    EXPECT_EQ(log("USCITE_UPD"), 2);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join('|').toStdString();
    // Three saves in all and one load: had the box kept its 10, the stock would now be 20 or 30.
    EXPECT_EQ(uscita(id, "Giacenza").toDouble(), 10);
    EXPECT_EQ(uscita(id, "PrezzoCopertinaEuroDistributore").toDouble(), 13.42);
    EXPECT_EQ(p->txtGiacenza->text(), "10");
    p->cmdCancel->click();
}

TEST_F(ProdottoTest, TheChecksInTheirOrderAndAnEmptiedNetPriceWriteNothing)
{
    struct Caso {
        const char* messaggio;
        std::function<void(frmProdotto*)> guasta;
        bool conFornitore = true;
    };
    // All cases but the last break two neighbouring checks at once, so the single message expected
    // proves which of the two runs first. The first case, for example, lacks both description and
    // VAT rate and must complain about the description.
    const QList<Caso> casi = {
        {"Inserire la descrizione del nuovo prodotto!", [](frmProdotto* p) { p->txtDescrizione->clear(); p->cboIva->setCurrentIndex(-1); }},
        {"Inserire un'Aliquota IVA !", [](frmProdotto* p) { p->cboIva->setCurrentIndex(-1); p->txtCarico->setText("x"); }},
        {"Inserire Un valore Numerico!", [](frmProdotto* p) { p->txtCarico->setText("x"); p->TxtPacco->setText("0"); }},
        {"Inserire Un valore Numerico diverso da Zero!", [](frmProdotto* p) { p->TxtPacco->setText("0"); p->cboTipoProdotto->setCurrentIndex(-1); }},
        {"Non è stata selezionata nessuna tipologia!", [](frmProdotto* p) { p->cboTipoProdotto->setCurrentIndex(-1); }, false},
        {"Selezionare un Fornitore!", [](frmProdotto*) {}, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.messaggio);
        MsgBoxScript::clearShown();
        frmProdotto* p = apri();
        p->txtDescrizione->setText("Caramelle");
        if (c.conFornitore)
            fornitore(p);
        c.guasta(p);
        p->cmdSave->click();
        EXPECT_EQ(messaggi(), QStringList{c.messaggio});
        EXPECT_FALSE(p->ret);
        p->cmdCancel->click();
    }
    MsgBoxScript::clearShown();
    frmProdotto* p = nuovoCompleto();
    // Emptied after everything else is valid, so the refusal comes from the net price alone. It
    // gives two messages and the box is set to "0".
    p->txtPrezzoNetto->clear();
    p->cmdSave->click();
    EXPECT_EQ(messaggi(), (QStringList{"inserire l'imponibile ", "Impossibile completare l'operazione."}));
    EXPECT_EQ(MsgBoxScript::shown().last().title, "Salva Prodotto");
    EXPECT_EQ(p->txtPrezzoNetto->text(), "0");
    EXPECT_FALSE(p->ret);
    p->cmdCancel->click();
    // Checked once at the end: the tables start without products, so a row left by any refused
    // save would show here.
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti").toInt(), 0);
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite").toInt(), 0);
    EXPECT_EQ(log("USCITE_INS"), 0);
}

// A price or the minimum stock below zero is refused naming its box, which takes the focus, and
// nothing is written.
TEST_F(ProdottoTest, APriceOrAMinimumStockBelowZeroIsRefused)
{
    // The box is held as a pointer to member, because each round opens a window of its own and
    // applies it with ->*.
    struct Caso {
        QLineEdit* frmProdotto::* casella;
        const char* testo;
        const char* nome;
    };
    // The net price is what -1,50 with VAT comes to at 22 %: -1.50 / 1.22 = -1.229508.
    const Caso casi[] = {
        {&frmProdotto::txtPrezzoAcquisto, "-1,000000", "Prezzo d'Acquisto"},
        {&frmProdotto::txtPrezzoNetto, "-1,229508", "Prezzo Imponibile"},
        {&frmProdotto::txtPrezzo, "-1,50", "Prezzo Ivato"},
        {&frmProdotto::txtScortaMinima, "-2", "Scorta minima"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MsgBoxScript::clearShown();
        frmProdotto* p = nuovoCompleto();
        (p->*c.casella)->setText(QString::fromLatin1(c.testo));
        p->cmdSave->click();
        EXPECT_EQ(messaggi(), QStringList{"Il campo \"" + QString::fromUtf8(c.nome) + "\" non può essere negativo."});
        // focusWidget tells which child holds the focus within the window even when the window
        // itself is not active.
        EXPECT_EQ(p->focusWidget(), p->*c.casella);
        EXPECT_FALSE(p->ret);
        p->cmdCancel->click();
    }
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite").toInt(), 0);
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti").toInt(), 0);
}

TEST_F(ProdottoTest, ThePricesTypedIntoTheBoxes)
{
    frmProdotto* p = apri();
    // The sums below rest on this rate being preselected.
    ASSERT_EQ(p->cboIva->currentText(), "IVA 22%") << "the publications' code is not offered";
    scrivi(p->txtPrezzo, "12.20");
    EXPECT_EQ(p->txtPrezzo->text(), "12,20");
    // Without agio the figure is a percentage taken off the net price: 10 less 20 % gives a
    // purchase price of 8.
    scrivi(p->txtSconto, "20");
    p->cmdRicalcolaDaIvato->click();
    EXPECT_EQ(p->txtPrezzoNetto->text(), "10,000000");
    EXPECT_EQ(p->txtPrezzoAcquisto->text(), "8,000000");
    QTest::mouseClick(p->chkAgio, Qt::LeftButton);
    ASSERT_TRUE(p->chkAgio->isChecked());
    EXPECT_EQ(p->lblScontoRicaricoAgio->text(), "Aggio :");
    // With agio it is an amount: 10 - 2 = 8.
    scrivi(p->txtSconto, "2");
    p->cmdRicalcolaDaIvato->click();
    EXPECT_EQ(p->txtPrezzoAcquisto->text(), "8,000000");
    // An agio of 0 yields a purchase price of 0, not the full net price of 10.
    scrivi(p->txtSconto, "0");
    p->cmdRicalcolaDaIvato->click();
    EXPECT_EQ(p->txtPrezzoAcquisto->text(), "0,000000");

    QTest::mouseClick(p->chkAgio, Qt::LeftButton);
    ASSERT_FALSE(p->chkAgio->isChecked());
    scrivi(p->txtPrezzoAcquisto, "80");
    scrivi(p->txtSconto, "25");
    // Going from purchase to net price, the percentage is a markup: 80 + 25 % = 100, and 100 *
    // 1.22 = 122.
    p->cmdRicalcolaImponibile->click();
    EXPECT_EQ(p->txtPrezzoNetto->text(), "100,000000");
    EXPECT_EQ(p->txtPrezzo->text(), "122,00");
    // The way back states the same margin against the net price, (100 - 80) / 100 = 20 %, so the
    // 25 typed before is replaced.
    p->cmdRicalcolaAggio->click();
    EXPECT_EQ(p->txtSconto->text(), "20,00");

    QTest::mouseClick(p->chkAgio, Qt::LeftButton);
    scrivi(p->txtPrezzoAcquisto, "8");
    scrivi(p->txtPrezzoNetto, "10");
    p->cmdRicalcolaAggio->click();
    EXPECT_EQ(p->txtSconto->text(), "2,00");
    // Toggling the box converts the figure at once, with no recalculation click: 2 out of 10
    // becomes 20 %.
    QTest::mouseClick(p->chkAgio, Qt::LeftButton);
    EXPECT_EQ(p->txtSconto->text(), "20,00");

    // The answer must be in place before the click that asks for it. A word is not a price, so the
    // old one has to stay.
    MsgBoxScript::installInput({"dieci"});
    const QString prima = p->txtPrezzo->text();
    p->cmdImponibileInsert->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario inserire un prezzo valido."});
    EXPECT_EQ(p->txtPrezzo->text(), prima);
    p->cmdCancel->click();
}

TEST_F(ProdottoTest, AStoredVatCodeThatIsNotOfferedIsKept)
{
    frmProdotto* p = nuovoCompleto();
    p->cmdSave->click();
    const int id = p->LastIDUscita;
    p->cmdCancel->click();
    // Set directly in the table because the window does not offer code 1 for a new product. If
    // opening the product lost the code, the save below would replace it.
    esegui("UPDATE Uscite SET IDIva = 1 WHERE IDUscita = ?", {id});
    p = apri(id);
    EXPECT_EQ(p->cboIva->currentData().toInt(), 1);
    p->cmdSave->click();
    EXPECT_EQ(uscita(id, "IDIva").toInt(), 1);
    p->cmdCancel->click();

    // Exactly the publications' code is left out: without it, every other code is offered.
    esegui("UPDATE Uscite SET IDIva = 2 WHERE IDUscita = ?", {id});
    esegui("DELETE FROM IVA WHERE IDIva = 1");
    p = apri();
    QList<int> offerti;
    for (int i = 0; i < p->cboIva->count(); ++i)
        offerti << p->cboIva->itemData(i).toInt();
    // Code 2 must still be here: a list that dropped its first entry, rather than code 1 itself,
    // would lose it.
    EXPECT_EQ(offerti, (QList<int>{2, 3, 4, 5}));
    p->cmdCancel->click();
}

}  // namespace
