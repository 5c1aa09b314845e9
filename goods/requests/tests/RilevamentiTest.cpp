/*
 * Drives the survey list window and its entry window through real clicks and keys, then checks
 * both the widgets and the database rows. Each test starts from the same three seeded surveys,
 * opens the list and searches, since the list holds nothing before a search. Row changes made in
 * the list reach the table only through its save button, while stock answers go through the entry
 * window, which the list opens and whose ret flag tells it whether to load again. Expected stamps
 * depend on a test clock standing at 12 June 2024, 10:30.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "goods/requests/frmRilevamenti.h"
#include "goods/requests/frmRilevamento.h"
#include "goods/requests/tests/RichiesteProva.h"
#include "tests/support/ErrorLog.h"

namespace {

class RilevamentiTest : public RichiesteProvaTest {
protected:
    // The base set-up runs first because the rows below need its tables and distributors. Only
    // issue 612 gets a distributor price, so the list can be checked both with a price and without
    // one.
    void SetUp() override
    {
        RichiesteProvaTest::SetUp();
        uscita(612, "Oggi", 7, 9);
        uscita(613, "Domani", 4, 6);
        esegui("UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 1.5 WHERE IDUscita = 612");
        // Answered today at 09:30, to go; answered two days ago, held back; not answered, sent.
        rilevamento(201, 20, 612, "2024-06-12", "09:30", 0, QVariant());
        rilevamento(202, 21, 613, "2024-06-10", "17:00", 1, "1900-01-01");
        rilevamento(203, 20, 613, "1900-01-01", "00:00", 0, "2024-06-11 08:00:00");
    }

    // Inserts one survey with 9 copies supplied and 3 in stock. Date and time sit in two timestamp
    // columns: the date one is at midnight, the time one is on the day 1899-12-30, so "09:30"
    // becomes 1899-12-30 09:30. An invalid QVariant as invio is bound as NULL, meaning no send
    // date.
    void rilevamento(int id, int IDDL, int IDUscita, const char* data, const char* ora, int spedito, const QVariant& invio)
    {
        esegui("INSERT INTO Rilevamenti (IDRilevamento, IDFoglioRilevamento, IDDL, Tipo, IDUscita, DataRichiestaRilevamento, "
               "OraRichiestaRilevamento, FornitoTotale, Giacenza, DataRilevamento, OraRilevamento, Spedito, InfoRivDataInvio) "
               "VALUES (?, 'F1', ?, 'RL', ?, '2024-06-09', '1899-12-30 08:15:00', 9, 3, ?::timestamp, ('1899-12-30 ' || ?)::timestamp, ?, ?)",
               {id, IDDL, IDUscita, QString::fromLatin1(data), QString::fromLatin1(ora), spedito, invio});
    }
    frmRilevamenti* lista() { return WindowRegistry::get<frmRilevamenti>("frmRilevamenti"); }
    frmRilevamento* entry() { return WindowRegistry::get<frmRilevamento>("frmRilevamento"); }
    frmRilevamenti* apri()
    {
        return mostra(lista());
    }
    // Emptying the recorded messages before the click means that messaggi() afterwards holds only
    // what this search showed.
    void cerca(frmRilevamenti* w)
    {
        risposte({});
        QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    }
    // Gives "1" for a ticked row and "0" for any other state, in the order shown on screen.
    static QStringList spunte(const QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << QString::number(l->topLevelItem(i)->checkState(0) == Qt::Checked);
        return r;
    }
    // Joins the Spedito values of the whole table in id order, whatever the list shows. The seeded
    // rows give "0,1,0".
    QString spediti() { return testo("SELECT string_agg(Spedito::text, ',' ORDER BY IDRilevamento) FROM Rilevamenti"); }
    // Puts the stored stock, answer date, answer time and scanner flag into one string. In SQL a
    // NULL in any of the four would make the whole string NULL.
    QString risposta(int id)
    {
        return testo("SELECT Giacenza || ' ' || DataRilevamento::text || ' ' || OraRilevamento::text || ' ' || FlagVenditaRilevataDaScanner "
                     "FROM Rilevamenti WHERE IDRilevamento = ?",
                     {id});
    }
};

TEST_F(RilevamentiTest, TheListFiltersAndSavesTheTicksOfTheRowsShown)
{
    frmRilevamenti* w = apri();
    EXPECT_EQ(w->windowTitle(), "Rilevamenti");
    EXPECT_EQ(w->lvwRilevamenti->topLevelItemCount(), 0);
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_EQ(w->cboRilevamenti->currentText(), "Tutti");
    EXPECT_FALSE(w->txtDescrizioneTitolo->isVisible());
    // Each entry carries its survey id as data, because the title alone is not unique: "Domani"
    // stands for both 202 and 203.
    QStringList riferimenti;
    for (int i = 0; i < w->cboRiferimento->count(); ++i)
        riferimenti << w->cboRiferimento->itemText(i) + "#" + w->cboRiferimento->itemData(i).toString();
    EXPECT_EQ(riferimenti, (QStringList{"(tutti)#0", "Domani#202", "Domani#203", "Oggi#201"}));

    struct Caso {
        const char* nome;
        std::function<void()> filtra;
        QStringList attese;
    };
    // Only 203 has a real send date; 201 has NULL and 202 has 1900-01-01, and both count as
    // unsent. A typed reference that matches no entry does not filter, so "Settimanale" still
    // finds all three rows.
    const Caso casi[] = {
        {"tutti", [] {}, {"201", "202", "203"}},
        {"inviati", [w] { w->cboRilevamenti->setCurrentIndex(1); }, {"203"}},
        // The empty date counts as not sent.
        {"da inviare", [w] { w->cboRilevamenti->setCurrentIndex(2); }, {"201", "202"}},
        {"distributore", [w] { w->cboDL->setCurrentIndex(voce(w->cboDL, 21)); }, {"202"}},
        {"riferito", [w] { w->cboRiferimento->setCurrentIndex(w->cboRiferimento->findData(203)); }, {"203"}},
        {"riferito che non c'è", [w] { w->cboRiferimento->setEditText("Settimanale"); }, {"201", "202", "203"}},
        // Answered today; a row never answered never matches a date.
        {"oggi", [w] { w->chkData->click(); }, {"201"}},
    };
    // Each case starts from neutral filters, or the one before would narrow its result. The date
    // box is clicked only when ticked, because a click toggles it.
    for (const Caso& c : casi) {
        w->cboRilevamenti->setCurrentIndex(0);
        w->cboDL->setCurrentIndex(0);
        w->cboRiferimento->setCurrentIndex(0);
        if (w->chkData->isChecked())
            w->chkData->click();
        c.filtra();
        cerca(w);
        EXPECT_EQ(chiavi(w->lvwRilevamenti), c.attese) << c.nome;
        EXPECT_EQ(w->LblCount->text(), QStringLiteral("Totale Record Trovati: %1").arg(c.attese.size())) << c.nome;
    }
    // The last case left the date box ticked, so this click turns it off again.
    w->chkData->click();
    w->cboRilevamenti->setCurrentIndex(0);
    cerca(w);
    // A tick is the reverse of the stored Spedito: 0 shows ticked and 1 shows unticked. The seeded
    // 0, 1, 0 therefore reads 1, 0, 1.
    EXPECT_EQ(spunte(w->lvwRilevamenti), (QStringList{"1", "0", "1"}));
    // Pairs each cell of row 201 with that of row 203. The missing price of 613 and the NULL send
    // date of 201 must both come out as empty text.
    QStringList celle;
    for (int c = 0; c < 9; ++c)
        celle << w->lvwRilevamenti->topLevelItem(0)->text(c) + "/" + w->lvwRilevamenti->topLevelItem(2)->text(c);
    EXPECT_EQ(celle.join('|'), "Distribuzione Nord/Distribuzione Nord|Oggi/Domani|12/13|1.5/|9/9|3/3|09/06/2024/09/06/2024|08:15:00/08:15:00|"
                               "/11/06/2024 08:00:00");

    // Nothing found: both buttons off.
    w->cboDL->setCurrentIndex(voce(w->cboDL, 21));
    // Distributor 21 has only survey 202, which is unsent, so asking for sent rows finds nothing.
    w->cboRilevamenti->setCurrentIndex(1);
    cerca(w);
    EXPECT_EQ(messaggi(), QStringList{"Nessun Rilevamento Trovato !"});
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdPrint->isEnabled());

    // Only the rows listed are written.
    w->cboDL->setCurrentIndex(0);
    w->cboRilevamenti->setCurrentIndex(2);
    cerca(w);
    ASSERT_EQ(chiavi(w->lvwRilevamenti), (QStringList{"201", "202"}));
    // Both ticks are reversed, so a correct save turns 201 from 0 to 1 and 202 from 1 to 0.
    w->lvwRilevamenti->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    w->lvwRilevamenti->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Survey 203 is outside the current list and changes behind the window's back. Its 1 must
    // survive the save, which gives "1,0,1".
    esegui("UPDATE Rilevamenti SET Spedito = 1 WHERE IDRilevamento = 203");
    risposte({});
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{"Modifiche Salvate"});
    EXPECT_EQ(spediti(), "1,0,1");
    EXPECT_EQ(operazioniDi("RILEV_UPD"), QStringList{"Modifica Rilevamento"});

    // A failing save changes nothing and says nothing.
    guasta("Rilevamenti", "UPDATE");
    // The table now refuses updates. This tick would turn 201 back to 0, so an unchanged "1,0,1"
    // proves that nothing was written. The failure adds one error entry and no second RILEV_UPD
    // operation.
    w->lvwRilevamenti->topLevelItem(0)->setCheckState(0, Qt::Checked);
    const int prima = ErrorLogCount();
    risposte({});
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains("RilevamentiUpdate")) << ErrorLogLast().toStdString();
    EXPECT_EQ(spediti(), "1,0,1");
    EXPECT_EQ(operazioniDi("RILEV_UPD").size(), 1);

    // Enter in "Riferito:" moves on to "&Cerca" only from an entry it names.
    w->cboRiferimento->setFocus();
    w->cboRiferimento->setEditText("Settimanale");
    QTest::keyClick(w->cboRiferimento, Qt::Key_Return);
    EXPECT_NE(w->focusWidget(), w->cmdCerca);
    w->cboRiferimento->setCurrentIndex(w->cboRiferimento->findData(201));
    QTest::keyClick(w->cboRiferimento, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->cmdCerca);
    w->reject();
}

TEST_F(RilevamentiTest, TheEntryChecksTheStockAndStampsTheAnswer)
{
    frmRilevamenti* w = apri();
    cerca(w);
    // Without a row chosen nothing opens.
    w->lvwRilevamenti->setCurrentItem(nullptr);
    QTest::mouseClick(w->cmdModify, Qt::LeftButton);
    // ItemSelect is passed along so that the window's own selection handling runs for the row, as
    // the entry works on the row chosen there.
    seleziona(w->lvwRilevamenti, 203, [w](QTreeWidgetItem* i) { w->ItemSelect(i); });

    frmRilevamento* e = entry();
    // This block only runs once the entry is visible, which happens inside the click on cmdModify
    // after it. It has to be registered before that click.
    quandoVisibile(e, [&] {
        e->activateWindow();
        // Qt delivers focus events only in an active window, and the checks on leaving the box
        // depend on them.
        aspetta([e] { return e->isActiveWindow(); });
        EXPECT_EQ(e->windowTitle(), "Rilevamento");
        EXPECT_EQ(e->txtGiacenza->text(), "3");
        EXPECT_FALSE(e->chKScanner->isChecked());
        EXPECT_EQ(e->focusWidget(), e->txtGiacenza);

        // The arrows step the stock, never below 0.
        e->txtGiacenza->setText("3");
        QTest::keyClick(e->txtGiacenza, Qt::Key_Up);
        EXPECT_EQ(e->txtGiacenza->text(), "4");
        e->txtGiacenza->setText("0");
        QTest::keyClick(e->txtGiacenza, Qt::Key_Down);
        EXPECT_EQ(e->txtGiacenza->text(), "0");

        // Leaving the box.
        struct Uscita {
            // What is typed, what the box holds after it is left, the first message expected
            // (empty for none), and whether the focus returns to the box.
            const char* digitato;
            const char* resta;
            const char* messaggio;
            bool fuocoResta;
        };
        // The order matters: "abc" is replaced by the last good value, the 7 left by "0007". A
        // negative number only loses its sign, so "-5" becomes 5 with a warning and the focus may
        // move on.
        for (const Uscita& c : {Uscita{"-5", "5", " Inserire un valore Positivo", false}, {"0007", "7", "", false},
                                {"abc", "7", "Il valore inserito non è valido", true}}) {
            e->txtGiacenza->setFocus();
            e->txtGiacenza->setText(QString::fromLatin1(c.digitato));
            risposte({});
            // Moving the focus away is what triggers the check, so the box must hold the focus
            // before the text is set.
            e->chKScanner->setFocus();
            EXPECT_EQ(e->txtGiacenza->text(), c.resta) << c.digitato;
            EXPECT_EQ(messaggi().value(0), QString::fromUtf8(c.messaggio)) << c.digitato;
            QCoreApplication::processEvents();  // the focus comes back once its change has ended
            EXPECT_EQ(e->focusWidget() == e->txtGiacenza, c.fuocoResta) << c.digitato;
        }

        // An empty box is no answer, by Enter or by "&Salva".
        e->txtGiacenza->setFocus();
        e->txtGiacenza->clear();
        risposte({});
        QTest::keyClick(e->txtGiacenza, Qt::Key_Return);
        EXPECT_EQ(messaggi(), QStringList{"E' necessario completare l'inserimento Dati"});
        // The focus leaves first and the box is emptied afterwards, so the message counted below
        // comes from the save button.
        e->chKScanner->setFocus();
        e->txtGiacenza->clear();
        risposte({});
        QTest::mouseClick(e->cmdOK, Qt::LeftButton);
        EXPECT_EQ(messaggi(), QStringList{"E' necessario completare l'inserimento Dati"});
        EXPECT_EQ(e->focusWidget(), e->txtGiacenza);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(risposta(203), "3 1900-01-01 00:00:00 1899-12-30 00:00:00 false");

        // Enter stores and leaves the window open.
        e->txtGiacenza->setFocus();
        e->txtGiacenza->setText("7");
        risposte({});
        QTest::keyClick(e->txtGiacenza, Qt::Key_Return);
        EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join('|').toStdString();
        // The answer date and time come from the clock at the moment of saving, replacing the
        // empty 1900-01-01 and 00:00.
        EXPECT_EQ(risposta(203), "7 2024-06-12 00:00:00 1899-12-30 10:30:00 false");
        EXPECT_TRUE(e->isVisible());
        // Storing by Enter does not set ret; the save button below both closes the window and sets
        // it.
        EXPECT_FALSE(e->ret);

        e->txtGiacenza->setText("8");
        e->chKScanner->click();
        QTest::mouseClick(e->cmdOK, Qt::LeftButton);
        EXPECT_FALSE(e->isVisible());
        EXPECT_TRUE(e->ret);
    });
    QTest::mouseClick(w->cmdModify, Qt::LeftButton);
    EXPECT_EQ(risposta(203), "8 2024-06-12 00:00:00 1899-12-30 10:30:00 true");
    // The list loaded again; the send selection stayed.
    EXPECT_EQ(rigaDi(w->lvwRilevamenti, 203)->text(5), "8");
    EXPECT_EQ(spediti(), "0,1,0");

    // A row gone meanwhile opens empty and cannot be saved.
    esegui("DELETE FROM Rilevamenti WHERE IDRilevamento = 202");
    // The list still shows 202 because it has not searched since the row was deleted.
    seleziona(w->lvwRilevamenti, 202, [w](QTreeWidgetItem* i) { w->ItemSelect(i); });
    const int prima = ErrorLogCount();
    quandoVisibile(e, [&] {
        EXPECT_TRUE(e->txtGiacenza->text().isEmpty());
        e->txtGiacenza->setText("4");
        QTest::mouseClick(e->cmdOK, Qt::LeftButton);
        EXPECT_TRUE(e->isVisible());
        QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdModify, Qt::LeftButton);
    // This is the same window object whose ret was true after the first use, so opening it again
    // must reset the flag.
    EXPECT_FALSE(e->ret);
    // Two errors are logged over the whole visit, although only one save was tried; the last one
    // comes from that save.
    EXPECT_EQ(ErrorLogCount(), prima + 2);
    EXPECT_TRUE(ErrorLogLast().contains("RilevamentoSave")) << ErrorLogLast().toStdString();
    // Closed without a save: the list was not loaded again.
    EXPECT_NE(rigaDi(w->lvwRilevamenti, 202), nullptr);
    w->reject();
}

TEST_F(RilevamentiTest, ThePrintHoldsTheLastLoadInItsOrder)
{
    frmRilevamenti* w = apri();
    w->cboRilevamenti->setCurrentIndex(2);
    cerca(w);
    ASSERT_EQ(chiavi(w->lvwRilevamenti), (QStringList{"201", "202"}));
    // The filter moves to sent rows without a new search. The print must still hold 201 and 202,
    // the rows last loaded.
    w->cboRilevamenti->setCurrentIndex(1);
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    const QString stampa = pdf(w->Stampa(), "Rilevamenti");
    const QList<qsizetype> dove = posizioni(stampa, {"Edicola del Ponte", "Oggi", "Domani", "Totale rilevamenti: 2"});
    EXPECT_TRUE(dove[0] >= 0 && dove[1] >= 0 && dove[1] < dove[2] && dove[3] >= 0) << stampa.toStdString();
    // This is the send date of 203, so finding it would mean that the print had followed the
    // changed filter.
    EXPECT_FALSE(stampa.contains("11/06/2024"));
    EXPECT_TRUE(operazioni().filter("PRN").isEmpty());
    w->reject();
}

}  // namespace
