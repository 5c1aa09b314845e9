/*
 * Checks the title reports on a test database, from the selections that pick the issues up to the
 * window, its PDF and its operation log. The fixture seeds two distributors, a shop and two
 * titles; tests add issues and movements, then run a selection directly or click through the
 * window taken from WindowRegistry. An issue's id is also its cover number, so the same numbers
 * can be looked for in record sets and in PDF text. In window tests the report button is clicked
 * before the dates are set, because it resets them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <set>

#include "core/WindowRegistry.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPages.h"
#include "reports/ReportsWindows.h"
#include "reports/TitoliStampa.h"
#include "reports/frmTitoliStampa.h"
#include "core/ConnectionStrings.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/PdfTesto.h"
#include "tests/support/Percorsi.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

using Chiavi = std::set<int>;

class TitoliStampaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ModelliReportCopia(folder());
        ReportsWindowsRegister();
        MsgBoxScript::install();
        // Distributor 10 goes with title 100 and distributor 11 with title 101, so a filter on one
        // distributor must leave one title's issues.
        Soggetto(*admin, 10, "DL", "Distributore Uno");
        Soggetto(*admin, 11, "DL", "Distributore Due");
        Soggetto(*admin, 20, "ED", "Edicola Prova");
        esegui("UPDATE Soggetti SET Citta = 'Cagliari', Prov = 'CA' WHERE IDSoggetto = 20");
        Titolo(*admin, 100, "Quotidiano", 2, 10);
        Titolo(*admin, 101, "Periodico", 3, 11);
        esegui("UPDATE Prodotti SET GiorniScadenzaResa = 10 WHERE IDProd = 101");
        // The padded ' + ' must still count as a plus, and 'x' as no sign at all, so type 901
        // leaves the stock alone even with AggiornaGiacenza true.
        esegui("INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, ValorizzazioneMagazzino, AggiornaGiacenza) "
               "VALUES (900, 'Carico', 'DL', ' + ', true), (901, 'Altro', 'DL', 'x', true)");
    }
    void TearDown() override
    {
        // Windows opened through apri are unloaded here; the tests do not close them.
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }

    // Stock is written by an UPDATE after the row exists, so it is the number given whatever
    // Uscita put there.
    void uscita(int id, int prod, const QDateTime& data, int giacenza)
    {
        Uscita(*admin, id, prod, QString::number(id), data);
        esegui("UPDATE Uscite SET Giacenza = ?, CopieFornite = 10, PrezzoNetto = 1.2, PrezzoCopertinaEuroDistributore = 1.5 "
               "WHERE IDUscita = ?",
               {giacenza, id});
    }
    int riga = 1;
    // One document with one row, both with id 5000 + riga: a test's first call makes 5001 and
    // 5001. The same instant goes into the document and the row, so a movement lies before or
    // after a period by either date.
    void movimento(int tipo, int IDUscita, int qta, const QDateTime& quando)
    {
        const int doc = 5000 + riga;
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) VALUES (?, ?, ?, ?, 'M', 10)",
               {doc, tipo, riga, quando});
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, DataOraVendita, IDCausaleMovimento) "
               "VALUES (?, ?, 1, ?, ?, ?, 21)",
               {doc, doc, IDUscita, qta, quando});
        ++riga;
    }
    static QDateTime alle(int giorno, int h = 0, int m = 0, int s = 0) { return QDateTime(QDate(2024, 6, giorno), QTime(h, m, s)); }

    // The inventory's issues of June 1 to 10: 1001 on the last day, 1002 the day after.
    void inventario()
    {
        // For a period of June 1 to 10, 1001 at 15:00 on the last day must be in and 1002 at the
        // next midnight out: the end date covers its whole day.
        uscita(1001, 100, alle(10, 15), 5);
        uscita(1002, 100, alle(11), 4);
        uscita(1003, 101, alle(5), 3);
        uscita(1004, 101, alle(2), 0);
        uscita(1005, 101, alle(3), 2);
        esegui("UPDATE Uscite SET DataPresuntaFattCD = '2024-07-01' WHERE IDUscita = 1003");
        // 1900-01-01 counts as no return: the not-returned case keeps 1004 and drops 1005,
        // returned on June 9.
        esegui("UPDATE Uscite SET DataResa = '1900-01-01' WHERE IDUscita = 1004");
        esegui("UPDATE Uscite SET DataResa = '2024-06-09' WHERE IDUscita = 1005");
        // The first movement is one second inside the period; the other three come after it and
        // are the ones that restoring the stock has to consider.
        movimento(7, 1001, 2, alle(10, 23, 59, 59));
        movimento(7, 1001, 1, alle(11));
        movimento(900, 1003, 4, alle(11, 8));
        movimento(901, 1005, 7, alle(12, 8));
    }

    // The record set is returned after its connection has gone out of scope; tests read the rows
    // without one.
    RecordSet dati(const InventarioFiltri& f)
    {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return InventarioDati(cn, f);
    }
    // A set drops order and repeats, so a comparison tells which issues came back, not how many
    // rows; a test that cares about the count checks it apart.
    static Chiavi chiavi(const RecordSet& rs, const QString& campo = QStringLiteral("IdUscita"))
    {
        Chiavi c;
        for (int r = 0; r < rs.rowCount(); ++r)
            c.insert(rs.value(r, campo).toInt());
        return c;
    }
    // -999 means the issue is not in the result. -1 could not serve, since 1003 is expected at
    // exactly that stock.
    static int giacenza(const RecordSet& rs, int IDUscita)
    {
        for (int r = 0; r < rs.rowCount(); ++r)
            if (rs.value(r, "IdUscita").toInt() == IDUscita)
                return rs.value(r, "Giacenza").toInt();
        return -999;
    }
    RecordSet selezione(const StampaSelezione& s)
    {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return StampaDati(cn, s);
    }

    frmTitoliStampa* apri()
    {
        auto* w = WindowRegistry::get<frmTitoliStampa>("frmTitoliStampa");
        w->show();
        return w;
    }
    // An empty string means no report is open. The file name is fixed, so a later call replaces
    // the earlier print.
    QString pdf(const frmTitoliStampa* w)
    {
        const ReportEngine* e = w->StampaAperta();
        if (!e)
            return QString();
        const QString file = folder() + "/stampa.pdf";
        EXPECT_TRUE(e->pages().writePdf(file, "Stampa"));
        return PdfTesto(file);
    }
    // On an empty table string_agg gives null, coalesce makes it '', and SkipEmptyParts turns that
    // into an empty list instead of one empty code.
    QStringList log()
    {
        return testo("SELECT coalesce(string_agg(IDTipoOperazione::text, ',' ORDER BY IDOperazioneLog), '') FROM OperazioniLog")
            .split(',', Qt::SkipEmptyParts);
    }
    // Reading also clears the list, so a check covers the messages since the previous call.
    static QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        MsgBoxScript::clearShown();
        return r;
    }
};

TEST_F(TitoliStampaTest, TheInventoryFiltersAndRestoresTheStockToTheEndOfThePeriod)
{
    inventario();
    struct Caso {
        const char* nome;
        // Works on a filter newly made for June 1 to 10, so no case inherits settings from the one
        // before.
        std::function<void(InventarioFiltri&)> imposta;
        Chiavi attese;
    };
    // FiltroTipoProdotto has its own numbering: 3 selects title 100, created with 2, and 4 selects
    // title 101, created with 3. FiltroCDInventario 5 drops 1003, the issue with a
    // DataPresuntaFattCD.
    const Caso casi[] = {
        {"every distributor", [](InventarioFiltri&) {}, {1001, 1003, 1005}},
        {"one distributor", [](InventarioFiltri& f) { f.IDDL = 10; }, {1001}},
        {"daily newspapers", [](InventarioFiltri& f) { f.FiltroTipoProdotto = 3; }, {1001}},
        {"the other types", [](InventarioFiltri& f) { f.FiltroTipoProdotto = 4; }, {1003, 1005}},
        {"all types", [](InventarioFiltri& f) { f.FiltroTipoProdotto = 5; }, {1001, 1003, 1005}},
        {"no deposit account to invoice", [](InventarioFiltri& f) { f.FiltroCDInventario = 5; }, {1001, 1005}},
        {"deposit account kept", [](InventarioFiltri& f) { f.FiltroCDInventario = 3; }, {1001, 1003, 1005}},
        {"not returned, 1 January 1900 kept",
         [](InventarioFiltri& f) {
             f.resaSi = true;
             f.giacenzaZero = true;
         },
         {1001, 1003, 1004}},
        {"stock 0 alone",
         [](InventarioFiltri& f) {
             f.giacenzaPositiva = false;
             f.giacenzaZero = true;
         },
         {1004}},
        {"movements undone, below 0 not asked", [](InventarioFiltri& f) { f.RipristinaGiacenze = true; }, {1001, 1005}},
        {"movements undone, below 0 and 0",
         [](InventarioFiltri& f) {
             // Undoing the load of 4 takes 1003 from 3 to -1, so it passes as negative stock; 1004
             // stays at 0. 1001 and 1005 are above 0 and drop out.
             f.RipristinaGiacenze = true;
             f.giacenzaPositiva = false;
             f.giacenzaZero = true;
             f.giacenzaNegativa = true;
         },
         {1003, 1004}},
    };
    for (const Caso& c : casi) {
        InventarioFiltri f;
        f.dal = alle(1);
        f.al = QDate(2024, 6, 10);
        c.imposta(f);
        EXPECT_EQ(chiavi(dati(f)), c.attese) << c.nome;
    }
    InventarioFiltri f;
    f.dal = alle(1);
    f.al = QDate(2024, 6, 10);
    // RipristinaGiacenze is still off, but later sales are added back all the same: 1001 has 5 in
    // stock and the copy sold on June 11 makes 6.
    RecordSet rs = dati(f);
    // The sale at 23:59:59 of the last day stays sold, the one at midnight comes back.
    EXPECT_EQ(giacenza(rs, 1001), 6);
    EXPECT_EQ(giacenza(rs, 1005), 2);
    EXPECT_EQ(rs.value(0, "RagioneSociale1").toString(), "Edicola Prova");
    EXPECT_EQ(rs.value(0, "citta").toString(), "Cagliari");
    EXPECT_EQ(rs.fieldCount(), 21);
    f.RipristinaGiacenze = true;
    f.giacenzaNegativa = true;
    f.giacenzaPositiva = false;
    rs = dati(f);
    EXPECT_EQ(giacenza(rs, 1003), -1);  // " + " counts as "+"
    f.giacenzaPositiva = true;
    f.giacenzaNegativa = false;
    rs = dati(f);
    EXPECT_EQ(giacenza(rs, 1001), 6);  // the sale undone as a movement that lowered the stock
    EXPECT_EQ(giacenza(rs, 1005), 2);  // "x" moves nothing
    // 1 January 1900 as the first day keeps every earlier issue in.
    f.dal = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // The stock filter still holds back 1003 at -1 and 1004 at 0, and the end date holds back 1002
    // however early the start is.
    EXPECT_EQ(chiavi(dati(f)), (Chiavi{1001, 1005}));
}

// The inventory over a period is planned for its period every time, also after the fifth run on
// one connection, when the server would keep a plan made for any period.
TEST_F(TitoliStampaTest, TheInventoryIsPlannedForItsPeriodAtEveryRun)
{
    inventario();
    // PostgreSQL keeps prepared statements and their plan counters per session, so the count has
    // to begin on a new connection.
    ConnectionPool::closeIdle();
    InventarioFiltri f;
    f.dal = alle(1);
    f.al = QDate(2024, 6, 10);
    f.giacenzaZero = f.giacenzaPositiva = f.giacenzaNegativa = true;
    const Chiavi prima = chiavi(dati(f));
    ASSERT_FALSE(prima.empty());
    for (int i = 1; i < 8; ++i)
        ASSERT_EQ(chiavi(dati(f)), prima) << i;
    Connection cn(DataConnectionString());
    const PianiTenuti p = PianiTenutiLeggi(cn, QStringLiteral("vstampaInventarioNuovo"));
    EXPECT_EQ(p.statement, 2);  // the issues, and their movements after the period
    EXPECT_EQ(p.generici, 0);
    // Eight runs, one for prima and seven in the loop, times two statements give 16. A general
    // plan taken up from the sixth run would lower this figure and raise generici.
    EXPECT_EQ(p.perValori, 16);
}

TEST_F(TitoliStampaTest, StampaBeforeAnyButtonPrintsTheInventoryWithTheShopAndLogsIt)
{
    inventario();
    // Makes June 10 today, which the window's dates start from. The test moves dtpDal alone, so
    // the period ends on June 10 and 1002 stays out.
    adesso = alle(10, 9);
    frmTitoliStampa* w = apri();
    EXPECT_EQ(w->windowTitle(), "Stampe Prodotti");
    EXPECT_FALSE(w->lblStampa->isVisible());
    EXPECT_EQ(w->dtpDal->dateTime(), alle(10));
    w->dtpDal->setDateTime(alle(1));
    w->cmdStampa->click();
    EXPECT_TRUE(messaggi().isEmpty());
    const QString testo = pdf(w);
    EXPECT_TRUE(testo.contains("Edicola Prova"));
    EXPECT_TRUE(testo.contains("Quotidiano"));
    EXPECT_TRUE(testo.contains("1001"));
    EXPECT_FALSE(testo.contains("1002"));
    EXPECT_EQ(log(), QStringList{"TITINV_PRN"});
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->StampaAperta()->preview());

    // Each report button sets the four dates back to today.
    for (int i = 0; i < 6; ++i) {
        // Moved off today first, otherwise a button that left the dates alone would pass too.
        for (QDateTimeEdit* d : {w->dtpDal, w->dtpAl, w->dtpDal2, w->dtpAl2})
            d->setDateTime(alle(1));
        w->CmdStampe[i]->click();
        for (QDateTimeEdit* d : {w->dtpDal, w->dtpAl, w->dtpDal2, w->dtpAl2})
            EXPECT_EQ(d->dateTime(), alle(10)) << i;
        EXPECT_TRUE(w->lblStampa->isVisible());
        EXPECT_TRUE(w->FrameDL->isVisible());
    }
    EXPECT_EQ(w->lblStampa->text(), "Stampa delle Statistiche");
    w->CmdStampe[3]->click();
    QStringList visibili;
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        if (g->isVisible())
            visibili << g->title();
    // Sorted so that the comparison does not depend on the order in which findChildren returns the
    // boxes.
    visibili.sort();
    EXPECT_EQ(visibili, (QStringList{"Controllo Data Resa", "Primo Periodo:", "Seleziona Distributore"}));
}

TEST_F(TitoliStampaTest, AFailedReportShowsOneMessageAndLeavesTheButtonsOn)
{
    frmTitoliStampa* w = apri();
    // Nothing to list is no failure: the preview opens empty.
    w->cmdStampa->click();
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_TRUE(w->StampaAperta());
    EXPECT_EQ(log(), QStringList{"TITINV_PRN"});
    // With the name gone from the database the second print fails. The name is put back before the
    // checks, so their outcome cannot affect that.
    Rinomina(*admin, "vstampaInventarioNuovo");
    w->cmdStampa->click();
    Ripristina(*admin, "vstampaInventarioNuovo");
    EXPECT_EQ(messaggi(), QStringList{"Stampa non Riuscita"});
    for (QPushButton* b : w->CmdStampe)
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(ErrorLogCount(), 1);
    EXPECT_TRUE(ErrorLogLast().contains("StampaInventario"));
    // The one code comes from the empty print that succeeded; the failed one logs nothing.
    EXPECT_EQ(log(), QStringList{"TITINV_PRN"});
}

TEST_F(TitoliStampaTest, TheOtherReportsSelectTheirIssuesAndLogTheirCodes)
{
    // The deadline is the issue's day plus the title's 10 days. On June 12, 2001 is past June 11,
    // while 2002 is due that same day and becomes expired on June 13.
    uscita(2001, 101, alle(1, 18), 1);  // deadline June 11: expired
    uscita(2002, 101, alle(2), 1);      // deadline today: not yet
    uscita(2003, 100, alle(3), 2);
    uscita(2004, 100, alle(4), 0);
    // 2003 and 2004 differ in stock, 2 against 0, and in the invoice date that 2003 alone has; the
    // deposit and discrepancy checks tell them apart.
    esegui("UPDATE Uscite SET CopieCCdep = 2, DataFattContoDeposito = '2024-06-20' WHERE IDUscita = 2003");
    esegui("UPDATE Uscite SET CopieCCdep = 1 WHERE IDUscita = 2004");
    esegui("UPDATE Uscite SET Esaurito = true WHERE IDUscita IN (2003, 2004)");
    esegui("UPDATE Uscite SET DataResa = '2024-06-09', CopieRese = 1 WHERE IDUscita IN (2003, 2004)");
    const QDate dal(2024, 6, 1), al(2024, 6, 10);
    const QDate oggi(2024, 6, 12);

    EXPECT_EQ(chiavi(selezione(TitoliScadutiSelezione(0, dal, al, oggi)), "IDUscita"), Chiavi{2001});
    EXPECT_EQ(chiavi(selezione(TitoliScadutiSelezione(10, dal, al, oggi)), "IDUscita"), Chiavi{});
    EXPECT_EQ(chiavi(selezione(TitoliScadutiSelezione(0, QDate(2024, 6, 2), al, QDate(2024, 6, 13))), "IDUscita"), Chiavi{2002});

    auto numeri = [&](const StampaSelezione& s) { return chiavi(selezione(s), "NumeroCopertina"); };
    EXPECT_EQ(numeri(ContoDepositoSelezione(0, dal, al, 1, 0)), (Chiavi{2003, 2004}));
    // The last argument splits the deposit issues: 0 takes both, 1 the invoiced 2003, 2 the 2004
    // without a DataFattContoDeposito.
    EXPECT_EQ(numeri(ContoDepositoSelezione(0, dal, al, 1, 1)), Chiavi{2003});
    EXPECT_EQ(numeri(ContoDepositoSelezione(0, dal, al, 1, 2)), Chiavi{2004});
    EXPECT_EQ(numeri(ContoDepositoSelezione(0, dal, al, 2, 0)), Chiavi{});
    EXPECT_EQ(numeri(EsauritiSelezione(10, dal, al, false)), (Chiavi{2003, 2004}));
    EXPECT_EQ(numeri(EsauritiSelezione(11, dal, al, false)), Chiavi{});
    EXPECT_EQ(numeri(DiscordanzeSelezione(0, dal, al)), Chiavi{2003});
    EXPECT_EQ(numeri(DiscordanzeSelezione(0, dal, QDate(2024, 6, 2))), Chiavi{});
    const RecordSet stat = selezione(StatisticaSelezione(0, 0, dal, al, dal, al));
    // The same ten days are given as both periods, and four issues still make four rows, not
    // eight.
    EXPECT_EQ(stat.rowCount(), 4);
    EXPECT_EQ(stat.value(0, "Colonna8").toString(), "01/06/2024");
    EXPECT_EQ(numeri(StatisticaSelezione(11, 0, dal, al, dal, al)), (Chiavi{2001, 2002}));
    // Separate periods are joined: June 1 to 3 brings 2003 and June 4 brings 2004, while title 100
    // leaves out 2001 and 2002.
    EXPECT_EQ(numeri(StatisticaSelezione(0, 100, dal, QDate(2024, 6, 3), QDate(2024, 6, 4), QDate(2024, 6, 4))), (Chiavi{2003, 2004}));

    // Through the window, each with its log code.
    frmTitoliStampa* w = apri();
    const char* codici[6] = {"TITINV_PRN", "TITCD_PRN", "TITDISC_PRN", "TITESAU_PRN", "TITSCAD_PRN", "TITSTAT_PRN"};
    QStringList attesi;
    for (int i = 1; i < 6; ++i) {
        w->CmdStampe[i]->click();
        w->dtpDal->setDateTime(alle(1));
        w->dtpAl->setDateTime(alle(10));
        w->dtpDal2->setDateTime(alle(1));
        w->dtpAl2->setDateTime(alle(10));
        if (i == 1) {
            w->optTipoContoDeposito[2]->click();
            EXPECT_EQ(w->FiltroContoDeposito, 2);
        }
        w->cmdStampa->click();
        EXPECT_TRUE(messaggi().isEmpty()) << i;
        attesi << codici[i];
        const QString testo = pdf(w);
        EXPECT_FALSE(testo.isEmpty()) << i;
        if (i == 1) {
            EXPECT_TRUE(testo.contains("2004"));
            EXPECT_FALSE(testo.contains("2003"));
            // 2004 is dated June 4, so this date on the page is the start of the period.
            EXPECT_TRUE(testo.contains("01/06/2024"));
        }
    }
    EXPECT_EQ(log(), attesi);
    // Choosing the report again must clear the option 2 picked in the loop.
    w->CmdStampe[1]->click();
    EXPECT_TRUE(w->optTipoContoDeposito[0]->isChecked());
    EXPECT_EQ(w->FiltroContoDeposito, 0);
    EXPECT_EQ(ErrorLogCount(), 0);
}

// Whichever print is chosen, its title and its frames lie inside the window, and before any is
// chosen no title shows.
TEST_F(TitoliStampaTest, EachPrintsTitleAndFramesLieInsideTheWindow)
{
    frmTitoliStampa* w = apri();
    EXPECT_FALSE(w->lblStampa->isVisibleTo(w));
    for (int i = 0; i < 6; ++i) {
        w->CmdStampe[i]->click();
        EXPECT_TRUE(w->lblStampa->isVisibleTo(w)) << i;
        EXPECT_FALSE(w->lblStampa->text().isEmpty()) << i;
        // geometry() is relative to the parent, so only direct children can be compared with the
        // window's rect; a control inside a frame is measured from that frame.
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(w) && !c->isWindow())
                EXPECT_TRUE(w->rect().contains(c->geometry()))
                    << i << " " << c->metaObject()->className() << " " << c->objectName().toStdString();
    }
}

TEST_F(TitoliStampaTest, TheOuterStockClassesExcludeEachOther)
{
    frmTitoliStampa* w = apri();
    w->CmdStampe[0]->click();
    EXPECT_TRUE(w->chkFiltroInv[0]->isChecked());
    // Box 0 starts checked, and while it is, a click on 2 leaves 2 off. Once 0 is cleared 2 can go
    // on, and box 1 can be checked beside it.
    w->chkFiltroInv[2]->click();
    EXPECT_FALSE(w->chkFiltroInv[2]->isChecked());
    w->chkFiltroInv[0]->click();
    w->chkFiltroInv[2]->click();
    EXPECT_TRUE(w->chkFiltroInv[2]->isChecked());
    w->chkFiltroInv[1]->click();
    EXPECT_TRUE(w->chkFiltroInv[1]->isChecked());
    w->optNoCDinventario[5]->click();
    EXPECT_EQ(w->FiltroCDInventario, 5);
    w->optData[2]->click();
    EXPECT_EQ(w->FramePrimoPeriodo->title(), " Per Data Fatturazione Presunta:");
    EXPECT_EQ(w->FiltroData, 2);
}

}  // namespace
