/*
 * Drives the payment window of a document through its widgets and checks with separate SQL what
 * reached the database. The fixture inserts one invoice, three notes that point to it and a fourth
 * note that points elsewhere, so a test can see both what a save touches and what it must leave
 * alone. A test sets IDDocumento before show(), because showing loads the document, then changes
 * the widgets and clicks cmdOk. The window stays open when the save fails and closes when it goes
 * through.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/WindowRegistry.h"
#include "documents/DocumentsWindows.h"
#include "documents/frmDocumentoPagamento.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "tests/support/TestServer.h"

namespace {

class PagamentoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The date box starts on today for an unpaid document, so the clock is fixed at 12 June
        // 2024 to make that default comparable.
        Clock::set([] { return QDateTime(QDate(2024, 6, 12), QTime(9, 0)); });
        // Windows are looked up by name in the registry, so registration has to come before the
        // get below.
        DocumentsWindowsRegister();
        w = WindowRegistry::get<frmDocumentoPagamento>("frmDocumentoPagamento");
        Connection a(db->admin());
        // A deferred invoice (1) that billed three delivery notes (2, 3, 4); another note (5) of another invoice.
        ExecOrThrow(a, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Scadenza, CondizionePagamento) "
                       "VALUES (1, 10, 1, '2024-05-31', '2024-06-30', '30 giorni data fattura')");
        // The link is IDFatturaDifferita: 1 for the notes 2, 3 and 4, but 99 for note 5, which
        // must stay unpaid when invoice 1 is paid.
        ExecOrThrow(a, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFatturaDifferita, Contabilizzato) "
                       "VALUES (2, 9, 1, '2024-05-02', 1, true), (3, 9, 2, '2024-05-09', 1, true), (4, 9, 3, '2024-05-16', 1, true), "
                       "(5, 9, 4, '2024-05-16', 99, true)");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the windows go while the base fixture is still up.
        WindowRegistry::clear();
        DbTest::TearDown();
    }

    struct Stato {
        bool pagato;
        QDate data;
    };
    // Opens its own connection, so it sees what the window committed and not an open transaction.
    // A null Pagato reads as false and a null date as an invalid QDate. The id must be that of an
    // existing row.
    Stato stato(int id)
    {
        Connection a(db->admin());
        Query q(a, "SELECT COALESCE(Pagato, false), DataPagamento FROM Documenti WHERE IDDocumento = ?", {id});
        q.execOrThrow();
        q.next();
        return {q.value(0).toBool(), q.value(1).isNull() ? QDate() : q.value(1).toDateTime().date()};
    }

    frmDocumentoPagamento* w = nullptr;
};

TEST_F(PagamentoTest, PayingAnInvoiceMarksItAndItsDeliveryNotesInOneGo)
{
    w->IDDocumento = 1;
    w->show();
    EXPECT_EQ(w->lblDataScadenza->text(), QStringLiteral("30/06/2024"));
    EXPECT_EQ(w->txtCondizioniDiPagamento->text(), QStringLiteral("30 giorni data fattura"));
    EXPECT_FALSE(w->chkPagato->isChecked());
    EXPECT_FALSE(w->dtpDataPagamento->isVisible());
    w->chkPagato->click();
    EXPECT_TRUE(w->dtpDataPagamento->isVisible());
    EXPECT_TRUE(w->lblDataPagamento->isVisible());
    // Differs from the fixed today, 12 June, so the check below proves that the chosen date is
    // stored and not the default.
    w->dtpDataPagamento->setDate(QDate(2024, 6, 10));
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    for (int id : {1, 2, 3, 4}) {
        EXPECT_TRUE(stato(id).pagato) << id;
        EXPECT_EQ(stato(id).data, QDate(2024, 6, 10)) << id;
    }
    EXPECT_FALSE(stato(5).pagato);

    // Opened again: ticked, and neither the mark nor the date can be changed.
    w->show();
    EXPECT_TRUE(w->chkPagato->isChecked());
    EXPECT_FALSE(w->chkPagato->isEnabled());
    EXPECT_FALSE(w->dtpDataPagamento->isEnabled());
    EXPECT_EQ(w->dtpDataPagamento->date(), QDate(2024, 6, 10));
}

TEST_F(PagamentoTest, UntickingClearsTheInvoiceAndEveryNoteItBilled)
{
    Connection a(db->admin());
    // Starts from a mismatch, notes paid and invoice not, so that saving an unticked box has
    // something to clear on the notes.
    ExecOrThrow(a, "UPDATE Documenti SET Pagato = true, DataPagamento = '2024-06-01' WHERE IDDocumento IN (2, 3, 4)");
    ExecOrThrow(a, "UPDATE Documenti SET Pagato = NULL WHERE IDDocumento = 1");  // Null counts as not paid
    w->IDDocumento = 1;
    w->show();
    EXPECT_FALSE(w->chkPagato->isChecked());
    EXPECT_TRUE(w->chkPagato->isEnabled());
    EXPECT_EQ(w->dtpDataPagamento->date(), QDate(2024, 6, 12));  // today, for a document not paid
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    for (int id : {1, 2, 3, 4}) {
        EXPECT_FALSE(stato(id).pagato) << id;
        EXPECT_FALSE(stato(id).data.isValid()) << id;
    }
}

TEST_F(PagamentoTest, AFailingNoteLeavesEveryDocumentAsItWas)
{
    Connection a(db->admin());
    // With Pagato true on note 3 the condition is false and the update fails; with false or null
    // the row is accepted. Documents 1, 2 and 4 could be updated, so a save without a common
    // transaction would leave some of them paid.
    ExecOrThrow(a, "ALTER TABLE Documenti ADD CONSTRAINT nota_bloccata CHECK (NOT (IDDocumento = 3 AND Pagato))");
    w->IDDocumento = 1;
    w->show();
    w->chkPagato->setChecked(true);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Salva Pagamento Documento");
    for (int id : {1, 2, 3, 4})
        EXPECT_FALSE(stato(id).pagato) << id;
}

TEST_F(PagamentoTest, ADocumentThatDoesNotExistShowsNothingAndWritesNothing)
{
    // Loads real values first, so that the empty texts checked below prove that they were cleared
    // and not merely never filled.
    w->IDDocumento = 1;
    w->show();
    w->hide();
    w->IDDocumento = 77;
    w->show();
    EXPECT_TRUE(w->lblDataScadenza->text().isEmpty());
    EXPECT_TRUE(w->txtCondizioniDiPagamento->text().isEmpty());
    EXPECT_FALSE(w->chkPagato->isChecked());
    EXPECT_EQ(w->dtpDataPagamento->date(), QDate(2024, 6, 12));
    w->chkPagato->setChecked(true);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    Connection a(db->admin());
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM Documenti WHERE Pagato").toInt(), 0);
}

}  // namespace
