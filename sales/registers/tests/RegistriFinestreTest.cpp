/*
 * Drives the daily and annual sales register windows through their own widgets and compares the
 * rows, the totals panel, the printed PDF and the operations log with known sales. Each test
 * inserts its sales first, opens a window, sets its filters and clicks cmdCerca, because a window
 * opens empty and fills on a search. Printing comes after a search, since it repeats the last one.
 * The state carried between steps is the database, the window's remembered filters and the list of
 * message boxes shown, which is emptied each time it is read. Dates are fixed around 12 June 2024,
 * the day the windows take as today.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmTitoloSearch.h"
#include "core/WindowRegistry.h"
#include "parties/PartiesWindows.h"
#include "parties/frmSoggettoSearch.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportPreview.h"
#include "sales/SalesWindows.h"
#include "sales/registers/frmRegistroAnnuale.h"
#include "sales/registers/frmRegistroGiornaliero.h"
#include "sales/registers/tests/RegistriProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Percorsi.h"
#include "tests/support/QtPrint.h"

namespace {

class RegistriFinestreTest : public RegistriProvaTest {
protected:
    // The base fixture goes first, as folder() and the database come from it. The windows must be
    // registered before a test asks WindowRegistry for them: the two registers, but also the title
    // and supplier pickers that the F6 and F8 keys open.
    void SetUp() override
    {
        RegistriProvaTest::SetUp();
        ModelliReportCopia(folder());
        SalesWindowsRegister();
        CatalogueWindowsRegister();
        PartiesWindowsRegister();
        MsgBoxScript::install();
    }
    // Undoes SetUp from the end: the message box script was installed last and goes first, while
    // the base fixture that the rest stands on goes last.
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        RegistriProvaTest::TearDown();
    }

    frmRegistroGiornaliero* giornaliero()
    {
        auto* w = WindowRegistry::get<frmRegistroGiornaliero>("frmRegistroGiornaliero");
        w->show();
        return w;
    }
    frmRegistroAnnuale* annuale()
    {
        auto* w = WindowRegistry::get<frmRegistroAnnuale>("frmRegistroAnnuale");
        w->show();
        return w;
    }
    // Reads the top-level rows from top to bottom as displayed, so a comparison with an expected
    // list checks the order of the rows as well as their content.
    static QStringList colonna(const QTreeWidget* l, int c)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(c);
        return r;
    }
    static QStringList intestazioni(const QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->columnCount(); ++i)
            r << l->headerItem()->text(i);
        return r;
    }
    static QStringList voci(const QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // Flattens the panel into twelve texts in a fixed order: newspapers at cover price, net and
    // margin; goods with VAT bought, net, with VAT and margin; exempt goods bought, sold and
    // margin; then total and total margin. The expected lists and kZeri depend on this order and
    // length.
    static QStringList cifre(const RegistroVenditeFinestra* w)
    {
        const FigureRegistro f = w->Figure();
        return {f.LblTot, f.LblToTScontato, f.lblTotEditorialiRicavo, f.LblAcquisto, f.LblToTVendita, f.LblTotivato,
                f.lblTotNonEditorialiRicavo, f.LabelPrezzoAcquistiEsenti, f.LabelPrezzoVenditaEsenti, f.LabelUtileEsenti,
                f.lblTotale, f.lblTotRicavo};
    }
    // Sets the filter without searching; the time of day counts, because it is the lower bound of
    // the search.
    static void giorno(frmRegistroGiornaliero* w, const QDateTime& d) { w->dtpData->setDateTime(d); }
    static void periodo(frmRegistroAnnuale* w, const QDateTime& dal, const QDateTime& al)
    {
        w->dtpDal->setDateTime(dal);
        w->dtpAl->setDateTime(al);
    }
    // Selects by the key stored with the item, not by its text or position. A key that is not in
    // the list gives index -1, which leaves the combo without a selection rather than failing
    // here.
    static void scegli(QComboBox* c, int chiave) { c->setCurrentIndex(c->findData(chiave)); }

    // Returns the text of the window's open print by writing it to a PDF and passing that through
    // the pdftotext program, which must be installed. With no print open, or if the program does
    // not start, the result is empty. A check that some text is absent therefore proves something
    // only beside another that finds text.
    QString pdf(const RegistroVenditeFinestra* w)
    {
        const ReportEngine* e = w->StampaAperta();
        if (!e)
            return QString();
        const QString file = folder() + "/registro.pdf";
        EXPECT_TRUE(e->pages().writePdf(file, "Registro"));
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Joins the messages of one operation type in order of their key and splits them again. With
    // no entries the query gives an empty string, which SkipEmptyParts turns into an empty list
    // instead of a list with one empty message. A message containing a vertical bar would count as
    // two.
    QStringList log(const QString& tipo)
    {
        return testo("SELECT coalesce(string_agg(Messaggio, '|' ORDER BY IDOperazioneLog), '') FROM OperazioniLog "
                     "WHERE IDTipoOperazione = ?",
                     {tipo})
            .split('|', Qt::SkipEmptyParts);
    }
    // Reading also clears, so each call returns just the boxes shown since the one before, and a
    // later check for an empty list is not upset by a message already verified.
    static QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        MsgBoxScript::clearShown();
        return r;
    }
};

// What cifre returns when a search has no rows or fails: a plain 0, unlike the 0,00 that a search
// with rows shows for a sum of zero.
const QStringList kZeri(12, "0");

TEST_F(RegistriFinestreTest, BothWindowsOpenEmptyOnTodayWithTheirFilters)
{
    frmRegistroGiornaliero* g = giornaliero();
    EXPECT_EQ(g->windowTitle(), "Registro Vendite Giornaliero");
    // alle takes a day of June 2024, then hour, minute and second, so this is midnight at the
    // start of 12 June.
    EXPECT_EQ(g->dtpData->dateTime(), alle(12, 0));
    EXPECT_EQ(g->dtpData->displayFormat(), "dd/MM/yyyy HH.mm.ss");
    EXPECT_EQ(intestazioni(g->lvwRegistroGiornaliero),
              (QStringList{"Titolo", "Numero", "Prezzo", "Copie", "Data Vendita", "Cliente", "Operatore", "Venduto Da",
                           "Distributore Locale", "", ""}));
    frmRegistroAnnuale* a = annuale();
    EXPECT_EQ(a->windowTitle(), "Registro Vendite Annuo");
    // The 30 days before today and today.
    EXPECT_EQ(a->dtpDal->dateTime(), QDateTime(QDate(2024, 5, 13), QTime(0, 0)));
    EXPECT_EQ(a->dtpAl->dateTime(), alle(12, 0));
    // The last two named columns are swapped compared with the daily register: here the
    // distributor is column 7 and the origin of the sale column 8. Column numbers beyond 6 cannot
    // be shared between the two lists.
    EXPECT_EQ(intestazioni(a->lvwRegistroAnnuo),
              (QStringList{"Titolo", "Numero", "Prezzo", "Copie", "Data Vendita", "Cliente", "Operatore", "Distributore Locale",
                           "Venduto Da", "", ""}));
    // The filters, the print button and the summary box belong to the common base class, so one
    // loop checks them on both windows.
    for (RegistroVenditeFinestra* w : {static_cast<RegistroVenditeFinestra*>(g), static_cast<RegistroVenditeFinestra*>(a)}) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Tutti");
        EXPECT_EQ(w->txtFornitore->text(), "Tutti");
        EXPECT_EQ(voci(w->cboOperatore), (QStringList{"Tutti", "admin", "mario"}));
        EXPECT_EQ(voci(w->cboDL), (QStringList{"(tutti)", "Distribuzione Nord", "Distribuzione Sud"}));
        EXPECT_EQ(w->cboDL->currentIndex(), 0);
        EXPECT_EQ(voci(w->cboTipoProdotto), (QStringList{"Tutti", "Altri prodotti", "Pubblicazioni locali", "Tabacchi"}));
        EXPECT_FALSE(w->cmdPrint->isEnabled());
        EXPECT_FALSE(w->chkRiepilogo->isChecked());
    }
    EXPECT_EQ(g->lvwRegistroGiornaliero->topLevelItemCount(), 0);
    EXPECT_EQ(a->lvwRegistroAnnuo->topLevelItemCount(), 0);
}

// The day runs from the time in dtpData to its last second; the period from dtpDal's time to
// the last second of dtpAl's day.
TEST_F(RegistriFinestreTest, DayAndPeriodBounds)
{
    // Sales 2 and 3 are one second apart on either side of midnight, to show that the last second
    // of a day is included and the first of the next is not. Sale 4 is inserted last but has the
    // earliest date, so the annual list must put it first.
    vendita(1, alle(11, 8), 1001, "1", "1.6", "1.2");
    vendita(2, alle(11, 23, 59, 59), 2000, "1", "1.22", "1");
    vendita(3, alle(12, 0), 3000, "1", "10", "10");
    vendita(4, QDateTime(QDate(2024, 5, 20), QTime(9, 0)), 4001, "1", "5", "4");
    frmRegistroGiornaliero* g = giornaliero();
    struct Caso {
        QDateTime dal;
        QStringList testate;
    };
    // Starting at 9:00 drops the sale of 8:00 but keeps the one of 23:59:59; starting at midnight
    // of the 12th drops both.
    const Caso giorni[] = {
        {alle(11, 0), {"Corriere", "Caramelle"}},
        {alle(11, 9), {"Caramelle"}},
        {alle(12, 0), {"Guida Locale"}},
    };
    for (const Caso& c : giorni) {
        SCOPED_TRACE(c.dal.toString().toStdString());
        giorno(g, c.dal);
        g->cmdCerca->click();
        EXPECT_EQ(colonna(g->lvwRegistroGiornaliero, 0), c.testate);
    }
    giorno(g, alle(11, 0));
    g->cmdCerca->click();
    const QStringList date = colonna(g->lvwRegistroGiornaliero, 4);

    frmRegistroAnnuale* a = annuale();
    // The opening range: from 13 May to today.
    a->cmdCerca->click();
    EXPECT_EQ(colonna(a->lvwRegistroAnnuo, 0), (QStringList{"Mensile", "Corriere", "Caramelle", "Guida Locale"}));
    // One day gives the daily register's rows.
    periodo(a, alle(11, 0), alle(11, 0));
    a->cmdCerca->click();
    EXPECT_EQ(colonna(a->lvwRegistroAnnuo, 0), (QStringList{"Corriere", "Caramelle"}));
    EXPECT_EQ(colonna(a->lvwRegistroAnnuo, 4), date);
    // The first day after the last: the empty register.
    periodo(a, alle(12, 0), alle(11, 0));
    // A reversed period is not an error: the list gets its single placeholder row, whose text ends
    // with a space, and no message box appears.
    a->cmdCerca->click();
    EXPECT_EQ(colonna(a->lvwRegistroAnnuo, 0), QStringList{"Nessuna Vendita Trovata "});
    // Enter released in dtpAl searches.
    periodo(a, alle(12, 0), alle(12, 0));
    a->dtpAl->setFocus();
    // Sends the release alone, without a press, because the search hangs on the release of the
    // key.
    QTest::keyRelease(a->dtpAl, Qt::Key_Return);
    EXPECT_EQ(colonna(a->lvwRegistroAnnuo, 0), QStringList{"Guida Locale"});
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

// The list shows each row by its group, the panel the sums; the summary has the same totals.
TEST_F(RegistriFinestreTest, TheListAndThePanelShowTheGroupsAndTheirFigures)
{
    // The arguments after the issue are copies, unit price with VAT, unit net price, operator key
    // and origin. P is shown as Prenotazioni, D as Documenti, and the default as Vendita. The last
    // sale has -1 copies, so that the sums must subtract it.
    vendita(1, alle(12, 8), 1001, "2", "1.6", "1.2", 1);
    vendita(2, alle(12, 9), 2000, "3", "1.22", "1", 2);
    vendita(3, alle(12, 10), 3000, "1", "10", "10", 1, "P");
    vendita(4, alle(12, 11), 1001, "-1", "1.6", "1.2", 1, "D");
    frmRegistroGiornaliero* g = giornaliero();
    g->cmdCerca->click();
    QTreeWidget* l = g->lvwRegistroGiornaliero;
    ASSERT_EQ(l->topLevelItemCount(), 4);
    // The second column depends on the group: the issue number for a newspaper, the VAT rate for
    // taxed goods, or the exemption. The two unnamed columns hold the unit net price and the unit
    // purchase cost, which is 0,7 for the sweets.
    const QStringList attese[] = {
        {"Corriere", "161", "1,60", "2", "12/06/2024 08:00:00", "Cliente Banco", "admin", "Vendita", "Distribuzione Nord", "1,2", "0"},
        {"Caramelle", "IVA22", "1,22", "3", "12/06/2024 09:00:00", "Cliente Banco", "mario", "Vendita", "", "1", "0,7"},
        {"Guida Locale", "IVA esente", "10,00", "1", "12/06/2024 10:00:00", "Cliente Banco", "admin", "Prenotazioni", "", "10", "0"},
        {"Corriere", "161", "1,60", "-1", "12/06/2024 11:00:00", "Cliente Banco", "admin", "Documenti", "Distribuzione Nord", "1,2", "0"},
    };
    for (int i = 0; i < 4; ++i) {
        QStringList riga;
        for (int c = 0; c < 11; ++c)
            riga << l->topLevelItem(i)->text(c);
        QStringList attesa = attese[i];
        attesa[5] = riga[5];  // the counter's customer is whoever party 1 is
        EXPECT_EQ(riga, attesa) << i;
    }
    // Newspapers 1,60 at cover, 1,20 net; with VAT 0 bought, 3 net, 3,66; exempt 0 and 10.
    const QStringList figure = {"1,60", "1,20", "0,40", "2,10", "3,00", "3,66", "0,90", "0,00", "10,00", "10,00", "15,26", "11,30"};
    // Newspapers count 2 - 1 = 1 copy: 1,60 - 1,20 = 0,40. Sweets are 3 copies: 3 x 0,70 = 2,10
    // bought, 3 x 1,00 = 3,00 net, 3 x 1,22 = 3,66 with VAT, margin 0,90. The total is 1,60 + 3,66
    // + 10,00 = 15,26 and the margin 0,40 + 0,90 + 10,00 = 11,30.
    EXPECT_EQ(cifre(g), figure);
    EXPECT_TRUE(g->cmdPrint->isEnabled());
    EXPECT_EQ(l->palette().color(QPalette::Text), QColor(Qt::black));

    g->chkRiepilogo->setChecked(true);
    g->cmdCerca->click();
    EXPECT_EQ(intestazioni(l), (QStringList{"Titolo", "Numero", "Prezzo", "Copie", "", ""}));
    // The summary has one row per title, in alphabetical order; the 2 copies and the -1 of
    // Corriere become a single row with 1.
    EXPECT_EQ(colonna(l, 0), (QStringList{"Caramelle", "Corriere", "Guida Locale"}));
    EXPECT_EQ(colonna(l, 3), (QStringList{"3", "1", "1"}));
    EXPECT_EQ(cifre(g), figure);

    // A click on a heading sorts by it, and later searches stay sorted.
    g->chkRiepilogo->setChecked(false);
    g->cmdCerca->click();
    // Emits the header's signal directly, which needs no mouse position. Without a remembered sort
    // the next search would give the copies in order of sale: 2, 3, 1, -1.
    l->header()->sectionClicked(3);
    EXPECT_EQ(colonna(l, 3), (QStringList{"-1", "1", "2", "3"}));
    g->cmdCerca->click();
    EXPECT_EQ(colonna(l, 3), (QStringList{"-1", "1", "2", "3"}));
}

// The placeholder counts as a row of the list, so an empty result is recognised by its text, the
// red colour and the zero figures, not by a row count of 0.
TEST_F(RegistriFinestreTest, ADayWithoutSalesShowsTheRedRowAndZeros)
{
    frmRegistroGiornaliero* g = giornaliero();
    g->cmdCerca->click();
    QTreeWidget* l = g->lvwRegistroGiornaliero;
    EXPECT_EQ(colonna(l, 0), QStringList{"Nessuna Vendita Trovata "});
    EXPECT_EQ(l->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(cifre(g), kZeri);
    EXPECT_FALSE(g->cmdPrint->isEnabled());
    EXPECT_TRUE(g->cmdCerca->isEnabled());
    // Once a search found rows, the print stays available for an empty one after it.
    vendita(1, alle(12, 8), 1001, "1", "1.6", "1.2");
    g->cmdCerca->click();
    EXPECT_TRUE(g->cmdPrint->isEnabled());
    giorno(g, alle(11, 0));
    g->cmdCerca->click();
    EXPECT_EQ(cifre(g), kZeri);
    EXPECT_TRUE(g->cmdPrint->isEnabled());
}

// A failed search says so and leaves no rows beside figures of another search.
TEST_F(RegistriFinestreTest, AFailedSearchIsToldAndLeavesNothingStale)
{
    vendita(1, alle(12, 8), 1001, "1", "1.6", "1.2");
    frmRegistroAnnuale* a = annuale();
    a->cmdCerca->click();
    ASSERT_EQ(a->lvwRegistroAnnuo->topLevelItemCount(), 1);
    // While the view is renamed the search cannot read it and fails. It is restored before the
    // checks, because the last search of this test must work again.
    DatiProva::Rinomina(*admin, "vRegistriVendita");
    a->cmdCerca->click();
    DatiProva::Ripristina(*admin, "vRegistriVendita");
    EXPECT_EQ(messaggi(), QStringList{"Errore nella lettura dei dati: la ricerca non è stata completata. Riprovare o chiudere la finestra."});
    // No rows at all, not even the placeholder: a failed search must not look like a day without
    // sales. The print is disabled too, whereas an empty search that follows a successful one
    // leaves it available.
    EXPECT_EQ(a->lvwRegistroAnnuo->topLevelItemCount(), 0);
    EXPECT_EQ(cifre(a), kZeri);
    EXPECT_FALSE(a->cmdPrint->isEnabled());
    EXPECT_TRUE(a->cmdCerca->isEnabled());
    EXPECT_TRUE(ErrorLogLast().contains("Cerca")) << ErrorLogLast().toStdString();
    a->cmdCerca->click();
    EXPECT_EQ(a->lvwRegistroAnnuo->topLevelItemCount(), 1);
}

TEST_F(RegistriFinestreTest, TheFiltersNarrowTheRows)
{
    vendita(1, alle(12, 8), 1001, "1", "1.6", "1.2", 1);
    vendita(2, alle(12, 9), 2000, "1", "1.22", "1", 2);
    vendita(3, alle(12, 10), 3000, "1", "10", "10", 2);
    vendita(4, alle(12, 11), 4001, "1", "5", "4", 1);
    frmRegistroGiornaliero* g = giornaliero();
    const QStringList tutte = {"Corriere", "Caramelle", "Guida Locale", "Mensile"};

    // A title chosen with F6 holds for one search.
    QStringList offerte;
    frmTitoloSearch* picker = WindowRegistry::get<frmTitoloSearch>("frmTitoloSearch");
    // The steps are handed over before the key is pressed, since they have to run while the picker
    // is open: offerte and the chosen title are read as soon as keyClick returns.
    inAttesa(picker, [&] {
        // None of the four titles begins with e but each contains one, so the asterisk must match
        // inside the title. Without it, mens below finds Mensile from its beginning.
        QTest::keyClicks(picker->txtComboBox, "*e");
        for (int i = 0; i < picker->lstComboBox->count(); ++i)
            offerte << picker->lstComboBox->item(i)->text();
        picker->txtComboBox->clear();
        QTest::keyClicks(picker->txtComboBox, "mens");
        QTest::keyClick(picker->txtComboBox, Qt::Key_Return);
        if (picker->isVisible())
            QTest::mouseClick(picker->CmdClose, Qt::LeftButton);
    });
    QTest::keyClick(g, Qt::Key_F6);
    EXPECT_EQ(offerte, (QStringList{"Caramelle", "Corriere", "Guida Locale", "Mensile"}));
    EXPECT_EQ(g->txtDescrizioneTitolo->text(), "Mensile");
    EXPECT_EQ(g->IDProdFiltro, 400);
    g->cmdCerca->click();
    EXPECT_EQ(colonna(g->lvwRegistroGiornaliero, 0), QStringList{"Mensile"});
    EXPECT_EQ(g->txtDescrizioneTitolo->text(), "Tutti");
    g->cmdCerca->click();
    EXPECT_EQ(colonna(g->lvwRegistroGiornaliero, 0), tutte);

    // A distributor chosen first narrows the picker, and the search.
    scegli(g->cboDL, 10);
    offerte.clear();
    inAttesa(picker, [&] {
        QTest::keyClicks(picker->txtComboBox, "*e");
        for (int i = 0; i < picker->lstComboBox->count(); ++i)
            offerte << picker->lstComboBox->item(i)->text();
        // Closing without a choice must leave the title filter at Tutti, so the search that
        // follows is narrowed by the distributor alone.
        QTest::mouseClick(picker->CmdClose, Qt::LeftButton);
    });
    g->TitoloFind();
    EXPECT_EQ(offerte, QStringList{"Corriere"});
    EXPECT_EQ(g->txtDescrizioneTitolo->text(), "Tutti");
    g->cmdCerca->click();
    EXPECT_EQ(colonna(g->lvwRegistroGiornaliero, 0), QStringList{"Corriere"});
    g->cboDL->setCurrentIndex(0);

    // F8: that supplier's rows whose VAT key is neither empty nor 0.
    esegui("INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDIva, Giacenza) VALUES (2001, 200, 0, NULL, 5), (2002, 200, 0, 0, 5)");
    // Both new issues belong to product 200, the sweets, one with no VAT key and one with 0.
    // Together with issue 2000 the supplier has three sales of the same title, so a single
    // Caramelle row shows that these two were left out.
    vendita(5, alle(12, 12), 2001, "1", "1", "1");
    vendita(6, alle(12, 12), 2002, "1", "1", "1");
    frmSoggettoSearch* fornitori = WindowRegistry::get<frmSoggettoSearch>("frmSoggettoSearch");
    inAttesa(fornitori, [&] {
        QTest::keyClicks(fornitori->txtComboBox, "dolc");
        QTest::mouseClick(fornitori->CmdConfirm, Qt::LeftButton);
    });
    QTest::keyClick(g->cboTipoProdotto, Qt::Key_F8);
    EXPECT_EQ(g->txtFornitore->text(), "Dolciaria Srl");
    EXPECT_EQ(g->IDFornitoreFiltro, 40);
    g->cmdCerca->click();
    EXPECT_EQ(colonna(g->lvwRegistroGiornaliero, 0), QStringList{"Caramelle"});
    // It holds for the next search too.
    g->cmdCerca->click();
    EXPECT_EQ(colonna(g->lvwRegistroGiornaliero, 0), QStringList{"Caramelle"});
    // Unlike the title, the supplier filter outlives a search. Left in place it would keep Guida
    // Locale out of the operator search below.
    g->IDFornitoreFiltro = 0;

    // Operator and product type.
    scegli(g->cboOperatore, 2);
    g->cmdCerca->click();
    EXPECT_EQ(colonna(g->lvwRegistroGiornaliero, 0), (QStringList{"Caramelle", "Guida Locale"}));
    g->cboOperatore->setCurrentIndex(0);
    scegli(g->cboTipoProdotto, 9);
    g->cmdCerca->click();
    EXPECT_EQ(colonna(g->lvwRegistroGiornaliero, 0), QStringList{"Guida Locale"});
    EXPECT_TRUE(messaggi().isEmpty());
}

// The print runs the last search again, whatever the filters show now, with the figures and
// dates of the window, and logs once.
TEST_F(RegistriFinestreTest, ThePrintsShowTheLastSearchWithItsTotals)
{
    vendita(1, alle(12, 8), 1001, "2", "1.6", "1.2", 1);
    vendita(2, alle(12, 9), 2000, "3", "1.22", "1", 2);
    vendita(3, QDateTime(QDate(2024, 5, 20), QTime(9, 0)), 4001, "1", "5", "4", 2);

    frmRegistroGiornaliero* g = giornaliero();
    scegli(g->cboOperatore, 1);
    g->cmdCerca->click();
    // The filter goes back to all operators after the search and before the print. If the print
    // read the combo instead of the remembered search, the sweets sold by operator 2 would appear
    // in it.
    g->cboOperatore->setCurrentIndex(0);
    g->cmdPrint->click();
    QString testo = pdf(g);
    // Stops the test here if no print or preview is open, because the next line dereferences both.
    ASSERT_TRUE(g->StampaAperta() && g->StampaAperta()->preview());
    EXPECT_EQ(g->StampaAperta()->preview()->windowTitle(), "Registro Giornaliero");
    EXPECT_TRUE(testo.contains("Registro Giornaliero"));
    EXPECT_TRUE(testo.contains("Data: 12/06/2024"));
    EXPECT_TRUE(testo.contains("Corriere"));
    EXPECT_FALSE(testo.contains("Caramelle"));
    EXPECT_TRUE(testo.contains("Edicola Centrale"));
    EXPECT_TRUE(testo.contains("3,20 €"));
    EXPECT_TRUE(testo.contains("Vendita"));
    EXPECT_EQ(log("REGGIO_PRN"), QStringList{"Stampa registro giornaliero del 12/06/2024"});

    g->chkRiepilogo->setChecked(true);
    g->cmdCerca->click();
    g->cmdPrint->click();
    testo = pdf(g);
    EXPECT_TRUE(testo.contains("Registro Giornaliero Riepilogativo"));
    EXPECT_TRUE(testo.contains("Caramelle"));
    EXPECT_TRUE(testo.contains(g->lblTotale->text() + " €"));
    // 2 x 1,60 + 3 x 1,22 = 3,20 + 3,66; the May sale is outside the day. The annual print below
    // adds its 5,00 and reaches 11,86.
    EXPECT_EQ(g->lblTotale->text(), "6,86");

    frmRegistroAnnuale* a = annuale();
    a->cmdCerca->click();
    a->cmdPrint->click();
    testo = pdf(a);
    ASSERT_TRUE(a->StampaAperta() && a->StampaAperta()->preview());
    EXPECT_EQ(a->StampaAperta()->preview()->windowTitle(), "Registro Annuale");
    EXPECT_TRUE(testo.contains("Registro Annuale"));
    EXPECT_TRUE(testo.contains("Dal 13/05/2024 al 12/06/2024"));
    EXPECT_TRUE(testo.contains("Mensile"));
    EXPECT_TRUE(testo.contains("11,86 €"));
    EXPECT_TRUE(testo.contains("Prezzo Aquisto:"));
    a->chkRiepilogo->setChecked(true);
    a->cmdCerca->click();
    a->cmdPrint->click();
    EXPECT_TRUE(pdf(a).contains("Registro Annuale Riepilogativo"));
    // The plain and the summary print log the same text, so the period appears once for each of
    // the two.
    EXPECT_EQ(log("REGANN_PRN"), (QStringList{"Dal 13/05/2024 al 12/06/2024", "Dal 13/05/2024 al 12/06/2024"}));
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();

    // A print that fails logs nothing.
    DatiProva::Rinomina(*admin, "vRegistriVendita");
    // The window still shows the rows of its last good search, but the print reads the view again
    // and fails. The log must stay at the two entries of the successful prints.
    a->cmdPrint->click();
    DatiProva::Ripristina(*admin, "vRegistriVendita");
    EXPECT_EQ(log("REGANN_PRN").size(), 2);
    EXPECT_TRUE(ErrorLogLast().contains("RegistroAnnuoPrint")) << ErrorLogLast().toStdString();
}

}  // namespace
