/*
 * Drives the party picker through its real window: each test opens it via SoggettoSearch, plays
 * keys and clicks into it, and then checks what came back in the caller's key and text box. The
 * fixture seeds a small set of parties whose names, types and DocumentoRiepilogo values are chosen
 * so that each filter gives a different list. An action has to be queued before the call that
 * opens its window, because the results are read as soon as that call returns. Picker and editor
 * both come from WindowRegistry, so one picker object serves several showings within a test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "parties/SoggettoSearch.h"
#include "parties/frmSoggetto.h"
#include "parties/frmSoggettoSearch.h"
#include "parties/tests/PartiesTest.h"
#include "platform/MsgBox.h"

namespace {

// Holds the caller's side of a search: casella and chiave play the box and key of the form that
// asks for a party. Both keep their values from one scegli to the next inside a test, so a later
// expectation may rest on what an earlier run wrote.
class SoggettoSearchTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // Party 1 is the counter's customer of every new database.
        esegui("UPDATE Soggetti SET RagioneSociale = 'Rossi Banco', DocumentoRiepilogo = 1 WHERE IDSoggetto = 1");
        // The blanks around Rossi Maria are deliberate: a search for "r" compares from the start
        // of the stored name and misses her, while a search for a blank finds her. "100% Carta"
        // and "100 Carta" differ only by the percent sign, which shows whether that sign is taken
        // literally.
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, DocumentoRiepilogo) VALUES "
               "(12, 'CL', '  Rossi Maria  ', 1), (13, 'CL', 'Rosa Gialla', 2), "
               "(14, 'CL', 'Rossi Carlo', 0), (15, 'CL', '100% Carta', 0), (16, 'CL', '100 Carta', 0), "
               "(17, 'CL', 'Bianchi', 0), (30, 'FO', 'Rossi Forniture', 0)");
        esegui("SELECT contatore_imposta('IDSoggetto', 100)");
        picker = WindowRegistry::get<frmSoggettoSearch>("frmSoggettoSearch");
        casella = std::make_unique<QLineEdit>();
        // A recognisable text, so that a run which must leave the box alone can be told from one
        // that empties it.
        casella->setText("prima");
    }
    void TearDown() override
    {
        // The box is a widget of the fixture's own, so it is destroyed while what the base fixture
        // set up is still there.
        casella.reset();
        PartiesTest::TearDown();
    }

    // Runs the picker: what to do in it once it is open (it is closed with "Chiudi" if still open).
    void scegli(std::function<void()> azione, const SoggettiElenco& elenco = {}, bool tutti = false,
                const QString& tipo = "CL")
    {
        // Queued first, since SoggettoSearch below opens the window the action works in. The
        // action is copied into the lambda; the tests' own lambdas capture locals by reference,
        // which holds because those locals outlive the scegli call.
        inAttesa(picker, [this, azione] {
            azione();
            // A test that confirms has already closed the window. Otherwise the run ends here
            // through "Chiudi", which writes nothing to the caller, so the values found afterwards
            // are those from before the run.
            if (picker->isVisible())
                QTest::mouseClick(picker->CmdClose, Qt::LeftButton);
        });
        SoggettoSearch(elenco, casella.get(), chiave, tutti, tipo);
    }

    // Returns the texts in list order, so comparisons check the sorting as well as the matches.
    QStringList voci() const
    {
        QStringList r;
        for (int i = 0; i < picker->lstComboBox->count(); ++i)
            r << picker->lstComboBox->item(i)->text();
        return r;
    }
    // Sends one key event per character, so the list follows every prefix: "ros" passes through
    // "r" and "ro" before the result that is read.
    void digita(const QString& testo) { QTest::keyClicks(picker->txtComboBox, testo); }
    void tasto(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

    frmSoggettoSearch* picker = nullptr;
    std::unique_ptr<QLineEdit> casella;
    // -7 is neither a seeded party nor 0, the key written when nothing is chosen, so an untouched
    // key can be told from a confirmed empty choice.
    int chiave = -7;
};

TEST_F(SoggettoSearchTest, TypingListsTheMatchingNamesAndSelezionaReturnsTheFirst)
{
    // Values are copied out while the picker is open and compared once it has closed.
    QStringList trovate;
    QString titolo, totale, descrizione;
    scegli([&] {
        titolo = picker->windowTitle();
        descrizione = picker->lblDescrizione->text();
        EXPECT_FALSE(picker->chkTutti->isVisibleTo(picker));
        digita("ros");
        trovate = voci();
        totale = picker->lblTotaleTitoli->text();
        // The first row counts as chosen without a click: by name, Rosa Gialla (13) comes before
        // Rossi Banco (1) and Rossi Carlo (14).
        EXPECT_EQ(picker->IDSoggetto, 13);
        QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
    });
    EXPECT_EQ(titolo, "Ricerca Clienti");
    EXPECT_EQ(descrizione, "Clienti");
    EXPECT_EQ(trovate, (QStringList{"Rosa Gialla", "Rossi Banco", "Rossi Carlo"}));
    EXPECT_EQ(totale, "Totale records : 3");
    EXPECT_EQ(chiave, 13);
    EXPECT_EQ(casella->text(), "Rosa Gialla");
    EXPECT_TRUE(picker->ret);
}

// Control characters typed or pasted are no part of the search; a list that cannot be read is
// emptied and says so, so that nothing stale can be picked.
TEST_F(SoggettoSearchTest, ControlCharactersAreIgnoredAndAListThatFailsIsEmptiedWithAMessage)
{
    QStringList conNul, dopoGuasto;
    QString totale;
    scegli([&] {
        // The text is built from pieces because a NUL inside a plain literal would end the string
        // there. With NUL and tab dropped it reads "Rossi C", which leaves only Rossi Carlo.
        picker->txtComboBox->setText(QString("Ros") + QChar(0) + QChar('\t') + "si C");
        // End changes no text; it gives the box a key event after setText, which sends none.
        tasto(picker->txtComboBox, Qt::Key_End);
        conNul = voci();
        // Renaming the table over a separate admin connection makes the picker's next query fail.
        // One character is typed meanwhile, so one message is expected, and the name is put back
        // before the picker is confirmed.
        Connection admin(db->admin());
        ExecOrThrow(admin, "ALTER TABLE Soggetti RENAME TO Soggetti_guasta");
        digita("a");
        dopoGuasto = voci();
        totale = picker->lblTotaleTitoli->text();
        ExecOrThrow(admin, "ALTER TABLE Soggetti_guasta RENAME TO Soggetti");
        QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
    });
    EXPECT_EQ(conNul, QStringList{"Rossi Carlo"});
    EXPECT_TRUE(dopoGuasto.isEmpty());
    EXPECT_EQ(totale, "Totale records : 0");
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text,
              "Errore nella lettura dei dati: la ricerca non è stata completata. Riprovare o chiudere la finestra.");
    // Party 14 was the choice before the failure; returning it would mean that a row no longer
    // listed had survived.
    EXPECT_NE(chiave, 14);
}

// The caller chooses the parties offered through fixed conditions, never through a query text;
// "*" stands for any run of characters and "%" typed is itself.
TEST_F(SoggettoSearchTest, TheOfferedPartiesFollowTheCallersConditions)
{
    struct Caso {
        const char* nome;
        // The first member set to true leaves out party 1; the second, when present, keeps only
        // parties with that DocumentoRiepilogo. So {true, 1} drops Rossi Banco by key and leaves
        // Rossi Maria, whom "r" cannot find.
        SoggettiElenco elenco;
        const char* tipo;
        const char* testo;
        QStringList attese;
    };
    // An end wildcard is implied: "r*ia" finds Rosa Gialla although "lla" follows the "ia". The
    // apostrophe case expects an empty list, so the quote has to reach the query as plain data.
    const Caso casi[] = {
        {"tutti i clienti", {}, "CL", "r", {"Rosa Gialla", "Rossi Banco", "Rossi Carlo"}},
        {"senza il soggetto 1", {true, std::nullopt}, "CL", "r", {"Rosa Gialla", "Rossi Carlo"}},
        {"fattura differita", {true, 1}, "CL", "r", {}},
        {"fattura differita, con spazi", {true, 1}, "CL", " ", {"Rossi Maria"}},
        {"estratto conto", {false, 2}, "CL", "*a", {"Rosa Gialla"}},
        {"asterisco", {}, "CL", "r*ia", {"Rosa Gialla"}},
        {"percentuale come tale", {}, "CL", "100%", {"100% Carta"}},
        {"apostrofo", {}, "CL", "l'", {}},
        {"fornitori", {}, "FO", "ross", {"Rossi Forniture"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QStringList trovate;
        scegli([&] {
            digita(c.testo);
            trovate = voci();
        }, c.elenco, false, c.tipo);
        EXPECT_EQ(trovate, c.attese);
    }
    // Nothing was confirmed: the caller's key and box are as they were.
    EXPECT_EQ(chiave, -7);
    EXPECT_EQ(casella->text(), "prima");
}

TEST_F(SoggettoSearchTest, EnterClosesOnASingleMatchAndOtherwiseGoesToTheList)
{
    // One match, so Enter in the search box both chooses Bianchi and closes; no button is pressed.
    scegli([&] {
        digita("bia");
        tasto(picker->txtComboBox, Qt::Key_Return);
    });
    EXPECT_EQ(chiave, 17);
    EXPECT_EQ(casella->text(), "Bianchi");

    bool lista = false;
    scegli([&] {
        digita("rossi");
        tasto(picker->txtComboBox, Qt::Key_Return);
        // With two matches Enter keeps the window open and puts the first name in the box. Row 1
        // is then Rossi Carlo, and Enter on the list confirms him.
        lista = picker->isVisible() && picker->txtComboBox->text() == "Rossi Banco";
        picker->lstComboBox->setCurrentRow(1);
        tasto(picker->lstComboBox, Qt::Key_Return);
    });
    EXPECT_TRUE(lista);
    EXPECT_EQ(chiave, 14);
    EXPECT_EQ(casella->text(), "Rossi Carlo");

    // Enter on an empty list does nothing.
    scegli([&] {
        digita("zzz");
        EXPECT_EQ(picker->lblTotaleTitoli->text(), "Totale records : 0");
        tasto(picker->txtComboBox, Qt::Key_Return);
        EXPECT_TRUE(picker->isVisible());
    });
    // Still 14 from the previous run, as this one ended through "Chiudi".
    EXPECT_EQ(chiave, 14);
}

TEST_F(SoggettoSearchTest, ConfirmingNoChoiceWritesTuttiOnlyWhenTheCallerAllowsAll)
{
    scegli([&] {
        EXPECT_TRUE(picker->chkTutti->isVisibleTo(picker));
        digita("ros");
        picker->txtComboBox->clear();
        // clear() sends no key event, so Backspace on the now empty box is what makes the picker
        // react: the list empties and the choice made by "ros" drops to 0.
        tasto(picker->txtComboBox, Qt::Key_Backspace);
        EXPECT_EQ(picker->lstComboBox->count(), 0);
        EXPECT_EQ(picker->IDSoggetto, 0);
        QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
    }, {}, true);
    EXPECT_EQ(chiave, 0);
    EXPECT_EQ(casella->text(), "Tutti");

    // Both values are reset because the run above left 0 in the key, and the next expectation of 0
    // would otherwise pass without anything being written.
    casella->setText("prima");
    chiave = -7;
    scegli([&] { QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton); }, {}, false);
    EXPECT_EQ(chiave, 0);
    EXPECT_EQ(casella->text(), QString());
}

// A search typed on until it matches nothing leaves nothing chosen: "&Seleziona" never returns
// a party the list no longer shows.
TEST_F(SoggettoSearchTest, ASearchThatNoLongerMatchesChoosesNoParty)
{
    int prima = -1;
    scegli([&] {
        digita("bia");
        // Records that a party really was chosen before the extra letters; without it the final 0
        // would prove little.
        prima = picker->IDSoggetto;
        digita("zz");
        EXPECT_EQ(picker->lstComboBox->count(), 0);
        QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
    });
    EXPECT_EQ(prima, 17);
    EXPECT_EQ(chiave, 0);
    EXPECT_EQ(casella->text(), QString());
}

TEST_F(SoggettoSearchTest, ClosingInAnyWayChangesNothing)
{
    // Each way out is tried with Bianchi already chosen and "Tutti" allowed, so a close wrongly
    // treated as a confirmation would show up as 17 or as 0 with "Tutti".
    const std::pair<const char*, std::function<void()>> modi[] = {
        {"Chiudi", [&] { QTest::mouseClick(picker->CmdClose, Qt::LeftButton); }},
        {"Esc e Chiudi",
         [&] {
             // Escape only empties the search and its list; the window stays open and still needs
             // "Chiudi".
             tasto(picker->txtComboBox, Qt::Key_Escape);
             EXPECT_TRUE(picker->isVisible());
             EXPECT_EQ(picker->txtComboBox->text(), QString());
             EXPECT_EQ(picker->lstComboBox->count(), 0);
             QTest::mouseClick(picker->CmdClose, Qt::LeftButton);
         }},
        {"chiusura della finestra", [&] { picker->close(); }},
    };
    for (const auto& [nome, chiudi] : modi) {
        SCOPED_TRACE(nome);
        scegli([&] {
            digita("bia");
            EXPECT_EQ(picker->IDSoggetto, 17);
            chiudi();
        }, {}, true);
        EXPECT_FALSE(picker->ret);
        EXPECT_EQ(chiave, -7);
        EXPECT_EQ(casella->text(), "prima");
    }
}

TEST_F(SoggettoSearchTest, ADoubleClickOnlyChoosesAndEachShowingStartsAfresh)
{
    scegli([&] {
        digita("rossi");
        // Fetched after typing, since the rows belong to the search just made. Row 1 is Rossi
        // Carlo, not the row chosen by default, so 14 can only come from this selection.
        QListWidgetItem* carlo = picker->lstComboBox->item(1);
        picker->lstComboBox->setCurrentItem(carlo);
        // visualItemRect gives viewport coordinates, so the double click is sent to the viewport
        // and not to the list widget itself.
        QTest::mouseDClick(picker->lstComboBox->viewport(), Qt::LeftButton, {}, picker->lstComboBox->visualItemRect(carlo).center());
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->IDSoggetto, 14);
        QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
    });
    EXPECT_EQ(chiave, 14);
    // The same picker object is shown again after a confirmed choice; key, result flag, text and
    // list must all have been reset. Closing it leaves the caller's 14 in place.
    scegli([&] {
        EXPECT_EQ(picker->IDSoggetto, 0);
        EXPECT_FALSE(picker->ret);
        EXPECT_EQ(picker->txtComboBox->text(), QString());
        EXPECT_EQ(picker->lstComboBox->count(), 0);
    });
    EXPECT_EQ(chiave, 14);
}

TEST_F(SoggettoSearchTest, NuovoOpensTheEditorForAPartyOfThePickersType)
{
    auto* editor = WindowRegistry::get<frmSoggetto>("frmSoggetto");
    QString tipo;
    int id = -1;
    QStringList elencate;
    QString cercato, totale;
    scegli([&] {
        // Queued inside the picker's action and before the click on cmdNew, because that click
        // opens the editor and the lines after it expect the editor to be closed again.
        inAttesa(editor, [&] {
            tipo = editor->IDTipoSoggetto;
            id = editor->IDSoggetto;
            editor->txtRagioneSociale->setText("Fornitore Nuovo");
            QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
            // If the save leaves the editor open, it is closed here so that the test can go on and
            // fail on its expectations.
            if (editor->isVisible())
                QTest::mouseClick(editor->cmdESC, Qt::LeftButton);
        });
        QTest::mouseClick(picker->cmdNew, Qt::LeftButton);
        // The party just saved is listed at once, as if its name had been typed, and chosen.
        elencate = voci();
        cercato = picker->txtComboBox->text();
        totale = picker->lblTotaleTitoli->text();
        QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
    }, {}, false, "FO");
    EXPECT_EQ(tipo, "FO");
    EXPECT_EQ(id, 0);
    EXPECT_EQ(elencate, QStringList{"Fornitore Nuovo"});
    EXPECT_EQ(cercato, "Fornitore Nuovo");
    EXPECT_EQ(totale, "Totale records : 1");
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDTipoSoggetto = 'FO' AND RagioneSociale = 'Fornitore Nuovo'"), 1);
    // The key is compared with the stored row, since the id is given on saving and not known
    // beforehand.
    EXPECT_EQ(chiave, conta("SELECT IDSoggetto FROM Soggetti WHERE RagioneSociale = 'Fornitore Nuovo'"));
    EXPECT_EQ(casella->text(), "Fornitore Nuovo");
}

// A search that found nothing, then "&Nuovo": the list no longer says 0 once the party is
// saved; among parties of the same name the new one is chosen. An editor closed without a save
// leaves the search as it was.
TEST_F(SoggettoSearchTest, APartySavedFromThePickerIsListedAtOnceAndAnEditorClosedLeavesTheSearch)
{
    // Party 31 bears the very name the editor will save, and 32 begins with it: a search by that
    // name lists three rows, two of them alike, so the choice has to be made by id.
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (31, 'FO', 'Cartoleria Bianchi'), "
           "(32, 'FO', 'Cartoleria Bianchi Due')");
    auto* editor = WindowRegistry::get<frmSoggetto>("frmSoggetto");
    struct Caso {
        const char* nome;
        bool salva;
        QStringList elencate;
        const char* totale;
        const char* cercato;
    };
    const Caso casi[] = {
        {"salvata", true, {"Cartoleria Bianchi", "Cartoleria Bianchi", "Cartoleria Bianchi Due"}, "Totale records : 3",
         "Cartoleria Bianchi"},
        {"chiusa", false, {}, "Totale records : 0", "Cartoleria Rossi"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QStringList elencate;
        QString totale, cercato;
        int scelto = -1, prima = -1;
        scegli([&] {
            digita("Cartoleria Rossi");
            // A failed ASSERT leaves only this lambda; scegli then closes the picker and the test
            // goes on to its expectations.
            ASSERT_EQ(picker->lstComboBox->count(), 0);
            prima = picker->IDSoggetto;
            inAttesa(editor, [&] {
                editor->txtRagioneSociale->setText("Cartoleria Bianchi");
                QTest::mouseClick(c.salva ? editor->cmdSave : editor->cmdESC, Qt::LeftButton);
                if (editor->isVisible())
                    QTest::mouseClick(editor->cmdESC, Qt::LeftButton);
            });
            QTest::mouseClick(picker->cmdNew, Qt::LeftButton);
            elencate = voci();
            totale = picker->lblTotaleTitoli->text();
            cercato = picker->txtComboBox->text();
            scelto = picker->IDSoggetto;
        }, {}, false, "FO");
        EXPECT_EQ(elencate, c.elencate);
        EXPECT_EQ(totale, c.totale);
        EXPECT_EQ(cercato, c.cercato);
        // The highest id under the shared name stands for the party just saved, which holds as
        // long as new ids are above the seeded 31. For the editor closed without saving, the
        // choice must equal the one before it opened.
        EXPECT_EQ(scelto, c.salva ? conta("SELECT max(IDSoggetto) FROM Soggetti WHERE RagioneSociale = 'Cartoleria Bianchi'") : prima);
    }
    // The seeded party and the one saved: the run that closed the editor added no row.
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE RagioneSociale = 'Cartoleria Bianchi'"), 2);
}

}  // namespace
