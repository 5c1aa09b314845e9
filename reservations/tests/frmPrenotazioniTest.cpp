/*
 * Checks the window that searches, lists, deletes and prints reservations. The fixture adds five
 * reservations, picked so that the issue column has to be worked out in different ways. A click on
 * cmdFind fills the tree, sets the record count and switches the buttons; deleting then works on
 * the selected row and printing on the last search made. The search finishes inside the click, so
 * the tests read its results on the next line.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "reservations/PannelloCaricamento.h"
#include "reservations/frmPrenotazioni.h"
#include "reservations/tests/PrenotazioniProva.h"
#include "tests/support/QtPrint.h"

namespace {

class frmPrenotazioniTest : public PrenotazioniProvaTest {
protected:
    void SetUp() override
    {
        PrenotazioniProvaTest::SetUp();
        // Monday and every day of the daily, a weekly with a weekday, a back issue, and one of
        // the other customer without order date and with its issues used up.
        esegui("INSERT INTO Prenotazioni (IDPrenotazione, IDCliente, IDProd, IDUscita, GiornoSettimana, DataOrdine, CopiePrenotate, NumeroUscite) VALUES "
               "(1, 12, 100, 0, 2, '2024-06-03', 1, 999), (2, 12, 100, 0, 0, '2024-06-04', 2, 999), (3, 12, 200, 0, 3, '2024-06-05', 1, 10), "
               "(4, 12, 200, 2000, 0, '2024-06-06', 3, 1), (5, 5, 200, 0, 0, NULL, 1, 0)");
    }
    frmPrenotazioni* lista() { return apri<frmPrenotazioni>("frmPrenotazioni"); }
    // Gives the first six columns of each row as one line, in tree order, so a comparison checks
    // the order of the rows as well as their text.
    static QStringList testi(const QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            QStringList c;
            for (int k = 0; k < 6; ++k)
                c << l->topLevelItem(i)->text(k);
            r << c.join(" / ");
        }
        return r;
    }
};

TEST_F(frmPrenotazioniTest, TheListShowsTheWeekdayTheNextIssueOrTheBackIssue)
{
    frmPrenotazioni* w = lista();
    // Opening the window searches nothing: the list stays empty and the row buttons locked until
    // cmdFind.
    EXPECT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 0);
    EXPECT_EQ(w->txtTitolo->text(), "Tutti");
    EXPECT_FALSE(w->cmdModify->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    w->cmdFind->click();
    // Weekday 2 on the daily reads "lunedì" and weekday 0 reads "prossima". The weekly of
    // reservation 3 also reads "prossima", although its weekday is 3. Reservation 4 names issue
    // 2000 and shows its number and date. Reservation 5 has a NULL order date, shown as
    // 01/10/1900, and 0 issues left, shown as dashes.
    EXPECT_EQ(testi(w->lvwPrenotazioni), (QStringList{
        "Rossi Mario / Corriere / lunedì / 03/06/2024 / 1 / 999",
        "Rossi Mario / Corriere / prossima / 04/06/2024 / 2 / 999",
        "Rossi Mario / Settimanale / prossima / 05/06/2024 / 1 / 10",
        "Rossi Mario / Settimanale / 23 - - 01/06/2024 / 06/06/2024 / 3 / 1",
        "Bar Centrale / Settimanale / prossima / 01/10/1900 / 1 / --------",
    }));
    EXPECT_EQ(w->LblRecordCount->text(), "Totale Records Trovati: 5");
    // Six columns shown; the served copies and the issue stay with the row.
    QStringList mostrate;
    for (int c = 0; c < w->lvwPrenotazioni->columnCount(); ++c)
        if (!w->lvwPrenotazioni->isColumnHidden(c))
            mostrate << w->lvwPrenotazioni->headerItem()->text(c);
    EXPECT_EQ(mostrate, (QStringList{"Cliente", "Testata", "Uscita", "DataOrdine", "Prenotate", "Numero Uscite"}));
    // Eight columns with six visible leaves two hidden ones that still travel with the row.
    EXPECT_EQ(w->lvwPrenotazioni->columnCount(), 8);
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    EXPECT_TRUE(w->cmdModify->isEnabled());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());

    // Nothing found for a customer without reservations.
    DatiProva::Soggetto(*admin, 30, "CL", "Nessuno");
    w->IDCliente = 30;
    w->cmdFind->click();
    // No box had appeared up to here, so this one belongs to the search for customer 30.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Nessuna Prenotazione Trovata !");
    EXPECT_EQ(w->LblRecordCount->text(), "Totale Records Trovati: 0");
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_FALSE(w->cmdModify->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    // Days count from 1 for Sunday to 7 for Saturday, the same numbering that makes
    // GiornoSettimana 2 a Monday.
    EXPECT_EQ(frmPrenotazioni::GetDays(1), "domenica");
    EXPECT_EQ(frmPrenotazioni::GetDays(7), "sabato");
}

TEST_F(frmPrenotazioniTest, StoppingTheSearchLeavesAnEmptyListAndNoMessage)
{
    frmPrenotazioni* w = lista();
    // A zero timer fires when events are next processed, which happens while the search is
    // running. It has to be queued before the click, since the click returns only when the search
    // is over.
    QTimer::singleShot(0, w->frameLoad->cmdAnnulla, [w] { w->frameLoad->cmdAnnulla->click(); });
    w->cmdFind->click();
    EXPECT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 0);
    EXPECT_EQ(w->LblRecordCount->text(), "Totale Records Trovati: 0");
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_FALSE(w->frameLoad->isVisible());
    // A stopped search also counts 0 records, but it must not claim that nothing was found.
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

TEST_F(frmPrenotazioniTest, ADeleteTakesTheReservationAndItsUnsentRequestOnly)
{
    // Request 1 is unsent and belongs to reservation 4, request 2 was sent already, and request 3
    // belongs to another reservation. Deleting reservation 4 may take request 1 alone.
    esegui("INSERT INTO Rifornimenti (IDRifornimento, IDPrenotazione, IDUscita, InfoRivDataInvio) VALUES "
           "(1, 4, 2000, NULL), (2, 4, 2000, '2024-06-07 10:00'), (3, 3, 2000, NULL)");
    // A reserved issue of the same reservation, which has to survive the delete.
    esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie) VALUES (1, 4, 2000, 12, 3)");
    frmPrenotazioni* w = lista();
    w->IDCliente = 12;
    w->cmdFind->click();
    // The filter leaves out customer 5, so four rows remain and index 3 is reservation 4.
    ASSERT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 4);
    w->lvwPrenotazioni->setCurrentItem(w->lvwPrenotazioni->topLevelItem(3));
    // setCurrentItem moves the selection but sends no click signal, so the handler is called by
    // hand.
    w->ItemSelect(w->lvwPrenotazioni->topLevelItem(3));

    ASSERT_TRUE(w->cmdDelete->isEnabled());
    MsgBoxScript::install({vbNo});
    w->cmdDelete->click();
    EXPECT_EQ(valore("SELECT count(*) FROM Prenotazioni").toInt(), 5);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro di voler procedere con l'operazione ?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina prenotazione");

    // Selects again, so the second attempt does not depend on what the refused one left selected.
    w->lvwPrenotazioni->setCurrentItem(w->lvwPrenotazioni->topLevelItem(3));
    w->ItemSelect(w->lvwPrenotazioni->topLevelItem(3));
    MsgBoxScript::install({vbYes});
    w->cmdDelete->click();
    EXPECT_EQ(righe("SELECT IDPrenotazione::text FROM Prenotazioni"), "1|2|3|5");
    EXPECT_EQ(righe("SELECT IDRifornimento::text FROM Rifornimenti"), "2|3");
    EXPECT_EQ(valore("SELECT count(*) FROM PrenotazioniUscite").toInt(), 1);
    EXPECT_EQ(testo("SELECT IDTipoOperazione || ' ' || Messaggio FROM OperazioniLog"), "PREN_DEL IDPrenotazione=4");
    // The list is filled again after the delete, from four rows to three.
    EXPECT_EQ(w->lvwPrenotazioni->topLevelItemCount(), 3);
}

TEST_F(frmPrenotazioniTest, ThePrintListsTheLastSearchByCustomer)
{
    frmPrenotazioni* w = lista();
    w->IDCliente = 5;
    w->cmdFind->click();
    w->IDCliente = 0;  // the print is of the search made, not of the filter as it stands now
    ASSERT_TRUE(w->PrenotazioniPrint());
    const QString stampa = pdf(w->Stampa(), "Prenotazioni");
    EXPECT_TRUE(stampa.contains("Bar Centrale")) << stampa.toStdString();
    EXPECT_FALSE(stampa.contains("Rossi Mario"));
    EXPECT_TRUE(stampa.contains("Totale prenotazioni: 1"));

    // Now the filter of 0 takes effect, and the next print covers both customers.
    w->cmdFind->click();
    ASSERT_TRUE(w->PrenotazioniPrint());
    const QString tutte = pdf(w->Stampa(), "Prenotazioni");
    // The print is ordered by customer, with Bar Centrale first, while the list on screen showed
    // Rossi Mario first.
    EXPECT_LT(tutte.indexOf("Bar Centrale"), tutte.indexOf("Rossi Mario"));
    EXPECT_TRUE(tutte.contains("Totale prenotazioni: 5"));
}

}  // namespace
