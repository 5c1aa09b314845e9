/*
 * Drives the statement, check, messages, ledger and payment windows as a user would and compares
 * what they show with exact texts. The tests open a window through WindowRegistry, change a combo
 * or click a button, then read lists, message boxes, the error log or stored rows. A window that
 * opens on top of another is handled by a function given to quandoVisibile before the click,
 * because that function has to close it for the test to go on. Failures are staged by renaming a
 * table or view around the one step that should fail.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "core/WindowRegistry.h"
#include "documents/statements/EstrattoContoRighe.h"
#include "documents/statements/StatementsWindows.h"
#include "documents/statements/frmEstrattiConto.h"
#include "documents/statements/frmEstrattoContoEdicola.h"
#include "documents/statements/frmEstrattoContoVerifica.h"
#include "documents/statements/frmPagamenti.h"
#include "documents/statements/frmPagamento.h"
#include "documents/statements/tests/EstrattiProva.h"
#include "exchange/messaggi/MessaggiWindows.h"
#include "exchange/messaggi/frmMessaggi.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Percorsi.h"
#include "tests/support/QtPrint.h"

namespace {

QStringList voci(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Every row of a list as its cells joined by "|".
QStringList righe(const QTreeWidget* lista)
{
    // Empty cells keep their bar, so the column of an amount can be read from the text: "Bolla
    // Uno|05/03/2007|100,00|" has it in the third of four columns, "Resa Uno|06/03/2007||40,25" in
    // the fourth.
    QStringList l;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QStringList celle;
        for (int c = 0; c < lista->columnCount(); ++c)
            celle << lista->topLevelItem(i)->text(c);
        l << celle.join(QLatin1Char('|'));
    }
    return l;
}

// Adds to the statement data what the windows need: their registration, the report templates and
// scripted message boxes.
class frmEstrattiTest : public EstrattiProvaTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the templates are copied into the folder of the test. The
        // windows must be registered before a test asks WindowRegistry for them by name.
        EstrattiProvaTest::SetUp();
        StatementsWindowsRegister();
        MessaggiWindowsRegister();
        ModelliReportCopia(folder());
        MsgBoxScript::install();
        // The list of shown boxes is shared by all tests, so it is emptied here; otherwise a count
        // of boxes would include those of the test before.
        MsgBoxScript::clearShown();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // The windows go before the base is torn down, while what they were opened on is still
        // there.
        WindowRegistry::unloadAll();
        EstrattiProvaTest::TearDown();
    }
    // Shows the registered window without blocking, so the test can keep acting on it, and waits
    // until it is visible. T must be the class registered under that name. A window that does not
    // appear is recorded as a failure, but the pointer is still returned.
    template <class T>
    T* apri(const char* nome)
    {
        T* w = WindowRegistry::get<T>(nome);
        w->show();
        EXPECT_TRUE(aspetta([w] { return w->isVisible(); }));
        return w;
    }
    // Gives the text of a print as a reader would see it, by writing the pages to a PDF and
    // running pdftotext on it. The "-" sends the text to standard output, and -layout keeps the
    // arrangement of the page, on which the checks of order rely. Each call overwrites the same
    // PDF.
    QString pdfTesto(const ReportEngine& engine)
    {
        const QString pdf = folder() + "/estratto.pdf";
        EXPECT_TRUE(engine.pages().writePdf(pdf, "Estratto"));
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        // Waits up to 30 seconds; if the tool does not start, the text is empty and the searches
        // for expected words fail.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(frmEstrattiTest, TheStatementShowsItsLinesTotalsAndStatedBalance)
{
    auto* w = apri<frmEstrattiConto>("frmEstrattiConto");
    EXPECT_EQ(w->windowTitle(), "Estratti Conto");
    EXPECT_EQ(voci(w->cboDL), (QStringList{"Alfa Distribuzioni", "Zeta Distribuzioni"}));
    // Newest statement first, which is why index 0 is number 45 and later tests pick 44 and 43 as
    // 1 and 2.
    EXPECT_EQ(voci(w->cboEstrattiConto), (QStringList{"N. 45 del 12/03/2007", "N. 44 del 05/03/2007", "N. 43 del 26/02/2007"}));
    EXPECT_EQ(w->cboEstrattiConto->currentIndex(), 0);
    // Amounts are rounded to two decimals, 60,255 to 60,26, and a return stored as -40,25 appears
    // in the last column without its sign.
    EXPECT_EQ(righe(w->GrigliaEstratto), (QStringList{"Bolla Uno|05/03/2007|100,00|", "Resa Uno|06/03/2007||40,25",
                                                      "Bolla Due|07/03/2007|60,26|"}));
    // The first TOTALI covers the lines of the upper list, and the weekly balance is their
    // difference, 160,26 - 40,25 = 120,01. The second TOTALI goes on from there: its Dare is
    // 160,26 + 5,50 + 2,00 = 167,76. The last row is the balance stated on the statement itself,
    // 1.234,50, which is not worked out from the rows above.
    EXPECT_EQ(righe(w->GrigliaTotali),
              (QStringList{"TOTALI||160,26|40,25", "SALDO SETTIMANALE||120,01|", "|||", "Spese Trasporto|08/03/2007|5,50|",
                           "Addebito Vario|09/03/2007|2,00|", "Accredito Vario|09/03/2007||-3,00", "Versamento Cassa|10/03/2007||10,00",
                           "Pagamento Banca|11/03/2007||20,00", "|||", "|||", "TOTALI||167,76|53,25", "SALDO  AL 12/03/2007||1.234,50|"}));
    // The stated balance is found as the last row, because the number of rows above it changes
    // with the statement.
    QTreeWidgetItem* saldo = w->GrigliaTotali->topLevelItem(w->GrigliaTotali->topLevelItemCount() - 1);
    EXPECT_EQ(saldo->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(w->GrigliaTotali->topLevelItem(0)->foreground(0).color(), w->GrigliaTotali->topLevelItem(0)->foreground(1).color());
    for (QPushButton* b : {w->cmdStampa, w->cmdVerifica, w->cmdMessaggi})
        EXPECT_TRUE(b->isEnabled());

    // A weekly balance of 0 shows in Avere; the stated balance whatever its sign.
    w->cboEstrattiConto->setCurrentIndex(1);
    EXPECT_EQ(righe(w->GrigliaTotali),
              (QStringList{"TOTALI||50,00|50,00", "SALDO SETTIMANALE|||0,00", "|||", "|||", "TOTALI||50,00|50,00", "SALDO  AL 05/03/2007||-7,00|"}));

    // No FC or TE line: both lists stay empty, the buttons enabled.
    w->cboEstrattiConto->setCurrentIndex(2);
    EXPECT_TRUE(righe(w->GrigliaEstratto).isEmpty());
    EXPECT_TRUE(righe(w->GrigliaTotali).isEmpty());
    EXPECT_TRUE(w->cmdStampa->isEnabled());

    // A distributor without statements.
    w->cboDL->setCurrentIndex(1);
    EXPECT_EQ(w->cboEstrattiConto->count(), 0);
    EXPECT_FALSE(w->cboEstrattiConto->isEnabled());
    EXPECT_TRUE(righe(w->GrigliaEstratto).isEmpty());
    EXPECT_TRUE(righe(w->GrigliaTotali).isEmpty());
    // The print button still answers here although no statement is chosen, so the message is what
    // stops the print.
    QTest::mouseClick(w->cmdStampa, Qt::LeftButton);
    // An ASSERT, because the lines below index the first box.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Devi Prima selezionare un Estratto Conto!!");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Attenzione");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbInformation));
    // No print was made, so the window has none to hand out.
    EXPECT_FALSE(w->Stampa());
    EXPECT_EQ(ErrorLogCount(), 0);
    w->reject();
}

// Lines of both signs in both columns: a credit note among the deliveries, a charged return, a
// debit and a credit among the others. Dare 120,10 - 15,05 + 4,50 = 109,55; Avere 30,40 - 2,00
// + 6,00 - 1,25 + 50,00 = 83,15; their difference 26,40 is the statement's balance.
TEST_F(frmEstrattiTest, TheTotalsAddTheSignedAmountsSoThatDareLessAvereIsTheBalance)
{
    // Dated after the others, so it takes index 0 in the combo. It is stored before the window
    // opens, because the list of statements is read then.
    esegui("INSERT INTO EstrattiConto (IDEstrattoConto, IDDL, Numero, Data, Importo) VALUES (4, 20, 46, '2007-03-19', 26.40)");
    riga(401, 4, "FC", "Bolla", "2007-03-13", "120.10");
    riga(402, 4, "FC", "Nota di credito", "2007-03-14", "-15.05");
    // Amounts of the Avere side are stored with the opposite sign: -30.40 counts as 30,40 there,
    // and the charged return of 2 as -2,00.
    riga(403, 4, "TE", "Resa", "2007-03-15", "-30.40");
    riga(404, 4, "TE", "Resa addebitata", "2007-03-15", "2");
    riga(405, 4, "SP", "Spese", "2007-03-16", "4.5");
    riga(406, 4, "XC", "Accredito", "2007-03-16", "-6");
    riga(407, 4, "VE", "Storno versamento", "2007-03-17", "1.25");
    riga(408, 4, "VP", "Pagamento", "2007-03-18", "-50");
    auto* w = apri<frmEstrattiConto>("frmEstrattiConto");
    w->cboEstrattiConto->setCurrentIndex(0);
    ASSERT_EQ(w->cboEstrattiConto->currentText(), "N. 46 del 19/03/2007");
    const QStringList t = righe(w->GrigliaTotali);
    ASSERT_FALSE(t.isEmpty());
    // Only the FC and TE lines count here: 120,10 - 15,05 = 105,05 and 30,40 - 2,00 = 28,40. The
    // other types enter the second TOTALI.
    EXPECT_EQ(t.first(), "TOTALI||105,05|28,40");
    EXPECT_EQ(t.at(t.size() - 2), "TOTALI||109,55|83,15");
    EXPECT_EQ(t.last(), "SALDO  AL 19/03/2007||26,40|");

    // The same statement read without the window, to check the totals behind the texts.
    EstrattoContoMostrato m;
    ASSERT_TRUE(EstrattoContoLeggi(4, m));
    // Compared as Currency, because a difference of doubles such as 109.55 - 83.15 need not be
    // exactly 26.40.
    EXPECT_EQ(Currency::fromDouble(m.totaleDare) - Currency::fromDouble(m.totaleAvere), Currency::fromDouble(m.saldo));
    w->reject();
}

TEST_F(frmEstrattiTest, ThePrintHoldsTheLinesTheComputedRowsAndTheFormulas)
{
    auto* w = apri<frmEstrattiConto>("frmEstrattiConto");
    QTest::mouseClick(w->cmdStampa, Qt::LeftButton);
    ASSERT_TRUE(w->Stampa()) << ErrorLogText().toStdString();
    ASSERT_TRUE(w->Stampa()->preview());
    EXPECT_EQ(w->Stampa()->preview()->windowTitle(), "Estratto Conto");
    // The button has to be usable again once the print is done, as the same window prints another
    // statement below.
    EXPECT_TRUE(w->cmdStampa->isEnabled());
    const QString testo = pdfTesto(*w->Stampa());
    // The place where each text first occurs. A missing text gives -1 and fails its own check; the
    // sorted check then proves that lines, totals and other charges come in the order of the
    // statement.
    QList<qsizetype> posizioni;
    for (const char* atteso : {"Bolla Uno", "Resa Uno", "Bolla Due", "TOTALI", "SALDO SETTIMANALE", "Spese Trasporto", "Pagamento Banca"}) {
        posizioni << testo.indexOf(QString::fromUtf8(atteso));
        EXPECT_GE(posizioni.last(), 0) << atteso << "\n" << testo.toStdString();
    }
    EXPECT_TRUE(std::is_sorted(posizioni.begin(), posizioni.end())) << testo.toStdString();
    // The computed rows over the view's lines, the formulas of the statement shown.
    for (const char* atteso : {"160,26", "40,25", "120,01", "167,76", "53,25", "1.234,50", "N. 45 DEL 12/03/2007", "Alfa Distribuzioni",
                               "Via Po 3", "Edicola Centrale", "SALDO AL 12/03/2007"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_FALSE(testo.contains("Tipo Ignoto"));

    // The field file: the 24 columns of the print views, in their order.
    QFile ttx(folder() + "/Rpt/EstrattiConto.ttx");
    ASSERT_TRUE(ttx.open(QIODevice::ReadOnly));
    QStringList colonne;
    // Fields are separated by tabs and the name of the column is the first one; blank lines are
    // skipped.
    for (const QByteArray& l : ttx.readAll().split('\n'))
        if (!l.trimmed().isEmpty())
            colonne << QString::fromUtf8(l.split('\t').value(0)).trimmed();
    EXPECT_EQ(colonne, (QStringList{"CAUSALE", "Dare", "Avere", "DataMovimentoContabile", "Tipo", "IDEstrattoConto", "IDEstrattoContoRighe",
                                    "IDDL", "Ordinamento", "DLRagioneSociale", "DLIndirizzo", "DLCap", "DLCitta", "DLProv", "EDRagioneSociale",
                                    "EDIndirizzo", "EDCap", "EDCitta", "EDProv", "EDTelefono", "EDCodicefiscale", "EDPartitaIVA", "DLTelefono",
                                    "DLPiva"}));

    // A statement without FC or TE lines prints no totals of the one shown before it.
    w->cboEstrattiConto->setCurrentIndex(2);
    QTest::mouseClick(w->cmdStampa, Qt::LeftButton);
    ASSERT_TRUE(w->Stampa());
    const QString terzo = pdfTesto(*w->Stampa());
    // The expense is printed although the window shows both lists empty for this statement.
    EXPECT_TRUE(terzo.contains("Solo Spese")) << terzo.toStdString();
    EXPECT_FALSE(terzo.contains("167,76")) << terzo.toStdString();
    EXPECT_FALSE(terzo.contains("53,25")) << terzo.toStdString();
    EXPECT_TRUE(terzo.contains("SALDO AL 26/02/2007")) << terzo.toStdString();
    EXPECT_TRUE(terzo.contains("9,00")) << terzo.toStdString();
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    w->reject();
}

TEST_F(frmEstrattiTest, AFailedLoadIsReportedAndLeavesTheButtonsAsTheyWere)
{
    // The table is away only while the window opens and loads its first statement. The list of
    // statements does not depend on it, so the combo still fills with three entries.
    DatiProva::Rinomina(*admin, "EstrattiContoRighe");
    auto* w = apri<frmEstrattiConto>("frmEstrattiConto");
    DatiProva::Ripristina(*admin, "EstrattiContoRighe");
    EXPECT_EQ(w->cboEstrattiConto->count(), 3);
    EXPECT_TRUE(righe(w->GrigliaEstratto).isEmpty());
    // The buttons are disabled until a first load succeeds, and a failed one does not touch them.
    for (QPushButton* b : {w->cmdStampa, w->cmdVerifica, w->cmdMessaggi})
        EXPECT_FALSE(b->isEnabled());
    // The failure goes to the error log alone, once, without a box to the user.
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    ASSERT_EQ(ErrorLogCount(), 1);
    EXPECT_TRUE(ErrorLogLast().contains("EstrattoContoLoad")) << ErrorLogLast().toStdString();
    // The next statement chosen loads.
    w->cboEstrattiConto->setCurrentIndex(1);
    EXPECT_EQ(righe(w->GrigliaEstratto).size(), 2);
    EXPECT_TRUE(w->cmdStampa->isEnabled());
    w->reject();
}

TEST_F(frmEstrattiTest, APrintFailureIsReportedAndLeavesThePrintButtonEnabled)
{
    auto* w = apri<frmEstrattiConto>("frmEstrattiConto");
    // Renamed after the window has opened, so the statement loads normally and only the print
    // fails.
    DatiProva::Rinomina(*admin, "vEstrattoContoTotali");
    QTest::mouseClick(w->cmdStampa, Qt::LeftButton);
    DatiProva::Ripristina(*admin, "vEstrattoContoTotali");
    EXPECT_FALSE(w->Stampa());
    EXPECT_TRUE(w->cmdStampa->isEnabled());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_TRUE(ErrorLogLast().contains("EstrattoContoPrint")) << ErrorLogLast().toStdString();
    w->reject();
}

TEST_F(frmEstrattiTest, TheCheckAndTheMessagesOpenOnTheStatement)
{
    // Type 201 on 6 March, the day of the second line, so it is the one document the check window
    // shows.
    documento(900, 201, 20, "2007-03-06", "40.25");
    auto* w = apri<frmEstrattiConto>("frmEstrattiConto");
    auto* verifica = WindowRegistry::get<frmEstrattoContoVerifica>("frmEstrattoContoVerifica");
    // Set up before the click that opens the window. The function must end by closing it, or the
    // click would not return and the test would hang.
    quandoVisibile(verifica, [&] {
        EXPECT_EQ(verifica->windowTitle(), "Estratto Conto DL Verifica");
        EXPECT_EQ(verifica->IDEstrattoConto, 1);
        EXPECT_EQ(verifica->IDDL, 20);
        EXPECT_EQ(verifica->lblEstrattoContoNumero->text(), "45");
        EXPECT_EQ(verifica->lblEstrattoContoData->text(), "12/03/2007");
        EXPECT_EQ(verifica->lblDal->text(), "05/03/2007");
        EXPECT_EQ(verifica->lblAl->text(), "11/03/2007");
        // The columns are the line's text, date and amount, then the document's description, date,
        // total and type. The amounts keep their sign and decimals: -40,25 stands beside the
        // document's 40,25.
        EXPECT_EQ(righe(verifica->lvwRighe), (QStringList{" Bolla Uno |05/03/2007|100,004||||", "Resa Uno|06/03/2007|-40,25|Reso Quotidiani|06/03/2007|40,25|201",
                                                          "Bolla Due|07/03/2007|60,255||||"}));
        // The document's day differs from the last line's: blue, then the group of 06/03 is black.
        EXPECT_EQ(verifica->lvwRighe->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 255));
        EXPECT_EQ(verifica->lvwRighe->topLevelItem(1)->foreground(6).color(), QColor(0, 0, 0));
        verifica->CmdEsci->click();
    });
    QTest::mouseClick(w->cmdVerifica, Qt::LeftButton);
    EXPECT_FALSE(verifica->isVisible());

    auto* messaggi = WindowRegistry::get<frmMessaggi>("frmMessaggi");
    quandoVisibile(messaggi, [&] {
        EXPECT_EQ(messaggi->Tipo, 0);
        EXPECT_EQ(messaggi->IDDL, 20);
        // Reference kind 4 is the one the combo shows as "Estratto Conto", and the reference
        // itself is statement 1.
        EXPECT_EQ(messaggi->Riferimento, 4);
        EXPECT_EQ(messaggi->IDRiferimento, 1);
        EXPECT_EQ(messaggi->cboRiferimento->currentText(), "Estratto Conto");
        messaggi->cmdChiudi->click();
    });
    QTest::mouseClick(w->cmdMessaggi, Qt::LeftButton);
    EXPECT_FALSE(messaggi->isVisible());
    w->reject();
}

TEST_F(frmEstrattiTest, TheLedgerListsTodaysNotesOfTheDistributor)
{
    documento(910, 2, 20, "2024-06-12", "1");
    documento(911, 201, 20, "2024-06-12", "1");
    // The third row points to document 999, which does not exist. The second has no hour, so its
    // note date is midnight and comes before the 09:00 of the first.
    esegui("INSERT INTO EstrattoContoEdicola (IDEstrattoContoEDRiga, TipoRecord, IDDocumentoRiferimento, TotaleDocCalcolato, DataBolla, IDDL) VALUES "
           "(1, 'BC', 910, 10.5, '2024-06-12 09:00', 20), (2, 'RR', 911, 20, '2024-06-12', 20), (3, 'BC', 999, 5, '2024-06-12', 20)");
    auto* w = apri<frmEstrattoContoEdicola>("frmEstrattoContoEdicola");
    EXPECT_EQ(w->windowTitle(), "Estratto Conto Edicola");
    EXPECT_EQ(w->cboDL->currentText(), "Alfa Distribuzioni");
    // Both date ranges start on the day of the test clock, which is why the search below needs no
    // dates typed.
    for (QDateEdit* d : {w->dtpBolleDal, w->dtpBolleAl, w->dtpresadal, w->dtpresaal})
        EXPECT_EQ(d->date(), QDate(2024, 6, 12));
    // Opening the window lists nothing; the rows come only with the search button.
    EXPECT_TRUE(righe(w->lvwRighe).isEmpty());
    QTest::mouseClick(w->cmdRicereca, Qt::LeftButton);
    // In note-date order; the row whose note is gone is left out.
    EXPECT_EQ(righe(w->lvwRighe), (QStringList{"Reso Quotidiani|12/06/2024||20,00", "Bolla Periodici|12/06/2024|10,50|"}));
    EXPECT_EQ(w->txtTotDare->text(), "10,50");
    EXPECT_EQ(w->txtTotAvere->text(), "20,00");
    // Dare less Avere: 10,50 - 20,00 = -9,50. The 5 of the row left out is missing from the totals
    // too.
    EXPECT_EQ(w->txtSaldo->text(), "-9,50");
    w->reject();
}

// Adds shortcuts for the payment list and its entry window to the same setup.
class frmPagamentiTest : public frmEstrattiTest {
protected:
    frmPagamenti* lista() { return WindowRegistry::get<frmPagamenti>("frmPagamenti"); }
    // The entry window comes from the registry, so the pointer can be taken before "&Nuovo" shows
    // it and its ret can still be read after it closes.
    frmPagamento* voce() { return WindowRegistry::get<frmPagamento>("frmPagamento"); }
    // A new payment entered through "&Nuovo": the amount typed, then "&Salva".
    void nuovo(frmPagamenti* w, const QString& importo, bool acconto = false)
    {
        // The steps are queued first and run when the click at the end opens the entry window.
        frmPagamento* e = voce();
        quandoVisibile(e, [&] {
            e->txtTotale->setText(importo);
            if (acconto)
                e->chkAcconto->click();
            e->cmdSave->click();
            // A saved entry closes its window. If it is still open the save was refused: this is
            // recorded as a failure that does not stop the function, and reject() then closes the
            // window so that the click can return.
            if (e->isVisible()) {
                ADD_FAILURE() << importo.toStdString() << ErrorLogText().toStdString();
                e->reject();
            }
        });
        QTest::mouseClick(w->cmdNuovo, Qt::LeftButton);
    }
};

TEST_F(frmPagamentiTest, ThePaymentsOfAStatementAreListedEnteredAndDeletedWhilePending)
{
    auto* w = apri<frmPagamenti>("frmPagamenti");
    EXPECT_EQ(w->windowTitle(), "Pagamenti");
    EXPECT_EQ(w->cboDL->currentText(), "Alfa Distribuzioni");
    EXPECT_EQ(voci(w->cboEstrattiConto), (QStringList{"12/03/2007   N° 45", "05/03/2007   N° 44", "26/02/2007   N° 43"}));
    EXPECT_TRUE(w->cmdNuovo->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(righe(w->lvwPagamenti).isEmpty());

    w->cboDL->setCurrentIndex(1);
    // Without statements the combo holds a placeholder text instead of being empty, and "&Nuovo"
    // is disabled.
    EXPECT_EQ(voci(w->cboEstrattiConto), QStringList{"Nessun Estratto conto Trovato"});
    EXPECT_FALSE(w->cmdNuovo->isEnabled());
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(w->LblCount->text(), "Totale Record Trovati: 0");
    EXPECT_FALSE(w->cmdDelete->isEnabled());

    w->cboDL->setCurrentIndex(0);
    EXPECT_TRUE(w->cmdNuovo->isEnabled());
    // The entry proposes the stated balance, a balance payment of type 1, today.
    frmPagamento* e = voce();
    quandoVisibile(e, [&] {
        EXPECT_EQ(e->windowTitle(), "Pagamento");
        EXPECT_EQ(e->lblNumero->text(), "45");
        EXPECT_EQ(e->lblData->text(), "12/03/2007");
        EXPECT_EQ(e->txtTotale->text(), "1.234,50");
        EXPECT_TRUE(e->chkSaldo->isChecked());
        EXPECT_FALSE(e->chkAcconto->isChecked());
        EXPECT_EQ(e->cboTipoPagamento->currentData().toInt(), 1);
        EXPECT_EQ(e->dtpDataPagamento->date(), QDate(2024, 6, 12));
        // Ticking the part payment clears the balance box, but unticking it does not bring the
        // balance back. The row saved below still reads "Saldo".
        e->chkAcconto->click();
        EXPECT_FALSE(e->chkSaldo->isChecked());
        e->chkAcconto->click();
        EXPECT_FALSE(e->chkSaldo->isChecked());  // both clear: a balance
        // Forty letters are typed and thirty are kept, the length the list shows as well.
        QTest::keyClicks(e->txtDescPagamento, QString(40, 'd'));
        EXPECT_EQ(e->txtDescPagamento->text().size(), 30);
        e->cmdSave->click();
    });
    QTest::mouseClick(w->cmdNuovo, Qt::LeftButton);
    EXPECT_TRUE(e->ret);
    // The description of type 1 is read from the database, so the check does not depend on its
    // wording.
    EXPECT_EQ(righe(w->lvwPagamenti).value(0), "12/06/2024|" + testo("SELECT Descrizione FROM TipiPagamento WHERE IDTipoPagamento = 1") +
                                                   "|1.234,50|Saldo|" + QString(30, 'd'));
    nuovo(w, "12,3456", true);
    ASSERT_EQ(righe(w->lvwPagamenti).size(), 2);
    // 12,3456 is shown rounded to 12,35.
    EXPECT_TRUE(righe(w->lvwPagamenti)[1].contains("|12,35|Acconto|")) << righe(w->lvwPagamenti)[1].toStdString();
    EXPECT_EQ(w->LblCount->text(), "Totale Record Trovati: 2");
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_EQ(operazioni(), (QStringList{"PAG_INS Creazione Pagamento", "PAG_INS Creazione Pagamento"}));

    // The first one goes out with an export run: it stays.
    const int spedito = valore("SELECT min(IDPagamento) FROM Pagamenti").toInt();
    esegui("UPDATE vPagamenti SET InfoRivDataInvio = '2024-06-12 11:00' WHERE IDPagamento = ?", {spedito});
    // One scripted Yes answers the question; the refusal is the second box.
    MsgBoxScript::install({vbYes});
    MsgBoxScript::clearShown();
    // The row is selected through ItemSelect, which sets the payment that the delete button acts
    // on.
    w->ItemSelect(w->lvwPagamenti->topLevelItem(0));
    EXPECT_EQ(w->PagamentoSelezionato(), spedito);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro di voler procedere con l'operazione ?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina Pagamento");
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Pagamento Già spedito impossibile da Eliminare");
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Elimina");
    EXPECT_EQ(MsgBoxScript::shown()[1].icon, int(vbCritical));
    EXPECT_EQ(righe(w->lvwPagamenti).size(), 2);

    // Another statement chosen: nothing reloads until "&Cerca"; the delete acts on the row chosen.
    w->cboEstrattiConto->setCurrentIndex(1);
    EXPECT_EQ(righe(w->lvwPagamenti).size(), 2);
    MsgBoxScript::install({vbYes});
    MsgBoxScript::clearShown();
    w->lvwPagamenti->setCurrentItem(w->lvwPagamenti->topLevelItem(1));
    w->ItemSelect(w->lvwPagamenti->topLevelItem(1));
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    // Only the question this time: the payment was not sent, so no refusal follows.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(valore("SELECT count(*) FROM Pagamenti").toInt(), 1);
    EXPECT_EQ(operazioni().last(), "PAG_DEL Elimina Pagamento");
    // The reload after the delete shows the statement chosen since: none of its own.
    EXPECT_TRUE(righe(w->lvwPagamenti).isEmpty());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_EQ(w->LblCount->text(), "Totale Record Trovati: 0");

    // Answering No deletes nothing.
    w->cboEstrattiConto->setCurrentIndex(0);
    // Changing the combo does not reload the list, so the search is needed to bring back the
    // remaining payment.
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    MsgBoxScript::install({vbNo});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(valore("SELECT count(*) FROM Pagamenti").toInt(), 1);
    // Refusing to delete a sent payment is not logged as an error.
    EXPECT_EQ(ErrorLogCount(), 0);
    w->reject();
}

// A refused entry must not use up a number either, nor leave an operation in the log.
TEST_F(frmPagamentiTest, AnEntryWithoutAnAmountOrAPaymentTypeIsRefusedBeforeAnyKey)
{
    auto* w = apri<frmPagamenti>("frmPagamenti");
    // A PostgreSQL sequence does not go back on a rollback, so a key taken and then discarded
    // would still show here.
    const QVariant prima = valore("SELECT last_value FROM pg_sequences WHERE sequencename ILIKE '%pagamento%'");
    frmPagamento* e = voce();
    quandoVisibile(e, [&] {
        for (const char* importo : {"", "dodici"}) {
            MsgBoxScript::clearShown();
            e->txtTotale->setText(QString::fromUtf8(importo));
            e->cmdSave->click();
            EXPECT_TRUE(e->isVisible());
            ASSERT_EQ(MsgBoxScript::shown().size(), 1) << importo;
            EXPECT_EQ(MsgBoxScript::shown()[0].title, "Pagamento");
        }
        MsgBoxScript::clearShown();
        // The amount is now valid, so the missing payment type alone causes the refusal.
        e->txtTotale->setText("10");
        e->cboTipoPagamento->setCurrentIndex(-1);
        e->cmdSave->click();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(MsgBoxScript::shown().size(), 1);
        // Leaving without a save keeps ret false.
        e->CmdEsci->click();
    });
    QTest::mouseClick(w->cmdNuovo, Qt::LeftButton);
    EXPECT_FALSE(e->ret);
    EXPECT_EQ(valore("SELECT count(*) FROM Pagamenti").toInt(), 0);
    EXPECT_EQ(valore("SELECT last_value FROM pg_sequences WHERE sequencename ILIKE '%pagamento%'"), prima);
    EXPECT_TRUE(operazioni().isEmpty());
    EXPECT_EQ(ErrorLogCount(), 0);
    w->reject();
}

}  // namespace
