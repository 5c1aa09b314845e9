/*
 * Checks the document-row window from the outside: each test opens it on a document and row, sends
 * key, mouse or focus events to its boxes, then compares the texts shown with what reached the
 * database. The fixture prepares two products, three issues and two documents, and the tests share
 * one window taken from the registry, so whatever a test sets on it stays until the next opening.
 * Saving is followed through the stored row, the stock of the issue, the operations log, the
 * document totals and, in one test, the labels of the open document editor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmUscitaSearch.h"
#include "core/FormHelpers.h"
#include "documents/DocumentsWindows.h"
#include "documents/frmDocumento.h"
#include "documents/frmDocumentoRiga.h"
#include "documents/tests/DocumentiProva.h"
#include "platform/MsgBox.h"

using namespace DatiProva;

namespace {

// Every test starts from the same rows, with prices chosen so that a box filled from the wrong
// column shows a different number. For issue 2000 a customer row must show 1,500000 (PrezzoNetto)
// and a supplier row 1,000000 (PrezzoCessione).
class frmDocumentoRigaTest : public DocumentiProvaTest {
protected:
    void SetUp() override
    {
        DocumentiProvaTest::SetUp();
        Titolo(*admin, 100, "Settimanale", 1);
        Titolo(*admin, 200, "Penne", 8);
        // The sale unit is NULL on purpose: a customer row then falls back to "NR", while a
        // supplier row takes "CF" from the purchase unit.
        ExecOrThrow(*admin, "UPDATE Prodotti SET UMAcquisto = 'CF', UMVendita = NULL WHERE IDProd = 200");
        Uscita(*admin, 1000, 100, "12");
        Uscita(*admin, 2000, 200, "1");
        Uscita(*admin, 2001, 200, "2");
        // The net price of 1.90 differs from the cover price of 2.50, which shows that a
        // publication's row starts from the cover price.
        ExecOrThrow(*admin, "UPDATE Uscite SET CodiceInfoRete = 'SET12', PrezzoCopertinaEuroDistributore = 2.50, PrezzoNetto = 1.90, "
                            "IDIva = 1, Giacenza = 40, CopieFornite = 45 WHERE IDUscita = 1000");
        // 1.50 at 22% is exactly 1.83, so the gross price worked out from the net one agrees with
        // the stored cover price.
        ExecOrThrow(*admin, "UPDATE Uscite SET CodiceInfoRete = 'PEN1', PrezzoCessione = 1.00, PrezzoNetto = 1.50, "
                            "PrezzoCopertinaEuroDistributore = 1.83, IDIva = 2, Giacenza = 10 WHERE IDUscita = 2000");
        // A rate whose whole number is no rate of the table.
        ExecOrThrow(*admin, "INSERT INTO IVA (IDIva, Descrizione, Aliquota) VALUES (6, 'IVA 7,5%', 7.5)");
        ExecOrThrow(*admin, "UPDATE Uscite SET CodiceInfoRete = 'PEN2', PrezzoCessione = 2, PrezzoNetto = 3, "
                            "PrezzoCopertinaEuroDistributore = 4, IDIva = 6 WHERE IDUscita = 2001");
        // A customer delivery note (moves stock row by row) and a supplier's order.
        ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, IDFornitore) VALUES (1, 9, 1, 30), (2, 107, 1, 0)");
        // Registration has to come before the lookup by name. If the lookup still gives null, the
        // fatal assertion in SetUp keeps the test body from running on a null window.
        DocumentsWindowsRegister();
        w = WindowRegistry::get<frmDocumentoRiga>("frmDocumentoRiga");
        ASSERT_NE(w, nullptr);
    }
    // Opens the window on a row; riga 0 means a new one. The properties are set before show()
    // because the boxes are expected to be filled from them as soon as it returns. The issue is
    // passed for a new row alone: an existing row has to find its own issue from what is stored.
    void apri(int documento, int riga, const QString& segno, int uscita = 0)
    {
        w->setProperty("IDDocumento", documento);
        w->setProperty("IDDocumentoRiga", riga);
        w->setProperty("ValorizzazioneMagazzino", segno);
        if (riga == 0)
            w->setProperty("IDUscita", uscita);
        w->show();
    }
    // Types the last character of the text into the box, as a user finishing a number does.
    static void digita(QLineEdit* box, const QString& testo)
    {
        box->setText(testo.chopped(1));
        box->setCursorPosition(int(box->text().size()));
        QTest::keyClick(box, testo.back().toLatin1());
    }
    // Sends the focus-out event straight to the box, so its leaving code runs at once whether or
    // not the box really had the focus. sendEvent is synchronous and does not take the event over,
    // so a local object is enough.
    static void lascia(QWidget* box)
    {
        QFocusEvent via(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &via);
    }
    // The order is fixed and the expected lists rely on it: quantity, net unit, gross unit, net
    // total, gross total. Hidden boxes are read as well.
    QStringList prezzi() const
    {
        return {w->txtQta->text(), w->txtPrezzoNetto->text(), w->txtPrezzoIvato->text(), w->txtPrezzoNettoTotale->text(),
                w->txtPrezzoIvatoTotale->text()};
    }
    // findText gives -1 for a rate that is not listed, which empties the selection. Choosing the
    // rate already selected is no change for the combo, so a test that wants the gross prices
    // rewritten must move to another rate.
    void scegliAliquota(const QString& aliquota) { w->cboIva->setCurrentIndex(w->cboIva->findText(aliquota)); }
    // Borrowed from the registry; the fixture does not delete it. Tests read its public members
    // directly or through property(), and both refer to this same window.
    frmDocumentoRiga* w = nullptr;
};

// Follows one row through its life: filled from issue 2000, saved with quantity 3, then changed
// twice. The stock goes 10, 7, 5 and 7.5, and each successful save adds one entry to the
// operations log.
TEST_F(frmDocumentoRigaTest, ANewCustomerRowIsFilledFromItsIssueSavedAndMovesTheStockWithIt)
{
    apri(1, 0, "-", 2000);
    EXPECT_EQ(w->windowTitle(), "Documento Riga");
    EXPECT_FALSE(w->property("ret").toBool());
    EXPECT_EQ(w->txtCodice->text(), "PEN1");
    EXPECT_EQ(w->txtDescrizione->text(), "Penne");
    EXPECT_EQ(w->txtUM->text(), "NR");  // no sale unit
    EXPECT_EQ(w->txtGiacenza->text(), "10");
    EXPECT_EQ(w->txtFornito->text(), "0");
    EXPECT_EQ(w->cboIva->currentText(), "22");
    // The rate's selection wrote the gross prices from the net ones, unformatted.
    EXPECT_EQ(prezzi(), QStringList({"1", "1,500000", "1,83", "1,500000", "1,83"}));
    // Option 1 shows the totals and is the starting choice; option 0 hides them.
    EXPECT_TRUE(w->optPrezzi[1]->isChecked());
    EXPECT_FALSE(w->txtPrezzoNetto->isReadOnly());

    // 3 x 1,50 gives 4,500000 net and 3 x 1,83 gives 5,49 gross; the unit prices stay as they
    // were.
    digita(w->txtQta, "3");
    EXPECT_EQ(prezzi(), QStringList({"3", "1,500000", "1,83", "4,500000", "5,49"}));
    // Return in the quantity box confirms the row. The later changes confirm with the button and
    // with the keypad's Enter, which must do the same.
    QTest::keyClick(w->txtQta, Qt::Key_Return);

    EXPECT_TRUE(w->property("ret").toBool());
    EXPECT_FALSE(w->isVisible());
    // After a save the issue is reset to 0 while IDDocumentoRiga holds the key of the stored row;
    // callers need that key to reopen it.
    EXPECT_EQ(w->property("IDUscita").toInt(), 0);
    const int chiave = w->property("IDDocumentoRiga").toInt();
    ASSERT_GT(chiave, 0);
    const QVariantMap r = rigaSalvata(chiave);
    EXPECT_EQ(r["iddocumento"].toInt(), 1);
    EXPECT_EQ(r["numeroriga"].toInt(), 1);
    EXPECT_EQ(r["iduscita"].toInt(), 2000);
    EXPECT_EQ(r["descrizione"].toString(), "Penne");
    EXPECT_EQ(r["um"].toString(), "NR");
    EXPECT_EQ(r["qta"].toDouble(), 3);
    EXPECT_EQ(r["qtarec"].toDouble(), 3);
    EXPECT_EQ(r["iva"].toDouble(), 22);
    EXPECT_EQ(r["prezzonetto"].toDouble(), 1.5);
    EXPECT_EQ(r["prezzocopertina"].toDouble(), 1.83);
    EXPECT_EQ(r["idcausalemovimento"].toInt(), 21);
    EXPECT_EQ(r["dataoravendita"].toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(11, 20, 5)));
    EXPECT_FALSE(r["spunta"].toBool());
    EXPECT_EQ(r["idoperatore"].toInt(), 1);
    EXPECT_EQ(r["provenienza"].toString(), "D");
    EXPECT_EQ(r["idcliente"].toInt(), 30);
    EXPECT_EQ(giacenza(2000), "7");
    EXPECT_EQ(operazioni(), QStringList({"DOCROW_INS"}));
    // The totals are stored: an other product at its net price.
    EXPECT_EQ(totaliSalvati(1), QStringList({"4.5", "0.99", "5.49"}));

    // Changed to 5, then to 2,5: the stock follows by the exact difference.
    apri(1, chiave, "-");
    // The earlier quantity is what the stock correction starts from: going from 3 to 5 takes 2
    // more copies, 7 - 2 = 5. Going from 5 to 2,5 later gives 2,5 back, so the stock ends at 7.5.
    EXPECT_EQ(w->property("QtaRigaPrecedente").toInt(), 3);
    EXPECT_EQ(w->txtGiacenza->text(), "");
    digita(w->txtQta, "5");
    QTest::mouseClick(w->CmdConfirm, Qt::LeftButton);
    EXPECT_EQ(giacenza(2000), "5");
    apri(1, chiave, "-");
    w->txtQta->setText("2");
    // The point key writes a comma, so a number typed on the keypad comes out in the local form.
    QTest::keyClick(w->txtQta, '.');
    QTest::keyClick(w->txtQta, '5');
    EXPECT_EQ(w->txtQta->text(), "2,5");
    QTest::keyClick(w->txtQta, Qt::Key_Enter);
    EXPECT_EQ(rigaSalvata(chiave)["qta"].toString(), "2.5");
    EXPECT_EQ(giacenza(2000), "7.5");
    apri(1, chiave, "-");
    // The stored 2,5 reads as 2 here, because the property holds a whole number. Rejecting the
    // window then leaves the log at one insert and two updates.
    EXPECT_EQ(w->property("QtaRigaPrecedente").toInt(), 2);
    w->reject();
    EXPECT_EQ(operazioni(), QStringList({"DOCROW_INS", "DOCROW_UPD", "DOCROW_UPD"}));
}

// Runs the price arithmetic on a supplier's row, where the prices can be edited. The steps after
// the table build on one another: each starts from the texts, rate and quantity left by the one
// before.
TEST_F(frmDocumentoRigaTest, ThePriceExamplesTypedIntoTheBoxes)
{
    apri(2, 0, "+", 2000);
    // A supplier's row: the purchase unit and price.
    EXPECT_EQ(w->txtUM->text(), "CF");
    EXPECT_EQ(w->txtPrezzoNetto->text(), "1,000000");
    w->optPrezzi[0]->click();
    EXPECT_FALSE(w->txtPrezzoNettoTotale->isVisible());
    EXPECT_TRUE(w->txtPrezzoNetto->isVisible());

    // The box is named by a pointer to member, so one loop can type into any of the four price
    // boxes; totali picks the option that makes that box visible.
    struct Caso {
        const char* nome;
        QString quantita;
        QString aliquota;
        QLineEdit* frmDocumentoRiga::*casella;
        bool totali;
        QString testo;
        QStringList dopo;  // Q, N, G, NT, GT
    };
    // The number typed is brought to the net unit price and the rest is worked out from there. For
    // a gross total of 61 with quantity 5 at 22%: 61 / 5 = 12,20 gross each, 12,20 / 1,22 = 10 net
    // each, 5 x 10 = 50 net in total. Net prices are written with six decimals, gross ones with
    // two.
    const QList<Caso> casi = {
        // The box typed in keeps what was typed; the others follow, formatted.
        {"netto unitario 10", "2", "22", &frmDocumentoRiga::txtPrezzoNetto, false, "10", {"2", "10", "12,20", "20,000000", "24,40"}},
        {"ivato unitario 12,2", "1", "22", &frmDocumentoRiga::txtPrezzoIvato, false, "12,2", {"1", "10,000000", "12,2", "10,000000", "12,20"}},
        {"netto totale 30", "3", "10", &frmDocumentoRiga::txtPrezzoNettoTotale, true, "30", {"3", "10,000000", "11,00", "30", "33,00"}},
        {"ivato totale 61", "5", "22", &frmDocumentoRiga::txtPrezzoIvatoTotale, true, "61", {"5", "10,000000", "12,20", "50,000000", "61"}},
        {"netto a sette decimali", "1", "0", &frmDocumentoRiga::txtPrezzoNetto, false, "1,2345678", {"1", "1,2345678", "1,23", "1,234568", "1,23"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        w->optPrezzi[c.totali ? 1 : 0]->click();
        // The rate and the quantity are set before the price is typed, because choosing a rate
        // afterwards would rewrite the gross boxes from the net ones.
        scegliAliquota(c.aliquota);
        w->txtQta->setText(c.quantita);
        digita(w->*c.casella, c.testo);
        EXPECT_EQ(prezzi(), c.dopo);
    }

    // The net unit price of 1,2345678 shows 1,235 after leaving the box, and is saved so.
    lascia(w->txtPrezzoNetto);
    EXPECT_EQ(w->txtPrezzoNetto->text(), "1,235");
    // Choosing a rate: the gross prices from the net ones, to the cent.
    w->txtPrezzoNetto->setText("10,000000");
    // The quantity is still 1 from the last case, so this total deliberately does not match the
    // unit price. Getting 22,00 rather than 11,00 shows that the gross total comes from the net
    // total and not from quantity times unit price.
    w->txtPrezzoNettoTotale->setText("20,000000");
    scegliAliquota("10");
    EXPECT_EQ(w->txtPrezzoIvato->text(), "11,00");
    EXPECT_EQ(w->txtPrezzoIvatoTotale->text(), "22,00");
    // A letter in the net box: the net total keeps its value, the gross prices do not change.
    w->txtQta->setText("2");
    // The total goes from "20,000000" to "20": the value is the same but it is written back
    // without the six decimals.
    digita(w->txtPrezzoNetto, "1a");
    EXPECT_EQ(prezzi(), QStringList({"2", "1a", "11,00", "20", "22,00"}));
    // With unit prices shown, the hidden totals still follow.
    w->optPrezzi[0]->click();
    // 2 x 1,235 = 2,470000, worked out although the total box is hidden at this moment.
    digita(w->txtPrezzoNetto, "1,235");
    EXPECT_FALSE(w->txtPrezzoIvatoTotale->isVisible());
    EXPECT_EQ(w->txtPrezzoNettoTotale->text(), "2,470000");
    w->optPrezzi[1]->click();
    EXPECT_TRUE(w->txtPrezzoIvatoTotale->isVisible());
    // An empty quantity recomputes nothing; leaving it sets 0.
    w->txtQta->clear();
    // Backspace in an already empty box changes no text but still sends a key, which makes this a
    // check of the key handling with an empty quantity.
    QTest::keyClick(w->txtQta, Qt::Key_Backspace);
    EXPECT_EQ(w->txtPrezzoNettoTotale->text(), "2,470000");
    lascia(w->txtQta);
    EXPECT_EQ(w->txtQta->text(), "0");
    w->txtQta->setText("1");
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    EXPECT_EQ(rigaSalvata(w->IDDocumentoRiga)["prezzonetto"].toString(), "1.235");
    EXPECT_EQ(rigaSalvata(w->IDDocumentoRiga)["idcausalemovimento"].toInt(), 0);  // not a customer sale
    EXPECT_EQ(giacenza(2000), "10");                                              // moves at closing
}

// Types every key separately, unlike digita, so the window recomputes on each unfinished number
// too. Rewriting the box in use during that would disturb the keys that follow.
TEST_F(frmDocumentoRigaTest, ThePriceTypedKeyByKeyStaysAsTypedAndASecondCommaIsRefused)
{
    apri(1, 0, "-", 2000);
    scegliAliquota("22");
    w->txtQta->setText("2");
    // dopo is read while the box is still in use and lasciato after it is left, because the window
    // formats the box typed in only at that point.
    struct Caso {
        const char* nome;
        QLineEdit* frmDocumentoRiga::*casella;
        bool totali;
        const char* tasti;
        QStringList dopo;  // Q, N, G, NT, GT while the box has the focus
        QString lasciato;  // the box once left
    };
    // A gross total of 15,25 for 2 copies is 12,50 net, so 6,25 net and 7,625 gross each; the half
    // cent rounds up to 7,63. In the second case the extra commas are dropped and the digits after
    // them still count. On leaving, a unit price gets three decimals, a net total six and a gross
    // total two.
    const QList<Caso> casi = {
        {"ivato totale", &frmDocumentoRiga::txtPrezzoIvatoTotale, true, "15,25", {"2", "6,250000", "7,63", "12,500000", "15,25"}, "15,25"},
        {"ivato totale, due virgole", &frmDocumentoRiga::txtPrezzoIvatoTotale, true, "15,,2,5", {"2", "6,250000", "7,63", "12,500000", "15,25"}, "15,25"},
        {"ivato unitario", &frmDocumentoRiga::txtPrezzoIvato, false, "12,2", {"2", "10,000000", "12,2", "20,000000", "24,40"}, "12,200"},
        {"netto totale", &frmDocumentoRiga::txtPrezzoNettoTotale, true, "3,5", {"2", "1,750000", "2,14", "3,5", "4,27"}, "3,500000"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        w->optPrezzi[c.totali ? 1 : 0]->click();
        QLineEdit* box = w->*c.casella;
        box->setFocus(Qt::TabFocusReason);
        // Emptied from code, so the box starts blank without a key being handled; the first key of
        // the case is the first one the window sees.
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.tasti));
        EXPECT_EQ(prezzi(), c.dopo);
        lascia(box);
        EXPECT_EQ(box->text(), c.lasciato);
    }
    // A comma typed over the selected comma replaces it.
    w->txtPrezzoIvatoTotale->setText("15,25");
    // Position 2, length 1 is the comma itself. With it selected the text left over holds no
    // comma, so the new one has to be accepted.
    w->txtPrezzoIvatoTotale->setSelection(2, 1);
    QTest::keyClick(w->txtPrezzoIvatoTotale, ',');
    EXPECT_EQ(w->txtPrezzoIvatoTotale->text(), "15,25");
    // The quantity takes one comma too, from the comma or the point key.
    w->txtQta->setText("1,5");
    QTest::keyClick(w->txtQta, '.');
    QTest::keyClick(w->txtQta, ',');
    EXPECT_EQ(w->txtQta->text(), "1,5");
}

// A publication starts from its cover price of 2,50 for net and gross alike, since its rate is
// shown as 0. The four price boxes and the rate are locked, but the quantity stays editable and
// keeps the totals up to date.
TEST_F(frmDocumentoRigaTest, APublicationsPricesAreLockedButItsQuantityStillCounts)
{
    apri(1, 0, "-", 1000);
    EXPECT_EQ(w->txtDescrizione->text(), "Settimanale N.12");
    EXPECT_EQ(w->cboIva->currentText(), "0");
    for (QLineEdit* box : {w->txtPrezzoNetto, w->txtPrezzoIvato, w->txtPrezzoNettoTotale, w->txtPrezzoIvatoTotale})
        EXPECT_TRUE(box->isReadOnly());
    EXPECT_FALSE(w->cboIva->isEnabled());
    EXPECT_EQ(prezzi(), QStringList({"1", "2,500000", "2,50", "2,500000", "2,50"}));
    // digita first empties the box from code, then the read-only box refuses the 9. The quantity
    // typed next fills the total again with 4 x 2,50 = 10,00.
    digita(w->txtPrezzoIvatoTotale, "9");  // locked: nothing recomputed
    EXPECT_EQ(w->txtPrezzoIvato->text(), "2,50");
    digita(w->txtQta, "4");
    EXPECT_EQ(prezzi(), QStringList({"4", "2,500000", "2,50", "10,000000", "10,00"}));
    w->reject();
    // The lock lasts for one opening only.
    apri(1, 0, "-", 2000);
    EXPECT_FALSE(w->txtPrezzoNetto->isReadOnly());
    EXPECT_TRUE(w->cboIva->isEnabled());
    w->reject();
}

// Each case opens a fresh row, spoils one box and tries to confirm. The window must stay open with
// ret false after exactly one message, and nothing may reach the rows or the stock.
TEST_F(frmDocumentoRigaTest, InputChecksKeepTheWindowOpen)
{
    struct Caso {
        const char* nome;
        // Called after the window has filled its boxes; done earlier, the opening would overwrite
        // the bad value.
        std::function<void(frmDocumentoRiga*)> prepara;
        QString testo;
        QString titolo;
    };
    // "1e9" is refused for its form, although a general number parser would accept it. The
    // 20-digit number and the barcode are made of digits, so they get past that check and fail on
    // the upper limit instead.
    const QList<Caso> casi = {
        {"senza descrizione", [](frmDocumentoRiga* f) { f->txtDescrizione->clear(); }, "E' necessario inserire una Descrizione", "Errore Inserimento"},
        {"senza prezzo ivato", [](frmDocumentoRiga* f) { f->txtPrezzoIvato->clear(); }, "E' necessario inserire il Prezzo di Vendita", "Errore Inserimento"},
        {"quantità non numerica", [](frmDocumentoRiga* f) { f->txtQta->setText("tre"); },
         "Valore della quantità non valido: \"tre\".\nInserire solo cifre, con la virgola per i decimali.", "Errore Inserimento"},
        {"quantità in esponente", [](frmDocumentoRiga* f) { f->txtQta->setText("1e9"); },
         "Valore della quantità non valido: \"1e9\".\nInserire solo cifre, con la virgola per i decimali.", "Errore Inserimento"},
        {"quantità di 20 cifre", [](frmDocumentoRiga* f) { f->txtQta->setText("12345678901234567890"); },
         "Valore della quantità non valido: \"12345678901234567890\".\nIl valore non può superare 99.999.", "Errore Inserimento"},
        {"codice a barre nella quantità", [](frmDocumentoRiga* f) { f->txtQta->setText("8012345678901"); },
         "Valore della quantità non valido: \"8012345678901\".\nIl valore non può superare 99.999.", "Errore Inserimento"},
        {"quantità negativa in un documento di trasporto", [](frmDocumentoRiga* f) { f->txtQta->setText("-1"); },
         "Il campo \"Quantità\" non può essere negativo.\nQuesto tipo di documento non prende quantità negative.", "Errore Inserimento"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The messages shown pile up in a shared list; clearing it per case is what makes the
        // count of 1 and the index 0 below refer to this case.
        MsgBoxScript::clearShown();
        apri(1, 0, "-", 2000);
        c.prepara(w);
        QTest::keyClick(w->txtQta, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->property("ret").toBool());
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, c.testo);
        EXPECT_EQ(MsgBoxScript::shown()[0].title, c.titolo);
        EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
        w->reject();
    }
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM DocumentiRighe").toInt(), 0);
    EXPECT_EQ(giacenza(2000), "10");
}

// The document is marked as registered directly in the database after the row exists, so the
// refusal has to come from the stored flag at saving time. The typed 8 stays in the box, while the
// row keeps 1 and the stock 9.
TEST_F(frmDocumentoRigaTest, AClosedDocumentCannotBeChanged)
{
    apri(1, 0, "-", 2000);
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    const int chiave = w->IDDocumentoRiga;
    ExecOrThrow(*admin, "UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 1");
    apri(1, chiave, "-");
    digita(w->txtQta, "8");
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Resa Extra Salva");
    EXPECT_EQ(w->txtQta->text(), "8");
    EXPECT_EQ(rigaSalvata(chiave)["qta"].toDouble(), 1);
    EXPECT_EQ(giacenza(2000), "9");
    w->reject();
}

// The check constraint makes the stock update fail in the database: 10 - 12 would be -2. Row,
// stock movement and log entry have to succeed or fail together, so afterwards there is no row,
// the stock is 10 and the log is empty.
TEST_F(frmDocumentoRigaTest, ARowWhoseStockMovementFailsIsNotSaved)
{
    ExecOrThrow(*admin, "ALTER TABLE Uscite ADD CONSTRAINT giacenza_positiva CHECK (Giacenza >= 0)");
    apri(1, 0, "-", 2000);
    digita(w->txtQta, "12");  // the stock holds 10
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione");
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM DocumentiRighe").toInt(), 0);
    EXPECT_EQ(giacenza(2000), "10");
    EXPECT_TRUE(operazioni().isEmpty());
    w->reject();
}

// Confirming a row that has vanished inserts it again under a new key. It gets number 3, after the
// remaining row 2, and the log shows a third insert and no update.
TEST_F(frmDocumentoRigaTest, ARowDeletedMeanwhileComesBackWithItsOwnIssue)
{
    apri(1, 0, "-", 2000);
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    const int prima = w->IDDocumentoRiga;
    // A row of another issue is opened in between so that the shared window has last worked with
    // 2001. The row that comes back must still carry 2000, taken from the stored row when it was
    // opened.
    apri(1, 0, "-", 2001);
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    apri(1, prima, "-");
    // Someone else removes the row (and gives its copy back) while it is being edited.
    ExecOrThrow(*admin, "DELETE FROM DocumentiRighe WHERE IDDocumentoRiga = ?", {prima});
    // The stock is back at 10 after this. The new row then takes its full quantity of 2, leaving
    // 8; counting just the difference from the old quantity of 1 would leave 9.
    ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = Giacenza + 1 WHERE IDUscita = 2000");
    digita(w->txtQta, "2");
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    EXPECT_TRUE(w->ret);
    const int nuova = w->IDDocumentoRiga;
    EXPECT_NE(nuova, prima);
    const QVariantMap r = rigaSalvata(nuova);
    EXPECT_EQ(r["iduscita"].toInt(), 2000);
    EXPECT_EQ(r["numeroriga"].toInt(), 3);
    EXPECT_EQ(giacenza(2000), "8");
    EXPECT_EQ(operazioni(), QStringList({"DOCROW_INS", "DOCROW_INS", "DOCROW_INS"}));
}

TEST_F(frmDocumentoRigaTest, RatesOutsideTheTableAndIssuesThatDoNotExist)
{
    // A new row whose issue's rate, as a whole number, is not in the table: the combo stays
    // empty, IVA 0 is saved.
    apri(2, 0, "+", 2001);
    EXPECT_EQ(w->cboIva->currentText(), "");
    EXPECT_EQ(w->cboIva->count(), 6);
    // The gross price still uses the exact rate of 7,5%: 2 x 1,075 = 2,15, although the combo has
    // nothing selected.
    EXPECT_EQ(w->txtPrezzoIvato->text(), "2,15");
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    const int chiave = w->IDDocumentoRiga;
    EXPECT_EQ(rigaSalvata(chiave)["iva"].toDouble(), 0);
    // An existing row with such a rate shows its whole number.
    ExecOrThrow(*admin, "UPDATE DocumentiRighe SET IVA = 7.4 WHERE IDDocumentoRiga = ?", {chiave});
    apri(2, chiave, "+");
    EXPECT_EQ(w->cboIva->currentText(), "7");
    w->reject();
    // An issue that does not exist: code and description empty, nothing else filled.
    apri(2, 0, "+", 7777);
    EXPECT_EQ(w->txtCodice->text(), "");
    EXPECT_EQ(w->txtDescrizione->text(), "");
    // Not even the list of rates is loaded when the issue is not found.
    EXPECT_EQ(w->cboIva->count(), 0);
    EXPECT_EQ(w->txtPrezzoNetto->text(), "");
    EXPECT_EQ(w->txtUM->text(), "");
    w->reject();
}

// Three windows work together here: the row window opens the picker, the picker hands back an
// issue, and saving the row refreshes the totals of the document editor behind it. The picked
// issue supplies code and prices, but the stored row stays tied to issue 2000.
TEST_F(frmDocumentoRigaTest, ThePickerRefillsTheBoxesButTheRowKeepsItsIssue)
{
    CatalogueWindowsRegister();
    auto* picker = WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch");
    ASSERT_NE(picker, nullptr);
    // The document is open in its editor while its rows are edited.
    auto* documento = WindowRegistry::get<frmDocumento>("frmDocumento");
    ASSERT_NE(documento, nullptr);
    documento->setProperty("IDDocumento", 1);
    documento->show();
    // A function rather than a stored list, because the labels must be read again after each save.
    const auto totaliMostrati = [documento] {
        return QStringList{documento->LblImpo->text(), documento->LblIva->text(), documento->LblTotivato->text(),
                           documento->lblTotale->text()};
    };
    EXPECT_EQ(totaliMostrati(), QStringList({"0,00", "0,00", "0,00", "0,00"}));

    apri(1, 0, "-", 2000);
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    const int chiave = w->IDDocumentoRiga;
    EXPECT_EQ(totaliMostrati(), QStringList({"1,50", "0,33", "1,83", "1,83"}));
    EXPECT_EQ(totaliSalvati(1), QStringList({"1.5", "0.33", "1.83"}));

    apri(1, chiave, "-");
    // Starts as true so that the later check for false also proves that the steps inside the
    // picker were carried out.
    bool editorialiAllApertura = true;
    // Arranged before the click on cmdFind, since these steps have to run while the picker is
    // open. The captures are by reference, so the locals must outlive that click.
    inAttesa(picker, [&] {
        editorialiAllApertura = picker->chkEditoriali->isChecked();
        // The other product of two issues: choosing it is choosing its newest, 2001.
        QTest::keyClicks(picker->txtComboBox, "pen");
        QTest::keyClick(picker->txtComboBox, Qt::Key_Return);
        QTest::keyClick(picker->lstComboBox, Qt::Key_Return);
        // Choosing in the list may already have closed the picker; the button is pressed only if
        // it is still on screen.
        if (picker->isVisible())
            QTest::mouseClick(picker->CmdClose, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdFind, Qt::LeftButton);
    EXPECT_FALSE(editorialiAllApertura);
    EXPECT_TRUE(picker->ret);
    EXPECT_EQ(picker->IDUscita, 2001);
    EXPECT_EQ(w->txtCodice->text(), "PEN2");
    EXPECT_EQ(w->txtPrezzoNetto->text(), "3,000000");
    QTest::keyClick(w->txtQta, Qt::Key_Return);
    const QVariantMap r = rigaSalvata(chiave);
    EXPECT_EQ(r["iduscita"].toInt(), 2000);
    EXPECT_EQ(r["prezzonetto"].toDouble(), 3);
    // The gross price of 4 is saved with the row, yet the document total below is 3: it is built
    // from the net price and the rate, not from this column.
    EXPECT_EQ(r["prezzocopertina"].toDouble(), 4);
    // The picked rate is no rate of the table: the row goes at 0%, and the editor shows it so.
    EXPECT_EQ(totaliMostrati(), QStringList({"3,00", "0,00", "3,00", "3,00"}));
    EXPECT_EQ(totaliSalvati(1), QStringList({"3", "0", "3"}));
    documento->reject();
}

// A mouse release on a box, or opening the combo's list, must turn its background to the highlight
// colour.
TEST_F(frmDocumentoRigaTest, ThePriceBoxesAndTheRateComboLightUp)
{
    apri(2, 0, "+", 2000);
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* box : {static_cast<QWidget*>(w->txtDescrizione), static_cast<QWidget*>(w->txtPrezzoNetto)}) {
        QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &click);
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 192)) << box->objectName().toStdString();
    }
    w->cboIva->showPopup();
    EXPECT_EQ(w->cboIva->palette().color(QPalette::Base), QColor(255, 255, 192));
    w->cboIva->hidePopup();
    // This option hides the total boxes, and a release sent to a hidden one must leave its colour
    // alone.
    w->optPrezzi[0]->click();
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->txtPrezzoNettoTotale, &click);
    EXPECT_NE(w->txtPrezzoNettoTotale->palette().color(QPalette::Base), QColor(255, 255, 192));
    w->reject();
}

}  // namespace
