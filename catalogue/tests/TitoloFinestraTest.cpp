/*
 * Exercises the title editor window, frmTitolo, through its boxes and buttons, and checks the
 * result in the database. A test opens the editor on a key, changes boxes, presses "Salva" or
 * "Chiudi", then reads the stored row, the log entries, the message boxes and the window's ret
 * field. Title 50 is imported and opens partly locked, title 60 is an ordinary one, and key 0
 * opens a new title. The last test goes through the register window, to check that a save made in
 * the editor refreshes its list.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmTitoli.h"
#include "catalogue/frmTitolo.h"
#include "core/Contatori.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

using namespace DatiProva;

namespace {

class TitoloFinestraTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        CatalogueWindowsRegister();
        Soggetto(*admin, 10, "DL", "Distribuzione Nord");
        Soggetto(*admin, 11, "ET", "Editrice Alfa");
        Soggetto(*admin, 12, "SE", "Sotto Beta", "0042");
        esegui("INSERT INTO Periodicita (IDPeriodicita, Descrizione) VALUES (3, 'Settimanale'), (4, 'Mensile')");
        // Title 50 holds what the first test needs: a segment key of 0 that matches no row, a
        // shelf text of 40 characters against a typing limit of 30, and the imported flag. The
        // shelf text is bound as a parameter because it is built in code.
        esegui("INSERT INTO Prodotti (IDProd, Testata, CodiceTestata, GiorniScadenzaResa, IDEditore, IDSottoEditore, "
               "IDSegmentoMercato, IDPeriodicita, IDTipoProdotto, IDDL, InfoRiv, LocazioneScaffale, Pubblicazione50) "
               "VALUES (50, 'Settimanale Sport', '000123456', 30, 11, 12, 0, 4, 1, 10, true, ?, 'N')",
               {QString(40, QLatin1Char('L'))});
        esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL, InfoRiv, GiorniScadenzaResa) "
               "VALUES (60, 'Mensile Casa', 1, 10, false, 20)");
        // The counter holds the last key used, so the next new title gets 61.
        ContatoreSet(*admin, "IDProd", 60);
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }

    // The key is set before the window is shown, because the boxes are expected to be filled from
    // that row by the time this returns. Zero asks for a new title.
    frmTitolo* editor(int id)
    {
        auto* w = WindowRegistry::get<frmTitolo>("frmTitolo");
        w->IDProd = id;
        w->show();
        return w;
    }
    // Reads the stored value directly, so a check sees what was written and not what the window
    // displays.
    QVariant colonna(int id, const char* nome) { return Colonna(*admin, "Prodotti", "IDProd", id, nome); }
};

TEST_F(TitoloFinestraTest, AnImportedTitleOpensLockedButForTheShopsFields)
{
    frmTitolo* w = editor(50);
    EXPECT_EQ(w->windowTitle(), "Anagrafica Titolo");
    EXPECT_EQ(w->txtTitolo->text(), "Settimanale Sport");
    EXPECT_EQ(w->txtCodTitolo->text(), "000123456");
    // The column holds "N" and the box shows "No"; the check after the save makes sure the
    // displayed form is not written back.
    EXPECT_EQ(w->txtPub50->text(), "No");
    EXPECT_EQ(w->txtEditore->text(), "Editrice Alfa");
    EXPECT_EQ(w->cboPeriodicita->currentData().toInt(), 4);
    EXPECT_EQ(w->cboSottoEditore->currentData().toInt(), 12);
    EXPECT_EQ(w->cboCategoria->currentIndex(), -1);  // a key that no row has selects nothing
    // The boxes have different classes, so the list is typed as QWidget*. The object name in the
    // message tells which one was left enabled.
    for (QWidget* c : std::initializer_list<QWidget*>{w->txtTitolo, w->txtCodTitolo, w->txtScadenzaResa, w->txtEditore, w->cboDL,
                                                      w->cboTipoProdotto})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->txtLocazione->isEnabled());
    EXPECT_TRUE(w->txtDescEdicola->isEnabled());
    EXPECT_TRUE(w->cmdSalva->isEnabled());
    // F8 does nothing while the publisher box is locked.
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(w->txtEditore->text(), "Editrice Alfa");

    // A stored text longer than the limit stays whole; typing stops at the limit.
    EXPECT_EQ(w->txtLocazione->text().size(), 40);
    w->txtLocazione->clear();
    QTest::keyClicks(w->txtLocazione, QString(35, QLatin1Char('x')));
    EXPECT_EQ(w->txtLocazione->text().size(), 30);
    w->txtLocazione->setText("Scaffale B");
    QTest::mouseClick(w->cmdSalva, Qt::LeftButton);
    EXPECT_TRUE(w->ret);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(colonna(50, "LocazioneScaffale").toString(), "Scaffale B");
    // Saving clears the imported flag; this is what unlocks the boxes at the next opening.
    EXPECT_FALSE(colonna(50, "InfoRiv").toBool());
    EXPECT_EQ(colonna(50, "IDEditore").toInt(), 11);
    EXPECT_EQ(colonna(50, "IDSegmentoMercato").toInt(), 0);  // the unmatched key is kept
    EXPECT_EQ(colonna(50, "Pubblicazione50").toString(), "N");
    // Saved once, it opens unlocked.
    w = editor(50);
    EXPECT_TRUE(w->txtTitolo->isEnabled());
    EXPECT_EQ(ErrorLogText(), "");
}

TEST_F(TitoloFinestraTest, ANewTitleStartsOnTheFirstEntriesAndTakesTheNextKey)
{
    frmTitolo* w = editor(0);
    EXPECT_EQ(w->txtEditore->text(), "Selezionare un Editore...");
    EXPECT_EQ(w->txtTitolo->text(), "");
    EXPECT_TRUE(w->txtTitolo->isEnabled());
    EXPECT_EQ(w->cboPeriodicita->currentIndex(), 0);
    // The fixture has a single DL subject, 10, so the first entry can only be that one.
    EXPECT_EQ(w->cboDL->currentData().toInt(), 10);
    w->txtTitolo->setText("Quotidiano Nuovo");
    QTest::mouseClick(w->cmdSalva, Qt::LeftButton);
    ASSERT_TRUE(w->ret);
    EXPECT_EQ(colonna(61, "Testata").toString(), "Quotidiano Nuovo");
    // The invitation to choose a publisher is only text in the box: saving without choosing stores
    // key 0.
    EXPECT_EQ(colonna(61, "IDEditore").toInt(), 0);
    // The code box was left empty, and an empty code is stored as "0".
    EXPECT_EQ(colonna(61, "CodiceTestata").toString(), "0");
    // Compared with the key of the first entry, not with a fixed 3 or 4, so the test does not
    // depend on how the list is sorted.
    EXPECT_EQ(colonna(61, "IDPeriodicita").toInt(), w->cboPeriodicita->itemData(0).toInt());
    EXPECT_EQ(testo("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'PROD_UPD'"), "Aggiornamento Titolo IDTitolo=61");
}

TEST_F(TitoloFinestraTest, AFailedSaveKeepsTheWindowAndWritesNothing)
{
    frmTitolo* w = editor(60);
    w->txtScadenzaResa->setText("dieci");
    // A valid change made beside the wrong one: it must stay in the box for the user but not reach
    // the database, since a save writes the whole row or nothing.
    w->txtTitolo->setText("Cambiato");
    QTest::mouseClick(w->cmdSalva, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione.\nIl campo \"Giorni Scadenza Resa\" deve contenere un numero.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Salva Titolo");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbExclamation));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtTitolo->text(), "Cambiato");
    EXPECT_EQ(colonna(60, "Testata").toString(), "Mensile Casa");
    EXPECT_EQ(colonna(60, "GiorniScadenzaResa").toInt(), 20);
    // "Chiudi" leaves the row as it was.
    QTest::mouseClick(w->cmdChiudi, Qt::LeftButton);
    // The caller reads ret to learn whether something was saved, so closing after a failed attempt
    // must leave it false.
    EXPECT_FALSE(w->ret);
    EXPECT_EQ(colonna(60, "Testata").toString(), "Mensile Casa");
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'PROD_UPD'").toInt(), 0);
}

// What the user can correct is told naming its box, which takes the focus, and nothing is written:
// a title longer than its column (pasted: typing stops there), letters in a number box, a minimum
// stock below zero.
TEST_F(TitoloFinestraTest, AFaultTheUserCanMendIsToldNamingItsBox)
{
    const QString fallita = "Impossibile completare l'operazione.\n";
    struct Caso {
        const char* nome;
        // A pointer to member, so the table can name a box before any window exists; it is applied
        // to the open editor with w->*.
        QLineEdit* frmTitolo::* casella;
        QString testo;
        QString messaggio;
    };
    const Caso casi[] = {
        {"titolo di 300 caratteri", &frmTitolo::txtTitolo, QString(300, QLatin1Char('T')),
         "Il campo \"Titolo\" può contenere al massimo 100 caratteri."},
        {"codice di 25 caratteri", &frmTitolo::txtCodTitolo, QString(25, QLatin1Char('1')),
         "Il campo \"Codice Titolo\" può contenere al massimo 20 caratteri."},
        {"lettere nei giorni", &frmTitolo::txtScadenzaResa, "trenta", fallita + "Il campo \"Giorni Scadenza Resa\" deve contenere un numero."},
        {"lettere nelle uscite", &frmTitolo::txtUsciteTot, "12a", fallita + "Il campo \"Uscite Totali\" deve contenere un numero."},
        {"lettere nella scorta", &frmTitolo::txtScortaMin, "poca", fallita + "Il campo \"Scorta Minima\" deve contenere un numero."},
        {"scorta negativa", &frmTitolo::txtScortaMin, "-3", fallita + "Il campo \"Scorta Minima\" non può essere negativo."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MsgBoxScript::clearShown();
        frmTitolo* w = editor(60);
        w->activateWindow();
        // Keyboard focus is given only in an active window, so the focus checks below would be
        // unreliable without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QLineEdit* box = w->*c.casella;
        box->setFocus(Qt::TabFocusReason);
        box->clear();
        QTest::keyClicks(box, c.testo);
        // Typing was stopped by the limit: 300 characters become 100 in the title and 25 become 20
        // in the code. The full text is then set directly, as a paste would, so that the save
        // itself has to refuse it. Short texts such as "-3" skip this step.
        if (box->text() != c.testo) {
            EXPECT_EQ(box->text().size(), c.testo.size() == 300 ? 100 : 20) << "typing stops at the column's width";
            box->setText(c.testo);  // pasted
        }
        // Moves the focus elsewhere before saving; otherwise the box would still have it and the
        // later check could not tell whether the save put it back.
        w->txtLocazione->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(w->cmdSalva, Qt::LeftButton);
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, c.messaggio);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->focusWidget(), box);
        // The wrong text stays as entered, so the user can correct it instead of typing it again.
        EXPECT_EQ(box->text(), c.testo);
        EXPECT_EQ(colonna(60, "Testata").toString(), "Mensile Casa");
        EXPECT_EQ(colonna(60, "Scortaminima").toInt(), 0);
        EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'PROD_UPD'").toInt(), 0);
        // Closes the window so the next case loads title 60 afresh, without this case's wrong
        // text.
        QTest::mouseClick(w->cmdChiudi, Qt::LeftButton);
    }
}

TEST_F(TitoloFinestraTest, AfterASaveTheRegisterSearchesAgain)
{
    auto* registro = WindowRegistry::get<frmTitoli>("frmTitoli");
    registro->show();
    registro->TitoliFind();
    ASSERT_EQ(registro->lvwTitoli->topLevelItem(0)->text(0), "Mensile Casa");
    EXPECT_EQ(registro->IDProd, 60);
    // The callback runs while the editor opened by "Visualizza" is on screen, so it has to be set
    // up before that click. The save closes the editor and lets the click return.
    inAttesa(registro, [] {
        auto* w = WindowRegistry::get<frmTitolo>("frmTitolo");
        EXPECT_EQ(w->IDProd, 60);
        // The new name sorts before "Settimanale Sport", so the title stays in the first row and
        // the check there shows a fresh text, not a different title.
        w->txtTitolo->setText("Annuario");
        QTest::mouseClick(w->cmdSalva, Qt::LeftButton);
    });
    QTest::mouseClick(registro->cmdVisualizza, Qt::LeftButton);
    EXPECT_EQ(registro->lvwTitoli->topLevelItem(0)->text(0), "Annuario");
    EXPECT_EQ(registro->lblMsg->text(), "Totale Record Trovati: 2");
}

}  // namespace
