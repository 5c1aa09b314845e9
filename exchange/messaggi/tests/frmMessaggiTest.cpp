/*
 * Drives the list and the editor of messages as a user would, with clicks and typed keys, and
 * checks the screen and the database afterwards. The windows come from the registry, get their
 * opening fields and are then shown. Message boxes are answered by a script that also records
 * them. The editor opened from the list is modal, so its steps are queued before the click that
 * opens it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "core/Finestre.h"
#include "core/WindowRegistry.h"
#include "exchange/messaggi/MessaggiWindows.h"
#include "exchange/messaggi/frmMessaggi.h"
#include "exchange/messaggi/frmMessaggio.h"
#include "exchange/messaggi/tests/MessaggiProva.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"

namespace {

class frmMessaggiTest : public MessaggiProvaTest {
protected:
    void SetUp() override
    {
        MessaggiProvaTest::SetUp();
        // The windows must be registered before lista() or editor() asks the registry for them.
        MessaggiWindowsRegister();
        MsgBoxScript::install();
        // One message of each sort: 101 received, 102 unsent and tied to the registered note 700,
        // 103 sent to distributor 21.
        messaggio(101, "MB", 20, "2024-06-10 09:00:00", "Ricevuto");
        messaggio(102, "MR", 20, "2024-06-11 09:00:00", "Da spedire", QVariant(), "B", 0, 700);
        messaggio(103, "MR", 21, "2024-06-09 09:00:00", "Spedito", "2024-06-10 12:00:00");
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // The windows are unloaded before the base class takes down what they work on.
        WindowRegistry::unloadAll();
        MessaggiProvaTest::TearDown();
    }
    // Queues the answers for the next boxes and forgets those already shown, so the test counts
    // them from 0 again.
    void risposte(const QList<MsgBoxResult>& r)
    {
        MsgBoxScript::install(r);
        MsgBoxScript::clearShown();
    }
    frmMessaggi* lista() { return WindowRegistry::get<frmMessaggi>("frmMessaggi"); }
    frmMessaggio* editor() { return WindowRegistry::get<frmMessaggio>("frmMessaggio"); }
    // Type and distributor are set before show(), since the window reads them when it opens. The
    // wait lets the event loop make it visible.
    frmMessaggi* apri(int tipo, int IDDL = 0)
    {
        frmMessaggi* w = lista();
        w->Tipo = tipo;
        w->IDDL = IDDL;
        w->show();
        EXPECT_TRUE(aspetta([w] { return w->isVisible(); }));
        return w;
    }
    // Opens the editor without going through the list. Both fields go in before show(), because
    // loading decides from them whether the message is locked.
    frmMessaggio* apriEditor(int tipo, int id)
    {
        frmMessaggio* e = editor();
        e->IDTipoMessaggio = tipo;
        e->IDMessaggio = id;
        e->show();
        EXPECT_TRUE(aspetta([e] { return e->isVisible(); }));
        return e;
    }
    // The subjects of the rows, in the order shown: column 1 holds the subject.
    QStringList righe(QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(1);
        return r;
    }
    QStringList voci(QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
};

TEST_F(frmMessaggiTest, OpenedFromTheMenuTheListStartsEmptyAndAFruitlessSearchSaysSo)
{
    frmMessaggi* w = apri(0);
    EXPECT_EQ(w->lvwMessaggi->topLevelItemCount(), 0);
    EXPECT_TRUE(w->LblCount->text().isEmpty());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_FALSE(w->cmdModify->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());

    // The only message of distributor 21 is a sent one, so a search among the received finds
    // nothing.
    w->cboDL->setCurrentIndex(w->cboDL->findData(21));
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Nessun Messaggio Trovato ! ");
    EXPECT_EQ(w->LblCount->text(), "Totale Record Trovati:0");
    EXPECT_FALSE(w->cmdPrint->isEnabled());
}

TEST_F(frmMessaggiTest, OnlyAnUnsentMessageOfTheShopMayBeDeleted)
{
    // Opened with a distributor, the list searches at once, without a click on the search button.
    frmMessaggi* w = apri(0, 20);
    ASSERT_EQ(righe(w->lvwMessaggi), QStringList({"Ricevuto"}));
    EXPECT_EQ(w->LblCount->text(), "Totale Record Trovati:1");
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    // "Da Inviare" renames the button but a received row stays undeletable.
    w->cboMsg->setCurrentIndex(2);
    EXPECT_EQ(w->cmdModify->text(), "Modifica");
    EXPECT_FALSE(w->cmdDelete->isEnabled());

    w->cboDL->setCurrentIndex(0);
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    ASSERT_EQ(righe(w->lvwMessaggi), QStringList({"Da spedire"}));
    EXPECT_EQ(w->lvwMessaggi->topLevelItem(0)->text(2), "Bolla: Bolla Quotidiani 11  10/06/2024");
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    risposte({vbNo});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Elimina Messaggio");
    EXPECT_EQ(valore("SELECT count(*) FROM Messaggi").toInt(), 3);
    // Two answers for two boxes: Yes to the deletion, then OK to the notice from the search that
    // follows, which finds nothing because 102 was the only message to send.
    risposte({vbYes, vbOK});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(valore("SELECT count(*) FROM Messaggi WHERE IDMessaggio = 102").toInt(), 0);
    EXPECT_EQ(MsgBoxScript::shown().value(1).text, "Nessun Messaggio Trovato ! ");

    w->cboMsg->setCurrentIndex(1);
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    ASSERT_EQ(righe(w->lvwMessaggi), QStringList({"Spedito"}));
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

TEST_F(frmMessaggiTest, ANewMessageWrittenInTheEditorShowsUnderDaInviare)
{
    frmMessaggi* w = apri(2);
    ASSERT_EQ(righe(w->lvwMessaggi), QStringList({"Da spedire"}));
    // The list will open this same object, so it can be fetched and prepared beforehand.
    frmMessaggio* e = editor();
    // The click on cmdNuovo below does not return until the dialog closes. These steps are
    // therefore handed over first and run once the editor is visible.
    quandoVisibile(e, [&] {
        EXPECT_TRUE(e->cmdSave->isEnabled());
        EXPECT_EQ(e->cboPriorita->currentText(), "Bassa");
        // The tests run on a fixed day, 12 June 2024, and a new message starts from it.
        EXPECT_EQ(e->cboData->date(), QDate(2024, 6, 12));
        // Subject and text first: without them nothing is saved.
        QTest::mouseClick(e->cmdSave, Qt::LeftButton);
        EXPECT_EQ(MsgBoxScript::shown().value(0).text, "E' necessario completare l'inserimento dati");
        // The field takes 20 characters: "Un oggetto molto lun" is exactly that, and the rest of
        // the typing is dropped.
        QTest::keyClicks(e->txtOggetto, "Un oggetto molto lungo oltre venti");
        EXPECT_EQ(e->txtOggetto->text(), "Un oggetto molto lun");
        e->txttesto->setPlainText(QString(900, 'x'));
        EXPECT_EQ(e->txttesto->toPlainText().size(), 800);
        e->cboDL->setCurrentIndex(e->cboDL->findData(21));
        QTest::mouseClick(e->cmdSave, Qt::LeftButton);
        // If the save did not close the editor, the test records the failure and closes it itself,
        // or the modal loop would never end.
        if (e->isVisible()) {
            ADD_FAILURE() << MsgBoxScript::shown().last().text.toStdString() << ErrorLogText().toStdString();
            e->reject();
        }
    });
    QTest::mouseClick(w->cmdNuovo, Qt::LeftButton);
    EXPECT_TRUE(e->ret);
    // The reference was left at its default, so it is stored as "N", and "Bassa" as "B".
    EXPECT_EQ(testo("SELECT TipoMessaggio || '|' || IDDL || '|' || Riferito || '|' || Priorita FROM Messaggi WHERE Oggetto = 'Un oggetto molto lun'"),
              "MR|21|N|B");
    QStringList dopo = righe(w->lvwMessaggi);
    // Sorted, because the test is about which messages are listed and not about their order.
    dopo.sort();
    EXPECT_EQ(dopo, QStringList({"Da spedire", "Un oggetto molto lun"}));
}

TEST_F(frmMessaggiTest, APendingMessageOnANoteRegisteredSinceOffersItsOwnNote)
{
    frmMessaggio* e = apriEditor(2, 102);
    EXPECT_TRUE(e->cmdSave->isEnabled());
    EXPECT_FALSE(e->txttesto->isReadOnly());
    EXPECT_EQ(e->cboRiferimentoMsg->currentText(), "Bolla");
    EXPECT_EQ(e->lblRif->text(), "  Bolla:");
    // The message's own note 700 comes first although it is the oldest, since it is added on top.
    // The unregistered 702 and 701 follow, newest first.
    EXPECT_EQ(voci(e->cboRiferimento), QStringList({"10/06/2024 Bolla Quotidiani 11", "12/06/2024 Bolla Quotidiani 13", "11/06/2024 Bolla Quotidiani 12"}));
    EXPECT_EQ(e->cboRiferimento->currentData().toInt(), 700);
    EXPECT_EQ(e->cboPriorita->currentText(), "Media");
    // Another distributor: all its notes, none chosen, so the save asks for one.
    e->cboDL->setCurrentIndex(e->cboDL->findData(21));
    EXPECT_EQ(e->cboRiferimento->currentIndex(), -1);
    QTest::mouseClick(e->cmdSave, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "E' necessario completare l'inserimento dati");
    EXPECT_TRUE(e->isVisible());
    // Going back to distributor 20 reloads its notes without choosing one, so note 702 has to be
    // picked before the save is accepted.
    e->cboDL->setCurrentIndex(e->cboDL->findData(20));
    e->cboRiferimento->setCurrentIndex(e->cboRiferimento->findData(702));
    QTest::mouseClick(e->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(e->ret);
    // The row holds the note picked last, not the 700 it was loaded with.
    EXPECT_EQ(testo("SELECT Riferito || '|' || IDBolla FROM Messaggi WHERE IDMessaggio = 102"), "B|702");
    EXPECT_EQ(testo("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'MSG_UPD'"), "Modifica Messaggio 102");
}

TEST_F(frmMessaggiTest, SentAndReceivedMessagesAreReadOnlyWhereverTheyAreOpenedFrom)
{
    struct Caso {
        int tipo;
        int id;
    };
    // From the list to send, 101 is locked because it was received and 103 because it was sent.
    // 102 is pending, but opened with type 0 it is locked too: both the state and the list it
    // comes from must allow the change.
    for (const Caso c : {Caso{2, 101}, Caso{2, 103}, Caso{0, 101}, Caso{1, 103}, Caso{0, 102}}) {
        frmMessaggio* e = apriEditor(c.tipo, c.id);
        EXPECT_FALSE(e->cmdSave->isEnabled()) << c.id;
        EXPECT_TRUE(e->txttesto->isReadOnly()) << c.id;
        EXPECT_FALSE(e->txtOggetto->isEnabled()) << c.id;
        EXPECT_TRUE(e->cmdPrint->isEnabled());
        EXPECT_EQ(e->txttesto->toPlainText(), "Testo del messaggio");
        // Closed before the next case, so that the next show() loads the editor again with the new
        // key.
        e->reject();
    }
}

}  // namespace
