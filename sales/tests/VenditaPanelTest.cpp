/*
 * Drives the sale panel, its change dialog and its row editor with scans, keys and clicks, then
 * compares what the widgets show with what the database holds. SetUp fills the shop first and
 * makes the window last; the tests reach the panel through p and use the admin connection to read
 * results and to act as another workstation. MsgBoxScript supplies the answers to message boxes. A
 * dialog that holds the panel until it closes is handled by a callback given to inAttesa before
 * the key or scan that opens it.
 */
#include <gtest/gtest.h>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractItemDelegate>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/CatalogueWindows.h"
#include "documents/tests/DocumentiProva.h"
#include "platform/MsgBox.h"
#include "sales/SalesWindows.h"
#include "sales/VenditaPanel.h"
#include "sales/frmDocumentoVenditaRiga.h"
#include "sales/frmResto.h"
#include "sales/tests/VenditaProva.h"
#include "tests/support/ErrorLog.h"

using namespace DatiProva;

namespace {

// The sale panel in a window of its own, over a small shop: a daily, two titles sharing a
// 13-digit code, in-store goods with VAT, a publication under an in-store prefix, command codes.
class VenditaPanelTest : public DocumentiProvaTest {
protected:
    void SetUp() override
    {
        DocumentiProvaTest::SetUp();
        // A code starting with one of these seven digits can carry its own price after them: in
        // 2100020001250 the digits 001250 stand for 1.25.
        gBancoBarcode = "2100020";
        gBancoBarcode1 = "2100021";
        gBancoBarcode2 = "2100022";
        gBancoBarcode3 = "2100023";
        gBancoBarcode4 = "2100024";
        gNumDL = 1;
        gVendiUltimaUscita = false;
        gBarcodeScannerPort = 0;
        Titolo(*admin, 100, "CORRIERE DELLA SERA", 1);
        Titolo(*admin, 120, "Mensile", 2);
        Titolo(*admin, 200, "Caramelle", 8);
        Titolo(*admin, 300, "Giornalino", 1);
        Uscita(*admin, 1001, 100, "1", QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
        // Two issues of one title: their full codes below share the first 13 digits and differ in
        // the add-on, 00010 and 00011, so a scan of 9772222222222 alone fits both.
        Uscita(*admin, 1201, 120, "10", QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        Uscita(*admin, 1202, 120, "11", QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        Uscita(*admin, 2000, 200, "1");
        Uscita(*admin, 3000, 300, "1");
        // The net price of issue 2000 is its price without 22% VAT, 2 / 1.22 = 1.639344. The
        // Barcodes rows are commands, recognised by the key name at the start of their
        // description; 'F4' has no space after the name, which makes it the case of a command that
        // does nothing.
        const char* dati[] = {
            "UPDATE Uscite SET BarcodeAddon = '977112345678900012', IDIva = 1, PrezzoCopertinaEuroDistributore = 1.6, PrezzoNetto = 1.2, "
            "Giacenza = 20, CopieFornite = 20 WHERE IDUscita = 1001",
            "UPDATE Uscite SET BarcodeAddon = '977222222222200010', Addon = '00010', IDIva = 1, PrezzoCopertinaEuroDistributore = 5, "
            "Giacenza = 3, CopieFornite = 3 WHERE IDUscita = 1201",
            "UPDATE Uscite SET BarcodeAddon = '977222222222200011', Addon = '00011', IDIva = 1, PrezzoCopertinaEuroDistributore = 5, "
            "Giacenza = 3, CopieFornite = 3 WHERE IDUscita = 1202",
            "UPDATE Uscite SET BarcodeAddon = '2100020', IDIva = 2, PrezzoCopertinaEuroDistributore = 2, PrezzoNetto = 1.639344, "
            "Giacenza = 10 WHERE IDUscita = 2000",
            "UPDATE Uscite SET BarcodeAddon = '2100020000000', IDIva = 1, PrezzoCopertinaEuroDistributore = 1.5, Giacenza = 5 WHERE IDUscita = 3000",
            "INSERT INTO Barcodes (IDBarcode, BarCode, IDProd, Fissi, Descrizione) VALUES "
            "(1, '9000000000008', NULL, 1, 'F8 Resto'), (2, '9000000000015', NULL, 1, 'F4'), (3, '9000000000022', NULL, 1, 'F10 Chiudi')",
        };
        for (const char* sql : dati)
            ExecOrThrow(*admin, sql);
        CatalogueWindowsRegister();
        VenditaProva::Prepara(finestra, &p);
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // The window is destroyed before the base TearDown, so the panel does not outlive what the
        // base prepared for it. The globals are reset because they last longer than the fixture.
        finestra.reset();
        gBarcodeScannerPort = 0;
        gVendiUltimaUscita = false;
        DocumentiProvaTest::TearDown();
    }

    // A modal window closed: this window is the active one again.
    void riattiva()
    {
        // Activation arrives through the event loop, so it is waited for before the focus is read.
        // A failed ASSERT here leaves only this helper, not the test that called it.
        finestra->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    }
    void scansiona(const QString& codice) { VenditaProva::Scansiona(p, codice); }
    QStringList messaggi() { return VenditaProva::Messaggi(); }
    // The sale's rows as issue, quantity and unit price, in row order.
    QStringList righe()
    {
        // With no sale open IDDocumento is 0 and no row matches, so an empty list also means that
        // nothing was sold. A row reads like "1001 1 1.6", because trim_scale drops the trailing
        // zeros of the stored numbers.
        Query q(*admin, "SELECT IDUscita || ' ' || trim_scale(Qta) || ' ' || trim_scale(PrezzoCopertina) FROM DocumentiRighe "
                        "WHERE IDDocumento = ? ORDER BY NumeroRiga",
                {p->IDDocumento});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    std::unique_ptr<QWidget> finestra;
    VenditaPanel* p = nullptr;
};

TEST_F(VenditaPanelTest, EachScannedCodeFollowsTheScanRoad)
{
    // The field ultima sets gVendiUltimaUscita for the case: when true, a code that fits several
    // issues is settled without asking, by the highest add-on.
    struct Caso {
        const char* nome;
        QString codice;
        bool ultima;
        QStringList righeAttese;
        QStringList messaggiAttesi;
    };
    const QList<Caso> casi = {
        {"18 caratteri: venduto subito", "977112345678900012", false, {"1001 1 1.6"}, {}},
        {"13 cifre con più candidati: la scelta chiusa", "9772222222222", false, {}, {"Barcode inesistente"}},
        {"13 cifre, Vendi Ultima Uscita: l'add-on più alto", "9772222222222", true, {"1202 1 5"}, {}},
        {"codice sconosciuto", "123456", false, {}, {"Barcode inesistente"}},
        {"comando F8 senza vendita: niente", "9000000000008", false, {}, {}},
        {"comando F4 senza spazio: niente", "9000000000015", false, {}, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Closes the sale of the case before, so that righe() shows only what this scan sold.
        p->VenditaChiudi();
        gVendiUltimaUscita = c.ultima;
        // This is the one case that opens the picker. Its handler must be ready before the scan,
        // because the scan does not return until the picker is closed.
        if (c.codice == "9772222222222" && !c.ultima) {
            // The picker is closed without a choice.
            inAttesa(p, [] {
                if (auto* b = WindowRegistry::existing("frmBarcodes"))
                    if (auto* chiudi = b->findChild<QPushButton*>("cmdChiudi"))
                        chiudi->click();
            });
        }
        scansiona(c.codice);
        EXPECT_EQ(righe(), c.righeAttese);
        EXPECT_EQ(messaggi(), c.messaggiAttesi);
        EXPECT_TRUE(p->txtBarcode->text().isEmpty());
    }
    // Closing a sale keeps its stock movements: one copy of 20 and one of 3 are gone after all the
    // cases.
    EXPECT_EQ(giacenza(1001), "19");
    EXPECT_EQ(giacenza(1202), "2");
}

TEST_F(VenditaPanelTest, ALineFeedConfirmsLikeEnterAndAScanAddsOneRowEvenWithASerialScanner)
{
    p->txtBarcode->setText("977112345678900012");
    // Ctrl+J is how a line feed typed by a keyboard-like scanner reaches a Qt widget. sendEvent
    // delivers it at once and does not take ownership, so the event can live on the stack.
    QKeyEvent lf(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QStringLiteral("\n"));
    QApplication::sendEvent(p->txtBarcode, &lf);
    EXPECT_EQ(righe(), QStringList{"1001 1 1.6"});
    EXPECT_EQ(QApplication::focusWidget(), p->txtBarcode);

    // With a serial scanner the focus stays in the barcode box: the scan must not come back to it.
    gBarcodeScannerPort = 3;
    scansiona("977112345678900012");
    // A second confirmation would come from the event queue, so the queue is given time to empty
    // before the rows are counted.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(righe(), (QStringList{"1001 1 1.6", "1001 1 1.6"}));
    EXPECT_EQ(giacenza(1001), "18");
}

TEST_F(VenditaPanelTest, TheInStorePriceServesOnlyTheScanThatCarriedIt)
{
    scansiona("2100020001250");
    // The price comes from the code, 1.25, and not from the 2 stored for the issue.
    EXPECT_EQ(righe(), QStringList{"2000 1 1.25"});
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT trim_scale(IVA)::text FROM DocumentiRighe WHERE IDUscita = 2000").toString(), "22");
    // The code is forgotten once its row is sold; otherwise its price would pass to the next
    // goods.
    EXPECT_TRUE(p->BarcodeBanco.isEmpty());

    // A publication under the prefix takes its cover price.
    ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = '2100020' WHERE IDUscita = 3000");
    ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = '2100029' WHERE IDUscita = 2000");
    // The digits after the prefix would give 9.99, but issue 3000 is a publication and keeps its
    // 1.5. The two updates above hand it the bare prefix as its code for this scan only.
    scansiona("2100020009990");
    EXPECT_EQ(righe().last(), "3000 1 1.5");
    ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = '2100020' WHERE IDUscita = 2000");
    ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = '2100020000000' WHERE IDUscita = 3000");

    // Goods picked by title after an in-store scan: the cover price, and the message says so.
    p->txtBarcode->setText("2100020001250");
    // Looks the code up without selling it, which leaves an in-store scan unfinished. The title
    // chosen next must not inherit its 1.25.
    EXPECT_EQ(p->UscitaFind2("2100020001250"), 2000);
    p->txtComboBox->setFocus();
    QTest::keyClicks(p->txtComboBox, "Caram");
    QTest::keyClick(p->txtComboBox, Qt::Key_Return);
    EXPECT_EQ(p->LblEuro->text(), "2,00");
    EXPECT_EQ(messaggi(), QStringList{"Selezionato il PrezzoStandard"});

    // The extra price wins.
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoVenditaExtra = 2.5 WHERE IDUscita = 2000");
    // The mask is emptied so that the issue is loaded anew with the price just stored.
    p->MascheraVenditaClear(true);
    EXPECT_TRUE(p->CaricaProdotto(2000));
    EXPECT_EQ(p->LblEuro->text(), "2,50");
}

TEST_F(VenditaPanelTest, TheQuantityBoxChecksWhatItIsGiven)
{
    // CaricaProdotto only fills the mask; a row is sold when the quantity is confirmed with
    // Return.
    ASSERT_TRUE(p->CaricaProdotto(1001));
    EXPECT_EQ(QApplication::focusWidget(), p->txtNum);
    p->txtNum->setText("0");
    QTest::keyClick(p->txtNum, Qt::Key_Return);
    EXPECT_EQ(messaggi(), QStringList{"Inserire il numero di copie"});
    EXPECT_TRUE(righe().isEmpty());

    // The list holds the answers the next message boxes receive, in order; here the cashier
    // declines.
    MsgBoxScript::install({vbNo});
    p->txtNum->setText("1000");
    QTest::keyClick(p->txtNum, Qt::Key_Return);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Vendita");
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Si stanno vendendo   1000   Copie Continuare?");
    // The question comes before anything is written, so a No does not even open a sale.
    EXPECT_EQ(p->IDDocumento, 0);

    // Thirteen characters are a code scanned into the quantity box.
    MsgBoxScript::install();
    MsgBoxScript::clearShown();
    // Read as a quantity this would be billions of copies; it goes down the scan road instead and
    // ends as an unknown code.
    p->txtNum->setText("9771234567890");
    QTest::keyClick(p->txtNum, Qt::Key_Return);
    EXPECT_EQ(messaggi(), QStringList{"Barcode inesistente"});
    EXPECT_TRUE(righe().isEmpty());

    ASSERT_TRUE(p->CaricaProdotto(1001));
    p->txtNum->setText("3");
    QTest::keyClick(p->txtNum, Qt::Key_Return);
    EXPECT_EQ(righe(), QStringList{"1001 3 1.6"});
    // 20 copies less 3.
    EXPECT_EQ(giacenza(1001), "17");

    // Leaving the box rounds it.
    const QList<QPair<QString, QString>> casi = {{"2.5", "2"}, {"3.5", "4"}, {"0", "1"}};
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and a zero becomes 1. Moving the
    // focus to the list is what sets off the rounding.
    for (const auto& [testo, atteso] : casi) {
        p->txtNum->setFocus();
        p->txtNum->setText(testo);
        p->lvwVendite->setFocus();
        EXPECT_EQ(p->txtNum->text(), atteso) << testo.toStdString();
    }
}

TEST_F(VenditaPanelTest, RowsListNewestFirstWithTheirTotalsAndF11GivesTheStockBack)
{
    // A net price of 1 and a price of 1.22 keep the sums easy to follow: two pieces make 2.00
    // taxable, 0.44 VAT and 2.44 in all. The daily has no VAT and adds its 1.60 to the grand total
    // alone, 4.04.
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoNetto = 1, PrezzoCopertinaEuroDistributore = 1.22 WHERE IDUscita = 2000");
    ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = '8001' WHERE IDUscita = 2000");
    scansiona("977112345678900012");
    ASSERT_TRUE(p->CaricaProdotto(2000));
    p->txtNum->setText("2");
    QTest::keyClick(p->txtNum, Qt::Key_Return);
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 2);
    // Item 0 is the row sold last. Column 3 holds the quantity, column 5 the VAT rate and column 7
    // the row's total.
    EXPECT_EQ(p->lvwVendite->topLevelItem(0)->text(3), "2");
    EXPECT_EQ(p->lvwVendite->topLevelItem(0)->text(5), "22");
    EXPECT_EQ(p->lvwVendite->topLevelItem(0)->text(7), "2,44");
    EXPECT_EQ(p->LblImpo->text(), "2,00");
    EXPECT_EQ(p->LblIva->text(), "0,44");
    EXPECT_EQ(p->LblTotivato->text(), "2,44");
    EXPECT_EQ(p->lblTotale->text(), "4,04");
    EXPECT_TRUE(p->cmdResto->isEnabled());
    // A row must be selected before it can be changed, and a sale just scanned has none selected.
    EXPECT_FALSE(p->cmdModify->isEnabled());
    // The stored values are the taxable amount, the VAT and the total; they must agree with the
    // labels above.
    EXPECT_EQ(QStringList(totaliSalvati(p->IDDocumento)), (QStringList{"2", "0.44", "4.04"}));

    // F11 on the selected row, confirmed.
    p->lvwVendite->setFocus();
    QTest::mouseClick(p->lvwVendite->viewport(), Qt::LeftButton, {},
                      p->lvwVendite->visualItemRect(p->lvwVendite->topLevelItem(0)).center());
    EXPECT_TRUE(p->cmdModify->isEnabled());
    MsgBoxScript::install({vbYes});
    QTest::keyClick(p->lvwVendite, Qt::Key_F11);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina Riga Vendita");
    // The two pieces go back, 8 + 2, and with them goes the only VAT, so the taxable label falls
    // to zero.
    EXPECT_EQ(giacenza(2000), "10");
    EXPECT_EQ(righe(), QStringList{"1001 1 1.6"});
    EXPECT_EQ(p->lblTotale->text(), "1,60");
    EXPECT_EQ(p->LblImpo->text(), "0,00");
    EXPECT_EQ(QApplication::focusWidget(), p->txtBarcode);

    // A row that is gone meanwhile (another workstation): the cashier is told, the list shows the sale.
    ExecOrThrow(*admin, "DELETE FROM DocumentiRighe WHERE IDDocumento = " + QString::number(p->IDDocumento));
    // The list still shows the row the database has lost, which is the state this step needs.
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 1);
    p->lvwVendite->setFocus();
    QTest::mouseClick(p->lvwVendite->viewport(), Qt::LeftButton, {},
                      p->lvwVendite->visualItemRect(p->lvwVendite->topLevelItem(0)).center());
    // Yes answers the question about deleting, OK the error box that follows it.
    MsgBoxScript::install({vbYes, vbOK});
    MsgBoxScript::clearShown();
    QTest::keyClick(p->lvwVendite, Qt::Key_F11);
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Errore nella rimozione riga");
    EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 0);
}

// A sale's taxable amount and VAT are stored to the cent, the VAT being the VAT rows' total less
// the taxable amount, whichever road writes them: a row with its totals, and the totals computed
// again after a row is deleted.
TEST_F(VenditaPanelTest, ASalesTaxableAmountAndVatAreToTheCent)
{
    // 2.40 / 1.22 = 1.967213, a net price that does not come out even in cents.
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoNetto = 1.967213, PrezzoCopertinaEuroDistributore = 2.40, BarcodeAddon = '8001' "
                        "WHERE IDUscita = 2000");
    scansiona("8001");
    // 1.967213 rounds to 1.97, and the VAT is what remains of the price, 2.40 - 1.97 = 0.43.
    EXPECT_EQ(totaliSalvati(p->IDDocumento), (QStringList{"1.97", "0.43", "2.4"}));
    scansiona("8001");
    // The sum is rounded, not each row: 2 x 1.967213 = 3.934426 gives 3.93, where two rounded rows
    // would give 3.94. The VAT is 4.80 - 3.93 = 0.87.
    EXPECT_EQ(totaliSalvati(p->IDDocumento), (QStringList{"3.93", "0.87", "4.8"}));
    scansiona("977112345678900012");
    // The daily raises only the total, 4.80 + 1.60 = 6.40.
    EXPECT_EQ(totaliSalvati(p->IDDocumento), (QStringList{"3.93", "0.87", "6.4"}));

    // The newest row of the issue with VAT is deleted.
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 3);
    p->lvwVendite->setFocus();
    // The newest row, the daily, is item 0, so item 1 is the second scan of 8001.
    QTest::mouseClick(p->lvwVendite->viewport(), Qt::LeftButton, {},
                      p->lvwVendite->visualItemRect(p->lvwVendite->topLevelItem(1)).center());
    MsgBoxScript::install({vbYes});
    QTest::keyClick(p->lvwVendite, Qt::Key_F11);
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 2);
    // One row of each kind is left, 2.40 + 1.60 = 4, and the taxable amount and VAT return to
    // those of a single piece.
    EXPECT_EQ(totaliSalvati(p->IDDocumento), (QStringList{"1.97", "0.43", "4"}));
    EXPECT_EQ(p->LblImpo->text(), "1,97");
    EXPECT_EQ(p->LblIva->text(), "0,43");
}

TEST_F(VenditaPanelTest, CommandCodesAndFunctionKeysActOnlyWhileTheirCommandCan)
{
    scansiona("977112345678900012");
    const int documento = p->IDDocumento;
    ASSERT_NE(documento, 0);
    // "F10 " as a command closes the sale without the log entry; F10 writes it.
    scansiona("9000000000022");
    EXPECT_EQ(p->IDDocumento, 0);
    EXPECT_TRUE(operazioni().isEmpty());
    // The sale is already closed by the scanned command; the key still leaves its one entry.
    QTest::keyClick(p->txtBarcode, Qt::Key_F10);
    EXPECT_EQ(operazioniEMessaggi().size(), 1);

    // F8 opens the change only with a sale; the change dialog then gives back the focus.
    QTest::keyClick(p->txtBarcode, Qt::Key_F8);
    // The registry may hold no change dialog at all, which counts as not visible.
    EXPECT_EQ(WindowRegistry::existing("frmResto") ? WindowRegistry::existing("frmResto")->isVisible() : false, false);
    scansiona("977112345678900012");
    bool aperto = false;
    // Runs while the dialog is open. Its click on cmdChiudi is what lets the F8 key press below
    // return, so by then aperto has its final value.
    inAttesa(p, [&] {
        auto* r = WindowRegistry::get<frmResto>("frmResto");
        aperto = r->isVisible();
        EXPECT_EQ(r->txtTotale->text(), "1,60");
        r->cmdChiudi->click();
    });
    QTest::keyClick(p->txtBarcode, Qt::Key_F8);
    EXPECT_TRUE(aperto);
    riattiva();
    // Asks the window for its own focus widget, the one it gives the keyboard to when it is
    // active.
    EXPECT_EQ(finestra->focusWidget(), p->txtBarcode);
    // F6 and F5 move the focus.
    QTest::keyClick(p->txtBarcode, Qt::Key_F6);
    EXPECT_EQ(finestra->focusWidget(), p->txtComboBox);
    QTest::keyClick(p->txtComboBox, Qt::Key_F5);
    EXPECT_EQ(finestra->focusWidget(), p->txtBarcode);
}

// A scan's row is shown while the server writes it: the list then takes its key; rows another
// hand added meanwhile make the list be read again; a row the server refuses leaves the list as
// it was and the issue in the mask, with the failure reported and no stock moved.
TEST_F(VenditaPanelTest, AScannedRowShownBeforeItsAnswerFollowsWhatTheServerDid)
{
    // The list keeps each row's database key in column 0 under the user role, written as "#" and
    // the number.
    const auto chiave = [&](int riga) { return p->lvwVendite->topLevelItem(riga)->data(0, Qt::UserRole).toString(); };
    scansiona("977112345678900012");
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 1);
    EXPECT_EQ(chiave(0), "#" + ScalarOrThrow(*admin, "SELECT max(IDDocumentoRiga)::text FROM DocumentiRighe").toString());
    EXPECT_TRUE(p->txtComboBox->text().isEmpty());
    // Once a row is sold the mask is empty and ready for the next issue.
    EXPECT_EQ(p->IDProdMaschera, 0);

    // Writes the row straight into the table, as number 2 of the open sale, so the panel has no
    // way to know of it until its next scan.
    ExecOrThrow(*admin,
                "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoCopertina, Descrizione, "
                "IDCausaleMovimento) VALUES (contatore_chiave('IDDocumentoRiga'), ?, 2, 3000, 1, 1.5, 'Giornalino N.1', 21)",
                {p->IDDocumento});
    scansiona("977112345678900012");
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 3);
    // Newest first puts the other hand's row between the two scans.
    EXPECT_EQ(p->lvwVendite->topLevelItem(1)->text(0), "Giornalino N.1");
    // 1.60 + 1.50 + 1.60 = 4.70: the row added by the other hand counts in the label and in the
    // stored total.
    EXPECT_EQ(p->lblTotale->text(), "4,70");
    EXPECT_EQ(QStringList(totaliSalvati(p->IDDocumento)).last(), "4.7");
    EXPECT_EQ(giacenza(1001), "18");

    const int errori = ErrorLogCount();
    // Once the document is marked as registered, the server refuses further rows with the error
    // checked at the end.
    ExecOrThrow(*admin, "UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = ?", {p->IDDocumento});
    scansiona("977112345678900012");
    EXPECT_EQ(righe().size(), 3);
    EXPECT_EQ(giacenza(1001), "18");
    // The row shown in advance has been taken out again.
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 3);
    EXPECT_EQ(p->lblTotale->text(), "4,70");
    EXPECT_EQ(p->txtComboBox->text(), "CORRIERE DELLA SERA");
    EXPECT_EQ(p->IDUscitaMaschera, 1001);
    EXPECT_EQ(p->LblEuro->text(), "1,60");
    EXPECT_EQ(p->txtNum->text(), "1");
    // The issue is still in the mask and the focus is on its quantity, so the cashier can see what
    // was not sold.
    EXPECT_EQ(QApplication::focusWidget(), p->txtNum);
    EXPECT_GT(ErrorLogCount(), errori);
    EXPECT_TRUE(ErrorLogText().contains("Documento chiuso")) << ErrorLogText().toStdString();
}

// The list's header keeps its size between rows, yet follows a change of its titles or its font.
TEST_F(VenditaPanelTest, TheListHeaderFollowsItsTitlesAndFont)
{
    QHeaderView* h = p->lvwVendite->header();
    // The height is asked for before each change on purpose: a size remembered from the earlier
    // call would come back unchanged and fail the comparison.
    const int una = h->sizeHint().height();
    p->lvwVendite->headerItem()->setText(0, QStringLiteral("Descrizione\nseconda riga"));
    const int due = h->sizeHint().height();
    EXPECT_GT(due, una);
    QFont f = h->font();
    f.setPointSizeF(f.pointSizeF() * 3);
    h->setFont(f);
    EXPECT_GT(h->sizeHint().height(), due);
}

// The list's scroll bars, and its header's, measure as plain bars of their style and font do,
// after a change of either too, and the list still scrolls by them.
TEST_F(VenditaPanelTest, TheListScrollBarsMeasureAsPlainBarsAndScrollTheList)
{
    QTreeWidget* l = p->lvwVendite;
    // Builds a plain QScrollBar with the same direction, style and font as each of the area's two
    // bars and requires the same size hint. The label dove tells which stage failed.
    const auto comeSemplici = [&](QAbstractScrollArea* a, const char* dove) {
        for (QScrollBar* b : {a->verticalScrollBar(), a->horizontalScrollBar()}) {
            QScrollBar semplice(b->orientation());
            semplice.setStyle(b->style());
            semplice.setFont(b->font());
            EXPECT_EQ(b->sizeHint(), semplice.sizeHint()) << dove << " " << b->orientation();
        }
    };
    comeSemplici(l, "lista");
    comeSemplici(l->header(), "intestazione");
    const QSize prima = l->verticalScrollBar()->sizeHint();
    // setStyle does not take ownership, so this pointer must outlive the bars' use of the style.
    // They are given a null style further down, before the end of the test destroys it.
    std::unique_ptr<QStyle> altro(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_TRUE(altro);
    l->verticalScrollBar()->setStyle(altro.get());
    l->horizontalScrollBar()->setStyle(altro.get());
    comeSemplici(l, "altro stile");
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 3);
    l->verticalScrollBar()->setFont(f);
    comeSemplici(l, "altro carattere");
    l->verticalScrollBar()->setStyle(nullptr);
    l->horizontalScrollBar()->setStyle(nullptr);
    l->verticalScrollBar()->setFont(l->font());
    // Back on their former style and font, the bars must return to the first size and not keep one
    // measured in between.
    EXPECT_EQ(l->verticalScrollBar()->sizeHint(), prima);

    for (int i = 0; i < 200; ++i)
        l->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i)}));
    l->resize(400, 200);
    // Lays the rows out now, so that the scroll range read next already covers the 200 rows in a
    // list 200 pixels high.
    l->doItemsLayout();
    ASSERT_GT(l->verticalScrollBar()->maximum(), 10);
    l->verticalScrollBar()->setValue(10);
    // The bar counts rows, not pixels: at value 10 the row at the top edge is row 10, and a single
    // step brings up row 11.
    EXPECT_EQ(l->indexAt(QPoint(1, 1)).row(), 10);
    l->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(l->indexAt(QPoint(1, 1)).row(), 11);
}

TEST_F(VenditaPanelTest, TheTitleSearchTakesATitleAndItsNewestIssueOnSale)
{
    // A second title beginning with the same three letters. Both match the lower-case "cor", so
    // the search ignores case.
    Titolo(*admin, 130, "Corsa e Natura", 2);
    p->txtComboBox->setFocus();
    QTest::keyClicks(p->txtComboBox, "cor");
    EXPECT_TRUE(p->lstComboBox->isVisible());
    ASSERT_EQ(p->lstComboBox->count(), 2);
    EXPECT_EQ(p->lstComboBox->item(0)->text(), "CORRIERE DELLA SERA");
    // Down moves from the box into the list of matches, where Return takes the current title and
    // loads its issue into the mask.
    QTest::keyClick(p->txtComboBox, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), p->lstComboBox);
    QTest::keyClick(p->lstComboBox, Qt::Key_Return);
    EXPECT_EQ(p->IDProdMaschera, 100);
    EXPECT_EQ(p->IDUscitaMaschera, 1001);
    EXPECT_EQ(p->LblEuro->text(), "1,60");
    // The mask shows the issue's date as day, month and year, and the stock in green.
    EXPECT_EQ(p->cboUscite->currentText(), "1 - 12/06/2024");
    EXPECT_EQ(p->txtDataUscita->text(), "12/06/2024");
    EXPECT_EQ(p->txtGiacenza->palette().color(QPalette::Base), QColor(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(QApplication::focusWidget(), p->txtNum);
    // The quantity has not been touched, so Return sells the single copy that the mask proposes.
    QTest::keyClick(p->txtNum, Qt::Key_Return);
    EXPECT_EQ(righe(), QStringList{"1001 1 1.6"});
    // Emptying the title box forgets the title.
    p->txtComboBox->setFocus();
    QTest::keyClicks(p->txtComboBox, "x");
    p->txtComboBox->clear();
    // Emptying the box by program is not typing, so a key press follows to bring the box's key
    // handling into play.
    QTest::keyClick(p->txtComboBox, Qt::Key_Backspace);
    EXPECT_EQ(p->IDProdMaschera, 0);
    EXPECT_EQ(p->lstComboBox->count(), 0);
}

TEST_F(VenditaPanelTest, TheChangeDialogComputesTheChangeAndNoToTheReceiptCallsNoRegister)
{
    scansiona("977112345678900012");
    ASSERT_NE(p->IDDocumento, 0);
    auto* r = WindowRegistry::get<frmResto>("frmResto");
    r->show();
    r->txtTotale->setText("12,50");
    r->txtContante->setFocus();
    QTest::keyClicks(r->txtContante, "20");
    QTest::keyClick(r->txtContante, Qt::Key_Return);
    EXPECT_EQ(r->txtContante->text(), "20,00");
    // 20.00 - 12.50 = 7.50. The first Return also moves the focus to the change, where a second
    // one brings up the receipt question.
    EXPECT_EQ(r->txtResto->text(), "7,50");
    EXPECT_EQ(r->focusWidget(), r->txtResto);
    MsgBoxScript::install({vbNo});
    QTest::keyClick(r->txtResto, Qt::Key_Return);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Vuoi stampare lo scontrino?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "SCONTRINO?");
    EXPECT_FALSE(r->isVisible());
    EXPECT_NE(p->IDDocumento, 0);  // the register would have closed the sale

    // The keypad, and F4 sends to the register.
    r->show();
    r->CmdNum[5]->click();
    r->CmdVirgola->click();
    r->CmdNum[2]->click();
    r->CmdCancTesto->click();
    // The keys give "5,2" and the cancel key removes only the last character.
    EXPECT_EQ(r->txtContante->text(), "5,");
    QTest::keyClick(r->txtContante, Qt::Key_F4);
    EXPECT_FALSE(r->isVisible());
    // Sending to the register closes the sale, unlike the No above.
    EXPECT_EQ(p->IDDocumento, 0);
}

TEST_F(VenditaPanelTest, TheChangeDialogTakesTheCashTypedAtOnceAndLeavesTheTotal)
{
    // The dialog takes its total from this label when it is shown, so no sale is needed here.
    p->lblTotale->setText("7,50");
    auto* r = WindowRegistry::get<frmResto>("frmResto");
    r->show();
    r->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r));
    EXPECT_EQ(r->txtTotale->text(), "7,50");
    // The keys below go to whichever widget has the focus, so the test must stop if that is not
    // the cash box; otherwise they would overwrite the total.
    ASSERT_EQ(r->focusWidget(), r->txtContante);
    QTest::keyClicks(r->focusWidget(), "10");
    QTest::keyClick(r->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(r->txtTotale->text(), "7,50");
    EXPECT_EQ(r->txtContante->text(), "10,00");
    EXPECT_EQ(r->txtResto->text(), "2,50");
    // The change is shown, not selected: a key typed next does not replace it by accident.
    EXPECT_EQ(r->focusWidget(), r->txtResto);
    EXPECT_FALSE(r->txtResto->hasSelectedText());
    // Position 4 is the end of "2,50".
    EXPECT_EQ(r->txtResto->cursorPosition(), 4);
    EXPECT_FALSE(r->txtTotale->isReadOnly());
    r->close();
}

TEST_F(VenditaPanelTest, TheRowEditorChangesQuantityAndPriceWithTheStock)
{
    ASSERT_TRUE(p->CaricaProdotto(2000));
    QTest::keyClick(p->txtNum, Qt::Key_Return);
    ASSERT_EQ(righe(), QStringList{"2000 1 2"});
    EXPECT_EQ(giacenza(2000), "9");
    p->lvwVendite->setFocus();
    QTest::mouseClick(p->lvwVendite->viewport(), Qt::LeftButton, {},
                      p->lvwVendite->visualItemRect(p->lvwVendite->topLevelItem(0)).center());
    bool salvato = false;
    // The dialog holds the F12 key press until it closes, so it is filled in from here. The result
    // is copied to salvato to be checked after the key press returns.
    inAttesa(p, [&] {
        auto* w = WindowRegistry::get<frmDocumentoVenditaRiga>("frmDocumentoVenditaRiga");
        EXPECT_EQ(w->txtQta->text(), "1");
        EXPECT_EQ(w->txtPrezzoIvato->text(), "2,00");
        EXPECT_EQ(w->cboIva->currentText(), "22");
        w->txtQta->setText("3");
        w->txtPrezzoIvato->setText("12,20");
        w->cmdOk->click();
        salvato = w->ret;
    });
    QTest::keyClick(p->lvwVendite, Qt::Key_F12);
    EXPECT_TRUE(salvato);
    // The stock moves by the difference only: 9 left after one piece, less the 2 added, gives 7.
    EXPECT_EQ(giacenza(2000), "7");
    EXPECT_EQ(righe(), QStringList{"2000 3 12.2"});
    // 3 x 12.20 = 36.60, and 36.60 / 1.22 = 30.00 taxable.
    EXPECT_EQ(p->lblTotale->text(), "36,60");
    EXPECT_EQ(p->LblImpo->text(), "30,00");
    EXPECT_EQ(finestra->focusWidget(), p->txtBarcode);

    // Texts that are no quantity: refused when Tab leaves the box and again by "Salva"; the row
    // keeps its quantity and the stock stays.
    auto* w = WindowRegistry::get<frmDocumentoVenditaRiga>("frmDocumentoVenditaRiga");
    // From here the editor is shown directly, without the panel, so the test itself tells it which
    // row to edit before showing it.
    w->IDDocumentoRiga = ScalarOrThrow(*admin, "SELECT IDDocumentoRiga FROM DocumentiRighe WHERE IDUscita = 2000").toInt();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // An exponent, letters, a number beyond the signed 64-bit range and an empty box.
    for (const char* testo : {"1e9", "abc", "12345678901234567890", ""}) {
        SCOPED_TRACE(testo);
        // Tab can only leave a box that has the focus, so it is set again for each text.
        w->txtQta->setFocus();
        MsgBoxScript::clearShown();
        w->txtQta->setText(QString::fromLatin1(testo));
        QTest::keyClick(w->txtQta, Qt::Key_Tab);
        const QStringList uscendo = messaggi();
        ASSERT_EQ(uscendo.size(), 1);
        EXPECT_TRUE(uscendo[0].startsWith("Quantità non valida")) << uscendo[0].toStdString();
        // The focus returns to the box through the event loop, after the message, so it is waited
        // for.
        EXPECT_TRUE(aspetta([w] { return QApplication::focusWidget() == w->txtQta; }));
        MsgBoxScript::clearShown();
        // Saving checks the text again, so a refused quantity cannot be written by going straight
        // to the button.
        w->cmdOk->click();
        EXPECT_EQ(messaggi().size(), 1);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->ret);
        EXPECT_EQ(righe(), QStringList{"2000 3 12.2"});
        EXPECT_EQ(giacenza(2000), "7");
    }
    // A price below zero or of letters: refused naming its box, which takes the focus.
    const QList<QPair<QString, QString>> prezzi = {{"-1,50", "Il campo \"Prezzo Un.\" non può essere negativo."},
                                                   {"dodici", "Il campo \"Prezzo Un.\" deve contenere un numero."}};
    for (const auto& [prezzo, motivo] : prezzi) {
        SCOPED_TRACE(prezzo.toStdString());
        // A valid quantity, so that only the price can be refused.
        w->txtQta->setText("3");
        w->txtPrezzoIvato->setText(prezzo);
        MsgBoxScript::clearShown();
        w->cmdOk->click();
        EXPECT_EQ(messaggi(), QStringList{motivo});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w->txtPrezzoIvato);
        EXPECT_EQ(righe(), QStringList{"2000 3 12.2"});
    }
    w->cmdAnnulla->click();

    // A row that is gone cannot be saved: the window says so and stays open.
    w->IDDocumentoRiga = 0;
    MsgBoxScript::clearShown();
    w->show();
    // The key 0 matches no row, so there is nothing to update and the editor must not close as if
    // it had saved.
    w->cmdOk->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messaggi(), QStringList{"Impossibile completare l'operazione"});
    w->cmdAnnulla->click();
}

// The lines a scan adds show, carry and measure what the same lines read again from the sale do;
// a plain cell measures as the delegate's whole road measures it.
TEST_F(VenditaPanelTest, ScannedLinesMatchTheLinesReadAgain)
{
    scansiona("977112345678900012");
    // The bare prefix is the whole code of issue 2000, so it is sold at its stored price.
    scansiona("2100020");
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 2);
    QTreeWidget* l = p->lvwVendite;
    // Writes out each cell's text, alignment and user-role data, row by row, so that one
    // comparison covers all that a line carries.
    const auto linee = [&] {
        QStringList v;
        for (int r = 0; r < l->topLevelItemCount(); ++r)
            for (int c = 0; c < l->columnCount(); ++c)
                v << l->topLevelItem(r)->text(c) + "|" + QString::number(l->topLevelItem(r)->textAlignment(c)) + "|" +
                         l->topLevelItem(r)->data(c, Qt::UserRole).toString();
        return v;
    };
    // The delegate measures with the font and metrics given here, so they must be the list's own
    // for the sizes to mean anything.
    QStyleOptionViewItem o;
    o.initFrom(l);
    o.font = l->font();
    o.fontMetrics = QFontMetrics(o.font);
    o.widget = l;
    // Takes both the size the delegate asks for in each cell and the rectangle each line really
    // occupies.
    const auto misure = [&] {
        QList<QSize> v;
        for (int r = 0; r < l->topLevelItemCount(); ++r) {
            for (int c = 0; c < l->columnCount(); ++c)
                v << l->itemDelegate()->sizeHint(o, l->model()->index(r, c));
            v << l->visualItemRect(l->topLevelItem(r)).size();
        }
        return v;
    };
    // Both are taken before DocumentoRigheLoad, which reads the sale again and fills the list from
    // the database.
    const QStringList scansionate = linee();
    const QList<QSize> misurate = misure();
    EXPECT_TRUE(scansionate.first().endsWith("|#" + ScalarOrThrow(*admin, "SELECT max(IDDocumentoRiga)::text FROM DocumentiRighe").toString()));
    ASSERT_TRUE(p->DocumentoRigheLoad());
    EXPECT_EQ(linee(), scansionate);
    EXPECT_EQ(misure(), misurate);

    QTreeWidgetItem* primo = l->topLevelItem(0);
    for (int c = 0; c < l->columnCount(); ++c) {
        const QModelIndex i = l->model()->index(0, c);
        // Measured while the cell has no font of its own. Setting the list's own font changes
        // nothing in the look, only the way the cell is measured, so the two sizes must be equal.
        const QSize semplice = l->itemDelegate()->sizeHint(o, i);
        // A font of its own, the list's own, takes the cell through the whole style option.
        primo->setFont(c, l->font());
        EXPECT_EQ(l->itemDelegate()->sizeHint(o, i), semplice) << c;
    }
}

}  // namespace
