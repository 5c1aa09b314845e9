// The acknowledged-returns check: a distributor's acknowledgement beside the shop's returns note,
// both as the import made them, and its print read back from the PDF.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "core/ConnectionStrings.h"
#include "core/lookups/ListaReport.h"
#include "goods/ControlloBollaWindows.h"
#include "goods/Resa.h"
#include "goods/ResaWindows.h"
#include "goods/frmBolle.h"
#include "goods/frmResaRiscontrata.h"
#include "goods/tests/ReseImportate.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Percorsi.h"

namespace {

// Larger than 2147483647, the most a signed 32-bit int holds, so a note number that passes through
// an int anywhere on its way would no longer match.
constexpr qint64 kNumero = 4000000010LL;

// Builds both sides of the check through the import: serie() makes a shop's note and its
// acknowledgement, prezzo() then sets the prices, apri() opens the window on the acknowledgement,
// and griglia(), totali() and stampa() turn what it shows into text to compare.
class ResaRiscontrataTest : public ReseImportateTest {
protected:
    void SetUp() override
    {
        ReseImportateTest::SetUp();
        ResaWindowsRegister();
        ControlloBollaWindowsRegister();
        QDir().mkpath(folder() + "/Rpt");
        QFile::copy(Sorgente(QStringLiteral("Rpt")) + "/ReportBollaResaRiscontrato.rpt", folder() + "/Rpt/ReportBollaResaRiscontrato.rpt");
        DatiProva::ChiaveUnoLibera(*admin);
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Citta, Prov) VALUES (1, 'ED', 'Edicola del Corso', 'Torino', 'TO')");
        esegui("UPDATE Soggetti SET Citta = 'Milano', Prov = 'MI' WHERE IDSoggetto = ?", {kDL});
    }
    frmResaRiscontrata* finestra() { return WindowRegistry::get<frmResaRiscontrata>("frmResaRiscontrata"); }
    frmResaRiscontrata* apri(int IDDocumento)
    {
        frmResaRiscontrata* w = finestra();
        // The document is set before show(), so that the window already knows which
        // acknowledgement it is opening; the wait then holds the test until the grid is on screen.
        w->IDDocumento = IDDocumento;
        w->show();
        EXPECT_TRUE(aspetta([w] { return w->grdRighe->isVisible(); }));
        return w;
    }

    // The shop's returns note counted and the distributor's acknowledgement of it. The shop
    // counts by its rows in order; the acknowledged lines are (issue, copies).
    int serie(qint64 numero, const QList<QPair<int, int>>& chiamate, const QList<int>& contate, const QList<QPair<int, int>>& riscontrate,
              const QString& totaleEdicola, qint64 totaleRiscontroCentesimi, int IDDL = kDL)
    {
        // The request is one heading record followed by an RR row for each call, numbered from 1.
        // The second figure of a call is the copies supplied before, so {104, 0} makes a row with
        // nothing supplied.
        QList<QByteArray> richiesta{InfoRivGen::RigaBC(nota(numero))};
        for (int i = 0; i < chiamate.size(); ++i)
            richiesta << riga("RR", nota(numero), i + 1, chiamate[i].first, chiamate[i].second);
        importa(richiesta, IDDL);
        const int bolla = notaResa(numero, IDDL);
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Sorting by row number makes contate[i] the count of the i-th call. There may be fewer
        // counts than rows, never more, since righe[i] is read without a check.
        const QStringList righe = LoadersProva::Righe(*admin, "SELECT IDDocumentoRiga FROM DocumentiRighe WHERE IDDocumento = ? ORDER BY NumeroRiga", {bolla});
        for (int i = 0; i < contate.size(); ++i)
            EXPECT_TRUE(Rese::ResaSave(cn, bolla, righe[i].toInt(), contate[i]));
        // The shop's stated total is written straight into the note and need not agree with its
        // rows, so a test can tell the stated total from the calculated one.
        esegui("UPDATE Documenti SET TotaleBolla = ?::numeric WHERE IDDocumento = ?", {totaleEdicola, bolla});

        // The class name is needed in front of the call: the variable being declared is also
        // called riscontro and hides the inherited method from its own initialiser. The total goes
        // in as cents, 1450 for 14.50.
        QList<QByteArray> riscontro{ReseImportateTest::riscontro(nota(numero), 0, totaleRiscontroCentesimi)};
        for (int i = 0; i < riscontrate.size(); ++i)
            riscontro << riga("RD", nota(numero), i + 1, riscontrate[i].first, riscontrate[i].second);
        importa(riscontro, IDDL);
        // The caller gets the acknowledgement's key, not that of the shop's note, because the
        // acknowledgement is the document the window opens on.
        return documento("RD", numero, IDDL);
    }
    // The net price of the rows of an issue on the notes of a group.
    void prezzo(const char* gruppo, int IDUscita, const QString& netto)
    {
        // Changes each row of the issue on every note of the group, whatever the distributor or
        // number, so an issue called back twice gets the same price on both rows.
        esegui("UPDATE DocumentiRighe r SET PrezzoNetto = ?::numeric FROM Documenti d JOIN TipiDocumento t USING (IDTipoDocumento) "
               "WHERE d.IDDocumento = r.IDDocumento AND t.GruppoInforiv = ? AND r.IDUscita = ?",
               {netto, QString::fromLatin1(gruppo), IDUscita});
    }
    // The grid's rows: "title number copies copiesPV", red ones marked "!".
    QStringList griglia(frmResaRiscontrata* w)
    {
        // Reads the text from the grid's own cells, in the order shown, so a wrong sort fails as
        // well as a wrong figure. Column 4 holds the distributor's copies and column 5 the shop's.
        QStringList r;
        for (int i = 0; i < w->grdRighe->rowCount(); ++i) {
            // Only the first cell's background is looked at, and only pure red counts.
            const bool rossa = w->grdRighe->item(i, 0)->background().color() == QColor(0xFF, 0, 0);
            r << QStringLiteral("%1 %2 %3 %4%5")
                     .arg(w->grdRighe->item(i, 0)->text(), w->grdRighe->item(i, 1)->text(), w->grdRighe->item(i, 4)->text(),
                          w->grdRighe->item(i, 5)->text(), rossa ? QStringLiteral(" !") : QString());
        }
        return r;
    }
    QStringList totali(frmResaRiscontrata* w)
    {
        // In pairs, shop before distributor: the values calculated from the rows, the totals
        // stated on the two documents, the copies.
        return {w->txTotcalcPV->text(), w->txTotcalcDL->text(), w->txtTotaleTD->text(),
                w->txttotaleTR->text(), w->txtTotCopiePV->text(), w->txtCopieDL->text()};
    }
    // Prints through the window's own button and gives back the text of the PDF, or an empty
    // string with a recorded failure when no report was made.
    QString stampa(frmResaRiscontrata* w)
    {
        // Drops the report of an earlier print, which would otherwise pass for the result of this
        // click.
        w->Report.reset();
        QTest::mouseClick(w->cmdStampa, Qt::LeftButton);
        if (!w->Report) {
            ADD_FAILURE() << "no print";
            return QString();
        }
        EXPECT_EQ(w->Report->preview() ? w->Report->preview()->windowTitle() : QString(), "Resa Riscontrata");
        const QString pdf = folder() + "/riscontro.pdf";
        EXPECT_TRUE(w->Report->pages().writePdf(pdf, "Resa Riscontrata"));
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// Covers each kind of row in one list: issues on both notes with equal or different copies, one
// only the shop returned (102), one only the distributor acknowledged (103), and one whose shop
// row had nothing supplied and so counts as acknowledged only (104).
TEST_F(ResaRiscontrataTest, ThePairsTheShopOnlyAndTheAcknowledgedOnlyIssuesWithTheirTotals)
{
    uscita(101, "Corriere", 0, 5);
    uscita(102, "Gazzetta", 0, 5);
    uscita(103, "Quattroruote", 0, 5);
    uscita(104, "Tg", 0, 5);
    uscita(105, "Espresso", 0, 5);
    uscita(106, "Focus", 0, 5);
    uscita(201, "Altro Distributore", 0, 5, "0.80", QString(), kDL999);
    // Issue numbers of 7 characters: a row's description ends with its blank and the number.
    esegui("UPDATE Uscite SET NumeroCopertina = lpad(IDUscita::text, 7, '0')");
    // The same number and date from another distributor, imported first: not this check's note.
    serie(kNumero, {{201, 9}}, {9}, {{201, 9}}, "99", 9900, kDL999);
    // 104 had nothing supplied before; 105 is called back twice; 106 returned and acknowledged 0.
    const int riscontro = serie(kNumero, {{101, 5}, {102, 5}, {105, 5}, {105, 5}, {106, 1}, {104, 0}}, {3, 2, 2, 1, 0, 0},
                                {{101, 3}, {103, 4}, {104, 1}, {105, 2}, {105, 7}, {106, 0}}, "12.50", 1450);
    ASSERT_NE(riscontro, 0);
    // The distributor's price counts wherever it has a row for the issue.
    for (int u : {101, 104, 105, 106})
        prezzo("RI", u, "9.99");
    // 102 has no acknowledged row, so the shop's own price is the one used: 2 copies at 0.30 make
    // 0.60. The 9.99 on the other issues would throw the totals far off if it were picked up.
    prezzo("RI", 102, "0.30");
    prezzo("RD", 101, "1");
    prezzo("RD", 103, "0.50");
    prezzo("RD", 104, "1.50");
    prezzo("RD", 105, "2");
    prezzo("RD", 106, "1");
    // Gives the acknowledged row a text of its own, so the print's "Tg 4" can be told from the
    // grid's title "Tg".
    esegui("UPDATE DocumentiRighe SET Descrizione = 'Tg 4' WHERE IDUscita = 104 AND TipoRecord = 'RD'");

    frmResaRiscontrata* w = apri(riscontro);
    EXPECT_EQ(w->windowTitle(), "Resa Riscontrata");
    EXPECT_EQ(w->lblBolla->text(), "Bolla N.4000000010 del 05/03/2024 Tipologia: Rese Riscontrate Resa settimanale");
    EXPECT_EQ(w->lblResa->text(), "Solo Discordanti");
    // Both Espresso rows of the shop, 2 and 1 copies, are set against the first acknowledged line
    // of 2; the line of 7 appears nowhere. Focus, 0 on both sides, is in the list but not in the
    // grid.
    EXPECT_EQ(griglia(w), (QStringList{"Corriere 0000101 3 3", "Espresso 0000105 2 2", "Espresso 0000105 2 1 !", "Gazzetta 0000102 0 2 !",
                                       "Quattroruote 0000103 4 0 !", "Tg 0000104 1 0 !"}));
    EXPECT_EQ(w->lblRighe->text(), "Totale righe: 6");
    // Shop: 3 at 1, 2 at 0.30 and 2 + 1 at 2 make 9.60 for 8 copies. Distributor: 3 at 1, 4 at
    // 0.50, 1 at 1.50 and twice 2 at 2 make 14.50 for 12 copies. The 12,5 is the shop's stated
    // total, not its calculated one.
    EXPECT_EQ(totali(w), (QStringList{"9,60", "14,50", "12,5", "14,5", "8", "12"}));
    EXPECT_EQ(w->grdRighe->currentRow(), 0);
    EXPECT_TRUE(w->grdRighe->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_FALSE(w->grdRighe->selectionModel()->isRowSelected(1, QModelIndex()));

    // Only the differing rows; the totals still cover the whole list.
    QTest::mouseClick(w->cmdSpuntati, Qt::LeftButton);
    // The label names what the next click will show, not what the grid shows now: "Tutti" stands
    // over the filtered list.
    EXPECT_EQ(w->lblResa->text(), "Tutti");
    EXPECT_EQ(griglia(w), (QStringList{"Espresso 0000105 2 1 !", "Gazzetta 0000102 0 2 !", "Quattroruote 0000103 4 0 !", "Tg 0000104 1 0 !"}));
    EXPECT_EQ(w->lblRighe->text(), "Totale righe: 4");
    EXPECT_EQ(totali(w), (QStringList{"9,60", "14,50", "12,5", "14,5", "8", "12"}));

    // The print takes every list row, the hidden ones and the one of 0 and 0 too.
    const QString pdf = stampa(w);
    for (const char* t : {"Corriere", "Espresso", "Gazzetta", "Quattroruote", "Focus", "Edicola del Corso", "Distribuzione Nord"})
        EXPECT_TRUE(pdf.contains(QLatin1String(t))) << t << "\n" << pdf.toStdString();
    EXPECT_EQ(pdf.count("Espresso"), 2);
    EXPECT_LT(pdf.indexOf("Corriere"), pdf.indexOf("Espresso"));
    EXPECT_LT(pdf.indexOf("Focus"), pdf.indexOf("Gazzetta"));
    EXPECT_LT(pdf.indexOf("Gazzetta"), pdf.indexOf("Quattroruote"));
    // The print gives the shop's stated 12.50 here, not the 9.60 calculated from the rows.
    EXPECT_TRUE(pdf.contains(QRegularExpression("Totale dichiarato PV\\s+12,50"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QRegularExpression("Totale riscontrato DL\\s+14,50")));
    EXPECT_TRUE(pdf.contains(QRegularExpression("Totale copie PV\\s+8")));
    EXPECT_TRUE(pdf.contains(QRegularExpression("Totale copie DL\\s+12")));
    // "Tg 4" is shorter than an issue number's 8 characters: the whole text is the title.
    EXPECT_TRUE(pdf.contains(QRegularExpression("\\bTg 4\\b")));
    // The stored description's last 8 characters are the issue number.
    EXPECT_TRUE(pdf.contains(QRegularExpression("Quattroruote\\s+0000103\\s"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QRegularExpression("Focus\\s+0000106\\s")));
    EXPECT_TRUE(pdf.contains("RESA RISCONTRATA"));
    w->reject();
}

// Starts from two notes that agree, where the filter has nothing to show, and then moves the open
// window to another acknowledgement.
TEST_F(ResaRiscontrataTest, EqualNotesShowNoRedRowAndTheFilterLeavesNone)
{
    uscita(101, "Corriere", 0, 5);
    uscita(102, "Gazzetta", 0, 5);
    const int riscontro = serie(kNumero, {{101, 5}, {102, 5}}, {3, 2}, {{101, 3}, {102, 2}}, "4", 400);
    frmResaRiscontrata* w = apri(riscontro);
    EXPECT_EQ(griglia(w), (QStringList{"Corriere 1 3 3", "Gazzetta 2 2 2"}));
    QTest::mouseClick(w->cmdSpuntati, Qt::LeftButton);
    EXPECT_EQ(w->grdRighe->rowCount(), 0);
    // With no rows left, no selection may survive from the full list.
    EXPECT_TRUE(w->grdRighe->selectedItems().isEmpty());
    EXPECT_EQ(w->lblRighe->text(), "Totale righe: 0");
    QTest::mouseClick(w->cmdSpuntati, Qt::LeftButton);
    EXPECT_EQ(w->lblResa->text(), "Solo Discordanti");
    EXPECT_EQ(w->grdRighe->rowCount(), 2);

    // F4 from the grid: another acknowledged document, all rows whatever the caption says.
    uscita(103, "Quattroruote", 0, 5);
    const int altro = serie(kNumero + 1, {{103, 5}}, {1}, {}, "1", 100);
    QTest::mouseClick(w->cmdSpuntati, Qt::LeftButton);
    ASSERT_EQ(w->lblResa->text(), "Tutti");
    auto* bolle = WindowRegistry::get<frmBolle>("frmBolle");
    // Starts at 0, a value the check below does not accept, so the test also fails if the list of
    // notes never opens.
    int tipo = 0;
    // Has to be prepared before F4 is pressed, because these steps run while the list of notes is
    // open.
    quandoVisibile(bolle, [&, bolle] {
        tipo = bolle->TipoBolla;
        // The row is found by the document key it carries, so the test does not depend on how the
        // list is sorted or on what other notes it holds.
        for (int i = 0; i < bolle->lvwBolle->topLevelItemCount(); ++i)
            if (ListaReportChiave(bolle->lvwBolle->topLevelItem(i)).toInt() == altro) {
                bolle->lvwBolle->setCurrentItem(bolle->lvwBolle->topLevelItem(i));
                bolle->BollaSelect();
            }
        // Closes the list if the choice did not, so that the key press below can return.
        if (bolle->isVisible())
            bolle->reject();
    });
    w->grdRighe->setFocus();
    QTest::keyClick(w->grdRighe, Qt::Key_F4);
    EXPECT_EQ(tipo, 3);
    EXPECT_EQ(w->IDDocumento, altro);
    EXPECT_EQ(w->lblResa->text(), "Tutti");
    // Acknowledged without rows: the shop's row with "Copie" 0.
    EXPECT_EQ(griglia(w), QStringList{"Quattroruote 3 0 1 !"});
    w->reject();
}

// The distributor acknowledges 3 copies, yet the list stays empty: the shop's only row had nothing
// supplied before, and that leaves no shop row to compare with.
TEST_F(ResaRiscontrataTest, NothingToCompareGivesAnEmptyGridEmptyTotalsAndAPrintWithoutRows)
{
    uscita(101, "Corriere", 0, 5);
    // An acknowledgement whose shop's note has no row with copies supplied before.
    const int riscontro = serie(kNumero, {{101, 0}}, {0}, {{101, 3}}, "0", 300);
    frmResaRiscontrata* w = apri(riscontro);
    // The load answers false when it finds no rows; the heading of the document is filled in all
    // the same.
    EXPECT_FALSE(w->ReseRiscontrateLoad(false));
    EXPECT_EQ(w->lblBolla->text(), "Bolla N.4000000010 del 05/03/2024 Tipologia: Rese Riscontrate Resa settimanale");
    EXPECT_EQ(w->grdRighe->rowCount(), 0);
    // Empty texts rather than zeros, unlike the print below, which writes 0 for the distributor's
    // copies.
    EXPECT_EQ(totali(w), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(w->lblRighe->text(), "");
    const QString pdf = stampa(w);
    EXPECT_TRUE(pdf.contains("RESA RISCONTRATA"));
    EXPECT_FALSE(pdf.contains("Corriere"));
    EXPECT_TRUE(pdf.contains(QRegularExpression("Totale copie DL\\s+0")));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    w->reject();

    // No such document: the label keeps its text.
    w = apri(987654);
    // "#" is the text the label has before a document is loaded, so a missing document must leave
    // it alone.
    EXPECT_EQ(w->lblBolla->text(), "#");
    EXPECT_EQ(w->grdRighe->rowCount(), 0);
    w->reject();
}

}  // namespace
