/*
 * Drives the party list window through its real widgets, against a test database whose tables are
 * then read back. A test starts from the parties seeded in SetUp, opens the window with elenco and
 * works it with simulated clicks and keys; cerca and nomi turn a search into a list of names to
 * compare. Message boxes take their answers from MsgBoxScript, so a reply is installed before the
 * click that raises the question. Further on, the tests also call SoggettoIsDeletable and
 * SoggettoDelete directly, and follow the list while the editor window opens over it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/Help.h"
#include "parties/Soggetti.h"
#include "parties/frmSoggetti.h"
#include "parties/frmSoggetto.h"
#include "parties/tests/PartiesTest.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"

namespace {

class SoggettiListTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // Party 1 is the counter's customer, here named "Banco".
        esegui("UPDATE Soggetti SET RagioneSociale = 'Banco' WHERE IDSoggetto = 1");
        // Some names form pairs that a careless pattern would mix up: if "%" worked as a wildcard,
        // "100%" would also find "100 Carta", and with "_" as one, "A_" would also find "AxB".
        // "L'Edicola" brings an apostrophe into the search.
        const std::pair<int, const char*> clienti[] = {
            {12, "Rossi Maria"}, {13, "Rosa Gialla"}, {14, "Rossi Carlo"}, {15, "Maria Rossi"},
            {16, "100% Carta"},   {17, "100 Carta"},   {18, "A_B"},         {19, "AxB"},         {20, "L'Edicola"},
            {21, "Lavagna"},
        };
        for (const auto& [id, nome] : clienti)
            soggetto(id, "CL", nome);
        // A supplier whose name also begins with "Rossi" would turn up in the customers' searches
        // if the type were not part of the query.
        soggetto(30, "FO", "Rossi Forniture");
        // The null name is shown as an empty text, sorts first and is still found by an empty
        // filter.
        soggetto(31, "CL", QVariant());
    }

    // Initialize has to come before show, because it gives the window its type and with that its
    // title, buttons and rows.
    frmSoggetti* elenco(const QString& tipo)
    {
        auto* w = WindowRegistry::get<frmSoggetti>("frmSoggetti");
        w->Initialize(tipo);
        w->show();
        return w;
    }

    // Keeps the order on screen, so one comparison checks both the content and the sorting.
    static QStringList nomi(QTreeWidget* lista)
    {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            r << lista->topLevelItem(i)->text(1);
        return r;
    }
    static QStringList chiavi(QTreeWidget* lista)
    {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            r << lista->topLevelItem(i)->text(0);
        return r;
    }

    // Uses the box and the button instead of calling the search, so that the connection between
    // them is tested too. The filter stays in the box afterwards and still applies when the list
    // is read again.
    QStringList cerca(frmSoggetti* w, const QString& filtro)
    {
        w->txtDescrizione->setText(filtro);
        QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
        return nomi(w->lvwSoggetti);
    }
};

TEST_F(SoggettiListTest, TheListShowsEveryPartyOfTheTypeByNameWithNothingSelected)
{
    frmSoggetti* w = elenco("CL");
    EXPECT_EQ(w->windowTitle(), "Clienti");
    EXPECT_EQ(HelpContextGet(w), 270);
    EXPECT_EQ(nomi(w->lvwSoggetti),
              (QStringList{"", "100 Carta", "100% Carta", "A_B", "AxB", "Banco", "L'Edicola", "Lavagna", "Maria Rossi",
                           "Rosa Gialla", "Rossi Carlo", "Rossi Maria"}));
    EXPECT_EQ(chiavi(w->lvwSoggetti).first(), "31");
    EXPECT_EQ(w->lvwSoggetti->headerItem()->text(0), "Codice");
    EXPECT_EQ(w->lvwSoggetti->headerItem()->text(1), "Ragione Sociale");
    EXPECT_EQ(w->lvwSoggetti->columnWidth(1), 266);
    // Ten names from the array, "Banco" and the party without a name make twelve; supplier 30 is
    // not counted.
    EXPECT_EQ(w->lblMsg->text(), "Totale record trovati:12");
    // The first entry is highlighted but not taken.
    EXPECT_EQ(w->lvwSoggetti->currentItem(), w->lvwSoggetti->topLevelItem(0));
    EXPECT_EQ(w->IDSoggetto, 0);
    EXPECT_FALSE(w->cmdOk->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());

    // value(0) is a null pointer when nothing matches, so the ASSERT has to stand before the item
    // is used.
    QTreeWidgetItem* rossi = w->lvwSoggetti->findItems("Rossi Carlo", Qt::MatchExactly, 1).value(0);
    ASSERT_TRUE(rossi);
    // visualItemRect gives viewport coordinates, which is why the click goes to the viewport and
    // not to the tree.
    QTest::mouseClick(w->lvwSoggetti->viewport(), Qt::LeftButton, {}, w->lvwSoggetti->visualItemRect(rossi).center());
    EXPECT_EQ(w->IDSoggetto, 14);
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());

    // A click on a heading sorts by that column's text: keys sort as text.
    w->lvwSoggetti->header()->sectionClicked(0);
    // Ordered by name the list began with 31, the party without a name; ordered by key it begins
    // with 1.
    EXPECT_EQ(chiavi(w->lvwSoggetti).mid(0, 3), (QStringList{"1", "12", "13"}));
}

// "*" stands for any run of characters; "%", "_" and the apostrophe typed stand for themselves.
TEST_F(SoggettiListTest, TheSearchMatchesTheBeginningOfTheName)
{
    struct Caso {
        const char* filtro;
        QStringList nomi;
    };
    // "ros*ia" finds "Rosa Gialla" and "Rossi Maria", which have an "ia" somewhere after "ros";
    // "Rossi Carlo" has none. A leading "*" frees the start, so "*rossi" adds "Maria Rossi". "x"
    // finds nothing although "AxB" contains it, because the match is tied to the beginning. Upper
    // and lower case do not matter.
    const Caso casi[] = {
        {"ros*ia", {"Rosa Gialla", "Rossi Maria"}},
        {"rossi", {"Rossi Carlo", "Rossi Maria"}},
        {"*rossi", {"Maria Rossi", "Rossi Carlo", "Rossi Maria"}},
        {"100%", {"100% Carta"}},
        {"A_", {"A_B"}},
        {"L'", {"L'Edicola"}},
        {"x", {}},
        {"", {"", "100 Carta", "100% Carta", "A_B", "AxB", "Banco", "L'Edicola", "Lavagna", "Maria Rossi", "Rosa Gialla",
              "Rossi Carlo", "Rossi Maria"}},
    };
    frmSoggetti* w = elenco("CL");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.filtro);
        EXPECT_EQ(cerca(w, c.filtro), c.nomi);
        EXPECT_EQ(w->lblMsg->text(), "Totale record trovati:" + QString::number(c.nomi.size()));
        // After a search the first entry is taken.
        EXPECT_EQ(w->IDSoggetto, c.nomi.isEmpty() ? 0 : w->lvwSoggetti->topLevelItem(0)->text(0).toInt());
        EXPECT_EQ(w->cmdOk->isEnabled(), !c.nomi.isEmpty());
        EXPECT_EQ(w->cmdDelete->isEnabled(), !c.nomi.isEmpty());
    }
    // Only the typed "*" becomes a wildcard; "%", "_" and the backslash each get a backslash in
    // front. The "%" added at the end is what turns the comparison into a match on the beginning.
    EXPECT_EQ(RicercaNomePattern("a*b%c_d\\"), "a%b\\%c\\_d\\\\%");
}

TEST_F(SoggettiListTest, EnterInTheFilterSearchesAndEveryOpeningStartsThere)
{
    // "CL" comes twice so that reopening for an unchanged type is covered as well as a change of
    // type.
    for (const char* tipo : {"CC", "CL", "CL"}) {
        SCOPED_TRACE(tipo);
        frmSoggetti* w = elenco(tipo);
        w->activateWindow();
        // Qt reports a focus widget only while a window of the application is active, so the check
        // has to wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), w->txtDescrizione);
        w->lvwSoggetti->setFocus();  // this use ends in the list
        w->close();
    }
    frmSoggetti* w = elenco("CL");
    QTest::keyClicks(w->txtDescrizione, "rossi");
    QTest::keyClick(w->txtDescrizione, Qt::Key_Return);
    EXPECT_EQ(nomi(w->lvwSoggetti), (QStringList{"Rossi Carlo", "Rossi Maria"}));
    EXPECT_TRUE(w->isVisible());  // Enter searches; it closes nothing
}

TEST_F(SoggettiListTest, EachTypeHasItsTitleAndItsButtons)
{
    struct Caso {
        const char* tipo;
        const char* titolo;
        bool nuovoAttivo;
        bool pulsantiVisibili;
        int aiuto;
    };
    // The rows run in sequence: "DL" after "SE" also shows that "&Nuovo" is enabled again, and
    // "CL" after "ZZ" that the title for an unknown type does not stick.
    const Caso casi[] = {
        {"FO", "Fornitori", true, true, 271},     {"ET", "Editori", false, true, 272}, {"SE", "Editori", false, true, -1},
        {"DL", "Distributori", true, true, 404}, {"CC", "Concessionari", true, true, 406},
        {"ED", "Edicole", true, false, 283},     {"VE", "Vettori", true, true, -1},   {"ZZ", "Soggetti", true, true, -1},
        {"CL", "Clienti", true, true, 270},
    };
    soggetto(40, "ET", "Editrice");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        frmSoggetti* w = elenco(c.tipo);
        EXPECT_EQ(w->windowTitle(), c.titolo);
        EXPECT_EQ(HelpContextGet(w), c.aiuto);
        EXPECT_EQ(w->cmdNew->isEnabled(), c.nuovoAttivo);
        // isVisibleTo looks at the button's own hidden state within the window, whether or not the
        // window is on screen.
        EXPECT_EQ(w->cmdNew->isVisibleTo(w), c.pulsantiVisibili);
        EXPECT_EQ(w->cmdDelete->isVisibleTo(w), c.pulsantiVisibili);
        EXPECT_FALSE(w->cmdDelete->isEnabled());
    }
    // In the publishers' list "&Elimina" comes back with a click, "&Nuovo" does not.
    frmSoggetti* w = elenco("ET");
    ASSERT_EQ(w->lvwSoggetti->topLevelItemCount(), 1);
    w->ItemSelect(w->lvwSoggetti->topLevelItem(0));
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdNew->isEnabled());
    // A type with no parties.
    w = elenco("VE");
    EXPECT_EQ(w->lvwSoggetti->topLevelItemCount(), 0);
    EXPECT_EQ(w->lblMsg->text(), "Totale record trovati:0");
    EXPECT_FALSE(w->cmdOk->isEnabled());
    // With no entry under the pointer the double click must not open the editor, so no frmSoggetto
    // may be registered after it.
    QTest::mouseDClick(w->lvwSoggetti->viewport(), Qt::LeftButton);
    EXPECT_EQ(WindowRegistry::existing("frmSoggetto"), nullptr);
}

TEST_F(SoggettiListTest, APartyThatADocumentOrACardNamesCannotBeDeleted)
{
    documentiMinimi();
    esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore) VALUES (500, 7, 12)");
    esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDCliente) VALUES (800, 500, 13)");
    // Both customers hold a card, but only the one with money on it, 14, is kept from deletion; a
    // balance of 0 does not count.
    esegui("INSERT INTO Badge (codbadge, idcliente, saldo) VALUES ('4791234567894', 14, 3.5), ('4795555555550', 15, 0)");
    struct Caso {
        int id;
        bool eliminabile;
    };
    // 12 is named by a document, 13 by a document row, 14 by a card with a balance; 20 has nothing
    // at all.
    const Caso casi[] = {{12, false}, {13, false}, {14, false}, {15, true}, {20, true}};
    for (const Caso& c : casi)
        EXPECT_EQ(SoggettoIsDeletable(c.id), c.eliminabile) << c.id;

    frmSoggetti* w = elenco("CL");
    cerca(w, "Rossi Maria");
    ASSERT_EQ(w->IDSoggetto, 12);
    // Forgets earlier boxes, so that the count of one below belongs to this click: the refusal
    // appears and the question is never asked.
    MsgBoxScript::clearShown();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile effettuare l'operazione.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina soggetto");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbExclamation));
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto = 12"), 1);
    EXPECT_EQ(vociLog("SOGG_DEL"), 0);

    // A check that cannot be made refuses the delete.
    esegui("ALTER TABLE Badge RENAME TO Badge_guasta");
    // Party 20 was deletable a moment ago, so the refusal can come only from the query on the
    // renamed table.
    EXPECT_FALSE(SoggettoIsDeletable(20));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:SoggettoIsDeletable"));
}

TEST_F(SoggettiListTest, DeletingACustomerTakesItsReservationsWithItAfterTheQuestion)
{
    prenotazioniMinime();
    // Customer 13 gets one row in each table, to show that deleting 12 leaves other customers'
    // reservations alone.
    esegui("INSERT INTO Prenotazioni (IDPrenotazione, IDCliente) VALUES (1, 12), (2, 13)");
    esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDCliente) VALUES (1, 12), (2, 12), (3, 13)");
    frmSoggetti* w = elenco("CL");
    cerca(w, "Rossi M");
    ASSERT_EQ(w->IDSoggetto, 12);

    // The first answer is No, and the party must still be there when the same click is repeated
    // with Yes.
    MsgBoxScript::install({vbNo});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro di voler procedere con l'operazione ?");
    EXPECT_EQ(MsgBoxScript::shown()[0].buttons, int(vbYesNo));
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina soggetto");
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto = 12"), 1);

    MsgBoxScript::install({vbYes});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto = 12"), 0);
    EXPECT_EQ(conta("SELECT count(*) FROM Prenotazioni WHERE IDCliente = 12"), 0);
    EXPECT_EQ(conta("SELECT count(*) FROM PrenotazioniUscite WHERE IDCliente = 12"), 0);
    // What remains is one reservation and one issue row of customer 13.
    EXPECT_EQ(conta("SELECT count(*) FROM Prenotazioni") + conta("SELECT count(*) FROM PrenotazioniUscite"), 2);
    EXPECT_EQ(vociLog("SOGG_DEL"), 1);
    EXPECT_EQ(scalare("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'SOGG_DEL'").toString(), "Eliminazione IDSoggetto 12");
    // The list was read again.
    EXPECT_EQ(nomi(w->lvwSoggetti), QStringList{});
    EXPECT_EQ(cerca(w, "Rossi"), QStringList{"Rossi Carlo"});

    // A delete that fails half way changes nothing.
    esegui(QStringLiteral("REVOKE DELETE ON PrenotazioniUscite FROM %1").arg(QuoteIdentifier(TestServer::dataUser())));
    // Without the right to delete from PrenotazioniUscite the operation breaks off; party and
    // reservation are both still there, so the steps succeed or fail together. The log keeps its
    // single entry, from customer 12.
    EXPECT_FALSE(SoggettoDelete(13));
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto = 13"), 1);
    EXPECT_EQ(conta("SELECT count(*) FROM Prenotazioni WHERE IDCliente = 13"), 1);
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:SoggettoDelete"));
    EXPECT_EQ(vociLog("SOGG_DEL"), 1);
}

// Missing document and reservation tables count as nothing to check or delete, with no error
// logged. A missing Badge table, by contrast, refuses the delete.
TEST_F(SoggettiListTest, WithoutDocumentAndReservationTablesAPartyIsDeletable)
{
    esegui("DROP TABLE IF EXISTS Documenti, DocumentiRighe, Prenotazioni, PrenotazioniUscite CASCADE");
    EXPECT_TRUE(SoggettoIsDeletable(21));
    EXPECT_TRUE(SoggettoDelete(21));
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto = 21"), 0);
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(SoggettiListTest, TheListIsReadAgainOnlyWhenTheEditorSaved)
{
    // New parties take their keys from this counter, which keeps them clear of the fixed keys 30
    // and 50 used here.
    esegui("SELECT contatore_imposta('IDSoggetto', 100)");
    frmSoggetti* w = elenco("FO");
    auto* editor = WindowRegistry::get<frmSoggetto>("frmSoggetto");
    // "Chiudi" in the editor: a party added meanwhile elsewhere is not shown.
    inAttesa(editor, [&] {
        EXPECT_EQ(editor->IDSoggetto, 0);
        EXPECT_EQ(editor->IDTipoSoggetto, "FO");
        soggetto(50, "FO", "Altro Fornitore");
        QTest::mouseClick(editor->cmdESC, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdNew, Qt::LeftButton);
    // Party 50 is already in the table, so its absence shows that the list was not read again.
    EXPECT_EQ(nomi(w->lvwSoggetti), QStringList{"Rossi Forniture"});

    // A save: the list is read again.
    inAttesa(editor, [&] {
        editor->txtRagioneSociale->setText("Nuovo Fornitore");
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdNew, Qt::LeftButton);
    EXPECT_EQ(nomi(w->lvwSoggetti), (QStringList{"Altro Fornitore", "Nuovo Fornitore", "Rossi Forniture"}));

    // "&Visualizza" opens the selected party.
    cerca(w, "Rossi");
    inAttesa(editor, [&] {
        EXPECT_EQ(editor->IDSoggetto, 30);
        EXPECT_EQ(editor->txtRagioneSociale->text(), "Rossi Forniture");
        editor->txtRagioneSociale->setText("Rossi Forniture Srl");
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    // The search for "Rossi" still applies to the new reading, so the other two suppliers stay
    // out.
    EXPECT_EQ(nomi(w->lvwSoggetti), QStringList{"Rossi Forniture Srl"});
    EXPECT_EQ(vociLog("SOGG_UPD"), 1);
}

}  // namespace
