/*
 * Drives the list of products below their minimum stock, from the search to the order rows made
 * from it. The fixture loads products, suppliers and counter sales; the search turns the sales
 * since the last load into quantities and packs to order. RigheOrdineTest then opens the same list
 * from a document editor, marks rows, and reads back from the database what was written. Because
 * the dialogs are modal, their steps are set up with inAttesa before the call that opens them.
 * Errors are checked in the error log and in the recorded message boxes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmUscitaSearch.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/WindowRegistry.h"
#include "documents/DocumentsWindows.h"
#include "documents/frmDocumento.h"
#include "platform/MsgBox.h"
#include "reports/ReportsWindows.h"
#include "reports/SottoScorta.h"
#include "reports/frmQta.h"
#include "reports/frmSearchProdottiSottoScorta.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

// Holds what both groups of tests share: two suppliers, one customer, the cash document 900, and
// helpers to add products and sales and to read the grid by column title. Tests add their own
// products, so an untouched fixture lists nothing.
class SottoScortaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ReportsWindowsRegister();
        DocumentsWindowsRegister();
        MsgBoxScript::install();
        // The types may be left from an earlier test, so a conflict is ignored. No product here
        // gets type 11, which makes "Giochi" the type that finds nothing.
        esegui("INSERT INTO TipiProdotto (IDTipoProdotto, Descrizione) VALUES (10, 'Cartoleria'), (11, 'Giochi') ON CONFLICT DO NOTHING");
        Soggetto(*admin, 50, "FO", "Fornitore Penne");
        Soggetto(*admin, 60, "FO", "Fornitore Carta");
        Soggetto(*admin, 30, "CL", "Bar Centrale");
        // The counter's sales of the day live in one cash document.
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (900, 7, 1, '2024-06-01', 30)");
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // The windows are unloaded before the base fixture goes, so none of them outlives the
        // database it reads.
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }

    // Product k of type 10: stock, minimum, supplier, loaded on 1 June at 10:00.
    void Prodotto(int k, const QString& testata, int giacenza, int scorta, int fornitore = 50)
    {
        Titolo(*admin, k, testata, 10);
        Uscita(*admin, k, k, "1", QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
        esegui("UPDATE Prodotti SET Scortaminima = ?, CoeffConv = 1, UMAcquisto = 'PZ' WHERE IDProd = ?", {scorta, k});
        // These values come back in the cells: IDIva 2 shows as 22 percent, CopieFornite as the
        // last load of 12, and 1.5 plus 22 percent is the 1.83 with tax.
        esegui("UPDATE Uscite SET Giacenza = ?, IDIva = 2, PrezzoNetto = 1.5, PrezzoCopertinaEuroDistributore = 1.83, "
               "CodiceInfoRete = ?, CopieFornite = 12, IDEditore = ? WHERE IDUscita = ?",
               {giacenza, QStringLiteral("ART%1").arg(k), fornitore, k});
    }
    // The number riga also makes the row's key, 90000 + riga, so it must differ for every sale in
    // a test. The key range stays clear of the 80000s used for order rows.
    void Vendita(int riga, int IDUscita, int qta, const QDateTime& quando)
    {
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, DataOraVendita) "
               "VALUES (?, 900, ?, ?, ?, ?)",
               {90000 + riga, riga, IDUscita, qta, quando});
    }

    frmSearchProdottiSottoScorta* apri(int IDSoggetto = 0)
    {
        auto* w = WindowRegistry::get<frmSearchProdottiSottoScorta>("frmSearchProdottiSottoScorta");
        // Set before show, because the window runs its first search while opening and needs the
        // supplier by then. The value 0 means no supplier was set.
        w->IDSoggetto = IDSoggetto;
        w->show();
        return w;
    }
    static QStringList colonna(frmSearchProdottiSottoScorta* w, const QString& titolo)
    {
        QStringList r;
        // Rows are counted from 1 in ItemGetProperty, unlike the grid's own items, which start at
        // 0.
        for (int i = 1; i <= w->grdProdotti->rowCount(); ++i)
            r << ItemGetProperty(w->grdProdotti, i, titolo);
        return r;
    }
    // Header titles may be broken over two lines, so a line break is compared as a blank, and case
    // does not matter. A title that is not found counts as not visible.
    static bool visibile(frmSearchProdottiSottoScorta* w, const QString& titolo)
    {
        for (int c = 0; c < w->grdProdotti->columnCount(); ++c)
            if (w->grdProdotti->horizontalHeaderItem(c)->text().replace('\n', ' ').compare(titolo, Qt::CaseInsensitive) == 0)
                return !w->grdProdotti->isColumnHidden(c);
        return false;
    }
};

TEST_F(SottoScortaTest, TheStockConditionListsByMinimumAndTolerance)
{
    Prodotto(1, "Alfa", 8, 10);
    Prodotto(2, "Beta", 12, 10);
    Prodotto(3, "Gamma", 10, 10);
    struct Caso {
        bool tolleranza;
        const char* testo;
        QStringList elencati;
    };
    // A product is listed when its stock is below the minimum plus the tolerance. Beta has 12
    // against 10: with 2 it stays out, since 12 is not below 12, and with 3 it comes in. Without
    // the option the 5 in the box has no effect, or Beta would be listed in the first case. Titles
    // come in descending order.
    const Caso casi[] = {
        {false, "5", {"Alfa"}},
        {true, "2", {"Gamma", "Alfa"}},
        {true, "3", {"Gamma", "Beta", "Alfa"}},
        {true, "0", {"Alfa"}},
        {true, "1", {"Gamma", "Alfa"}},
    };
    auto* w = apri();
    EXPECT_EQ(w->chkScorta[0]->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(w->chkScorta[1]->isChecked());
    EXPECT_EQ(w->txtTolleranza->text(), "5");
    EXPECT_FALSE(w->txtTolleranza->isEnabled());
    for (const Caso& c : casi) {
        // A box is clicked just when the choice has to change, since another click on the current
        // one could alter its state.
        if (w->chkScorta[1]->isChecked() != c.tolleranza)
            w->chkScorta[c.tolleranza ? 1 : 0]->click();
        w->txtTolleranza->setText(c.testo);
        w->cmdCerca->click();
        EXPECT_EQ(colonna(w, "Prodotto"), c.elencati) << c.tolleranza << " " << c.testo;
        EXPECT_EQ(w->lbltotRecord->text(), QStringLiteral("Totale records: %1").arg(c.elencati.size()));
    }
    EXPECT_TRUE(w->txtTolleranza->isEnabled());
    // A tolerance that is no number is a failed search, told in the error log only.
    const int errori = ErrorLogCount();
    w->txtTolleranza->setText("tre");
    w->cmdCerca->click();
    EXPECT_EQ(w->lbltotRecord->text(), "Totale records: 0");
    EXPECT_EQ(ErrorLogCount(), errori + 1);
    EXPECT_TRUE(ErrorLogLast().contains("ProdottiSottoScortaLoad")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    // A type without products lists nothing.
    w->chkScorta[0]->click();
    w->cboTipoProdotto->setCurrentIndex(w->cboTipoProdotto->findText("Giochi"));
    w->cmdCerca->click();
    EXPECT_EQ(w->grdProdotti->rowCount(), 0);
    EXPECT_EQ(w->lbltotRecord->text(), "Totale records: 0");
}

// The search is planned for its values every time, also after the fifth on one connection.
TEST_F(SottoScortaTest, EverySearchIsPlannedForItsValues)
{
    Prodotto(1, "Alfa", 8, 10);
    auto* w = apri();
    // Opening the window has already run one search. Closing the idle connections drops the
    // statement kept by that session, so the counts below start with the loop.
    ConnectionPool::closeIdle();
    // PostgreSQL may change a prepared statement to a generic plan after five executions with
    // custom plans, so eight searches go past that point.
    for (int i = 0; i < 8; ++i) {
        w->cmdCerca->click();
        ASSERT_EQ(colonna(w, "Prodotto"), QStringList{"Alfa"}) << i;
    }
    // Prepared statements belong to one session, so this must be the pooled connection the
    // searches used. One statement with eight plans for its values shows that it was reused and
    // yet planned anew each time.
    Connection cn(DataConnectionString());
    const PianiTenuti p = PianiTenutiLeggi(cn, QStringLiteral("vRegistriVendita"));
    EXPECT_EQ(p.statement, 1);
    EXPECT_EQ(p.generici, 0);
    EXPECT_EQ(p.perValori, 8);
}

TEST_F(SottoScortaTest, TheCellsShowPricesPacksUnitsAndTheSupplierAsTheOpenerAsks)
{
    struct Caso {
        const char* testata;
        QVariant pacco;      // CodiceMultiedizione
        QVariant coeff;      // CoeffConv
        const char* um;
        int venduto;
        const char* quantita, *pacchi, *formato;
    };
    // Packs are the pieces sold divided by the pack size, rounded with halves to even: 9 / 6 = 1.5
    // gives 2, and 3 / 6 = 0.5 gives 0. A missing or zero pack code means a size of 1. The
    // coefficient changes the quantity alone: 10 sold at 0.5 are 5 CF but still 10 packs.
    const Caso casi[] = {
        {"Epsilon", QVariant(), QVariant(0.5), "CF", 10, "5 CF", "10 box ", "1"},
        {"Delta", QVariant("6"), QVariant(1), "PZ", 3, "3 PZ", "0 box ", "6"},
        {"Cigno", QVariant(), QVariant(1), "PZ", 9, "9 PZ", "9 box ", "1"},
        {"Beta", QVariant("0"), QVariant(1), "PZ", 9, "9 PZ", "9 box ", "1"},
        {"Alfa", QVariant("6"), QVariant(1), "PZ", 9, "9 PZ", "2 box ", "6"},
    };
    int k = 1, riga = 1;
    for (const Caso& c : casi) {
        // Titles run backwards through the alphabet, so the descending list shows products 1 to 5
        // in the order of the cases. Only the first one belongs to supplier 60.
        Prodotto(k, c.testata, 0, 10, k == 1 ? 60 : 50);
        // A missing pack code is bound as a null that still has the text type, instead of a value
        // with no type.
        esegui("UPDATE Prodotti SET CodiceMultiedizione = ?, CoeffConv = ?, UMAcquisto = ? WHERE IDProd = ?",
               {c.pacco.isValid() ? c.pacco : QVariant(QMetaType(QMetaType::QString)), c.coeff, c.um, k});
        // Sold from the midnight of the load up to now, in two sales.
        Vendita(riga++, k, c.venduto - 1, QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        Vendita(riga++, k, 1, adesso);
        // Before the load's day, or after now: not in the period.
        Vendita(riga++, k, 100, QDateTime(QDate(2024, 5, 31), QTime(23, 59)));
        Vendita(riga++, k, 100, adesso.addSecs(60));
        ++k;
    }
    // Missing prices appear as "0,0" in Alfa's row. The price of 1234.5 given to Beta below checks
    // the grouping of thousands.
    esegui("UPDATE Uscite SET PrezzoNetto = NULL, PrezzoCopertinaEuroDistributore = NULL WHERE IDUscita = 5");
    esegui("UPDATE Uscite SET PrezzoNetto = 1234.5 WHERE IDUscita = 4");

    auto* w = apri();
    EXPECT_EQ(w->txtFornitore->text(), "");
    // The rows are there without pressing the search button, since opening the window already
    // searches.
    EXPECT_EQ(colonna(w, "Prodotto"), QStringList({"Epsilon", "Delta", "Cigno", "Beta", "Alfa"}));
    QStringList quantita, pacchi, formati;
    for (const Caso& c : casi) {
        quantita << c.quantita;
        pacchi << c.pacchi;
        formati << c.formato;
    }
    EXPECT_EQ(colonna(w, "quantità da ordinare"), quantita);
    EXPECT_EQ(colonna(w, "pacchi da ordinare"), pacchi);
    EXPECT_EQ(colonna(w, "formato pacco"), formati);
    EXPECT_EQ(colonna(w, "prezzo  imponibile"), QStringList({"1,500000", "1,500000", "1,500000", "1.234,500000", "0,0"}));
    EXPECT_EQ(colonna(w, "prezzo  ivato"), QStringList({"1,83", "1,83", "1,83", "1,83", "0,0"}));
    EXPECT_EQ(colonna(w, "IVA %"), QStringList(5, "22"));
    EXPECT_EQ(colonna(w, "codice").first(), "ART1");
    EXPECT_EQ(colonna(w, "ultimo carico").first(), "12");
    EXPECT_EQ(colonna(w, "giac.").first(), "0");
    EXPECT_EQ(colonna(w, "scorta minima").first(), "10");
    EXPECT_EQ(colonna(w, "iduscita"), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(colonna(w, "fornitore"), QStringList({"Fornitore Carta", "Fornitore Penne", "Fornitore Penne", "Fornitore Penne", "Fornitore Penne"}));
    EXPECT_TRUE(visibile(w, "Fornitore"));
    EXPECT_FALSE(visibile(w, "Pacchi da Ordinare"));
    EXPECT_FALSE(visibile(w, "Formato Pacco"));
    EXPECT_FALSE(visibile(w, "IDUscita"));
    EXPECT_EQ(w->lbltotRecord->text(), "Totale records: 5");
    // Closed so that the next opening starts with a new supplier and a first search of its own.
    w->reject();

    // A supplier set by the opener: only its products, the pack columns instead of its name.
    w = apri(60);
    EXPECT_EQ(w->txtFornitore->text(), "Fornitore Carta");
    EXPECT_EQ(colonna(w, "Prodotto"), QStringList({"Epsilon"}));
    // With the supplier fixed by the opener its name is not filled in at all; the column is not
    // just hidden.
    EXPECT_EQ(colonna(w, "fornitore"), QStringList({""}));
    EXPECT_FALSE(visibile(w, "Fornitore"));
    EXPECT_TRUE(visibile(w, "Pacchi da Ordinare"));
    EXPECT_TRUE(visibile(w, "Formato Pacco"));
    w->reject();

    // A pack code that is no whole number fails the search, keeping the rows before it.
    esegui("UPDATE Prodotti SET CodiceMultiedizione = 'sei' WHERE IDProd = 3");
    w = apri();
    EXPECT_EQ(colonna(w, "Prodotto"), QStringList({"Epsilon", "Delta"}));
    EXPECT_TRUE(ErrorLogLast().contains("sei")) << ErrorLogLast().toStdString();
}

TEST_F(SottoScortaTest, PacksRoundHalvesToTheEvenNumber)
{
    struct Caso {
        const char* venduto;
        const char* codice;
        qint64 pacchi, formato;
    };
    // Ties show the rule: 15 / 6 = 2.5 and 7.5 / 3 = 2.5 go down to 2, while 21 / 6 = 3.5 goes up
    // to 4. An empty or zero code counts as a size of 1, and blanks around a number are ignored.
    const Caso casi[] = {{"9", "6", 2, 6}, {"9", "0", 9, 1}, {"9", "", 9, 1}, {"3", "6", 0, 6},
                         {"15", "6", 2, 6}, {"21", "6", 4, 6}, {"0", " 4 ", 0, 4}, {"7.5", "3", 2, 3}};
    for (const Caso& c : casi) {
        // Starting at -1 keeps a result that was not filled in from passing as the expected 0.
        qint64 p = -1, f = -1;
        ASSERT_TRUE(PacchiDaOrdinare(c.venduto, c.codice, &p, &f)) << c.venduto << " " << c.codice;
        EXPECT_EQ(p, c.pacchi) << c.venduto << " " << c.codice;
        EXPECT_EQ(f, c.formato) << c.venduto << " " << c.codice;
    }
    qint64 p = 0, f = 0;
    // The whole code must be a number; leading digits are not enough.
    EXPECT_FALSE(PacchiDaOrdinare("9", "6A", &p, &f));
}

TEST_F(SottoScortaTest, F6ChoosesAProductsLatestIssueUntilTuttiIProdotti)
{
    Prodotto(1, "Alfa", 0, 10);
    Prodotto(2, "Beta", 0, 10);
    // The picker belongs to the catalogue windows, which SetUp does not register, so this must
    // come before asking for it.
    CatalogueWindowsRegister();
    auto* w = apri();
    auto* picker = WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch");
    // Both start with the opposite of what is expected, so the test fails if the picker's steps
    // did not run.
    bool editoriali = true, ultima = false;
    // The steps are set up before F6 is pressed, since the picker runs while that key press is
    // still being handled. Typing "bet" and Return leads to the list, and Return there takes the
    // product.
    inAttesa(picker, [&] {
        editoriali = picker->chkEditoriali->isChecked();
        ultima = picker->SoloUltimaUscita;
        QTest::keyClicks(picker->txtComboBox, "bet");
        QTest::keyClick(picker->txtComboBox, Qt::Key_Return);
        QTest::keyClick(picker->lstComboBox, Qt::Key_Return);
        // A picker still open here would keep the test waiting, so it is closed by its button.
        if (picker->isVisible())
            QTest::mouseClick(picker->CmdClose, Qt::LeftButton);
    });
    QTest::keyClick(w->grdProdotti, Qt::Key_F6);
    EXPECT_FALSE(editoriali);
    EXPECT_TRUE(ultima);
    EXPECT_EQ(w->UscitaScelta(), 2);
    EXPECT_EQ(w->TxtProdotto->text(), "Beta");
    // The search runs only when asked.
    EXPECT_EQ(colonna(w, "Prodotto"), QStringList({"Beta", "Alfa"}));
    w->cmdCerca->click();
    EXPECT_EQ(colonna(w, "Prodotto"), QStringList({"Beta"}));
    w->cmdAllProd->click();
    // Zero stands for no chosen issue, which lets the next search list both products again.
    EXPECT_EQ(w->UscitaScelta(), 0);
    EXPECT_EQ(w->TxtProdotto->text(), "Selezionare un Titolo ...");
    w->cmdCerca->click();
    EXPECT_EQ(colonna(w, "Prodotto"), QStringList({"Beta", "Alfa"}));
}

// Adds an open order to supplier 50 with four rows, three products sold 4, 6 and 8 times, and the
// editor and list windows. The products differ in tax and price, so a row written with another
// product's values would show.
class RigheOrdineTest : public SottoScortaTest {
protected:
    void SetUp() override
    {
        SottoScortaTest::SetUp();
        Prodotto(1, "Alfa", 0, 10);
        Prodotto(2, "Beta", 0, 10);
        Prodotto(3, "Gamma", 0, 10);
        // Product 2 gets the tax shown as 4 percent and a new net price, while its stored price
        // with tax stays 1.83. The written row can then show which of the two the final price
        // comes from.
        esegui("UPDATE Uscite SET IDIva = 5, PrezzoNetto = 2.5 WHERE IDUscita = 2");
        esegui("UPDATE Uscite SET PrezzoNetto = NULL WHERE IDUscita = 3");
        Vendita(1, 1, 4, QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
        Vendita(2, 2, 6, QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
        Vendita(3, 3, 8, QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
        // The open order to supplier 50, with four rows already.
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (1, 107, 3, '2024-06-12', 50)");
        // Four rows in place mean that new ones must start at number 5.
        for (int n = 1; n <= 4; ++n)
            esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione) VALUES (?, 1, ?, 'nota')", {80000 + n, n});
        editor = WindowRegistry::get<frmDocumento>("frmDocumento");
        // The editor has to know its document before it is shown, since the list later takes
        // supplier 50 from it.
        editor->setProperty("IDDocumento", 1);
        editor->show();
        // The list is fetched without being shown, so that steps can be attached to the very
        // window the editor will open.
        lista = WindowRegistry::get<frmSearchProdottiSottoScorta>("frmSearchProdottiSottoScorta");
    }
    void TearDown() override
    {
        // The editor is still open from SetUp and is closed before the base fixture unloads the
        // windows.
        editor->reject();
        SottoScortaTest::TearDown();
    }
    // The editor's button opens the list; azione runs in it while it is shown.
    void dalEditore(const std::function<void()>& azione)
    {
        // Has to come before the click: cmdProdottScorta_Click returns when the list has closed,
        // too late to work in it. Results such as ret can be read after this method.
        inAttesa(lista, azione);
        editor->cmdProdottScorta_Click();
    }
    // Joins the fields of each new row into one text, leaving out the four old rows. Joining a
    // null with || makes the whole text null, so a match also shows that no field was left null.
    // trim_scale drops trailing zeros, so 2.500000 reads as 2.5.
    QStringList righeScritte()
    {
        QStringList r;
        Query q(*admin, "SELECT NumeroRiga || '|' || IDUscita || '|' || Descrizione || '|' || trim_scale(IVA) || '|' || "
                        "trim_scale(PrezzoNetto) || '|' || trim_scale(PrezzoCopertina) || '|' || trim_scale(Qta) || '|' || "
                        "trim_scale(QtaRec) || '|' || Spunta || '|' || IDOperatore || '|' || Provenienza || '|' || IDCliente "
                        "FROM DocumentiRighe WHERE IDDocumento = 1 AND NumeroRiga > 4 ORDER BY NumeroRiga");
        q.execOrThrow();
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // The log should hold one such entry for each row written, so this count is compared with the
    // number of new rows.
    int voci() { return valore("SELECT COUNT(*) FROM OperazioniLog WHERE IDTipoOperazione = 'DOCROW_INS' AND Messaggio = 'Creazione Riga Documento'").toInt(); }

    frmDocumento* editor = nullptr;
    frmSearchProdottiSottoScorta* lista = nullptr;
};

TEST_F(RigheOrdineTest, MarkedRowsBecomeTheOpenDocumentsNextRowsInListOrder)
{
    bool ret = false;
    dalEditore([&] {
        EXPECT_EQ(lista->IDSoggetto, 50);
        EXPECT_EQ(lista->txtFornitore->text(), "Fornitore Penne");
        EXPECT_EQ(colonna(lista, "Prodotto"), QStringList({"Gamma", "Beta", "Alfa"}));
        lista->cmdSpuntatutti->click();
        // The same button marks and clears, and its tooltip names what the next click will do.
        EXPECT_EQ(lista->cmdSpuntatutti->toolTip(), "Deseleziona Tutti");
        EXPECT_EQ(lista->grdProdotti->currentRow(), 0);
        lista->cmseleziona->click();
    });
    ret = lista->ret;
    EXPECT_TRUE(ret);
    // Numbers go on from 5 in list order, starting with Gamma. The price with tax is worked out
    // from the net price: 2.5 plus 4 percent is 2.6, although 1.83 is stored for Beta. Gamma has
    // no net price, so both prices are 0. The quantity is written twice, as ordered and as
    // received.
    EXPECT_EQ(righeScritte(), QStringList({"5|3|Gamma|22|0|0|8|8|false|1|D|50", "6|2|Beta|4|2.5|2.6|6|6|false|1|D|50",
                                           "7|1|Alfa|22|1.5|1.83|4|4|false|1|D|50"}));
    EXPECT_EQ(voci(), 3);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty()) << ErrorLogText().toStdString();
    // The editor has reloaded its rows.
    EXPECT_EQ(editor->property("IDDocumento").toInt(), 1);
}

TEST_F(RigheOrdineTest, NothingMarkedWritesNothingAndTheQuantityDialogMarksOnlyWhenConfirmed)
{
    auto* qta = WindowRegistry::get<frmQta>("frmQta");
    dalEditore([&] {
        // The second row's quantity typed and confirmed: it is marked.
        lista->SelezionaRigaIntera("2");
        inAttesa(qta, [&] {
            EXPECT_EQ(qta->txtQta->text(), "6 PZ");
            // The text opens fully selected, so that typing replaces it, unit included.
            EXPECT_EQ(qta->txtQta->selectedText(), "6 PZ");
            qta->txtQta->clear();
            // The letter is refused while typing and the digits around it are kept, giving 12.
            QTest::keyClicks(qta->txtQta, "1x2");
            EXPECT_EQ(qta->txtQta->text(), "12");
            QTest::keyClick(qta->txtQta, Qt::Key_Return);
        });
        // Return in the grid opens the quantity dialog; the later steps reach it by calling
        // QtaConfirm directly.
        QTest::keyClick(lista->grdProdotti, Qt::Key_Return);
        EXPECT_TRUE(qta->ret);
        // An image value of "0" means the row is not marked, anything else that it is.
        EXPECT_NE(lista->ItemGetImage(2, "mod."), "0");
        // The first row's dialog closed with Esc: unmarked, its quantity as it was.
        lista->SelezionaRigaIntera("1");
        inAttesa(qta, [&] {
            qta->txtQta->setText("99");
            QTest::keyClick(qta, Qt::Key_Escape);
        });
        lista->QtaConfirm();
        EXPECT_FALSE(qta->ret);
        EXPECT_EQ(lista->ItemGetImage(1, "mod."), "0");
        EXPECT_EQ(ItemGetProperty(lista->grdProdotti, 1, "quantità da ordinare"), "8 PZ");
        // Marking all and then clearing all keeps the typed quantity, marks none.
        lista->cmdSpuntatutti->click();
        lista->cmdSpuntatutti->click();
        EXPECT_EQ(lista->cmdSpuntatutti->toolTip(), "Seleziona Tutti");
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(lista->ItemGetImage(r, "mod."), "0") << r;
        // The confirmed text replaces the cell whole, so the unit is gone, while row 1 still reads
        // "8 PZ".
        EXPECT_EQ(ItemGetProperty(lista->grdProdotti, 2, "quantità da ordinare"), "12");
        lista->cmseleziona->click();
    });
    // Confirming the list gives true even with nothing marked, so ret does not tell whether rows
    // were written.
    EXPECT_TRUE(lista->ret);
    EXPECT_TRUE(righeScritte().isEmpty());
    EXPECT_EQ(voci(), 0);

    // Marked through the dialog, then one mark cleared: only the other is written, with its quantity.
    dalEditore([&] {
        lista->SelezionaRigaIntera("2");
        inAttesa(qta, [&] {
            qta->txtQta->setText("12");
            qta->cmdConfirm->click();
        });
        lista->QtaConfirm();
        lista->SelezionaRigaIntera("3");
        // Confirming without a change still marks the row, which gives the next button a mark to
        // clear. That button works on the selected row, here row 3.
        inAttesa(qta, [&] { qta->cmdConfirm->click(); });
        lista->QtaConfirm();
        lista->cmdtogliselenato->click();
        EXPECT_EQ(lista->ItemGetImage(3, "mod."), "0");
        lista->cmseleziona->click();
    });
    // The number is again 5, since the first opening wrote nothing. The typed 12 replaces the 6
    // sold in both quantities.
    EXPECT_EQ(righeScritte(), QStringList({"5|2|Beta|4|2.5|2.6|12|12|false|1|D|50"}));
    // Esc in the list writes nothing, and the editor is told False.
    dalEditore([&] {
        // Rows are marked first, so that writing nothing is due to Esc and not to an empty choice.
        lista->cmdSpuntatutti->click();
        QTest::keyClick(lista, Qt::Key_Escape);
    });
    EXPECT_FALSE(lista->ret);
    // The one row is that of the opening before, so Esc neither added nor removed any.
    EXPECT_EQ(righeScritte().size(), 1);
}

TEST_F(RigheOrdineTest, ARowThatCannotBeWrittenIsToldAndTheEditorStillReloads)
{
    // Closed in another workstation while the list is open: the rows are refused under the lock.
    dalEditore([&] {
        lista->cmdSpuntatutti->click();
        // Done through the test's own connection after the list was filled, so the refusal must
        // come from a check made at writing time.
        esegui("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 1");
        const int errori = ErrorLogCount();
        lista->cmseleziona->click();
        // Each of the three marked rows is tried and logged by itself; the first refusal does not
        // stop the others.
        EXPECT_EQ(ErrorLogCount(), errori + 3);
        EXPECT_TRUE(ErrorLogLast().contains("Documento chiuso: 1")) << ErrorLogLast().toStdString();
    });
    // The list still answers true, which is what makes the editor reload after a failure.
    EXPECT_TRUE(lista->ret);
    EXPECT_TRUE(righeScritte().isEmpty());
    EXPECT_EQ(voci(), 0);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown().first().text, "3 righe non sono state scritte nel documento.");
    MsgBoxScript::clearShown();

    // A row without a quantity, and a document deleted meanwhile: each row fails on its own.
    esegui("UPDATE Documenti SET FlagRegistrata = false WHERE IDDocumento = 1");
    dalEditore([&] {
        // With just the unit left there is no number to read, so row 1 fails while row 3 goes
        // through.
        ItemSetProperty(lista->grdProdotti, 1, "quantità da ordinare", " PZ");
        lista->SelezionaRigaIntera("1");
        // The marks are set directly, because confirming the quantity dialog would also write to
        // the cell just emptied.
        lista->ItemSetImage(1, "mod.", lista->Imgconfirm);
        lista->ItemSetImage(3, "mod.", lista->Imgconfirm);
        lista->cmseleziona->click();
    });
    // The failed row uses up no number: Alfa gets 5, the first free one.
    EXPECT_EQ(righeScritte(), QStringList({"5|1|Alfa|22|1.5|1.83|4|4|false|1|D|50"}));
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    // A single failed row has a sentence of its own instead of the counted one used for three.
    EXPECT_EQ(MsgBoxScript::shown().first().text, "Una riga non è stata scritta nel documento.");
    MsgBoxScript::clearShown();
    esegui("DELETE FROM DocumentiRighe WHERE IDDocumento = 1");
    esegui("DELETE FROM Documenti WHERE IDDocumento = 1");
    // RigaSave is called directly here, with the texts as the grid shows them: a decimal comma and
    // a quantity followed by its unit. The document is gone, so it answers false and logs the
    // reason.
    RigaOrdine r{1, "Alfa", "22", "1,500000", "4 PZ"};
    EXPECT_FALSE(RigaSave(1, r, 1));
    EXPECT_TRUE(ErrorLogLast().contains("Documento non trovato: 1")) << ErrorLogLast().toStdString();
}

}  // namespace
