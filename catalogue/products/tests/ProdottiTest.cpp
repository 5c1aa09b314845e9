/*
 * Drives the product list window with clicks, keys and scanned codes against a test database, and
 * checks the rows, messages and tables that result. The fixture registers the windows, stores two
 * products and opens the list; its helpers add sales and read the rows back. A dialog opened from
 * the list holds up the key press that opened it, so what is to be done in it is queued
 * beforehand. A search depends on earlier steps, such as a clicked or scanned product, so the
 * order of the steps matters.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmUscitaSearch.h"
#include "catalogue/products/ProductsWindows.h"
#include "catalogue/products/frmProdotti.h"
#include "catalogue/products/frmProdotto.h"
#include "core/WindowRegistry.h"
#include "parties/PartiesWindows.h"
#include "parties/frmSoggettoSearch.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPages.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Percorsi.h"
#include "tests/support/QtPrint.h"

namespace {

// Two products of the supplier 40: Alfa (stock 5, minimum 5) and Beta (stock 1, minimum 5,
// loaded on 10 June at 8:00, coefficient 2, bought in "CF", pack of 10).
class ProdottiTest : public AlLavoroTest {
protected:
    // The windows are registered before the list is fetched by name. Document 900 has to exist as
    // well, because the rows that vendita adds refer to it.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ModelliReportCopia(folder());
        ProductsWindowsRegister();
        CatalogueWindowsRegister();
        PartiesWindowsRegister();
        DatiProva::Soggetto(*admin, 40, "FO", "Dolciaria Srl");
        prodotto(200, "Alfa", 5, "1", "NR", "1", "800000000001");
        prodotto(300, "Beta", 1, "2", "CF", "10", "8000000000029");
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) VALUES "
               "(900, 7, 1, '2024-06-10', 'CASSA', 1)");
        lista = WindowRegistry::get<frmProdotti>("frmProdotti");
        lista->show();
    }

    // Stores a product and one issue under the same id, which is why the tests can use 200 or 300
    // for either. The issue goes to supplier 40 with a load on 10 June at 8:00, and the minimum
    // stock is 5.
    void prodotto(int id, const QString& testata, int giacenza, const QString& coeff, const QString& um, const QString& pacco,
                  const QString& barcode)
    {
        esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, CoeffConv, UMAcquisto, CodiceMultiedizione, Scortaminima) "
               "VALUES (?, ?, 8, ?::numeric, ?, ?, 5)",
               {id, testata, coeff, um, pacco});
        esegui("INSERT INTO Uscite (IDUscita, IDProd, IDIva, Giacenza, CopieFornite, DataUscita, IDEditore, BarcodeAddon, "
               "PrezzoNetto, PrezzoCopertinaEuroDistributore) VALUES (?, ?, 2, ?, 12, '2024-06-10 08:00', 40, ?, 1, 1.22)",
               {id, id, giacenza, barcode});
    }

    // Counts the sales added so far. With 5000 on top it gives row ids from 5001, clear of the
    // 7000 that one test inserts by hand.
    int righe = 0;
    // Adds a sale to document 900 without changing Giacenza, so sales show up in the orders while
    // the stock total stays the same.
    void vendita(int IDUscita, int qta, const QDateTime& quando)
    {
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDUscita, Qta, IVA, DataOraVendita, IDCausaleMovimento) "
               "VALUES (?, 900, ?, ?, 22, ?, 21)",
               {++righe + 5000, IDUscita, qta, quando});
    }

    // Reads a column from top to bottom, so a comparison checks the order of the rows along with
    // their texts.
    QStringList colonna(int c) const
    {
        QStringList r;
        for (int i = 0; i < lista->lvwPIVA->topLevelItemCount(); ++i)
            r << lista->lvwPIVA->topLevelItem(i)->text(c);
        return r;
    }

    QStringList messaggi() const
    {
        QStringList m;
        for (const MsgBoxShown& s : MsgBoxScript::shown())
            m << s.text;
        return m;
    }

    // Makes the row with this text in column 1 the current one. Without a match the selection
    // stays as it was.
    void seleziona(const QString& testata)
    {
        for (int i = 0; i < lista->lvwPIVA->topLevelItemCount(); ++i)
            if (lista->lvwPIVA->topLevelItem(i)->text(1) == testata)
                lista->lvwPIVA->setCurrentItem(lista->lvwPIVA->topLevelItem(i));
    }

    frmProdotti* lista = nullptr;
};

TEST_F(ProdottiTest, OpensEmptyThenListsWithTheMinimumStockAndTheOrders)
{
    EXPECT_EQ(lista->lvwPIVA->topLevelItemCount(), 0);
    EXPECT_EQ(lista->txtDescrizioneProdotto->text(), "Tutti");
    EXPECT_EQ(lista->cboTipoProdotto->currentText(), "Tutti");
    EXPECT_FALSE(lista->cmdPrint->isEnabled());
    EXPECT_EQ(lista->lvwPIVA->headerItem()->text(12), "Ordine");
    EXPECT_EQ(lista->lvwPIVA->headerItem()->text(13), "Ordine");
    EXPECT_TRUE(lista->lvwPIVA->isColumnHidden(10));

    // The load was at 8:00, so the hour decides for the sales of that day: these 7 are left out,
    // and 20 + 5 = 25 count towards the order.
    vendita(300, 7, QDateTime(QDate(2024, 6, 10), QTime(7, 0)));   // before the last load
    vendita(300, 20, QDateTime(QDate(2024, 6, 10), QTime(9, 0)));  // after it, the same day
    vendita(300, 5, QDateTime(QDate(2024, 6, 12), QTime(10, 0)));  // today
    lista->CmdLista->click();
    EXPECT_EQ(colonna(1), (QStringList{"Beta", "Alfa"}));
    // The order columns stay empty as long as the minimum-stock filter is off.
    EXPECT_EQ(colonna(12), (QStringList{"", ""}));
    EXPECT_EQ(colonna(2), (QStringList{"1,000000", "1,000000"}));
    EXPECT_EQ(colonna(4), (QStringList{"1,22", "1,22"}));
    EXPECT_EQ(colonna(5), (QStringList{"10/06/2024", "10/06/2024"}));
    EXPECT_EQ(lista->lblTotaleRecord->text(), "Totale records: 2");
    EXPECT_EQ(lista->lbtotgiacenze->text(), "6");
    EXPECT_TRUE(lista->cmdPrint->isEnabled());

    // Strictly below: Alfa (5 of 5) is not listed; Beta shows 25 sold as 50 CF and 2.5 packs as 2.
    lista->chkScorta->click();
    lista->CmdLista->click();
    EXPECT_EQ(colonna(1), QStringList{"Beta"});
    EXPECT_EQ(colonna(12), QStringList{"50 CF"});
    EXPECT_EQ(colonna(13), QStringList{"2 box "});
    vendita(300, 10, QDateTime(QDate(2024, 6, 12), QTime(10, 5)));
    lista->CmdLista->click();
    EXPECT_EQ(colonna(12), QStringList{"70 CF"});
    // 35 are sold by now, which makes 70 CF and 3.5 packs. They show as 4, while 2.5 showed as 2:
    // a half goes to the even number, and rounding down or up in both cases would fail one of the
    // two checks.
    EXPECT_EQ(colonna(13), QStringList{"4 box "});

    // A tolerance of 1 lists Alfa too, without orders; an empty tolerance counts as 0.
    lista->chktolleranzascorta->click();
    // Ticking the tolerance has unticked the minimum-stock box, so the two filters replace each
    // other.
    EXPECT_FALSE(lista->chkScorta->isChecked());
    // With 1 added to the minimum, Alfa's stock of 5 lies below 6 and is listed; with 0 it does
    // not, since 5 is not below 5.
    QTest::keyClicks(lista->txtQta, "1");
    lista->CmdLista->click();
    EXPECT_EQ(colonna(1), (QStringList{"Beta", "Alfa"}));
    EXPECT_EQ(colonna(12), (QStringList{"", ""}));
    lista->txtQta->clear();
    lista->CmdLista->click();
    EXPECT_EQ(colonna(1), QStringList{"Beta"});

    // A clicked row is the only one listed by the next search.
    lista->chktolleranzascorta->click();
    lista->CmdLista->click();
    seleziona("Alfa");
    // setCurrentItem does not emit itemClicked, so the test emits it itself to stand for the
    // click.
    emit lista->lvwPIVA->itemClicked(lista->lvwPIVA->currentItem(), 0);
    lista->CmdLista->click();
    EXPECT_EQ(colonna(1), QStringList{"Alfa"});
    // The choice is used up by one search, and this second one lists both products again.
    lista->CmdLista->click();
    EXPECT_EQ(colonna(1), (QStringList{"Beta", "Alfa"}));
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_F(ProdottiTest, ScansOpenTheRecordAndASoldProductIsNotDeleted)
{
    // Fetched in advance, so that the actions for it can be queued before the scan that opens it.
    auto* record = WindowRegistry::get<frmProdotto>("frmProdotto");
    QString visto;
    // 12 characters are never looked up: a new product with that code, though Alfa carries it.
    inAttesa(record, [&] {
        visto = record->windowTitle() + "|" + record->txtBarcode->text();
        record->cmdCancel->click();
    });
    QTest::keyClicks(lista->txtBarcode, "800000000001");
    QTest::keyClick(lista->txtBarcode, Qt::Key_Return);
    // The title tells a new record from an existing one. The scan box must be empty afterwards,
    // ready for the next code.
    EXPECT_EQ(visto, "Prodotto con IVA - NUOVO|800000000001");
    EXPECT_TRUE(lista->txtBarcode->text().isEmpty());
    inAttesa(record, [&] {
        visto = record->windowTitle() + "|" + record->txtDescrizione->text();
        record->cmdCancel->click();
    });
    // With 13 characters the code is looked up, and Beta's record opens for editing.
    QTest::keyClicks(lista->txtBarcode, "8000000000029");
    QTest::keyClick(lista->txtBarcode, Qt::Key_Return);
    EXPECT_EQ(visto, "Prodotto con IVA - MODIFICA|Beta");

    // Beta was sold: refused, nothing deleted.
    vendita(300, 1, QDateTime(QDate(2024, 6, 11), QTime(9, 0)));
    // Yes answers the question, OK the refusal that follows it.
    MsgBoxScript::install({vbYes, vbOK});
    MsgBoxScript::clearShown();
    // The scanned product stays the current one: the next search lists it alone, the one after all.
    lista->CmdLista->click();
    EXPECT_EQ(colonna(1), QStringList{"Beta"});
    lista->CmdLista->click();
    seleziona("Beta");
    lista->CmdElimina->click();
    EXPECT_EQ(messaggi(), (QStringList{"Sei sicuro di voler proseguire con l'operazione ?", "Impossibile completare l'operazione."}));
    EXPECT_EQ(MsgBoxScript::shown().last().title, "Elimina Prodotto");
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE IDUscita = 300").toInt(), 1);

    // A row of a delivery note keeps its product as well.
    esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDUscita, Qta, IVA, IDCausaleMovimento) VALUES (7000, 900, 200, 3, 0, 1)");
    // The row just inserted has no sale time and another movement code than a sale, yet it blocks
    // the deletion in the same way.
    MsgBoxScript::install({vbYes, vbOK});
    MsgBoxScript::clearShown();
    seleziona("Alfa");
    lista->CmdElimina->click();
    EXPECT_EQ(messaggi().last(), "Impossibile completare l'operazione.");
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti WHERE IDProd = 200").toInt(), 1);

    // Never named by a document: the product, its issue and its alternative codes go.
    esegui("DELETE FROM DocumentiRighe WHERE IDDocumentoRiga = 7000");
    esegui("INSERT INTO Barcodes (IDBarcode, BarCode, IDProd) VALUES (1, '1234', 200)");
    // One answer is enough here, because without a refusal there is no second box.
    MsgBoxScript::install({vbYes});
    MsgBoxScript::clearShown();
    seleziona("Alfa");

    lista->CmdElimina->click();
    EXPECT_EQ(messaggi(), QStringList{"Sei sicuro di voler proseguire con l'operazione ?"});
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti WHERE IDProd = 200").toInt(), 0);
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE IDUscita = 200").toInt(), 0);
    EXPECT_EQ(valore("SELECT count(*) FROM Barcodes WHERE IDProd = 200").toInt(), 0);
    // The deletion is recorded in the operations log with the id of the product.
    EXPECT_EQ(testo("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'USCITE_DEL'"), "Elimina Prodotto IVA 200");
    // The list has dropped the row by itself; CmdLista is not clicked again after the deletion.
    EXPECT_EQ(colonna(1), QStringList{"Beta"});
}

TEST_F(ProdottiTest, TheSupplierAndTheProductSearch)
{
    DatiProva::Soggetto(*admin, 41, "FO", "Libreria Srl");
    prodotto(400, "Gamma", 3, "1", "NR", "1", "");
    // prodotto stores the issue under supplier 40, so it is moved to 41 afterwards to give the
    // filter something to tell apart.
    esegui("UPDATE Uscite SET IDEditore = 41 WHERE IDUscita = 400");
    auto* fornitori = WindowRegistry::get<frmSoggettoSearch>("frmSoggettoSearch");
    // Queued before F8, which opens this window: part of the name is typed and the match
    // confirmed.
    inAttesa(fornitori, [fornitori] {
        QTest::keyClicks(fornitori->txtComboBox, "libr");
        QTest::mouseClick(fornitori->CmdConfirm, Qt::LeftButton);
    });
    QTest::keyClick(lista->lvwPIVA, Qt::Key_F8);
    EXPECT_EQ(lista->txtSoggetto->text(), "Libreria Srl");
    lista->CmdLista->click();
    EXPECT_EQ(colonna(1), QStringList{"Gamma"});
    EXPECT_EQ(colonna(9), QStringList{"Libreria Srl"});

    // F6: the issue picker over the other products; the chosen one opens in the record.
    auto* picker = WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch");
    auto* record = WindowRegistry::get<frmProdotto>("frmProdotto");
    // Starts as true, so the false expected below proves both that the picker opened and that its
    // box was unticked.
    bool editoriali = true;
    // Return in the text box leads to the result list, and Return in the list chooses the row.
    inAttesa(picker, [&] {
        editoriali = picker->chkEditoriali->isChecked();
        QTest::keyClicks(picker->txtComboBox, "bet");
        QTest::keyClick(picker->txtComboBox, Qt::Key_Return);
        QTest::keyClick(picker->lstComboBox, Qt::Key_Return);
    });
    QString visto;
    // The record opens after the choice in the picker but within the same F6 key press, so its
    // action waits until the window is visible.
    quandoVisibile(record, [&] {
        visto = record->windowTitle() + "|" + record->txtDescrizione->text();
        record->cmdCancel->click();
    });
    QTest::keyClick(lista->lvwPIVA, Qt::Key_F6);
    EXPECT_FALSE(editoriali);
    EXPECT_EQ(visto, "Prodotto con IVA - MODIFICA|Beta");
    // The product chosen through F6 is opened but does not become a filter of the list.
    EXPECT_EQ(lista->txtDescrizioneProdotto->text(), "Tutti");
}

TEST_F(ProdottiTest, ThePrintHoldsTheLastLoad)
{
    lista->CmdLista->click();
    // The print takes its rows from the last search, which is why CmdLista is clicked first.
    // Stampa gives the report once it has been made.
    ASSERT_TRUE(lista->ProdottiIvaPrint());
    ASSERT_TRUE(lista->Stampa());
    const QString file = folder() + "/prodotti.pdf";
    ASSERT_TRUE(lista->Stampa()->pages().writePdf(file, "Stampa"));
    QProcess p;
    // Needs the pdftotext program on the machine. -layout keeps the columns in place, and the last
    // dash sends the text to standard output, which is read after a wait of at most 30 seconds.
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(30000);
    const QString testoPdf = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(testoPdf.contains("Prodotti"));
    // The print keeps the order of the list, with Beta before Alfa.
    EXPECT_LT(testoPdf.indexOf("Beta"), testoPdf.indexOf("Alfa"));
    EXPECT_TRUE(testoPdf.contains("10/06/2024"));
    EXPECT_TRUE(testoPdf.contains("Dolciaria Srl"));
}

}  // namespace
