/*
 * Drives the alternative-barcode list, the record of one such code and the type picker through
 * their real windows, against rows seeded in SetUp. A test gets its window from WindowRegistry,
 * presses the buttons a user would press, then reads the Barcodes table, the recorded message
 * boxes and the error log. Windows that open from within a click are answered by a callback, which
 * has to be armed before that click. Expected codes follow from the product keys, and expected row
 * numbers from a counter preset to 10, so changing the seed changes the numbers in several tests.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmTitoloSearch.h"
#include "catalogue/products/BarcodeRegole.h"
#include "catalogue/products/ProductsWindows.h"
#include "catalogue/products/frmBarcodeAlternativi.h"
#include "catalogue/products/frmBarcodeAlternativo.h"
#include "catalogue/products/frmTipologia.h"
#include "core/Help.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportPages.h"
#include "reports/ReportsWindows.h"
#include "reports/frmPrintPreview.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

using namespace DatiProva;

namespace {

// What the desktop was asked to open.
class PagineAperte : public QObject {
    Q_OBJECT
public:
    // The handler is called by slot name, so the class needs Q_OBJECT and the moc include at the
    // end. While an object of this class lives, file URLs opened through QDesktopServices end up
    // in pagine instead of a browser.
    PagineAperte() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "apri"); }
    // Qt keeps the receiver's pointer, so the scheme is released before the object goes.
    ~PagineAperte() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList pagine;
public slots:
    void apri(const QUrl& url) { pagine << url.toLocalFile(); }
};

// Seeds four titles of types 2, 5, 5 and 1 and three codes: a fixed one with no product, and one
// each for products 101 and 103. Products 100 and 102 start without a code, so the tests can watch
// theirs being made.
class BarcodeAlternativiTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ProductsWindowsRegister();
        ReportsWindowsRegister();
        CatalogueWindowsRegister();
        Titolo(*admin, 100, "Quotidiano Uno", 2);
        Titolo(*admin, 101, "Fumetto Venduto", 5);
        Titolo(*admin, 102, "Fumetto Due", 5);
        Titolo(*admin, 103, "Periodico Tre", 1);
        // The only product marked Vendibile. Its type is 5 like that of 102, which lets a test
        // tell the effect of this flag from that of the type.
        esegui("UPDATE Prodotti SET Vendibile = 1 WHERE IDProd = 101");
        esegui("INSERT INTO Barcodes (IDBarcode, BarCode, IDProd, Fissi, Descrizione) VALUES "
               "(1, '9000000000008', NULL, 1, 'F8 Resto'), (2, '2000000001012', 101, NULL, NULL), (3, '2000000001036', 103, 0, NULL)");
        // The seeded rows use keys 1 to 3. With the counter at 10 the first row the program adds
        // gets key 11, a number the tests rely on.
        esegui("SELECT contatore_imposta('IDBarcode', 10)");
        MsgBoxScript::install();
        // Replaces the printer check, so printing does not depend on the machine having a printer.
        frmBarcodeAlternativi::StampanteDisponibile = [] { return true; };
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }
    // Clears the recorded messages before show, so messaggi() afterwards holds only what this
    // opening and later steps produced.
    frmBarcodeAlternativi* apri()
    {
        auto* w = WindowRegistry::get<frmBarcodeAlternativi>("frmBarcodeAlternativi");
        MsgBoxScript::clearShown();
        w->show();
        return w;
    }
    // The picker answers with the types ticked (editorial list first, then the other) and "Seleziona".
    void scegli(const QList<int>& tipi, bool conferma = true)
    {
        auto* t = WindowRegistry::get<frmTipologia>("frmTipologia");
        // The callback runs later, when the picker appears during the caller's next click, so it
        // copies the list and the flag instead of referring to arguments that are gone by then.
        quandoVisibile(t, [t, tipi, conferma] {
            for (QListWidget* l : {t->lvwTipo, t->lvwNonEditoriali})
                for (int i = 0; i < l->count(); ++i)
                    if (tipi.contains(l->item(i)->data(Qt::UserRole).toInt()))
                        l->item(i)->setCheckState(Qt::Checked);
            (conferma ? t->cmdselection : t->cmdExit)->click();
        });
    }
    // Gives each row as "product:code", with "-" for a row without product, such as
    // "-:9000000000008". Sorting by code makes the result independent of the order of insertion.
    QStringList codici()
    {
        QStringList r;
        Query q(*admin, "SELECT COALESCE(IDProd::text, '-') || ':' || BarCode FROM Barcodes ORDER BY BarCode");
        q.execOrThrow();
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        return r;
    }
    static void spuntaTutti(frmBarcodeAlternativi* w) { w->cmdBarcodeSelectAll->click(); }
};

// The code is "2", the key padded to eleven digits, then the check digit. For 12345 the first
// twelve digits are 200000012345; weighted 1 and 3 in turn they give 2+3+2+9+4+15 = 35, and 5 more
// reach the next multiple of ten, hence the final 5.
TEST_F(BarcodeAlternativiTest, TheCodeOfAProductIsTwoItsKeyAndTheCheckDigit)
{
    using namespace BarcodeRegole;
    EXPECT_EQ(BarcodeGenerate(1), "2000000000015");
    EXPECT_EQ(BarcodeGenerate(12345), "2000000123455");
    EXPECT_EQ(BarcodeGenerate(99999999999), "2999999999991");
    EXPECT_EQ(BarcodeGenerate(100000000000), "");  // more than eleven digits: no code
    // The cases 1 in first place and 1 in second place tell the weights apart: sum 1 needs 9, sum
    // 3 needs 7. Eleven digits, or a letter among twelve characters, give -1.
    struct Caso {
        const char* dodici;
        int cifra;
    } casi[] = {{"000000000000", 0}, {"100000000000", 9}, {"010000000000", 7}, {"200000000001", 5}, {"20000000000", -1}, {"20000000000A", -1}};
    for (const Caso& c : casi)
        EXPECT_EQ(CifraControllo(c.dodici), c.cifra) << c.dodici;
    // The lists the picker hands over end in a comma; the empty piece after it is not a key.
    EXPECT_EQ(ChiaviDaLista("9,5,2,"), (QList<int>{9, 5, 2}));
    EXPECT_TRUE(ChiaviDaLista("").isEmpty());
    // A piece that is not wholly a number throws instead of being skipped or read as its leading
    // 5.
    EXPECT_THROW(ChiaviDaLista("9,5 OR 1=1,"), Failure);
}

// Making codes replaces those of the chosen types: 101 loses its code because it is Vendibile, 100
// and 102 gain one, and 103, of a type not chosen, keeps its own.
TEST_F(BarcodeAlternativiTest, TwoChosenTypesMakeTheCodesOfTheirUnsoldProductsInOneGo)
{
    frmBarcodeAlternativi* w = apri();
    // Three rows are stored but two are listed: the fixed one is left out.
    EXPECT_EQ(w->lvwBarcode->topLevelItemCount(), 2);
    EXPECT_EQ(w->LblCount->text(), "Totale Record Trovati: 2");
    scegli({2, 5});
    w->cmdAll->click();
    EXPECT_EQ(w->lista, "5,2,");  // both types handed over, the later first
    EXPECT_EQ(codici(), (QStringList{"100:2000000001005", "102:2000000001029", "103:2000000001036", "-:9000000000008"}))
        << ErrorLogText().toStdString();
    // Follows from the counter set to 10 in SetUp.
    EXPECT_EQ(valore("SELECT min(IDBarcode) FROM Barcodes WHERE IDProd IN (100, 102)").toInt(), 11);
    EXPECT_EQ(w->lvwBarcode->topLevelItemCount(), 3);

    // A failure half way leaves the codes as they were; its line names the step that failed.
    const struct {
        const char* guasto;
        const char* nome;
    } guasti[] = {{"Contatori", "Sorgente:BarcodeCreate "}, {"Barcodes", "Sorgente:BarcodeDeleteAll "}};
    for (const auto& g : guasti) {
        SCOPED_TRACE(g.guasto);
        // The log may already hold lines, so only those added after this point are looked at.
        const int prima = ErrorLogCount();
        // The table is out of reach during the click alone. It must be back before codici() reads
        // Barcodes again.
        Rinomina(*admin, g.guasto);
        scegli({2});
        w->cmdAll->click();
        Ripristina(*admin, g.guasto);
        const QStringList nuove = ErrorLogLines().mid(prima);
        // Stops here if nothing was logged, because first() may not be called on an empty list.
        ASSERT_FALSE(nuove.isEmpty());
        EXPECT_TRUE(nuove.first().contains(g.nome)) << nuove.join('\n').toStdString();
        // With Contatori out of reach the failure comes in BarcodeCreate, yet the code of product
        // 100 is still there.
        EXPECT_EQ(codici(), (QStringList{"100:2000000001005", "102:2000000001029", "103:2000000001036", "-:9000000000008"}));
    }

    // A cancelled picker changes nothing.
    scegli({1}, false);
    w->cmdAll->click();
    EXPECT_EQ(codici().size(), 4);

    // Mark by type: only the rows of the chosen types.
    scegli({5});
    w->cmdTipologia->click();
    // Of the two products of type 5 only 102 still has a code, so one row is marked.
    EXPECT_EQ(w->BarcodesTotalSelected(), 1);
}

// Deletes with everything marked, once from the list of fixed rows and once from the normal list.
// The fixed row has to survive both, while the codes of 101 and 103 go.
TEST_F(BarcodeAlternativiTest, FixedRowsAreNeverDeleted)
{
    frmBarcodeAlternativi* w = apri();
    w->cmdPrintF->click();
    ASSERT_EQ(w->lvwBarcode->topLevelItemCount(), 1);
    EXPECT_EQ(w->lvwBarcode->topLevelItem(0)->text(1), "F8 Resto");
    spuntaTutti(w);
    w->cmdDelete->click();
    EXPECT_EQ(w->lvwBarcode->topLevelItemCount(), 1);  // the fixed list is loaded again
    w->cmdFindAll->click();
    spuntaTutti(w);
    w->cmdDelete->click();
    EXPECT_EQ(codici(), QStringList{"-:9000000000008"});
    EXPECT_EQ(w->lvwBarcode->topLevelItemCount(), 0);
}

// Nineteen new products of type 4 and the two seeded codes make 21 labels, one more than a page
// takes.
TEST_F(BarcodeAlternativiTest, TwentyOneMarkedRowsPrintOnTwoPages)
{
    frmBarcodeAlternativi* w = apri();
    w->cmdPrint->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario selezionare almeno un Barcode da stampare"});

    for (int k = 0; k < 19; ++k)
        Titolo(*admin, 200 + k, QStringLiteral("Libro %1").arg(k), 4);
    scegli({4});
    w->cmdAll->click();
    ASSERT_EQ(w->lvwBarcode->topLevelItemCount(), 21);
    spuntaTutti(w);
    MsgBoxScript::clearShown();
    auto* anteprima = WindowRegistry::get<frmPrintPreview>("frmPrintPreview");
    int pagine = 0;
    QImage seconda;
    // The preview is read while it is open, and rejecting it lets the click on cmdPrint return.
    quandoVisibile(anteprima, [&] {
        pagine = anteprima->picbarcode.count();
        if (pagine == 2)
            seconda = anteprima->picbarcode.page(1).toImage();
        anteprima->reject();
    });
    w->cmdPrint->click();
    EXPECT_TRUE(messaggi().isEmpty());
    // Without a second page the image stays null, and the pixel checks below would have nothing to
    // read.
    ASSERT_EQ(pagine, 2);
    // The one label of the second page: its bars from column 11 to 105, rows 10 to 60.
    int barre = 0;
    for (int x = 0; x < 130; ++x)
        if (seconda.pixel(x, 35) == qRgb(0, 0, 0))
            ++barre;
    // An EAN-13 has 30 bars, each at least one pixel wide at this scale, so the limit only tells a
    // drawn code from a few stray pixels.
    EXPECT_GT(barre, 20);
    // The margin left of the bars has to stay free of black; the first module falls on column 11.
    for (int x = 0; x <= 10; ++x)
        EXPECT_NE(seconda.pixel(x, 35), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(seconda.pixel(11, 35), qRgb(0, 0, 0));  // the start guard
    EXPECT_EQ(seconda.pixel(105, 35), qRgb(0, 0, 0));  // the end guard
    EXPECT_NE(seconda.pixel(11, 8), qRgb(0, 0, 0));
    // A page holds ten rows of labels, so the cell below the first begins a tenth of the height
    // further down. Row 35 of that cell would cross its bars if a label stood there.
    const int altezza = seconda.height() / 10;
    EXPECT_NE(seconda.pixel(11, altezza + 35), qRgb(0, 0, 0));  // nothing in the second cell
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

TEST_F(BarcodeAlternativiTest, TheRecordAddsTheCheckDigitAndRefusesWhatIsNoCode)
{
    auto* w = WindowRegistry::get<frmBarcodeAlternativo>("frmBarcodeAlternativo");
    // Saves through the window: key 0 stands for a new record, another key for a change to that
    // row. The result is the window's ret, set to false beforehand so that an earlier success
    // cannot show through. Inside the lambda testo is the typed text and hides the query helper of
    // that name.
    auto salva = [&](const QString& testo, int IDBarcode = 0) {
        w->IDBarcode = IDBarcode;
        w->NewBarcode = IDBarcode == 0;
        w->BarcodeValue = IDBarcode == 0 ? QString() : testo;
        w->ret = false;
        MsgBoxScript::clearShown();
        w->show();
        w->txtBarcode->setText(testo);
        // Product 102 is picked each time, so a refusal in the cases below is due to the code and
        // not to a missing product.
        w->cboTitoli->setCurrentIndex(w->cboTitoli->findData(102));
        w->cmdSave->click();
        const bool salvato = w->ret;
        w->hide();
        return salvato;
    };
    EXPECT_TRUE(salva("000000000000"));
    EXPECT_EQ(testo("SELECT BarCode FROM Barcodes WHERE IDBarcode = ?", {w->IDBarcode}), "0000000000000");
    // The record writes the key of the new row back into IDBarcode, and the query above depends on
    // that.
    EXPECT_EQ(w->IDBarcode, 11);
    EXPECT_TRUE(salva("100000000000"));
    EXPECT_EQ(testo("SELECT BarCode || ':' || IDProd FROM Barcodes WHERE IDBarcode = 12"), "1000000000009:102");

    const QString doppio = QStringLiteral("Impossibile completare l'operazione.\r\nIl Barcode è già presente in archivio.");
    struct Caso {
        QString testo;
        QString messaggio;
    } casi[] = {
        {"100000000000", doppio},
        {"10000000000A", "Inserire solo Cifre il Barcode non è valido!"},
        {"10000", ""},
        {"", "E' necessario inserire un barcode"},
    };
    // Typing 100000000000 again completes to 1000000000009, which row 12 already holds, so the
    // duplicate is found on the completed code. The five digits 10000 are refused without any
    // message.
    for (const Caso& c : casi) {
        EXPECT_FALSE(salva(c.testo)) << c.testo.toStdString();
        EXPECT_EQ(messaggi(), c.messaggio.isEmpty() ? QStringList() : QStringList{c.messaggio}) << c.testo.toStdString();
    }
    // Three seeded rows and the two saved above: none of the refused texts left a row.
    EXPECT_EQ(valore("SELECT count(*) FROM Barcodes").toInt(), 5);
    // Its own row is no duplicate; a wrong check digit of an existing code is corrected.
    EXPECT_TRUE(salva("1000000000001", 12));
    EXPECT_EQ(testo("SELECT BarCode FROM Barcodes WHERE IDBarcode = 12"), "1000000000009");
}

// Both lists come out in reverse: a key found later stands in front of the earlier ones, and each
// key is followed by a comma. Key 9 is in the second list and so leads the result.
TEST_F(BarcodeAlternativiTest, TheSelectionHandsOverItsKeysLastScannedFirst)
{
    auto* t = WindowRegistry::get<frmTipologia>("frmTipologia");
    t->show();
    for (int tipo : {2, 5})
        for (int i = 0; i < t->lvwTipo->count(); ++i)
            if (t->lvwTipo->item(i)->data(Qt::UserRole).toInt() == tipo)
                t->lvwTipo->item(i)->setCheckState(Qt::Checked);
    for (int i = 0; i < t->lvwNonEditoriali->count(); ++i)
        if (t->lvwNonEditoriali->item(i)->data(Qt::UserRole).toInt() == 9)
            t->lvwNonEditoriali->item(i)->setCheckState(Qt::Checked);
    const QString atteso = "9,5,2,";
    EXPECT_EQ(t->BarcodesSelected(), atteso);
    EXPECT_EQ(t->lvwTipo->count(), 7);
    EXPECT_EQ(t->lvwNonEditoriali->count(), 3);

    // A title added twice counts once, and key 0 adds nothing, which leaves two titles from four
    // calls.
    t->TitoloADD(100, "Quotidiano Uno");
    t->TitoloADD(100, "Quotidiano Uno");
    t->TitoloADD(0, "");
    t->TitoloADD(102, "Fumetto Due");
    EXPECT_EQ(t->lvwTitoli->count(), 2);
    EXPECT_EQ(t->TitoliSelected(), "102,100,");

    // F6 opens the title picker only on the "Titolo" tab.
    auto* cerca = WindowRegistry::get<frmTitoloSearch>("frmTitoloSearch");
    bool aperto = false;
    auto attesa = std::make_shared<bool>(true);
    // Armed before the first F6, so that the picker would be noticed if it opened on the wrong tab
    // as well.
    quandoVisibile(cerca, [&] { aperto = true; cerca->reject(); }, attesa);
    EXPECT_EQ(t->SSTab->tabText(0), "Categoria");
    t->SSTab->setCurrentIndex(0);
    QTest::keyClick(t->SSTab, Qt::Key_F6);
    // Lets pending events run; without this pause a late opening would go unseen and the next
    // check would prove little.
    QTest::qWait(20);
    EXPECT_FALSE(aperto);
    t->SSTab->setCurrentIndex(1);
    QTest::keyClick(t->SSTab, Qt::Key_F6);
    EXPECT_TRUE(aspetta([&] { return aperto; }));
    *attesa = false;
    EXPECT_EQ(t->lvwTitoli->count(), 2);

    t->cmdselection->click();
    EXPECT_TRUE(t->ret);
    // The results are read from the window after it has closed: they outlast the unloading, the
    // title list does not.
    EXPECT_EQ(t->lista, atteso);
    EXPECT_EQ(t->BARIDPod, "102,100,");
    EXPECT_EQ(t->lvwTitoli->count(), 0);  // unloading empties the titles
}

TEST_F(BarcodeAlternativiTest, F1OpensTheWindowsHelpPage)
{
    HelpF1Install();
    const QString help = folder() + "/HELP";
    ASSERT_TRUE(QDir().mkpath(help));
    QFile pagina(help + "/main.htm");
    // The page only has to exist; it stays empty because nothing reads it.
    ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
    pagina.close();
    frmBarcodeAlternativi* w = apri();
    // Has to be alive when F1 is pressed, otherwise the page would go to the real desktop.
    PagineAperte aperte;
    QTest::keyClick(w->lvwBarcode, Qt::Key_F1);
    EXPECT_EQ(aperte.pagine, QStringList{help + "/main.htm"});
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join("; ").toStdString();
}

}  // namespace

#include "BarcodeAlternativiTest.moc"
