/*
 * Exercises the two windows that sum up a customer's documents, one into deferred invoices and one
 * into statements, from choosing the customer to printing. A test shows a window, picks the
 * customer through the search window with scegli, sets the dates where needed and starts the run
 * with genera. It then compares messages, list entries, counters and the operations log with the
 * tables. The fixture empties the list of shown messages at the start, and tests clear it between
 * runs because messaggi returns everything collected so far.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "documents/DocumentsWindows.h"
#include "documents/frmDocumenti.h"
#include "documents/frmEstrattoContoContabileCliente.h"
#include "documents/frmFattureDifferite.h"
#include "documents/tests/DocumentiProva.h"
#include "parties/PartiesWindows.h"
#include "parties/frmSoggettoSearch.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/Percorsi.h"

using namespace DatiProva;

namespace {

// The day that the date boxes are expected to propose when a window is shown.
const QDate kOggi(2024, 6, 12);

// Customers: 30 "Bar Centrale" billed by deferred invoices, 32 "Circolo Sud" by statements, 31
// "Edicola Nord" by neither; party 1 is the counter's customer.
class RiepilogoFinestreTest : public DocumentiProvaTest {
protected:
    void SetUp() override
    {
        DocumentiProvaTest::SetUp();
        ModelliReportCopia(folder());
        ExecOrThrow(*admin, "UPDATE Soggetti SET RagioneSociale = 'Cliente banco' WHERE IDSoggetto = 1");
        Soggetto(*admin, 31, "CL", "Edicola Nord");
        Soggetto(*admin, 32, "CL", "Circolo Sud");
        // Party 1 gets the same mark as customer 30, so its absence from the F8 list can only come
        // from its being the counter's customer.
        esegui("UPDATE Soggetti SET DocumentoRiepilogo = 1, IDTipoPagamento = 2 WHERE IDSoggetto IN (1, 30)");
        esegui("UPDATE Soggetti SET DocumentoRiepilogo = 2 WHERE IDSoggetto = 32");
        // Documents made by the windows get numbers above 1000, while those inserted by the tests
        // stay below. The checks and the failing trigger tell the two apart by this limit.
        esegui("SELECT contatore_imposta('IDDocumento', 1000)");
        Titolo(*admin, 100, "Settimanale", 1);
        Uscita(*admin, 500, 100, "12");
        // The stock that has to be still 7 after an invoice is made from the notes and after it is
        // deleted.
        esegui("UPDATE Uscite SET Giacenza = 7 WHERE IDUscita = 500");
        DocumentsWindowsRegister();
        // The customer picker used by scegli comes from this second registration.
        PartiesWindowsRegister();
        fatture = WindowRegistry::get<frmFattureDifferite>("frmFattureDifferite");
        estratti = WindowRegistry::get<frmEstrattoContoContabileCliente>("frmEstrattoContoContabileCliente");
        ASSERT_NE(fatture, nullptr);
        ASSERT_NE(estratti, nullptr);
        MsgBoxScript::install();
        MsgBoxScript::clearShown();
    }
    void TearDown() override
    {
        WindowRegistry::clear();
        DocumentiProvaTest::TearDown();
    }

    // Two delivery notes of customer 30, the second without rows; the first's row has moved stock.
    void dueBolle()
    {
        // The dates lie before the current day, so a run finds these notes only after the start
        // date has been moved back.
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES "
               "(501, 9, 7, '2024-06-03', 30), (502, 9, 8, '2024-06-05', 30)");
        // The price 5.00 with 22% VAT gives 6.10. The −2 records the two copies that the note has
        // already taken out: a deletion of the invoice that gave them back would raise the stock
        // from 7 to 9.
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Descrizione, Qta, PrezzoCopertina, PrezzoNetto, "
               "IVA, IDCausaleMovimento, GiacenzaMossa) VALUES (901, 501, 1, 500, 'Settimanale 12', 2, 6.10, 5.00, 22, 21, -2)");
    }
    // The customer chosen with F8 (or with a double click on the box) in the picker: the first
    // name that begins with the text, or "Tutti" when tutti; the names the picker offered.
    QStringList scegli(frmRiepilogoCliente* finestra, const QString& testo, bool doppioClic = false, bool tutti = false)
    {
        // Shared because the lambda holds a copy of the pointer and fills the list while the
        // picker is open; the function reads it afterwards.
        auto offerti = std::make_shared<QStringList>();
        // Prepared before the key or the double click, since that event does not return until the
        // picker has closed.
        inAttesa(finestra, [=] {
            auto* picker = WindowRegistry::get<frmSoggettoSearch>("frmSoggettoSearch");
            // The pattern "%" loads every name that this picker may offer, so the returned list
            // shows the picker's own filter and not the effect of the typed text.
            picker->TestateLoadEx(picker->lstComboBox, "%", picker->Elenco);
            for (int i = 0; i < picker->lstComboBox->count(); ++i)
                *offerti << picker->lstComboBox->item(i)->text();
            // Sorted so the comparison does not depend on the loading order; "[Tutti]" is added
            // afterwards and therefore comes last.
            offerti->sort();
            if (picker->chkTutti->isVisible())
                *offerti << "[Tutti]";
            // Back to nothing chosen, as the picker opened.
            picker->lstComboBox->clear();
            picker->IDSoggetto = 0;
            // With tutti nothing is typed, and confirming with nothing chosen is what selects all
            // customers.
            if (!tutti)
                QTest::keyClicks(picker->txtComboBox, testo);
            QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
        });
        if (doppioClic)
            QTest::mouseDClick(finestra->txtCliente, Qt::LeftButton);
        else
            QTest::keyClick(finestra, Qt::Key_F8);
        return *offerti;
    }
    void genera(frmRiepilogoCliente* finestra) { QTest::mouseClick(finestra->cmdOk, Qt::LeftButton); }
    // Each message becomes "text|title|icon", where 48 is the exclamation icon and 0 means no
    // icon, so one comparison covers number, order and content.
    QStringList messaggi() const
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << QStringLiteral("%1|%2|%3").arg(m.text, m.title).arg(m.icon);
        return r;
    }
    static QStringList voci(QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    int contatore(const QString& nome) { return valore("SELECT contatore_valore(?)", {nome}).toInt(); }
    // Messages of one operation type, oldest first, so a test can check how many runs or prints
    // were logged and for which document.
    QStringList registro(const QString& tipo)
    {
        Query q(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = ? ORDER BY IDOperazioneLog", {tipo});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    frmFattureDifferite* fatture = nullptr;
    frmEstrattoContoContabileCliente* estratti = nullptr;
};

TEST_F(RiepilogoFinestreTest, DeferredInvoiceWindowMakesListsAndPrintsTheInvoice)
{
    dueBolle();
    fatture->show();
    EXPECT_EQ(fatture->windowTitle(), "Fatturazione Differita");
    EXPECT_EQ(fatture->dtpDal->date(), kOggi);
    EXPECT_EQ(fatture->DTFattura->date(), kOggi);
    EXPECT_FALSE(fatture->cmdPrint->isEnabled());
    EXPECT_EQ(fatture->lstFatture->objectName(), "lstFatture");

    // No customer yet.
    genera(fatture);
    EXPECT_EQ(messaggi(), QStringList({"E' necessario selezionare un cliente a cui emettere il documento di vendita|" + ProgramTitle() + "|48"}));
    MsgBoxScript::clearShown();

    // F8 offers the customers billed by deferred invoices, the counter's customer left out.
    EXPECT_EQ(scegli(fatture, "Bar"), QStringList({"Bar Centrale"}));
    EXPECT_EQ(fatture->txtCliente->text(), "Bar Centrale");
    EXPECT_EQ(fatture->ClienteScelto(), 30);
    EXPECT_EQ(fatture->focusWidget(), fatture->cmdOk);

    // Reaches back over both notes, of 3 and 5 June; the end date keeps its proposed value. The
    // invoice date is set separately and appears in the list entry.
    fatture->dtpDal->setDate(QDate(2024, 6, 1));
    fatture->DTFattura->setDate(QDate(2024, 6, 30));
    fatture->chkPrintAuto->setChecked(true);
    genera(fatture);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join("\n").toStdString();
    const int fattura = valore("SELECT IDDocumento FROM Documenti WHERE IDTipoDocumento = 10").toInt();
    // Proves that the number came from the counter set in SetUp, and stops the test if no invoice
    // was made, because the later checks build on it.
    ASSERT_GT(fattura, 1000);
    EXPECT_EQ(voci(fatture->lstFatture), QStringList({"N° 1 del 30/06/2024"}));
    EXPECT_EQ(fatture->DocumentoCorrente(), fattura);
    EXPECT_TRUE(fatture->cmdPrint->isEnabled());
    EXPECT_EQ(registro("FTDIFF_INS"), QStringList({"IDFattura=" + QString::number(fattura)}));
    // The automatic print printed the invoice just made.
    EXPECT_EQ(registro("DOC_PRN"), QStringList({"IDDocumento=" + QString::number(fattura)}));

    // Again: nothing left; nothing is printed and no number is taken.
    genera(fatture);
    EXPECT_EQ(messaggi(), QStringList({" Nessuna bolla da fatturare per il cliente selezionato |" + ProgramTitle() + "|0"}));
    EXPECT_FALSE(fatture->cmdPrint->isEnabled());
    EXPECT_EQ(voci(fatture->lstFatture).size(), 1);
    // A run that makes nothing is logged as well, with 0 as its invoice.
    EXPECT_EQ(registro("FTDIFF_INS"), QStringList({"IDFattura=" + QString::number(fattura), "IDFattura=0"}));
    EXPECT_EQ(registro("DOC_PRN").size(), 1);
    // The counter still stands at 1, so the next real invoice will follow without a gap.
    EXPECT_EQ(contatore("NumeroFatturaDifferita"), 1);

    // A click on the list makes the entry current; "&Stampa" prints it.
    QTest::mouseClick(fatture->lstFatture->viewport(), Qt::LeftButton, {},
                      fatture->lstFatture->visualItemRect(fatture->lstFatture->item(0)).center());
    // The empty run left the button disabled, and a disabled button would not react to the mouse.
    fatture->cmdPrint->setEnabled(true);
    QTest::mouseClick(fatture->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(registro("DOC_PRN").size(), 2);

    // Closing forgets the customer; the next showing starts with nothing to print.
    fatture->reject();
    EXPECT_EQ(fatture->ClienteScelto(), 0);
    EXPECT_TRUE(fatture->txtCliente->text().isEmpty());
    fatture->show();
    EXPECT_TRUE(voci(fatture->lstFatture).isEmpty());
    EXPECT_EQ(fatture->DocumentoCorrente(), 0);
    fatture->reject();
}

TEST_F(RiepilogoFinestreTest, AFailingRowUndoesTheWholeRunAndSaysSo)
{
    dueBolle();
    // The marked row belongs to the second note, beside a good row in the first, so the run has
    // valid work to undo as well.
    esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione) VALUES (902, 502, 1, 'GUASTO')");
    // Fails only for rows written to documents above 1000, which means while the invoice receives
    // its copy of the row; the notes themselves are not affected.
    esegui("CREATE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
           "IF NEW.Descrizione = 'GUASTO' AND NEW.IDDocumento > 1000 THEN RAISE EXCEPTION 'riga guasta'; END IF; RETURN NEW; END $$");
    esegui("CREATE TRIGGER guasto BEFORE INSERT ON DocumentiRighe FOR EACH ROW EXECUTE FUNCTION guasto()");
    fatture->show();
    scegli(fatture, "Bar");
    fatture->dtpDal->setDate(QDate(2024, 6, 1));
    fatture->chkPrintAuto->setChecked(true);
    genera(fatture);
    EXPECT_EQ(messaggi(), QStringList({"Impossibile completare l'operazione.|Crea Documento|48"}));
    EXPECT_EQ(valore("SELECT count(*) FROM Documenti WHERE IDTipoDocumento = 10").toInt(), 0);
    EXPECT_EQ(valore("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento > 1000").toInt(), 0);
    // The notes must stay unmarked and unlinked, or a later run would no longer find them.
    EXPECT_EQ(valore("SELECT count(*) FROM Documenti WHERE Contabilizzato OR IDFatturaDifferita IS NOT NULL").toInt(), 0);
    // The number taken for the invoice is given back with the rest of the run.
    EXPECT_EQ(contatore("NumeroFatturaDifferita"), 0);
    EXPECT_TRUE(registro("FTDIFF_INS").isEmpty());
    // Automatic printing was switched on, yet a failed run must print nothing.
    EXPECT_TRUE(registro("DOC_PRN").isEmpty());
    EXPECT_TRUE(voci(fatture->lstFatture).isEmpty());
    EXPECT_TRUE(ErrorLogLast().contains("FattureSave")) << ErrorLogLast().toStdString();
    fatture->reject();
}

TEST_F(RiepilogoFinestreTest, DeletingTheInvoiceFreesItsNotesForANewRunAndMovesNoStock)
{
    dueBolle();
    fatture->show();
    scegli(fatture, "Bar");
    fatture->dtpDal->setDate(QDate(2024, 6, 1));
    genera(fatture);
    const int prima = fatture->DocumentoCorrente();
    ASSERT_NE(prima, 0);
    fatture->reject();

    // The deletion goes through the document list's own method, called without showing that
    // window.
    auto* elenco = WindowRegistry::get<frmDocumenti>("frmDocumenti");
    ASSERT_TRUE(elenco->DocumentoDelete(prima));
    // The invoice's row came from a note that had already moved the stock, so deleting the invoice
    // gives nothing back.
    EXPECT_EQ(giacenza(500), "7");
    EXPECT_EQ(valore("SELECT count(*) FROM Documenti WHERE Contabilizzato").toInt(), 0);

    fatture->show();
    scegli(fatture, "Bar");
    fatture->dtpDal->setDate(QDate(2024, 6, 1));
    genera(fatture);
    const int dopo = fatture->DocumentoCorrente();
    ASSERT_NE(dopo, 0);
    EXPECT_NE(dopo, prima);
    // Both notes are billed again, the one without rows included.
    EXPECT_EQ(valore("SELECT count(*) FROM Documenti WHERE IDFatturaDifferita = ? AND Contabilizzato", {dopo}).toInt(), 2);
    // The deleted invoice's number 1 is not used again. The date is the proposed one, since this
    // test leaves the invoice date alone.
    EXPECT_EQ(voci(fatture->lstFatture), QStringList({"N° 2 del 12/06/2024"}));
    EXPECT_EQ(giacenza(500), "7");
    fatture->reject();
}

TEST_F(RiepilogoFinestreTest, StatementWindowPickersMessagesAndKeys)
{
    // Dated on the current day, so the run further down finds it without any change to the dates.
    esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (601, 8, 3, '2024-06-12', 31)");
    estratti->show();
    EXPECT_EQ(estratti->windowTitle(), "Estratto Conto Contabile Cliente");
    // Enabled from the start, whereas the deferred invoice window waits until it has made a
    // document.
    EXPECT_TRUE(estratti->cmdPrint->isEnabled());
    EXPECT_TRUE(estratti->lstDDT->isVisible());
    EXPECT_EQ(estratti->lstEstrattiConto->objectName(), "lstEstrattiConto");

    // F8 offers only the customers with statements.
    EXPECT_EQ(scegli(estratti, "Circ"), QStringList({"Circolo Sud"}));
    EXPECT_EQ(estratti->ClienteScelto(), 32);
    // This customer has no documents, so the run ends with a message and logs 0 as its statement.
    genera(estratti);
    EXPECT_EQ(messaggi(), QStringList({"Nessuna Documento per il cliente selezionato|" + ProgramTitle() + "|48"}));
    EXPECT_TRUE(estratti->cmdPrint->isEnabled());
    EXPECT_EQ(registro("FTDIFF_INS"), QStringList({"IDEstrattoConto=0"}));
    MsgBoxScript::clearShown();

    // The double click offers every customer, the counter's one too, and the choice of all.
    EXPECT_EQ(scegli(estratti, QString(), true, true),
              QStringList({"Bar Centrale", "Circolo Sud", "Cliente banco", "Edicola Nord", "[Tutti]"}));
    EXPECT_EQ(estratti->txtCliente->text(), "Tutti");
    // Choosing all leaves the customer number at 0, the same value as no choice, and the run is
    // therefore refused.
    EXPECT_EQ(estratti->ClienteScelto(), 0);
    genera(estratti);
    EXPECT_EQ(messaggi(), QStringList({"E' necessario selezionare un cliente|" + ProgramTitle() + "|48"}));
    MsgBoxScript::clearShown();

    // A customer of neither kind, picked with the double click, is accepted.
    scegli(estratti, "Edicola", true);
    EXPECT_EQ(estratti->ClienteScelto(), 31);
    estratti->chkPrintAuto->setChecked(true);
    genera(estratti);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join("\n").toStdString();
    const int estratto = estratti->DocumentoCorrente();
    ASSERT_NE(estratto, 0);
    EXPECT_EQ(voci(estratti->lstEstrattiConto), QStringList({"N° 1 del 12/06/2024"}));
    // Statements are logged under the same operation type as deferred invoices and differ by the
    // name in the message.
    EXPECT_EQ(registro("FTDIFF_INS").last(), "IDEstrattoConto=" + QString::number(estratto));
    EXPECT_EQ(registro("DOC_PRN"), QStringList({"IDDocumento=" + QString::number(estratto)}));
    // The summed-up document keeps the number of the statement that includes it.
    EXPECT_EQ(valore("SELECT IDEstrattoConto FROM Documenti WHERE IDDocumento = 601").toInt(), estratto);

    // Escape does not close this window.
    QTest::keyClick(estratti, Qt::Key_Escape);
    // The deferred invoice window does close on Escape, as the last test checks, so the two must
    // not be made alike by accident.
    EXPECT_TRUE(estratti->isVisible());
    QTest::mouseClick(estratti->cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(estratti->isVisible());
    EXPECT_EQ(estratti->ClienteScelto(), 0);

    // A new showing prints nothing until it makes or is given a document.
    estratti->show();
    // The button is enabled but there is no current document, so the log still holds just the
    // print made earlier.
    QTest::mouseClick(estratti->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(registro("DOC_PRN").size(), 1);
    estratti->reject();
}

}  // namespace

TEST_F(RiepilogoFinestreTest, EscapeClosesTheDeferredInvoicesFromEachOfItsBoxes)
{
    fatture->show();
    const QList<QWidget*> caselle = {fatture->txtCliente, fatture->dtpDal, fatture->dtpAl, fatture->DTFattura};
    for (QWidget* casella : caselle) {
        // The Escape of the previous round has closed the window, so it is shown again for the
        // next box.
        if (!fatture->isVisible())
            fatture->show();
        fatture->activateWindow();
        // A box receives focus reliably only in an active window, so activation is awaited anew in
        // each round.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fatture));
        casella->setFocus();
        QTest::keyClick(casella, Qt::Key_Escape);
        EXPECT_FALSE(fatture->isVisible()) << casella->objectName().toStdString();
    }
}
