/*
 * Drives the catalogue's title, issue, subtitle and barcode search windows against a test
 * database, with key presses and clicks in place of a user. The fixture stores a small set of
 * titles and issues, and apri() arranges the user's actions before exec() blocks, then sees that
 * the window closes. The windows come from WindowRegistry and are shown several times within a
 * test, so many checks concern what one showing leaves behind for the next. Answers are read after
 * exec() from ret and the id fields, messages from MsgBoxScript and failures from the error log.
 * BarcodesTest reuses the same rows and adds codes and supplied copies.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmBarcodes.h"
#include "catalogue/frmSottoTitoloSearch.h"
#include "catalogue/frmTitoloSearch.h"
#include "catalogue/frmUscitaSearch.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "tests/support/DatiProva.h"
#include "documents/DocumentsWindows.h"
#include "documents/frmDocumentoRiga.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

// The title picker and the barcode window are both expected to show this text when a read fails.
// It is compared whole, so a change of wording in the windows has to be made here too.
const QString kErroreLettura =
    QStringLiteral("Errore nella lettura dei dati: la ricerca non è stata completata. Riprovare o chiudere la finestra.");

QDateTime giorno(int anno, int mese, int g)
{
    return QDateTime(QDate(anno, mese, g), QTime(0, 0));
}

// Keeps the order of the rows from top to bottom, so a comparison with an expected list checks the
// sorting as well as the content.
QStringList voci(const QListWidget* lista)
{
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        r << lista->item(i)->text();
    return r;
}

// Fixture with the same starting rows for each test. Tests may change or delete rows freely within
// their own run, but expected ids and list sizes are worked out from the data of SetUp, so a new
// title here can change the results of wide searches such as "*r".
class PickersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CatalogueWindowsRegister();
        admin = std::make_unique<Connection>(db->admin());
        Soggetto(*admin, 50, "DL", "Distribuzione Nord");
        Soggetto(*admin, 51, "DL", "Distribuzione Sud");
        // Publications named as the shared cases need them; each one's issue carries the same
        // text as its subtitle, so the three pickers answer the same cases alike.
        const struct {
            int id;
            const char* nome;
            int tipo;
            int dl;
        } titoli[] = {
            {101, "Corriere", 1, 50},    {102, "CORSA", 2, 51},      {103, "il corvo", 1, 50},
            {104, "L'Espresso", 1, 50},  {105, "100% Sport", 1, 50}, {106, "100 Sport", 1, 50},
            {107, "A_B Rivista", 1, 50}, {108, "AXB Rivista", 9, 51},
        };
        for (const auto& t : titoli) {
            Titolo(*admin, t.id, t.nome, t.tipo, t.dl);
            // The id of a title's first issue is ten times the title's id: title 101 has issue
            // 1010. The expected answers of the pickers are computed from this rule.
            Uscita(*admin, t.id * 10, t.id, "1", giorno(2024, 5, 1));
            // Subtitle and distributor are written on the issues of this loop and not on 1011 or
            // 2010, which are added below. The barcode test relies on it when it expects an empty
            // distributor column for 1011.
            ExecOrThrow(*admin, "UPDATE Uscite SET Sottotitolo = ?, IDDL = ? WHERE IDUscita = ?", {t.nome, t.dl, t.id * 10});
        }
        // The newest issue of Corriere, and an other product with its single issue.
        Uscita(*admin, 1011, 101, "2", giorno(2024, 6, 1));
        Titolo(*admin, 201, "Penne Blu", 8);
        Uscita(*admin, 2010, 201, "1");
    }
    // Undoes what SetUp added before the base fixture takes down its part: the connection opened
    // from db goes first, then scripted messages, windows and globals such as gNumDL, so that none
    // of them reaches the next test.
    void TearDown() override
    {
        admin.reset();
        MsgBoxScript::uninstall();
        WindowRegistry::clear();
        GlobalsReset();
        DbTest::TearDown();
    }

    // Runs the action inside the modal wait of the window about to be shown, then shows it; a
    // window still open after the action is closed with its "Chiudi".
    static void apri(QDialog* w, QPushButton* chiudi, std::function<void()> azione)
    {
        // The action has to be handed over before exec(), which does not return until the window
        // closes. The loop level is read here, outside the window's own loop. The visibility check
        // matters because many actions already close the window by choosing something; without the
        // final click the others would leave exec() waiting.
        inAttesa(w, [w, chiudi, azione] {
            azione();
            if (w->isVisible())
                QTest::mouseClick(chiudi, Qt::LeftButton);
        }, QThread::currentThread()->loopLevel());
        w->exec();
    }

    // The registry hands back the same window on each call. The tests depend on that: righe()
    // reads the barcode window that is already open, and the document row test prepares the very
    // picker that the editor will open.
    frmTitoloSearch* titoli() { return WindowRegistry::get<frmTitoloSearch>("frmTitoloSearch"); }
    frmUscitaSearch* uscite() { return WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch"); }
    frmSottoTitoloSearch* sottotitoli() { return WindowRegistry::get<frmSottoTitoloSearch>("frmSottoTitoloSearch"); }
    frmBarcodes* barcodes() { return WindowRegistry::get<frmBarcodes>("frmBarcodes"); }

    // The three name pickers as the shared cases drive them: the search box, the list it fills,
    // the Enter presses that lead from a single match to the answer, and the answer.
    struct Picker {
        const char* nome;
        QDialog* w;
        QLineEdit* box;
        QListWidget* lista;
        QPushButton* chiudi;
        // Pressed in full when one match or no match is expected. With several matches the test
        // sends just the first Enter itself.
        std::function<void()> invii;
        std::function<int()> risposta;
        std::function<int(int IDProd)> attesa;  // the answer for the title of the single match
    };
    // The lambdas copy the window pointers, so they stay usable after this method returns, for as
    // long as the registry keeps the windows.
    QList<Picker> pickers()
    {
        frmTitoloSearch* t = titoli();
        frmUscitaSearch* u = uscite();
        frmSottoTitoloSearch* s = sottotitoli();
        return {
            {"titoli", t, t->txtComboBox, t->lstComboBox, t->CmdClose, [t] { QTest::keyClick(t->txtComboBox, Qt::Key_Return); },
             [t] { return t->IDProd; }, [](int IDProd) { return IDProd; }},
            {"uscite", u, u->txtComboBox, u->lstComboBox, u->CmdClose,
             [u] {
                 // The issue picker needs three steps: Enter in the box moves to the titles, Enter
                 // on a title moves to its issues, and Enter on an issue returns it. For "l'" that
                 // leads from title 104 to issue 1040.
                 QTest::keyClick(u->txtComboBox, Qt::Key_Return);
                 QTest::keyClick(u->lstComboBox, Qt::Key_Return);
                 QTest::keyClick(u->cboUscite, Qt::Key_Return);
             },
             [u] { return u->IDUscita; }, [](int IDProd) { return IDProd * 10; }},
            {"sottotitoli", s, s->txtComboBox, s->lstComboBox, s->CmdClose,
             [s] {
                 QTest::keyClick(s->txtComboBox, Qt::Key_Return);
                 QTest::keyClick(s->lstComboBox, Qt::Key_Return);
                 QTest::keyClick(s->cboUscite, Qt::Key_Return);
             },
             [s] { return s->IDUscita; }, [](int IDProd) { return IDProd * 10; }},
        };
    }

    std::unique_ptr<Connection> admin;
};

// Names and subtitles begin with what is typed, in any case; "*" is any run of characters;
// an apostrophe, "%" and "_" are themselves. A single match comes back on Enter; Enter on an
// empty list does nothing.
TEST_F(PickersTest, TheNamePickersMatchTypedTextAlike)
{
    struct Caso {
        const char* testo;
        QStringList attese;
        int unico;  // the title of the single match, 0 when there is none or several
    };
    // The stored names include near misses for the special characters. If "%" were a wildcard,
    // "100%" would also find "100 Sport"; if "_" were one, "a_b" would also find "AXB Rivista".
    // "il corvo" appears for "*cor" but not for "cor", because without the star the match starts
    // at the beginning of the name.
    const Caso casi[] = {
        {"cor", {"Corriere", "CORSA"}, 0},
        {"COR", {"Corriere", "CORSA"}, 0},
        {"*cor", {"Corriere", "CORSA", "il corvo"}, 0},
        {"c*sa", {"CORSA"}, 102},
        {"l'", {"L'Espresso"}, 104},
        {"100%", {"100% Sport"}, 105},
        {"a_b", {"A_B Rivista"}, 107},
        {"zzz", {}, 0},
    };
    for (const Picker& p : pickers()) {
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(p.nome) + " " + c.testo);
            QStringList trovate;
            QString totale;
            bool aperta = false;
            apri(p.w, p.chiudi, [&] {
                QTest::keyClicks(p.box, c.testo);
                trovate = voci(p.lista);
                // The label is looked up by object name because the shared case knows the window
                // just as a QDialog. The same holds for the "ret" property read further down.
                totale = p.w->findChild<QLabel*>("lblTotaleTitoli")->text();
                // Several matches: Enter in the box only moves on to the list.
                if (c.unico != 0 || c.attese.isEmpty())
                    p.invii();
                else
                    QTest::keyClick(p.box, Qt::Key_Return);
                // Read inside the action, since apri() closes a window that is still open and the
                // state would be lost afterwards.
                aperta = p.w->isVisible();
            });
            EXPECT_EQ(trovate, c.attese);
            EXPECT_EQ(totale, QStringLiteral("Totale records : %1").arg(c.attese.size()));
            EXPECT_EQ(aperta, c.unico == 0);
            EXPECT_EQ(p.w->property("ret").toBool(), c.unico != 0);
            if (c.unico != 0) {
                // The same match gives a different number per picker: for "c*sa" the title picker
                // answers 102, the other two answer 1020.
                EXPECT_EQ(p.risposta(), p.attesa(c.unico));
            }
        }
    }
}

// Takes a table or view away while the picker is open, searches, puts it back and searches again
// in the same showing. The picker has to survive the failure and find rows afterwards.
TEST_F(PickersTest, ADatabaseFailureIsToldAndThePickerStaysOpen)
{
    struct Guasto {
        const char* nome;
        QDialog* w;
        QPushButton* chiudi;
        const char* oggetto;  // the table or view taken away
        // The name that must appear in the error log after the failed search.
        const char* procedura;
        std::function<void()> cerca;
        std::function<int()> trovate;
    };
    frmTitoloSearch* t = titoli();
    frmUscitaSearch* u = uscite();
    frmSottoTitoloSearch* s = sottotitoli();
    const Guasto guasti[] = {
        {"titoli", t, t->CmdClose, "Prodotti", "TestateLoadEx", [t] { QTest::keyClicks(t->txtComboBox, "cor"); },
         [t] { return t->lstComboBox->count(); }},
        {"uscite", u, u->CmdClose, "Prodotti", "TestateLoadEx", [u] { QTest::keyClicks(u->txtComboBox, "cor"); },
         [u] { return u->lstComboBox->count(); }},
        {"uscite per note", u, u->CmdClose, "vUscite", "UsciteLoadByNote",
         [u] {
             u->optSearch[1]->setChecked(true);
             QTest::mouseClick(u->cmdNoteSearch, Qt::LeftButton);
         },
         [u] { return u->cboUscite->count(); }},
        {"sottotitoli", s, s->CmdClose, "Uscite", "TestateLoadEx", [s] { QTest::keyClicks(s->txtComboBox, "cor"); },
         [s] { return s->lstComboBox->count(); }},
    };
    // Gives the search by note a row to find once vUscite is back; otherwise its count would stay
    // at 0 and the check on dopo would fail.
    ExecOrThrow(*admin, "UPDATE Uscite SET NoteNumeroEdicola = 'Da ritirare' WHERE IDUscita = 1010");
    for (const Guasto& g : guasti) {
        SCOPED_TRACE(g.nome);
        MsgBoxScript::install();
        bool aperta = false;
        int dopo = 0;
        apri(g.w, g.chiudi, [&] {
            // Done after the window is on show, so that opening it still works and the failure
            // falls on the search.
            Rinomina(*admin, g.oggetto);
            g.cerca();
            aperta = g.w->isVisible();
            // Once the database is back, the same showing searches again.
            Ripristina(*admin, g.oggetto);
            // Drops the messages of the failed search before the second attempt.
            MsgBoxScript::clearShown();
            // The second search types "cor" again, and without clearing the box would hold
            // "corcor" and match nothing. A box that the current search mode hides is left alone.
            if (auto* box = g.w->findChild<QLineEdit*>("txtComboBox"); box && box->isVisibleTo(g.w))
                box->clear();
            g.cerca();
            dopo = g.trovate();
        });
        EXPECT_TRUE(aperta);
        EXPECT_GT(dopo, 0);
        EXPECT_TRUE(ErrorLogLines().join('\n').contains(g.procedura));
        MsgBoxScript::uninstall();
    }
    // Each failure was told once, with the message of the picker.
    MsgBoxScript::install();
    apri(t, t->CmdClose, [&] {
        Rinomina(*admin, "Prodotti");
        // One key instead of a whole word, so that a single failed search stands behind the single
        // message expected below.
        QTest::keyClick(t->txtComboBox, 'c');
        Ripristina(*admin, "Prodotti");
    });
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, kErroreLettura);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Cerca Titolo");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
}

TEST_F(PickersTest, TheTitlePickerOffersItsOwnSourcesNarrowedByTheOpenersKeys)
{
    frmTitoloSearch* t = titoli();
    QStringList trovate;
    // Every title and product of the shop.
    apri(t, t->CmdClose, [&] {
        // "*e" finds an "e" anywhere in the name. Penne Blu is in the answer too, which shows that
        // the default source is not limited to publications.
        QTest::keyClicks(t->txtComboBox, "*e");
        trovate = voci(t->lstComboBox);
    });
    EXPECT_EQ(trovate, (QStringList{"Corriere", "L'Espresso", "Penne Blu"}));
    // One distributor's; the next opener that sets nothing is offered everything again.
    t->setProperty("IDDL", 51);
    apri(t, t->CmdClose, [&] {
        QTest::keyClicks(t->txtComboBox, "*r");
        trovate = voci(t->lstComboBox);
    });
    EXPECT_EQ(trovate, (QStringList{"AXB Rivista", "CORSA"}));
    // The key lasts for one showing and is back to 0 when the window has closed. If it stayed, the
    // next opener would get a narrowed list without having asked for it.
    EXPECT_EQ(t->IDDL, 0);
    apri(t, t->CmdClose, [&] {
        QTest::keyClicks(t->txtComboBox, "*r");
        trovate = voci(t->lstComboBox);
    });
    // All the fixture's titles except Penne Blu contain an "r".
    EXPECT_EQ(trovate.size(), 8);

    // A source with several rows per title shows the title once per row.
    ExecOrThrow(*admin, "INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita) VALUES (1, 50, 1010), (2, 50, 1011), (3, 51, 1020)");
    // Two supply rows for distributor 50 lead to Corriere, through issues 1010 and 1011, so the
    // title is listed twice. CORSA also begins with "co", but its row belongs to distributor 51
    // and is left out.
    t->setProperty("Sorgente", "Rifornimenti");
    t->setProperty("IDDL", 50);
    apri(t, t->CmdClose, [&] {
        QTest::keyClicks(t->txtComboBox, "co");
        trovate = voci(t->lstComboBox);
    });
    EXPECT_EQ(trovate, (QStringList{"Corriere", "Corriere"}));
    // The source, like the distributor, falls back to its default after the showing.
    EXPECT_EQ(t->Sorgente, frmTitoloSearch::Prodotti);
}

TEST_F(PickersTest, TheTitlePickerAnswersEveryWayOut)
{
    frmTitoloSearch* t = titoli();
    // Several matches: Enter goes to the list, a second Enter returns the selected one.
    bool nellaLista = false;
    apri(t, t->CmdClose, [&] {
        QTest::keyClicks(t->txtComboBox, "cor");
        QTest::keyClick(t->txtComboBox, Qt::Key_Return);
        // Enter on several matches copies the first title into the box and leaves the window open.
        nellaLista = t->isVisible() && t->txtComboBox->text() == "Corriere";
        // Row 1 is CORSA, title 102, because the list is sorted by name without regard to case.
        t->lstComboBox->setCurrentRow(1);
        QTest::keyClick(t->lstComboBox, Qt::Key_Return);
    });
    EXPECT_TRUE(nellaLista);
    EXPECT_TRUE(t->ret);
    EXPECT_EQ(t->IDProd, 102);

    // Esc empties box and list; "&Seleziona" then confirms no title.
    apri(t, t->CmdClose, [&] {
        QTest::keyClicks(t->txtComboBox, "cor");
        QTest::keyClick(t->txtComboBox, Qt::Key_Escape);
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->txtComboBox->text(), QString());
        EXPECT_EQ(t->lstComboBox->count(), 0);
        // ret is true here although no title was chosen, so an opener has to look at IDProd as
        // well: 0 means no title.
        QTest::mouseClick(t->CmdConfirm, Qt::LeftButton);
    });
    EXPECT_TRUE(t->ret);
    EXPECT_EQ(t->IDProd, 0);

    // The close box after a choice: no choice.
    apri(t, t->CmdClose, [&] {
        QTest::keyClicks(t->txtComboBox, "cors");
        // IDProd follows the highlighted match while the user is still typing, before anything is
        // confirmed. That is why the id alone does not prove a choice and ret must be false after
        // a plain close.
        EXPECT_EQ(t->IDProd, 102);
        t->close();
    });
    EXPECT_FALSE(t->ret);
}

// Runs the issue picker once per way of opening it, and after each run opens it again without
// settings to see that nothing of that mode has stayed. The database is not reset between modes,
// so the issue deleted for one of them is missing for those that follow.
TEST_F(PickersTest, TheIssuePickerModes)
{
    frmUscitaSearch* u = uscite();
    struct Modo {
        const char* nome;
        std::function<void()> prepara;  // what the opener sets before the show
        std::function<void()> azione;   // what the user does
        bool ret;
        int IDProd;
        int IDUscita;
        QStringList messaggi;
        QStringList titoli;  // what the search listed
    };
    // Filled by the actions through a captured reference, so it has to outlive the table of modes.
    QStringList titoliTrovati;
    const Modo modi[] = {
        {"titolo soltanto",
         [u] { u->FlagOnlyTitolo = true; },
         [&] {
             EXPECT_FALSE(u->optSearch[1]->isVisibleTo(u));
             // Confirming before a title is chosen brings the one message this mode expects and
             // leaves the window open for the search that follows.
             QTest::mouseClick(u->CmdConfirm, Qt::LeftButton);
             QTest::keyClicks(u->txtComboBox, "cor");
             titoliTrovati = voci(u->lstComboBox);
             QTest::keyClick(u->txtComboBox, Qt::Key_Return);
             // Whatever issue is highlighted, the title comes back with its newest.
             u->cboUscite->setCurrentRow(1);
             // Row 1 is the older issue 1010, as the newest comes first, yet the expected answer
             // is 1011.
             QTest::mouseClick(u->CmdConfirm, Qt::LeftButton);
         },
         true, 101, 1011, {"Selezionare un Prodotto"}, {"Corriere", "CORSA"}},
        {"ultima uscita",
         [u] { u->SoloUltimaUscita = true; },
         [&] {
             EXPECT_FALSE(u->cboUscite->isEnabled());
             QTest::keyClicks(u->txtComboBox, "corr");
             QTest::keyClick(u->txtComboBox, Qt::Key_Return);
             QTest::keyClick(u->lstComboBox, Qt::Key_Return);
             // In this mode Enter on the title does not return it; the window waits for the
             // confirm button. The answer is 1011, dated 1 June, and not 1010 of 1 May.
             EXPECT_TRUE(u->isVisible());
             QTest::mouseClick(u->CmdConfirm, Qt::LeftButton);
         },
         true, 101, 1011, {}, {}},
        {"ultima uscita di un titolo senza uscite",
         [&] {
             // Title 106, "100 Sport", loses its single issue, so there is no latest issue to
             // return.
             ExecOrThrow(*admin, "DELETE FROM Uscite WHERE IDProd = 106");
             u->SoloUltimaUscita = true;
         },
         [&] {
             QTest::keyClicks(u->txtComboBox, "corr");
             QTest::keyClick(u->txtComboBox, Qt::Key_Return);
             u->txtComboBox->clear();
             // The blank after "100" keeps "100% Sport" out and leaves 106 as the single match.
             // Corriere was chosen first on purpose: after the refused confirm IDProd is 106 while
             // IDUscita still holds 1011 from Corriere. With ret false the two ids do not belong
             // together and must not be used.
             QTest::keyClicks(u->txtComboBox, "100 ");
             QTest::keyClick(u->txtComboBox, Qt::Key_Return);
             QTest::mouseClick(u->CmdConfirm, Qt::LeftButton);
         },
         false, 106, 1011, {"Selezionare un Uscita"}, {}},
        {"non editoriali",
         [u] { u->chkEditoriali->setChecked(false); },
         [&] {
             // Without publications the window changes its label, hides the variants frame and
             // locks the distributor list. A search for "cor" then finds nothing, although three
             // publications contain it.
             EXPECT_EQ(u->lblDescrizione->text(), "Descrizione:");
             EXPECT_FALSE(u->fraVarianti->isVisibleTo(u));
             EXPECT_FALSE(u->cboDL->isEnabled());
             QTest::keyClicks(u->txtComboBox, "cor");
             EXPECT_EQ(u->lstComboBox->count(), 0);
             u->txtComboBox->clear();
             QTest::keyClicks(u->txtComboBox, "*blu");
             titoliTrovati = voci(u->lstComboBox);
             QTest::keyClick(u->txtComboBox, Qt::Key_Return);
             // An other product has one issue: choosing it is choosing the issue.
             QTest::keyClick(u->lstComboBox, Qt::Key_Return);
         },
         true, 201, 2010, {}, {"Penne Blu"}},
        {"distributore fisso",
         [u] { u->IDDL = 51; },
         [&] {
             // A distributor set by the opener is shown in the list but cannot be changed by the
             // user.
             EXPECT_FALSE(u->cboDL->isEnabled());
             EXPECT_EQ(u->cboDL->currentText(), "Distribuzione Sud");
             QTest::keyClicks(u->txtComboBox, "*r");
             titoliTrovati = voci(u->lstComboBox);
             // A product type chosen searches that type of every distributor.
             u->cboTipoProdotto->setCurrentIndex(u->cboTipoProdotto->findData(1));
             // This works because choosing a type empties the box: "co" added to the earlier "*r"
             // would read "*rco" and match nothing. Corriere belongs to distributor 50, so its
             // presence shows that the fixed distributor 51 no longer narrows the search, while
             // CORSA is left out by its type 2.
             QTest::keyClicks(u->txtComboBox, "co");
             EXPECT_EQ(voci(u->lstComboBox), (QStringList{"Corriere"}));
             // Switching publications off and on again must not unlock the distributor that the
             // opener fixed.
             u->chkEditoriali->setChecked(false);
             u->chkEditoriali->setChecked(true);
             EXPECT_FALSE(u->cboDL->isEnabled());
             // Esc drops the title found before, which is why both ids are expected to be 0 at the
             // end.
             QTest::keyClick(u->txtComboBox, Qt::Key_Escape);
         },
         false, 0, 0, {}, {"AXB Rivista", "CORSA"}},
    };
    for (const Modo& m : modi) {
        SCOPED_TRACE(m.nome);
        // Modes that do not record a search expect an empty list, so titles from the previous mode
        // must not remain.
        titoliTrovati.clear();
        MsgBoxScript::install();
        m.prepara();
        apri(u, u->CmdClose, m.azione);
        EXPECT_EQ(u->ret, m.ret);
        EXPECT_EQ(u->IDProd, m.IDProd);
        EXPECT_EQ(u->IDUscita, m.IDUscita);
        QStringList messaggi;
        for (const MsgBoxShown& s : MsgBoxScript::shown())
            messaggi << s.text;
        EXPECT_EQ(messaggi, m.messaggi);
        EXPECT_EQ(titoliTrovati, m.titoli);
        MsgBoxScript::uninstall();
        // The next opener that sets nothing finds the window as it is by default.
        bool predefinita = false;
        // A second showing with no preparation reads the default state from inside, while the
        // window is open. Closing it with "Chiudi" also has to turn a ret of true from the mode
        // before into false.
        apri(u, u->CmdClose, [&] {
            predefinita = u->chkEditoriali->isChecked() && u->cboDL->isEnabled() && u->optSearch[1]->isVisibleTo(u) &&
                          u->cboUscite->isEnabled() && u->cboDL->currentIndex() == 0 && u->lblDescrizione->text() == "Titolo:";
        });
        EXPECT_TRUE(predefinita);
        EXPECT_FALSE(u->ret);
    }
}

// Notes are searched anywhere in their text and in any case, unlike names, which are matched from
// their beginning unless a star is typed.
TEST_F(PickersTest, TheIssuePickerFindsIssuesByTheirNotes)
{
    ExecOrThrow(*admin, "UPDATE Uscite SET NoteNumeroEdicola = 'DA RITIRARE al 100%' WHERE IDUscita IN (1010, 1020)");
    ExecOrThrow(*admin, "UPDATE Uscite SET NoteNumeroEdicola = 'da ritirare al 1000' WHERE IDUscita = 1030");
    frmUscitaSearch* u = uscite();
    struct Caso {
        const char* testo;
        int tipo;
        QStringList attese;
    };
    // "100%" finds the two notes that contain the percent sign and not the one ending in 1000, so
    // the sign counts as itself. In "da*1000" the star spans the words between. Type 2 narrows
    // three matching issues down to that of CORSA.
    const Caso casi[] = {
        {"ritirare", 0, {"Corriere 01/05/2024", "CORSA 01/05/2024", "il corvo 01/05/2024"}},
        {"100%", 0, {"Corriere 01/05/2024", "CORSA 01/05/2024"}},
        {"da*1000", 0, {"il corvo 01/05/2024"}},
        {"ritirare", 2, {"CORSA 01/05/2024"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        QStringList trovate;
        apri(u, u->CmdClose, [&] {
            u->optSearch[1]->setChecked(true);
            EXPECT_TRUE(u->fraSearch[1]->isVisibleTo(u));
            EXPECT_FALSE(u->fraSearch[0]->isVisibleTo(u));
            if (c.tipo != 0)
                u->cboTipoProdotto->setCurrentIndex(u->cboTipoProdotto->findData(c.tipo));
            u->txtNoteEdicola->setText(c.testo);
            QTest::mouseClick(u->cmdNoteSearch, Qt::LeftButton);
            trovate = voci(u->cboUscite);
            // Confirmed without selecting a row, so the first issue found is the one returned.
            QTest::mouseClick(u->CmdConfirm, Qt::LeftButton);
        });
        EXPECT_EQ(trovate, c.attese);
        EXPECT_TRUE(u->ret);
        // The window is hidden but not destroyed after exec(), so its list can still be read. The
        // id of an issue is kept in the user data of its row.
        EXPECT_EQ(u->IDUscita, u->cboUscite->item(0)->data(Qt::UserRole).toInt());
    }
}

TEST_F(PickersTest, TheSubtitlePickerListsTheIssuesOfASubtitleAcrossTitles)
{
    // One subtitle on issues of two titles, one of them stored with outer blanks.
    ExecOrThrow(*admin, "UPDATE Uscite SET Sottotitolo = 'Speciale Estate' WHERE IDUscita IN (1011, 1020)");
    ExecOrThrow(*admin, "UPDATE Uscite SET Sottotitolo = '  Speciale Estate ' WHERE IDUscita = 1030");
    frmSottoTitoloSearch* s = sottotitoli();
    MsgBoxScript::install();
    QStringList sottotitoliTrovati, usciteTrovate;
    QString dl;
    apri(s, s->CmdClose, [&] {
        // Nothing is chosen yet, so this click produces the message checked after the showing, and
        // the window stays open.
        QTest::mouseClick(s->CmdConfirm, Qt::LeftButton);
        QTest::keyClicks(s->txtComboBox, "spec");
        sottotitoliTrovati = voci(s->lstComboBox);
        // The first Enter moves on to the subtitles and writes the selected one into the box; the
        // issues are loaded by the second Enter, on the list.
        QTest::keyClick(s->txtComboBox, Qt::Key_Return);
        EXPECT_EQ(s->txtComboBox->text(), "Speciale Estate");
        EXPECT_EQ(s->cboUscite->count(), 0);
        QTest::keyClick(s->lstComboBox, Qt::Key_Return);
        usciteTrovate = voci(s->cboUscite);
        dl = s->LblDL->text();
        // No issue is chosen until one is selected.
        EXPECT_EQ(s->IDUscita, 0);
        // Row 1 is "il corvo", issue 1030, the one stored with outer blanks. It is found under the
        // trimmed subtitle together with the other two.
        s->cboUscite->setCurrentRow(1);
        QTest::mouseClick(s->CmdConfirm, Qt::LeftButton);
    });
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Selezionare un Uscita");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Selezione Uscita");
    EXPECT_EQ(sottotitoliTrovati, (QStringList{"Speciale Estate"}));
    EXPECT_EQ(usciteTrovate, (QStringList{"Corriere - 2 - 01/06/2024", "il corvo - 1 - 01/05/2024", "CORSA - 1 - 01/05/2024"}));
    // No distributor is named while no issue is selected.
    EXPECT_EQ(dl, "DL:  ");
    EXPECT_TRUE(s->ret);
    EXPECT_EQ(s->IDUscita, 1030);
    // Reopened and closed: nothing chosen, and the earlier issue is gone.
    apri(s, s->CmdClose, [&] { EXPECT_EQ(s->lblTotaleUscite->text(), "Totale records: 0"); });
    EXPECT_FALSE(s->ret);
    EXPECT_EQ(s->IDUscita, 0);
}

// Two modal windows are nested here: the row editor opens the issue picker from its find button,
// and the chosen issue has to travel back into the editor's IDUscita.
TEST_F(PickersTest, TheDocumentRowEditorPicksAProductThroughTheRealPicker)
{
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, IDFornitore) VALUES (1, 107, 1, 0)");
    DocumentsWindowsRegister();
    auto* riga = WindowRegistry::get<frmDocumentoRiga>("frmDocumentoRiga");
    ASSERT_NE(riga, nullptr);
    riga->setProperty("IDDocumento", 1);
    riga->setProperty("IDDocumentoRiga", 0);
    riga->setProperty("ValorizzazioneMagazzino", "+");
    riga->setProperty("IDUscita", 0);
    frmUscitaSearch* u = uscite();
    // Starts as true so that the later check fails if the picker's action did not run.
    bool editoriali = true;
    apri(riga, riga->CmdClose, [&] {
        // Arranged before the click on cmdFind, because that click does not return until the
        // picker is closed. The loop level is read inside the editor's own loop, so it is deeper
        // than the one apri() took for the editor.
        inAttesa(u, [&] {
            editoriali = u->chkEditoriali->isChecked();
            QTest::keyClicks(u->txtComboBox, "pen");
            QTest::keyClick(u->txtComboBox, Qt::Key_Return);
            QTest::keyClick(u->lstComboBox, Qt::Key_Return);
            // If the choice did not close the picker, it is closed here; otherwise the click on
            // cmdFind would not come back.
            if (u->isVisible())
                QTest::mouseClick(u->CmdClose, Qt::LeftButton);
        }, QThread::currentThread()->loopLevel());
        QTest::mouseClick(riga->cmdFind, Qt::LeftButton);
    });
    // The editor asked for other products, and got the one chosen with its only issue.
    EXPECT_FALSE(editoriali);
    EXPECT_TRUE(u->ret);
    EXPECT_EQ(riga->property("IDUscita").toInt(), 2010);
    // The next opener finds the publications again.
    EXPECT_TRUE(u->chkEditoriali->isChecked());
}

// Adds barcodes and supplied copies to the fixture's issues. Issues 1011 and 1020 share a code
// with add-on whose first 13 digits are the plain code of 1010; 1030 and 1040 share a short code;
// 1050 has one to itself.
class BarcodesTest : public PickersTest {
protected:
    void SetUp() override
    {
        PickersTest::SetUp();
        const struct {
            int id;
            const char* codice;
            int copie;
        } codici[] = {
            {1010, "9771234567003", 3},      {1011, "977123456700300012", 4}, {1020, "977123456700300012", 0},
            {1040, "12345678", 2},           {1030, "12345678", 0},           {1050, "9771234567010", 1},
        };
        for (const auto& c : codici)
            ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = ?, CopieFornite = ? WHERE IDUscita = ?", {c.codice, c.copie, c.id});
        // Moves the issue of CORSA between the two of Corriere, so that newest first has one
        // possible order: 1011 of 1 June, 1020 of 20 May, 1010 of 1 May.
        ExecOrThrow(*admin, "UPDATE Uscite SET DataUscita = '2024-05-20' WHERE IDUscita = 1020");
    }
    // Column 0 of the tree holds the issue id as text. The rows are read in display order, so the
    // order is checked as well.
    QList<int> righe()
    {
        QList<int> r;
        for (int i = 0; i < barcodes()->lvwUscite->topLevelItemCount(); ++i)
            r << barcodes()->lvwUscite->topLevelItem(i)->text(0).toInt();
        return r;
    }
};

TEST_F(BarcodesTest, TheIssuesOfACodeAreListed)
{
    struct Caso {
        const char* codice;
        int distributori;
        bool vendite;
        QList<int> attese;
        bool venditeDopo;
    };
    // "977123456700_" finds nothing although a wildcard underscore would match 9771234567003. With
    // two distributors and Vendite set, 1020 drops out because it has no supplied copies. In the
    // last case Vendite is off, so 1030 is listed in spite of its 0 copies.
    const Caso casi[] = {
        // An EAN-13 stands also for itself with an add-on, newest first.
        {"9771234567003", 1, false, {1011, 1020, 1010}, false},
        {"977123456700300012", 1, false, {1011, 1020}, false},
        {"12345678", 1, false, {1030, 1040}, false},
        {"977123456700_", 1, false, {}, false},
        // With one distributor the sale context changes nothing and stays for the next opening.
        {"12345678", 1, true, {1030, 1040}, true},
        // At the counter with two distributors, only supplied issues, once.
        {"9771234567003", 2, true, {1010, 1011}, false},
        {"12345678", 2, false, {1030, 1040}, false},
    };
    frmBarcodes* b = barcodes();
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.codice) + (c.vendite ? " vendite" : ""));
        gNumDL = c.distributori;
        b->BarCode = c.codice;
        b->Vendite = c.vendite;
        QList<int> trovate;
        apri(b, b->cmdChiudi, [&] { trovate = righe(); });
        EXPECT_EQ(trovate, c.attese);
        // Vendite is an input that the window may itself reset: it comes back false when it was
        // used with two distributors, and stays true when there is one.
        EXPECT_EQ(b->Vendite, c.venditeDopo);
        EXPECT_FALSE(b->ret);
        // Closed is true although nothing was chosen, since apri() leaves with "Chiudi". It tells
        // how the window was left, and ret tells whether there is an answer.
        EXPECT_TRUE(b->Closed);
    }
}

TEST_F(BarcodesTest, TheChosenIssueComesBackAndClosingChoosesNothing)
{
    frmBarcodes* b = barcodes();
    b->BarCode = "9771234567003";
    QStringList colonne;
    apri(b, b->cmdChiudi, [&] {
        const QTreeWidgetItem* prima = b->lvwUscite->topLevelItem(0);
        for (int i = 1; i < 6; ++i)
            colonne << prima->text(i);
        EXPECT_EQ(b->lvwUscite->topLevelItem(2)->text(5), "Distribuzione Nord");
        // The first row counts as current as soon as the window opens, so IDUscita already holds
        // 1011 before the user does anything.
        EXPECT_EQ(b->IDUscita, 1011);
        // Row 2 is 1010, a row other than the preselected one, so the answer proves that the
        // selection was followed.
        b->lvwUscite->setCurrentItem(b->lvwUscite->topLevelItem(2));
        QTest::mouseClick(b->cmdSelect, Qt::LeftButton);
    });
    EXPECT_EQ(colonne, (QStringList{"Corriere", "2", "01/06/2024", "977123456700300012", ""}));
    EXPECT_TRUE(b->ret);
    EXPECT_TRUE(b->Closed);
    EXPECT_EQ(b->IDUscita, 1010);

    const std::pair<const char*, std::function<void()>> modi[] = {
        {"Chiudi", [&] { QTest::mouseClick(b->cmdChiudi, Qt::LeftButton); }},
        {"Esc", [&] { QTest::keyClick(b->lvwUscite, Qt::Key_Escape); }},
        {"chiusura della finestra", [&] { b->close(); }},
    };
    // Each way out runs as the action itself. "Chiudi" and Esc set Closed, closing the window from
    // its frame does not, and none of them counts as a choice.
    for (const auto& [nome, chiudi] : modi) {
        SCOPED_TRACE(nome);
        apri(b, b->cmdChiudi, chiudi);
        EXPECT_FALSE(b->ret);
        EXPECT_EQ(b->Closed, std::string(nome) != "chiusura della finestra");
    }

    // A double click chooses without a button.
    apri(b, b->cmdChiudi, [&] {
        QTreeWidgetItem* seconda = b->lvwUscite->topLevelItem(1);
        b->lvwUscite->setCurrentItem(seconda);
        // The tree's double click, as the view reports it.
        emit b->lvwUscite->itemDoubleClicked(seconda, 1);
    });
    EXPECT_TRUE(b->ret);
    // A double click gives a valid answer with Closed false, so Closed cannot be used to decide
    // whether an issue was chosen.
    EXPECT_FALSE(b->Closed);
    EXPECT_EQ(b->IDUscita, 1020);

    // With no issue for the code "&Seleziona" returns no earlier issue as a choice.
    b->BarCode = "000";
    apri(b, b->cmdChiudi, [&] { QTest::mouseClick(b->cmdSelect, Qt::LeftButton); });
    EXPECT_FALSE(b->ret);
}

TEST_F(BarcodesTest, ASingleIssueIsChosenAtOnceAndAFailureIsTold)
{
    frmBarcodes* b = barcodes();
    b->BarCode = "9771234567010";
    // Called without apri() because no user action is expected: the code belongs to issue 1050
    // alone and the window has to end by itself.
    b->exec();
    EXPECT_TRUE(b->ret);
    EXPECT_TRUE(b->Closed);
    EXPECT_EQ(b->IDUscita, 1050);

    MsgBoxScript::install();
    Rinomina(*admin, "vUscite");
    // This code has two issues, so the window could not have closed by choosing a single one.
    b->BarCode = "12345678";
    bool aperta = false;
    apri(b, b->cmdChiudi, [&] { aperta = b->isVisible(); });
    // Put back before the checks, because a failed ASSERT leaves the test at once.
    Ripristina(*admin, "vUscite");
    EXPECT_TRUE(aperta);
    EXPECT_FALSE(b->ret);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, kErroreLettura);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Barcodes");
    EXPECT_TRUE(ErrorLogLines().join('\n').contains("Form_Load"));
}

}  // namespace
