/*
 * Drives the title register window, frmTitoli, against a test database: opening, searching,
 * cancelling a fill, selecting, deleting and opening the editor. The fixture stores six products
 * and installs the message box script; a test then sets the window's filter fields, searches, and
 * compares the list, the buttons and the boxes shown with what is expected. A search has to come
 * before a selection and a selection before a delete, because the delete works on the title whose
 * key the window holds in IDProd. Answers to the questions must be scripted before the click that
 * raises them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/TitoliRicerca.h"
#include "catalogue/TitoloElimina.h"
#include "catalogue/frmTitoli.h"
#include "catalogue/frmTitolo.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

using namespace DatiProva;

namespace {

class TitoliTest : public AlLavoroTest {
protected:
    // The base class sets up first because the rows below are written through its admin
    // connection. The windows are registered here so that WindowRegistry::get can find them by
    // name.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        CatalogueWindowsRegister();
        Soggetto(*admin, 10, "DL", "Distribuzione Nord");
        Soggetto(*admin, 20, "DL", "Distribuzione Sud");
        Soggetto(*admin, 11, "ET", "Editrice Alfa");
        Soggetto(*admin, 12, "ET", "Editrice Beta");
        struct Riga {
            int id;
            const char* testata;
            int tipo;
            int dl;
            int editore;
            // A QVariant rather than a bool, so that a row can store NULL, which is neither
            // imported nor explicitly not imported.
            QVariant infoRiv;
        };
        // Titles 100, 101, 102 and 105 are the ones a search may list; 103 and 104, of types 8 and
        // 10, must stay out. The rows are not in alphabetical order, so a sorted list can only
        // come from the search itself.
        const Riga righe[] = {
            {100, "Zeta Sport", 1, 10, 11, false}, {101, "Alba", 2, 20, 12, QVariant()}, {102, "Mensile Casa", 9, 10, 12, true},
            {103, "Sigarette", 8, 10, 11, false},  {104, "Gadget", 10, 10, 11, false},   {105, "Corriere", 1, 10, 11, false},
        };
        for (const Riga& r : righe)
            esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL, IDEditore, InfoRiv, GiorniScadenzaResa) "
                   "VALUES (?, ?, ?, ?, ?, ?, 10)",
                   {r.id, r.testata, r.tipo, r.dl, r.editore, r.infoRiv});
        MsgBoxScript::install();
    }
    // Undoes SetUp in reverse order, so the message box script does not stay in force after the
    // test.
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }

    // Shows the window without searching, so that each test decides when, and with which filters,
    // the list is filled.
    frmTitoli* registro()
    {
        auto* w = WindowRegistry::get<frmTitoli>("frmTitoli");
        w->show();
        return w;
    }

    // Reads the first column in display order, so comparing the result with a list checks the
    // sorting as well as the content.
    static QStringList testate(const frmTitoli* w)
    {
        QStringList r;
        for (int i = 0; i < w->lvwTitoli->topLevelItemCount(); ++i)
            r << w->lvwTitoli->topLevelItem(i)->text(0);
        return r;
    }

    static QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        return r;
    }

    int voci(const QString& tipo) { return valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = ?", {tipo}).toInt(); }
    int righe(const QString& sql, int id) { return valore(sql, {id}).toInt(); }
};

TEST_F(TitoliTest, TheWindowOpensEmptyAndSearchesOnlyWhenAsked)
{
    frmTitoli* w = registro();
    EXPECT_EQ(w->windowTitle(), "Anagrafica Titoli");
    EXPECT_EQ(HelpContextGet(w), 230);
    EXPECT_EQ(w->lvwTitoli->topLevelItemCount(), 0);
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Tutti");
    // The three entries are "(tutti)" and the two subjects of kind DL; the two of kind ET must not
    // appear among the distributors.
    ASSERT_EQ(w->cboDL->count(), 3);
    EXPECT_EQ(w->cboDL->currentText(), "(tutti)");
    EXPECT_FALSE(w->cmdVisualizza->isEnabled());
    EXPECT_FALSE(w->cmdElimina->isEnabled());
    EXPECT_FALSE(w->cmdStampa->isEnabled());
    const QStringList intestazioni = {"Titolo", "Sottotitolo", "Editore", "Distributore Locale", "Scadenza Resa", "InfoRiv"};
    for (int i = 0; i < intestazioni.size(); ++i)
        EXPECT_EQ(w->lvwTitoli->headerItem()->text(i), intestazioni[i]);
    // The flag is kept in the row as text but out of the user's sight; a hidden column can still
    // be read through its item.
    EXPECT_TRUE(w->lvwTitoli->isColumnHidden(5));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

// Each search of the table runs in the window and, with the same filters, through the rule alone.
TEST_F(TitoliTest, SearchesListTitlesByNameWithTheirCount)
{
    struct Caso {
        const char* nome;
        int dl;
        int editore;
        int titolo;  // chosen with F6
        QStringList testate;
    };
    // Zero means that the filter is not set, and filters that are set must all match. Title 101
    // belongs to distributor 20, so asking for it together with distributor 10 finds nothing.
    // Title 103 exists, but its product type is not listed, so choosing its key does not bring it
    // in either.
    const Caso casi[] = {
        {"tutti", 0, 0, 0, {"Alba", "Corriere", "Mensile Casa", "Zeta Sport"}},
        {"distributore", 10, 0, 0, {"Corriere", "Mensile Casa", "Zeta Sport"}},
        {"editore", 0, 11, 0, {"Corriere", "Zeta Sport"}},
        {"distributore ed editore", 10, 12, 0, {"Mensile Casa"}},
        {"titolo F6", 0, 0, 101, {"Alba"}},
        {"titolo F6 di un altro distributore", 10, 0, 101, {}},
        {"altro prodotto", 0, 0, 103, {}},
        {"nessuno", 20, 11, 0, {}},
    };
    frmTitoli* w = registro();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MsgBoxScript::clearShown();
        // Entry 0 is "(tutti)"; the other entries carry the subject's key as item data, so they
        // are found by key and not by position.
        w->cboDL->setCurrentIndex(c.dl == 0 ? 0 : w->cboDL->findData(c.dl));
        w->IDEditore = c.editore;
        w->TitoloFiltro = c.titolo;
        // A search uses up the chosen title, so the flag is reset with each new one; otherwise
        // this case's title could be taken for one already applied.
        w->TitoloFiltroApplicato = false;
        QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
        EXPECT_EQ(testate(w), c.testate);
        EXPECT_EQ(w->lblMsg->text(), "Totale Record Trovati: " + QString::number(c.testate.size()));
        EXPECT_EQ(w->cmdVisualizza->isEnabled(), !c.testate.isEmpty());
        EXPECT_EQ(w->cmdElimina->isEnabled(), !c.testate.isEmpty());
        // The box goes back to "Tutti" even when the search has just been narrowed to one title.
        EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Tutti");
        if (c.testate.isEmpty()) {
            ASSERT_EQ(MsgBoxScript::shown().size(), 1);
            EXPECT_EQ(MsgBoxScript::shown()[0].text, "Nessun Titolo Trovato !");
            EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbExclamation));
            EXPECT_EQ(MsgBoxScript::shown()[0].title, ProgramTitle());
            EXPECT_EQ(w->IDProd, 0);
        } else {
            EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
            // A search that finds rows leaves the first one selected. Its key is stored as "#"
            // plus the number, so "#101" without its first character gives 101.
            EXPECT_EQ(w->IDProd, w->lvwTitoli->topLevelItem(0)->data(0, Qt::UserRole).toString().mid(1).toInt());
        }

        TitoliFiltro f;
        f.IDDL = c.dl;
        f.IDEditore = c.editore;
        f.IDProd = c.titolo;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        QStringList regola;
        for (const TitoloRiga& r : TitoliCerca(cn, f))
            regola << r.Testata;
        EXPECT_EQ(regola, c.testate);
    }
    // Finding nothing is an ordinary outcome: it is told to the user but must not reach the error
    // log.
    EXPECT_EQ(ErrorLogText(), "");
}

TEST_F(TitoliTest, TheTitleChosenWithF6AppliesToOneSearch)
{
    frmTitoli* w = registro();
    w->TitoloFiltro = 105;
    w->TitoloFiltroApplicato = false;
    w->TitoliFind();
    EXPECT_EQ(testate(w), QStringList{"Corriere"});
    // No field is touched between the two calls, so getting all four titles back shows that the
    // first search used up title 105.
    w->TitoliFind();
    EXPECT_EQ(testate(w), (QStringList{"Alba", "Corriere", "Mensile Casa", "Zeta Sport"}));
    // The rows show the publisher, the distributor, the days and the flag.
    QTreeWidgetItem* zeta = w->lvwTitoli->topLevelItem(3);
    EXPECT_EQ(zeta->text(2), "Editrice Alfa");
    EXPECT_EQ(zeta->text(3), "Distribuzione Nord");
    EXPECT_EQ(zeta->text(4), "10");
    EXPECT_EQ(zeta->text(5), "False");
    EXPECT_EQ(w->lvwTitoli->topLevelItem(0)->text(5), "");  // Alba: no flag stored
}

TEST_F(TitoliTest, CancellingTheFillEndsLikeASearchThatFoundNothing)
{
    frmTitoli* w = registro();
    // The fill lets pending events run after its first row: "&Annulla" is pressed then.
    QTimer::singleShot(0, w, [w] {
        EXPECT_TRUE(w->fraCaricamento->isVisibleTo(w));
        QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    });
    // TitoliFind does not return until the fill has ended, so the timer queued above can fire only
    // while the fill is letting events run. Setting it after this call would press the button too
    // late.
    w->TitoliFind();
    // Rows added before the cancel are taken out again, so the user never sees a partial list that
    // looks complete.
    EXPECT_EQ(w->lvwTitoli->topLevelItemCount(), 0);
    EXPECT_FALSE(w->fraCaricamento->isVisibleTo(w));
    EXPECT_EQ(messaggi(), QStringList{"Nessun Titolo Trovato !"});
    EXPECT_EQ(w->lblMsg->text(), "Totale Record Trovati: 0");
    EXPECT_FALSE(w->cmdVisualizza->isEnabled());
    EXPECT_FALSE(w->cmdElimina->isEnabled());
    EXPECT_TRUE(w->cmdCerca->isEnabled());
    // The next search fills the list whole.
    w->TitoliFind();
    EXPECT_EQ(w->lvwTitoli->topLevelItemCount(), 4);
}

TEST_F(TitoliTest, AnImportedTitleHasNoDelete)
{
    frmTitoli* w = registro();
    w->TitoliFind();
    // value(0) gives a null pointer when no row matches, where indexing an empty list would be
    // undefined.
    auto riga = [&](const char* testata) { return w->lvwTitoli->findItems(testata, Qt::MatchExactly, 0).value(0); };
    w->ItemSelect(riga("Mensile Casa"));
    EXPECT_EQ(w->IDProd, 102);
    EXPECT_FALSE(w->cmdElimina->isVisibleTo(w));
    // Alba has no flag stored, and NULL counts as not imported. Selecting it after the imported
    // title also shows that the hidden button comes back.
    w->ItemSelect(riga("Alba"));
    EXPECT_TRUE(w->cmdElimina->isVisibleTo(w));
    EXPECT_TRUE(w->cmdElimina->isEnabled());
}

TEST_F(TitoliTest, DeletingATitleTakesItsIssuesAndLogsAfterTheCommit)
{
    Uscita(*admin, 1, 100, "1");
    Uscita(*admin, 2, 100, "2");
    Uscita(*admin, 3, 100, "3");
    Uscita(*admin, 4, 101, "1");
    Uscita(*admin, 5, 101, "2");
    // Issue 5 belongs to title 101. One document row on one issue is enough to refuse the delete
    // of the whole title, issue 4 included.
    esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDUscita) VALUES (900, 50, 5)");
    struct Caso {
        const char* nome;
        int titolo;
        QList<MsgBoxResult> risposte;
        QStringList messaggi;
        bool eliminato;
        int voci;
    };
    const QString sicuro = "Sei sicuro di voler procedere con l'operazione ?";
    // The order matters: title 100 is declined twice, and must still have its three issues each
    // time, before it is really deleted. The log entries do not follow the number of issues: 100
    // with three issues leaves two, 105 with none leaves one.
    const Caso casi[] = {
        {"in un documento", 101, {}, {"Impossibile Eliminare Il Titolo Selezionato "}, false, 0},
        {"tre uscite, No", 100, {vbNo}, {"Il Titolo ha 3 Uscite che Verranno Eliminate , Continuare?"}, false, 0},
        {"tre uscite, No alla conferma", 100, {vbYes, vbNo},
         {"Il Titolo ha 3 Uscite che Verranno Eliminate , Continuare?", sicuro}, false, 0},
        {"tre uscite", 100, {vbYes, vbYes}, {"Il Titolo ha 3 Uscite che Verranno Eliminate , Continuare?", sicuro}, true, 2},
        {"senza uscite", 105, {vbYes}, {sicuro}, true, 1},
    };
    frmTitoli* w = registro();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        esegui("DELETE FROM OperazioniLog");
        // The answers are used in order, one for each question. A plain notice needs none, which
        // is why the refused case has an empty list.
        MsgBoxScript::install(c.risposte);
        MsgBoxScript::clearShown();
        w->TitoliFind();
        // Picks the row by key, since positions shift once an earlier case has deleted a title.
        for (int i = 0; i < w->lvwTitoli->topLevelItemCount(); ++i)
            if (w->lvwTitoli->topLevelItem(i)->data(0, Qt::UserRole).toString() == "#" + QString::number(c.titolo))
                w->ItemSelect(w->lvwTitoli->topLevelItem(i));
        ASSERT_EQ(w->IDProd, c.titolo);
        // Counted before the click, so a refused delete is compared with what the title really
        // had: three issues for 100, two for 101.
        const int usciteprima = righe("SELECT count(*) FROM Uscite WHERE IDProd = ?", c.titolo);
        QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
        EXPECT_EQ(messaggi(), c.messaggi);
        for (const MsgBoxShown& m : MsgBoxScript::shown()) {
            EXPECT_EQ(m.title, "Elimina Titolo");
            EXPECT_EQ(m.icon, int(vbExclamation));
        }
        EXPECT_EQ(righe("SELECT count(*) FROM Prodotti WHERE IDProd = ?", c.titolo), c.eliminato ? 0 : 1);
        EXPECT_EQ(righe("SELECT count(*) FROM Uscite WHERE IDProd = ?", c.titolo), c.eliminato ? 0 : usciteprima);
        EXPECT_EQ(voci("USCITE_DEL"), c.voci);
        if (c.voci > 0) {
            EXPECT_EQ(testo("SELECT min(Messaggio) FROM OperazioniLog"), "Eliminazione IDProd" + QString::number(c.titolo));
            // The list is searched again without the deleted title.
            EXPECT_FALSE(testate(w).isEmpty());
            for (int i = 0; i < w->lvwTitoli->topLevelItemCount(); ++i)
                EXPECT_NE(w->lvwTitoli->topLevelItem(i)->data(0, Qt::UserRole).toString(), "#" + QString::number(c.titolo));
        }
    }
    // The other titles and the issues of the title in a document are untouched.
    EXPECT_EQ(righe("SELECT count(*) FROM Uscite WHERE IDProd = ?", 101), 2);
    EXPECT_EQ(ErrorLogText(), "");
}

TEST_F(TitoliTest, AFailedDeleteKeepsEverythingAndLogsNothing)
{
    Uscita(*admin, 1, 100, "1");
    Uscita(*admin, 2, 100, "2");
    // The issues go first; the title's own delete then fails, so the transaction keeps the issues too.
    esegui("CREATE FUNCTION nega() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$");
    // The trigger fires on Prodotti alone, so deleting from Uscite works and the failure comes
    // with the title's row.
    esegui("CREATE TRIGGER nega BEFORE DELETE ON Prodotti FOR EACH ROW EXECUTE FUNCTION nega()");
    frmTitoli* w = registro();
    MsgBoxScript::install({vbYes, vbYes});
    w->TitoliFind();
    for (int i = 0; i < w->lvwTitoli->topLevelItemCount(); ++i)
        if (w->lvwTitoli->topLevelItem(i)->text(0) == "Zeta Sport")
            w->ItemSelect(w->lvwTitoli->topLevelItem(i));
    ASSERT_EQ(w->IDProd, 100);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    // Two questions and then the failure notice, which is therefore at index 2.
    ASSERT_EQ(MsgBoxScript::shown().size(), 3);
    EXPECT_EQ(MsgBoxScript::shown()[2].text, "Impossibile Completare l'operazione");
    EXPECT_EQ(righe("SELECT count(*) FROM Uscite WHERE IDProd = ?", 100), 2);
    EXPECT_EQ(righe("SELECT count(*) FROM Prodotti WHERE IDProd = ?", 100), 1);
    EXPECT_EQ(voci("USCITE_DEL"), 0);
    EXPECT_TRUE(ErrorLogText().contains("TitoloDelete"));
    // A check that cannot be read refuses the delete.
    Rinomina(*admin, "DocumentiRighe");
    // Title 100 is in no document, so the refusal comes from the renamed table: a query that fails
    // must not be read as "no rows found". UsciteCount still answers 2 because it does not depend
    // on that table.
    EXPECT_FALSE(TitoloIsDeletable(100));
    EXPECT_EQ(UsciteCount(100), 2);
    Ripristina(*admin, "DocumentiRighe");
}

}  // namespace

TEST_F(TitoliTest, EnterOpensTheRowReachedWithTheArrowsAsADoubleClickDoes)
{
    frmTitoli* w = registro();
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    ASSERT_EQ(testate(w), (QStringList{"Alba", "Corriere", "Mensile Casa", "Zeta Sport"}));
    struct Caso { const char* come; int riga; };
    // Row 1 is used for Enter because the search leaves row 0 selected: opening Corriere rather
    // than Alba shows that the key follows the current row and not the last selection made by the
    // search.
    for (const Caso& c : {Caso{"Enter", 1}, Caso{"doppio clic", 3}}) {
        int aperto = -1;
        // Set up before the key or click, so the callback is ready when the editor opens. It must
        // close the editor, or the call that opened it would not return. The starting value -1
        // matches no product, so an editor that never opens fails the check.
        inAttesa(w, [&] {
            auto* editor = WindowRegistry::get<frmTitolo>("frmTitolo");
            aperto = editor->IDProd;
            editor->cmdChiudi->click();
        });
        QTreeWidgetItem* item = w->lvwTitoli->topLevelItem(c.riga);
        // Copied before the editor opens, so the final check does not rely on the item still being
        // there.
        const QString testata = item->text(0);
        if (QString(c.come) == "Enter") {
            w->lvwTitoli->setFocus();
            w->lvwTitoli->setCurrentItem(item);  // as the arrows move it: no click
            QTest::keyClick(w->lvwTitoli, Qt::Key_Return);
        } else {
            const QPoint centro = w->lvwTitoli->visualItemRect(item).center();
            // Item views receive mouse events on their viewport, and visualItemRect gives viewport
            // coordinates. A single click precedes the double click, as it does with a real mouse.
            QTest::mouseClick(w->lvwTitoli->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(w->lvwTitoli->viewport(), Qt::LeftButton, {}, centro);
        }
        EXPECT_EQ(aperto, valore("SELECT IDProd FROM Prodotti WHERE Testata = ?", {testata}).toInt()) << c.come;
    }
}
