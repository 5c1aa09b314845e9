/*
 * Works the log list, its viewer and the deletion of entries as a user would: rows go in by SQL,
 * the windows are driven by simulated clicks, and results are read back from widgets and tables.
 * The fixture logs in an administrator, and the last test logs in a cashier over it to see the
 * deletion refused. Answers to message boxes are queued with risposte before the click that asks,
 * and MsgBoxScript tells what was shown. The callback that works the viewer is likewise handed to
 * inAttesa before the click that opens it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "admin/OperazioniLogElenco.h"
#include "admin/frmOperazioneLog.h"
#include "admin/frmOperazioniLog.h"
#include "admin/tests/AdminTest.h"
#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/DatiProva.h"

namespace {

class OperazioniLogTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // The log's entries are deleted by an administrator.
        esegui("INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) VALUES (20, 'Capo', ?, '', true)",
               {PasswordHashMake("Capo-20")});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its administrator.
        ASSERT_TRUE(gApp->Login("Capo", "Capo-20"));
        // The types may already be in the table; the upsert gives them these descriptions either
        // way, since the tests compare the list with "Accesso" and "Errore InfoRiv".
        esegui("INSERT INTO TipiOperazioniLog (IDTipoOperazione, Descrizione) VALUES ('LOGIN', 'Accesso'), "
               "('INFORIV_ERR', 'Errore InfoRiv') ON CONFLICT (IDTipoOperazione) DO UPDATE SET Descrizione = EXCLUDED.Descrizione");
    }
    // The entry belongs to user 1. The key is chosen by the caller, so that tests can name it
    // later, and the time is bound as text and cast by the server.
    void voce(int id, const char* tipo, const char* messaggio, const QString& quando)
    {
        esegui("INSERT INTO OperazioniLog (IDOperazioneLog, IDUtente, IDTipoOperazione, Messaggio, DataOra) VALUES (?, 1, ?, ?, ?::timestamp)",
               {id, tipo, messaggio, quando});
    }
    // The tests read the rows right after this call, so entries must be inserted before it; a
    // later change in the table needs OperazioniLogLoad to be seen.
    frmOperazioniLog* elenco()
    {
        auto* w = WindowRegistry::get<frmOperazioniLog>("frmOperazioniLog");
        w->show();
        return w;
    }
    // One string per row, with the columns joined by "|", lets a single comparison check both the
    // texts and their order.
    static QStringList righe(QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(0) + "|" + l->topLevelItem(i)->text(1) + "|" + l->topLevelItem(i)->text(2);
        return r;
    }
};

TEST_F(OperazioniLogTest, TheListIsNewestFirstWithItsCountAndTheViewerShowsTheRejectedRecord)
{
    voce(1, "LOGIN", "admin", "2024-06-10 08:00:00");
    voce(2, "INFORIV_ERR", "Record scartato", "2024-06-11 09:15:30");
    // Midnight is the special case: this entry is expected as the bare date 12/06/2024, while the
    // other two carry their time.
    voce(3, "LOGIN", "mario", "2024-06-12 00:00:00");
    // The rejected record hangs on entry 2 through IDOperazioneLog; the other two entries have
    // none.
    esegui("INSERT INTO Errori (IDErrore, IDDL, IDOperazioneLog, TipoRecordErrato, DatiRecord, NumFieldErr) "
           "VALUES (7, 5, 2, 'BC', 'BC;0001;XYZ', '2')");
    frmOperazioniLog* w = elenco();
    EXPECT_EQ(w->windowTitle(), "Operazioni Log");
    EXPECT_EQ(righe(w->lvwOperazioniLog), (QStringList{"Accesso|mario|12/06/2024", "Errore InfoRiv|Record scartato|11/06/2024 09:15:30",
                                                       "Accesso|admin|10/06/2024 08:00:00"}));
    EXPECT_EQ(w->LblCount->text(), "Totale Records : 3");
    // Nothing has been clicked yet: the first row, the newest entry, is already the current one
    // after loading.
    EXPECT_EQ(w->IDOperazioneLog, 3);
    EXPECT_EQ(w->lvwOperazioniLog->columnWidth(1), 300);

    auto* viewer = WindowRegistry::get<frmOperazioneLog>("frmOperazioneLog");
    struct Caso {
        int riga;
        QStringList campi;
    };
    // riga is a place in the list, not a key: row 1 is entry 2 and row 2 is entry 1. The entry
    // without a record comes second, so values left in the viewer by the first case would show.
    const Caso casi[] = {
        {1, {"Errore InfoRiv", "Record scartato", "11/06/2024 09:15:30", "BC", "2", "BC;0001;XYZ"}},
        {2, {"Accesso", "admin", "10/06/2024 08:00:00", "", "", ""}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riga);
        QTreeWidgetItem* item = w->lvwOperazioniLog->topLevelItem(c.riga);
        // The click goes to the viewport because visualItemRect gives its coordinates there.
        QTest::mouseClick(w->lvwOperazioniLog->viewport(), Qt::LeftButton, {}, w->lvwOperazioniLog->visualItemRect(item).center());
        QStringList visti;
        // The callback copies the fields while the viewer is open and then closes it; the
        // comparison waits until the click on cmdModify has returned.
        inAttesa(viewer, [&] {
            visti = {viewer->txtDescrizione->text(), viewer->txtMessaggio->text(), viewer->txtDataOra->text(),
                     viewer->txtTipoRecord->text(), viewer->txtNumCampiErrati->text(), viewer->txtRecord->toPlainText()};
            QTest::mouseClick(viewer->cmdChiudi, Qt::LeftButton);
        });
        QTest::mouseClick(w->cmdModify, Qt::LeftButton);
        EXPECT_EQ(visti, c.campi);
    }

    // Sorting by "Ora" sorts the texts.
    w->lvwOperazioniLog->sortItems(2, Qt::AscendingOrder);
    // The day leads the text, so "10/06/2024 08:00:00" comes before the texts of 11/06 and 12/06.
    EXPECT_EQ(w->lvwOperazioniLog->topLevelItem(0)->text(1), "admin");
    w->close();
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(OperazioniLogTest, ADeleteRemovesThatEntryOnlyAndSelectsTheNewest)
{
    voce(1, "LOGIN", "uno", "2024-06-10 08:00:00");
    voce(2, "INFORIV_ERR", "due", "2024-06-11 08:00:00");
    voce(3, "LOGIN", "tre", "2024-06-12 08:00:00");
    // A record tied to entry 2, to see below that it outlives the deletion of its entry.
    esegui("INSERT INTO Errori (IDErrore, IDDL, IDOperazioneLog, TipoRecordErrato) VALUES (7, 5, 2, 'BC')");
    frmOperazioniLog* w = elenco();
    // Newest first puts the entries in the order 3, 2, 1, so entry 2 stands at index 1.
    QTreeWidgetItem* due = w->lvwOperazioniLog->topLevelItem(1);
    QTest::mouseClick(w->lvwOperazioniLog->viewport(), Qt::LeftButton, {}, w->lvwOperazioniLog->visualItemRect(due).center());
    ASSERT_EQ(w->IDOperazioneLog, 2);

    // The first round answers no: the question is shown, and all three entries must still be
    // there.
    risposte({vbNo});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro di voler procedere con l'operazione?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina OperazioneLog");
    EXPECT_EQ(conta("SELECT count(*) FROM OperazioniLog"), 3);

    risposte({vbYes});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(testo("SELECT string_agg(IDOperazioneLog::text, ',' ORDER BY IDOperazioneLog) FROM OperazioniLog"), "1,3");
    EXPECT_EQ(conta("SELECT count(*) FROM Errori WHERE IDOperazioneLog = 2"), 1);
    EXPECT_EQ(w->LblCount->text(), "Totale Records : 2");
    EXPECT_EQ(w->IDOperazioneLog, 3);
    // The question is the only box of this round; a deletion that succeeds shows no further
    // message.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);

    // An empty log: the count 0, nothing to view, a delete deletes nothing.
    esegui("DELETE FROM OperazioniLog");
    // The rows were deleted behind the window's back, so the list has to be read again before its
    // count and current key fall to 0.
    w->OperazioniLogLoad();
    EXPECT_EQ(w->LblCount->text(), "Totale Records : 0");
    EXPECT_EQ(w->IDOperazioneLog, 0);
    QTest::mouseClick(w->cmdModify, Qt::LeftButton);
    // existing only looks the window up, so a viewer opened by the click with no current entry
    // would be found here.
    EXPECT_FALSE(WindowRegistry::existing("frmOperazioneLog"));
    w->close();
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(OperazioniLogTest, AnEntryThatCannotBeReadOpensEmptyAndAFailedDeleteSaysSo)
{
    voce(4, "LOGIN", "quattro", "2024-06-12 08:00:00");
    frmOperazioniLog* w = elenco();
    // The list still shows entry 4 after its row is gone, so the viewer is opened on a key that
    // finds nothing.
    esegui("DELETE FROM OperazioniLog");
    auto* viewer = WindowRegistry::get<frmOperazioneLog>("frmOperazioneLog");
    // Starting from false makes the test fail also when the viewer never opens.
    bool vuoto = false;
    inAttesa(viewer, [&] {
        vuoto = viewer->txtDescrizione->text().isEmpty() && viewer->txtMessaggio->text().isEmpty();
        QTest::mouseClick(viewer->cmdChiudi, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdModify, Qt::LeftButton);
    EXPECT_TRUE(vuoto);

    voce(5, "LOGIN", "cinque", "2024-06-12 09:00:00");
    w->OperazioniLogLoad();
    // With the table renamed the deletion fails on the server. The name must be restored before
    // conta reads the table again.
    DatiProva::Rinomina(*admin, "OperazioniLog");
    risposte({vbYes});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    DatiProva::Ripristina(*admin, "OperazioniLog");
    // Box 0 is the question and box 1 the failure that follows the yes.
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Impossibile completare l'operazione");
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Elimina OperazioneLog");
    EXPECT_EQ(conta("SELECT count(*) FROM OperazioniLog"), 1);
    EXPECT_TRUE(ErrorLogLast().contains("OperazioneLogDelete")) << ErrorLogLast().toStdString();
    w->close();
}

}  // namespace

// A cashier reads the log but deletes nothing from it: the window refuses, and so does the
// deletion itself when called by another way.
TEST_F(OperazioniLogTest, ACashierWhoIsNoAdministratorDeletesNothing)
{
    esegui("INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) VALUES (21, 'Cassa', ?, '', false)",
           {PasswordHashMake("Cassa-21")});
    // This login takes the place of the administrator's from SetUp.
    ASSERT_TRUE(gApp->Login("Cassa", "Cassa-21"));
    voce(1, "LOGIN", "uno", "2024-06-10 08:00:00");
    voce(2, "LOGIN", "due", "2024-06-11 08:00:00");
    frmOperazioniLog* w = elenco();
    ASSERT_EQ(w->IDOperazioneLog, 2);
    // A yes is queued although no question is expected: if the window did ask, the deletion would
    // go ahead and the final count would show it.
    risposte({vbYes});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE");
    // The direct call passes by the window and its buttons, so the refusal seen here comes from
    // the deletion itself.
    EXPECT_THROW(OperazioneLogElimina(2), Failure);
    EXPECT_EQ(conta("SELECT count(*) FROM OperazioniLog"), 2);
    w->close();
}
