/*
 * Drives the inventory window against the test database and checks the rows it lists, its totals
 * and the text file it writes. The fixture inserts products and removes an old export, then each
 * window test opens the form through WindowRegistry and presses its buttons. What comes out is
 * read from the grid, the labels, the recorded message boxes, the error log and the file. The last
 * test calls the formatting functions directly, without a window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QTableWidget>
#include <QWheelEvent>

#include "core/WindowRegistry.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "reports/Inventario.h"
#include "reports/ReportsWindows.h"
#include "reports/frmInventario.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/Percorsi.h"
#include "tests/support/QtPrint.h"

using namespace DatiProva;

namespace {

class InventarioTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ReportsWindowsRegister();
        MsgBoxScript::install();
        // The two types may already be there from an earlier test, so a conflict is ignored.
        // "Giochi" gets no product in these tests and serves as the empty type.
        esegui("INSERT INTO TipiProdotto (IDTipoProdotto, Descrizione) VALUES (10, 'Cartoleria'), (11, 'Giochi') ON CONFLICT DO NOTHING");
        // Exports append to the file, so one left by an earlier run would put extra blocks before
        // those compared here.
        QFile::remove(file());
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // The windows go before the base fixture is taken down, while what they were opened with
        // is still in place.
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }
    static QString file() { return ProgramFolder() + "/inventario.txt"; }

    // One number k serves as title, issue and article code "A<k>", so it must be unique within a
    // test. Prices are passed as text and cast to numeric, which keeps 1.2 exact instead of going
    // through a double.
    void Prodotto(int k, const QString& testata, int giacenza, const char* cessione, const char* netto, int tipo = 10)
    {
        Titolo(*admin, k, testata, tipo);
        Uscita(*admin, k, k, "1");
        esegui("UPDATE Uscite SET CodiceInfoRete = ?, Giacenza = ?, PrezzoCessione = CAST(? AS numeric), PrezzoNetto = CAST(? AS numeric) "
               "WHERE IDUscita = ?",
               {QStringLiteral("A%1").arg(k), giacenza, cessione, netto, k});
    }
    frmInventario* apri()
    {
        auto* w = WindowRegistry::get<frmInventario>("frmInventario");
        w->show();
        return w;
    }
    static QStringList colonna(frmInventario* w, int c)
    {
        QStringList r;
        for (int i = 0; i < w->grdRighe->rowCount(); ++i)
            r << w->grdRighe->item(i, c)->text();
        return r;
    }
    // Sets the three boxes each time, so that nothing of the previous case's choice is left when
    // the search runs.
    static void cerca(frmInventario* w, bool positiva, bool zero, bool negativa)
    {
        w->chkFiltroInv[0]->setChecked(positiva);
        w->chkFiltroInv[1]->setChecked(zero);
        w->chkFiltroInv[2]->setChecked(negativa);
        w->cmdCerca->click();
    }
};

TEST_F(InventarioTest, TheStockSignsChooseTheRowsAndTheTotalsFollowThem)
{
    Prodotto(1, "Penna", 5, "1.2", "1.5");
    Prodotto(2, "Quaderno", 0, "2", "3");
    Prodotto(3, "Righello", -3, "0.5", "1");
    Prodotto(4, "Settimanale", 7, "1", "2", 1);  // a publication: never here
    struct Caso {
        bool positiva, zero, negativa;
        QStringList testate;
        const char *lordo, *acquisto, *pezzi;
    };
    // With no sign chosen the products with stock above or below zero are listed and those at zero
    // left out. The gross total there is 5 x 1.5 - 3 x 1 = 4.5, the purchase total 5 x 1.2 - 3 x
    // 0.5 = 4.5, and the pieces are 5 - 3 = 2. Negative stock lowers the totals.
    const Caso casi[] = {
        {false, false, false, {"Penna", "Righello"}, "4,5 €", "4,5 €", "2"},
        {true, true, false, {"Penna", "Quaderno"}, "7,5 €", "6 €", "5"},
        {false, false, true, {"Righello"}, "-3 €", "-1,5 €", "-3"},
        {true, true, true, {"Penna", "Quaderno", "Righello"}, "4,5 €", "4,5 €", "2"},
    };
    auto* w = apri();
    EXPECT_EQ(w->grdRighe->rowCount(), 0);
    EXPECT_EQ(w->cboTipoProdotto->currentText(), "Tutti");
    for (const Caso& c : casi) {
        cerca(w, c.positiva, c.zero, c.negativa);
        // A failed search may leave just a short list, so the log is checked first and stops the
        // test with the real cause.
        ASSERT_EQ(ErrorLogText(), "");
        EXPECT_EQ(colonna(w, 1), c.testate) << c.positiva << c.zero << c.negativa;
        EXPECT_EQ(w->lblTotaleLordo->text(), c.lordo);
        EXPECT_EQ(w->lblTotaleAcquisto->text(), c.acquisto);
        EXPECT_EQ(w->lblNumeroProdotti->text(), c.pezzi);
        EXPECT_FALSE(w->ProgressBar1->isVisible());
    }
    // These columns belong to the last case, which lists the three products. Column 4 is cost
    // times stock, as 1.2 x 5 = 6.
    EXPECT_EQ(colonna(w, 0), QStringList({"A1", "A2", "A3"}));
    EXPECT_EQ(colonna(w, 2), QStringList({"1,200000", "2,000000", "0,500000"}));
    EXPECT_EQ(colonna(w, 3), QStringList({"5", "0", "-3"}));
    EXPECT_EQ(colonna(w, 4), QStringList({"6,000000", "0,000000", "-1,500000"}));
    EXPECT_EQ(colonna(w, 5), QStringList({"", "", ""}));
    EXPECT_EQ(w->grdRighe->selectionModel()->selectedRows().size(), 1);

    // The wheel over the type list changes nothing.
    const int tipo = w->cboTipoProdotto->currentIndex();
    // A vertical delta of -120 is one notch downwards, which an ordinary combo box would take as a
    // move to the next entry.
    QWheelEvent rotella(QPointF(5, 5), w->cboTipoProdotto->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->cboTipoProdotto, &rotella);
    EXPECT_EQ(w->cboTipoProdotto->currentIndex(), tipo);

    // A type without products: the heading alone and totals of 0.
    w->cboTipoProdotto->setCurrentIndex(w->cboTipoProdotto->findText("Giochi"));
    w->cmdCerca->click();
    EXPECT_EQ(w->grdRighe->rowCount(), 0);
    EXPECT_EQ(w->grdRighe->horizontalHeaderItem(4)->text(), "VAL.GIACENZA");
    EXPECT_EQ(w->lblTotaleLordo->text(), "0 €");
    EXPECT_EQ(w->lblTotaleAcquisto->text(), "0 €");
    EXPECT_EQ(w->lblNumeroProdotti->text(), "0");
}

TEST_F(InventarioTest, EachExportAppendsOneBlockOfFixedWidthLines)
{
    // The export cuts this title after 25 characters, just behind the accented letter, while the
    // next title fills its field exactly. Both edges of the field width are thus in the compared
    // file.
    Prodotto(1, QString("Penna stilografica nera à ") + "ABCD", 5, "1.2", "1.5");  // 30 characters
    Prodotto(2, "Quaderno a righe di venti", 2, "2", "3");                        // 25 characters
    auto* w = apri();
    // Before any search: an empty list, a line of six empty fields.
    w->Command1->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().first().text, "file Creato!");
    MsgBoxScript::clearShown();
    // A successful export disables the button until the window is opened again, so one opening
    // cannot append the same block twice.
    EXPECT_FALSE(w->Command1->isEnabled());
    w->reject();

    // Opened again: a search and a second block after the first.
    w = apri();
    EXPECT_TRUE(w->Command1->isEnabled());
    // Time moves on by 75 seconds so that the two block headings, which carry date and time, can
    // be told apart.
    adesso = adesso.addSecs(75);
    w->cmdCerca->click();
    w->Command1->click();
    EXPECT_FALSE(w->Command1->isEnabled());

    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray scritto = f.readAll();
    QFile g(Sorgente("reports/tests/data/inventario.txt"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so line ends, padding and the encoding of the accented
    // letter count too.
    EXPECT_EQ(scritto, g.readAll());
    for (const QByteArray& riga : scritto.split('\n')) {
        if (riga.startsWith('|')) {
            // Six fields of one bar and 25 characters make 156. Splitting at the line feed leaves
            // the carriage return on the line. The accented letter must take one byte, or its line
            // would be longer.
            EXPECT_EQ(riga.size(), 157) << riga.toStdString();  // 156 and the CR
        }
    }
}

TEST_F(InventarioTest, AnExportThatCannotWriteIsReportedAndTellsNoSuccess)
{
    // A folder of that name makes the opening fail whatever rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(file()));  // a folder where the file should be
    auto* w = apri();
    const int errori = ErrorLogCount();
    w->Command1->click();
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    // After a failure the button stays enabled, so the export can be tried again.
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_EQ(ErrorLogCount(), errori + 1);
    EXPECT_TRUE(ErrorLogLast().contains("inventario.txt")) << ErrorLogLast().toStdString();
    // QFile::remove in SetUp does not delete a folder, so it has to go here or later tests could
    // not write their file.
    QDir(file()).removeRecursively();
}

TEST_F(InventarioTest, TheLinesAndNumbersOfTheExport)
{
    // Longer text is cut to 25 characters and shorter text padded to 25, an empty one becoming 25
    // blanks. Each field has a bar before it and none closes the line.
    EXPECT_EQ(InventarioRigaTesto({"123456789012345678901234567890", "", "x"}),
              "|1234567890123456789012345|" + QString(25, ' ') + "|x" + QString(24, ' '));
    EXPECT_EQ(InventarioRigaTesto(QStringList(6, QString())).size(), 156);
    // A block starts with an empty line, so appended blocks stay apart. The accented letter is
    // expected as the single byte E0, not as the two bytes of UTF-8.
    const QByteArray b = InventarioBlocco("Cartoleria", QDateTime(QDate(2024, 6, 12), QTime(9, 5, 7)), {{"à"}});
    EXPECT_EQ(b, QByteArray("\r\n Inventario Tipologia Prodotti Cartoleria in data: 12/06/2024 Ore:09:05:07\r\n\r\n|\xe0") +
                     QByteArray(24, ' ') + "\r\n");
    struct Caso {
        double valore;
        const char* testo;
    };
    // In a double 1.2 * 3 comes out just below 3.6 and must still print as 3,6. Thousands are not
    // grouped.
    for (const Caso& c : {Caso{0, "0"}, Caso{1.2 * 3, "3,6"}, Caso{-1.5, "-1,5"}, Caso{1234567.25, "1234567,25"}})
        EXPECT_EQ(NumeroTestoRegionale(c.valore), c.testo);
}

}  // namespace
