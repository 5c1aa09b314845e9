/*
 * Checks the window that lists reserved issues still to be handed over, and what can be done with
 * them: pass the ticked keys to the sale, sell them at once, delete them, print them or edit a
 * note. The fixture stores four reserved issues, of which three are open, and the tests find rows
 * by key and not by position. The ticked keys leave through gRsPrenotazioni and the documents made
 * by the quick sale through gDocumentiCreati with its count. These are globals shared with the
 * sales code, so they are cleared around each test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"
#include "reservations/PannelloCaricamento.h"
#include "reservations/frmPrenotazione.h"
#include "reservations/frmPrenotazioniValorizzate.h"
#include "reservations/tests/PrenotazioniProva.h"
#include "sales/VenditaPanel.h"
#include "sales/frmSelezioneDocumenti.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"

namespace {

// Open reserved issues of customers 12 (issue 2000 twice) and 5 (issue 2001), one served.
class frmPrenotazioniValorizzateTest : public PrenotazioniProvaTest {
protected:
    void SetUp() override
    {
        PrenotazioniProvaTest::SetUp();
        DatiProva::Uscita(*admin, 2001, 200, "24", QDate(2024, 6, 8).startOfDay());
        // There is no WHERE, so both issues get the same price, stock and VAT code. The totals and
        // stock figures of the quick sale test are worked out from these values.
        esegui("UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 2.5, PrezzoNetto = 2, Giacenza = 10, IDIva = 1");
        esegui("INSERT INTO Prenotazioni (IDPrenotazione, IDCliente, IDProd, DataOrdine, CopiePrenotate) VALUES (1, 12, 200, '2024-06-03', 2), "
               "(2, 5, 200, '2024-06-04', 1)");
        // Keys 1 and 2 are issues 2000 and 2001 for customer 12, key 3 is issue 2001 for customer
        // 5. Key 4 has a DataEvasione, counts as served and is not listed.
        esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie, DataEvasione) VALUES "
               "(1, 1, 2000, 12, 2, NULL), (2, 1, 2001, 12, 2, NULL), (3, 2, 2001, 5, 1, NULL), (4, 2, 2000, 5, 1, '2024-06-10')");
        gRsPrenotazioni.clear();
    }
    void TearDown() override
    {
        gRsPrenotazioni.clear();
        gDocumentiCreati.clear();
        gDocumentiCreatiCount = 0;
        PrenotazioniProvaTest::TearDown();
    }
    frmPrenotazioniValorizzate* finestra() { return apri<frmPrenotazioniValorizzate>("frmPrenotazioniValorizzate"); }
    // Finds a row by the key it carries, so the tests do not depend on the sort order. Gives
    // nullptr when the key is not listed.
    static QTreeWidgetItem* riga(const QTreeWidget* l, int chiave)
    {
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (ListaReportChiave(l->topLevelItem(i)).toInt() == chiave)
                return l->topLevelItem(i);
        return nullptr;
    }
    // The keys must be in the list, since the row found is used directly.
    static void spunta(const QTreeWidget* l, const QList<int>& chiavi)
    {
        for (int k : chiavi)
            riga(l, k)->setCheckState(0, Qt::Checked);
    }
    static int spuntate(const QTreeWidget* l)
    {
        int n = 0;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            n += l->topLevelItem(i)->checkState(0) == Qt::Checked;
        return n;
    }
};

TEST_F(frmPrenotazioniValorizzateTest, TheListShowsTheOpenReservedIssuesAndTheHandOverGivesTheTickedKeys)
{
    // A plain widget takes the place of the main window in the registry. The hand-over is expected
    // to set the FlagPrenotazioni property on it.
    auto* principale = new QWidget;
    WindowRegistry::add("frmNevariMain", [principale] { return principale; });
    WindowRegistry::get<QWidget>("frmNevariMain");
    frmPrenotazioniValorizzate* w = finestra();
    EXPECT_EQ(w->windowTitle(), "Scarico Prenotazioni ");
    EXPECT_FALSE(w->CmdVendi->isEnabled());
    EXPECT_FALSE(w->cmdSelectAll->isEnabled());

    // A disabled button ignores click(), so it is enabled by hand to reach the check behind it.
    w->CmdVendi->setEnabled(true);
    w->CmdVendi->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Selezionare almeno una prenotazione");

    w->cmdFindDue->click();
    ASSERT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 3);
    QTreeWidgetItem* r = riga(w->lvwPrenotazioni, 1);
    QStringList testi;
    // Reads past the visible text to the ids at the end of the row: customer 12, issue 2000 and
    // product 200.
    for (int c = 0; c < 10; ++c)
        testi << r->text(c);
    EXPECT_EQ(testi, (QStringList{"Rossi Mario", "Settimanale", "23 -- 01/06/2024", "03/06/2024", "2", "01/10/1900", "2.5", "12", "2000", "200"}));
    EXPECT_EQ(w->LblRecordCount->text(), "Totale Records Trovati: 3");
    EXPECT_TRUE(w->cmdPrint->isEnabled());

    // With all customers, "Seleziona Tutti" changes its tip and ticks nothing.
    w->cmdSelectAll->setEnabled(true);
    w->cmdSelectAll->click();
    EXPECT_EQ(w->cmdSelectAll->toolTip(), "Deseleziona Tutti");
    EXPECT_EQ(spuntate(w->lvwPrenotazioni), 0);
    w->cmdSelectAll->click();
    EXPECT_EQ(w->cmdSelectAll->toolTip(), "Seleziona Tutti");

    w->CmdVendi->click();
    // With rows listed but none ticked the text differs from the one for an empty list, and the
    // window stays open.
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Selezionare una Prenotazione");
    EXPECT_TRUE(w->isVisible());

    // Key 3 is ticked first, yet the hand-over gives 1 and then 3, so the order of ticking does
    // not matter.
    spunta(w->lvwPrenotazioni, {3, 1});
    w->CmdVendi->click();
    EXPECT_EQ(gRsPrenotazioni, (QList<int>{1, 3}));
    EXPECT_TRUE(principale->property("FlagPrenotazioni").toBool());
    // A hand-over that succeeds hides the window, unlike the two refused ones above.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(frmPrenotazioniValorizzateTest, OneCustomerTicksAllAndTheQuickSaleWritesOneDocumentPerCustomer)
{
    frmPrenotazioniValorizzate* w = finestra();
    // With a single customer chosen, the same button does tick the rows.
    w->IDCliente = 12;
    w->cmdFindDue->click();
    ASSERT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 2);
    w->cmdSelectAll->setEnabled(true);
    w->cmdSelectAll->click();
    EXPECT_EQ(spuntate(w->lvwPrenotazioni), 2);

    // No ticks: the quick sale says so and writes nothing.
    w->cmdSelectAll->click();
    MsgBoxScript::install({vbYes});
    w->cmdVenditaRapida->click();
    // The confirmation comes first and takes the Yes; the check for ticked rows follows, so its
    // message is the second box.
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Nessuna prenotazione selezionata!");
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Attenzione");

    // Back to all customers. Key 1 is two copies for customer 12 and key 3 one copy for customer
    // 5, so two documents are due.
    w->IDCliente = 0;
    w->cmdFindDue->click();
    spunta(w->lvwPrenotazioni, {1, 3});
    // Drops the boxes recorded so far, so the indexes below start again from 0.
    MsgBoxScript::clearShown();
    // Yes confirms the sale, and No declines the look at the documents created.
    MsgBoxScript::install({vbYes, vbNo});
    w->cmdVenditaRapida->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith("Sicuro di voler vendere in veloce le prenotazioni spuntate?\r\n\r\n"));
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Operazione completata correttamente\r\n\r\nVuoi controllare i documenti creati ?");
    ASSERT_EQ(gDocumentiCreatiCount, 2);
    // The customer id stands before the "#". The documents are made for 5 and then 12, while the
    // query below lists 12 first because it sorts as text.
    EXPECT_TRUE(gDocumentiCreati[0].startsWith("5#"));
    EXPECT_TRUE(gDocumentiCreati[1].startsWith("12#"));
    // Two copies at 2.5 make 5 for customer 12, and one copy makes 2.5 for customer 5. trim_scale
    // drops trailing zeros, so the text does not depend on the scale of the column.
    EXPECT_EQ(righe("SELECT IDFornitore || ' ' || IDTipoDocumento || ' ' || trim_scale(TotaleBolla) FROM Documenti"), "12 7 5|5 7 2.5");
    // Each copy sold lowers the stock once: two of 2000 for customer 12, one of 2001 for customer 5.
    EXPECT_EQ(righe("SELECT IDUscita || ' ' || trim_scale(Giacenza) FROM Uscite WHERE IDUscita IN (2000, 2001)"), "2000 8|2001 9");
    // Key 2 was not ticked and stays open; 1 and 3 were closed by the sale, and 4 was served from
    // the start.
    EXPECT_EQ(righe("SELECT IDPrenotazioneUscita::text FROM PrenotazioniUscite WHERE DataEvasione IS NULL"), "2");
    // Issues without an extra sale price are ordinary: the sale writes no error line.
    EXPECT_EQ(ErrorLogText(), QString()) << ErrorLogText().toStdString();
    EXPECT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 1);
}

TEST_F(frmPrenotazioniValorizzateTest, StopDeleteAndPrint)
{
    frmPrenotazioniValorizzate* w = finestra();
    // Queued before the click, so that it fires while the search is processing events.
    QTimer::singleShot(0, w->frameLoad->cmdAnnulla, [w] { w->frameLoad->cmdAnnulla->click(); });
    w->cmdFindDue->click();
    EXPECT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 0);
    EXPECT_EQ(w->LblRecordCount->text(), "Totale Records Trovati: 0");
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());

    // A search after a stopped one runs to its end, and gives the print its rows.
    w->cmdFindDue->click();
    ASSERT_TRUE(w->PrenotazioniValorizzatePrint());
    const QString stampa = pdf(w->Stampa(), "Prenotazioni Valorizzate");
    EXPECT_LT(stampa.indexOf("Bar Centrale"), stampa.indexOf("Rossi Mario")) << stampa.toStdString();

    // The ticked one goes; the served one, never listed, stays.
    spunta(w->lvwPrenotazioni, {2});
    MsgBoxScript::install({vbYes});
    w->cmdDelete->click();
    // value(0) gives an empty entry when no box was shown, so the check fails without reading past
    // the end.
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Sicuro di voler eliminare le prenotazioni spuntate?");
    EXPECT_EQ(righe("SELECT IDPrenotazioneUscita::text FROM PrenotazioniUscite"), "1|3|4");
    EXPECT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 2);
}

TEST_F(frmPrenotazioniValorizzateTest, TheSelectedReservedIssueOpensInTheEditorForItsNote)
{
    frmPrenotazioniValorizzate* w = finestra();
    w->cmdFindDue->click();
    // No row is ticked here. The search leaves key 1 as the current row, and cmdModify opens the
    // current row.
    ASSERT_EQ(w->lvwPrenotazioni->currentItem(), riga(w->lvwPrenotazioni, 1));
    auto* editor = WindowRegistry::get<frmPrenotazione>("frmPrenotazione");
    QString titolo, copie, cliente;
    // Starts as true, so the check below fails if the steps in the editor never ran.
    bool copieLibere = true;
    // Prepared before cmdModify is clicked, because the editor holds that click until it closes.
    // The values are copied out while it is open. OK saves the note but leaves the editor open, so
    // Cancel has to follow.
    inAttesa(editor, [&] {
        titolo = editor->windowTitle();
        copie = editor->txtCopiePrenotate->text();
        cliente = editor->txtCliente->text();
        copieLibere = editor->txtCopiePrenotate->isEnabled();
        editor->txtNote->setText("ritira sabato");
        editor->cmdOk->click();
        editor->cmdCancel->click();
    });
    w->cmdModify->click();
    EXPECT_EQ(titolo, "Prenotazione valorizzata");
    EXPECT_EQ(copie, "2");
    EXPECT_EQ(cliente, "Rossi Mario");
    EXPECT_FALSE(copieLibere);
    EXPECT_EQ(testo("SELECT Note FROM PrenotazioniUscite WHERE IDPrenotazioneUscita = 1"), "ritira sabato");
    // A changed note does not close the reserved issue: all three rows are still listed.
    EXPECT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 3);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

}  // namespace
