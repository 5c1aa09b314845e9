/*
 * Checks user accounts and their permissions through the windows that edit them, and reads the
 * outcome from the tables as well as the widgets. UtentiTest inserts users, opens the list and
 * drives the editor while it waits; PermessiTest builds on it for the window whose boxes are saved
 * as rows of UtentiLivelli, which the menu then obeys. Passwords are checked by logging in, not by
 * comparing hashes. A user "admin" with key 1 exists before each test inserts its own, so the
 * expected counts and lists include it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "admin/PermessiUtente.h"
#include "admin/Utenti.h"
#include "admin/frmUtente.h"
#include "admin/frmUtenteConfig.h"
#include "admin/frmUtenti.h"
#include "admin/tests/AdminTest.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "core/PasswordHash.h"
#include "core/Permessi.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "shell/MainMenu.h"

namespace {

class UtentiTest : public AdminTest {
protected:
    // The password is hashed as the program expects it, so accede can log the user in. A
    // description left out is a null QString and is stored as NULL, while an empty one that is not
    // null would be stored as an empty text.
    void utente(int id, const QString& nome, const QString& password, const QString& descrizione = QString())
    {
        esegui("INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) VALUES (?, ?, ?, ?, false)",
               {id, nome, PasswordHashMake(password), descrizione.isNull() ? QVariant() : QVariant(descrizione)});
    }
    // The tests read the list straight after this call, so users have to be inserted before it.
    frmUtenti* elenco()
    {
        auto* w = WindowRegistry::get<frmUtenti>("frmUtenti");
        w->show();
        return w;
    }
    static QStringList nomi(QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(0) + "|" + l->topLevelItem(i)->text(1);
        return r;
    }
    // The attempt runs on a CUser that lives only for this call, and takes the same Login path as
    // the program.
    static bool accede(const QString& nome, const QString& password)
    {
        CUser u;
        return u.Login(nome, password);
    }
    // The editor opened from the list by "button", driven by azione while it waits.
    void editor(frmUtenti* w, QPushButton* button, const std::function<void(frmUtente*)>& azione)
    {
        auto* e = WindowRegistry::get<frmUtente>("frmUtente");
        // The callback sets this, so a button that opens nothing fails the test instead of passing
        // unnoticed.
        bool aperto = false;
        inAttesa(e, [&] {
            aperto = true;
            azione(e);
            // A refused save leaves the editor open. It has to be closed here, or the click that
            // opened it would keep waiting.
            if (e->isVisible())
                QTest::mouseClick(e->cmdChiudi, Qt::LeftButton);
        });
        // The click comes after inAttesa because the callback must be in place before the editor
        // opens.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(aperto);
    }
};

TEST_F(UtentiTest, ANewUserTakesTheNextKeyLogsInAndAnEmptyPasswordOnAnEditKeepsThePassword)
{
    // With the counter at 40 the next key is 41, whatever keys the table holds.
    esegui("SELECT contatore_imposta('IDUtente', 40)");
    frmUtenti* w = elenco();
    editor(w, w->cmdNuovo, [](frmUtente* e) {
        // Key 0 stands for a user not saved yet.
        EXPECT_EQ(e->IDUtente, 0);
        EXPECT_EQ(e->txtPassword->echoMode(), QLineEdit::Password);
        e->txtUserName->setText("mario");
        e->txtPassword->setText("Pw-Mario-1");
        e->txtDescrizione->setText("Cassa");
        QTest::mouseClick(e->cmdSalva, Qt::LeftButton);
    });
    EXPECT_EQ(nomi(w->lvwUtenti), (QStringList{"admin|Amministratore", "mario|Cassa"}));
    EXPECT_EQ(conta("SELECT IDUtente FROM Utenti WHERE Username = 'mario'"), 41);
    // Only a salted hash is stored.
    const QString hash = testo("SELECT Password FROM Utenti WHERE IDUtente = 41");
    // The prefix $y$ marks a yescrypt hash in the crypt format.
    EXPECT_TRUE(hash.startsWith("$y$")) << hash.toStdString();
    EXPECT_FALSE(hash.contains("Pw-Mario-1"));
    EXPECT_TRUE(accede("mario", "Pw-Mario-1"));

    // The editor never shows the stored password; left empty, it is kept.
    w->ItemSelect(w->lvwUtenti->topLevelItem(1));
    editor(w, w->cmdVisualizza, [](frmUtente* e) {
        EXPECT_EQ(e->IDUtente, 41);
        EXPECT_EQ(e->txtUserName->text(), "mario");
        EXPECT_EQ(e->txtPassword->text(), "");
        EXPECT_EQ(e->txtDescrizione->text(), "Cassa");
        e->txtDescrizione->setText("Cassa 2");
        e->chkAdmin->setChecked(true);
        QTest::mouseClick(e->cmdSalva, Qt::LeftButton);
    });
    // The hash is salted, so hashing even the same password again would give another text.
    // Equality therefore shows that the column was left as it was.
    EXPECT_EQ(testo("SELECT Password FROM Utenti WHERE IDUtente = 41"), hash);
    EXPECT_TRUE(valore("SELECT Amministratore FROM Utenti WHERE IDUtente = 41").toBool());
    EXPECT_TRUE(accede("mario", "Pw-Mario-1"));
    // The list goes by name, so "mario" follows "admin" and is last.
    EXPECT_EQ(nomi(w->lvwUtenti).last(), "mario|Cassa 2");

    // A new password replaces it.
    w->ItemSelect(w->lvwUtenti->topLevelItem(1));
    editor(w, w->cmdVisualizza, [](frmUtente* e) {
        e->txtPassword->setText("Nuova-Pw-2");
        QTest::mouseClick(e->cmdSalva, Qt::LeftButton);
    });
    // Both logins are needed: the old password must stop working and the new one must start.
    EXPECT_FALSE(accede("mario", "Pw-Mario-1"));
    EXPECT_TRUE(accede("mario", "Nuova-Pw-2"));
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(UtentiTest, EmptyBoxesAndANameInUseAreRefusedAndNothingIsSaved)
{
    utente(5, "Lucia", "Pw-Lucia-5");
    frmUtenti* w = elenco();
    struct Caso {
        const char* nome;
        const char* password;
        const char* messaggio;
        const char* titolo;
    };
    // The first case lacks all data. The second shows that names are compared without regard to
    // capitals, "LUCIA" against the stored "Lucia". The third leaves the password empty too, yet
    // the box names the clash, so an empty password does not hide it.
    const Caso casi[] = {
        {"", "", "E' necessario completare l'inserimento dati", "Nevari"},
        {"LUCIA", "altra", "Il nome utente \"LUCIA\" è già di un altro utente: scegliere un altro nome.", "Salva Utentio"},
        {"admin", "", "Il nome utente \"admin\" è già di un altro utente: scegliere un altro nome.", "Salva Utentio"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The boxes of the previous case are dropped, so the size of 1 below counts this case
        // alone.
        MsgBoxScript::clearShown();
        bool aperta = true;
        editor(w, w->cmdNuovo, [&](frmUtente* e) {
            e->txtUserName->setText(c.nome);
            e->txtPassword->setText(c.password);
            QTest::mouseClick(e->cmdSalva, Qt::LeftButton);
            // Read inside the callback, before editor closes the window: a refusal must leave the
            // typed data on screen.
            aperta = e->isVisible();
        });
        EXPECT_TRUE(aperta);
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, c.messaggio);
        EXPECT_EQ(MsgBoxScript::shown()[0].title, c.titolo);
        EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbExclamation));
        // The two users are "admin" and "Lucia": no case has added a row.
        EXPECT_EQ(conta("SELECT count(*) FROM Utenti"), 2);
    }
    // The user's own name, in other capitals, is no clash.
    w->ItemSelect(w->lvwUtenti->findItems("Lucia", Qt::MatchExactly, 0).value(0));
    // "lucia" matches the stored "Lucia", but that row is key 5, the very user being edited, so
    // the check must leave it out. The password box stays empty and the old password is kept.
    editor(w, w->cmdVisualizza, [](frmUtente* e) {
        e->txtUserName->setText("lucia");
        QTest::mouseClick(e->cmdSalva, Qt::LeftButton);
    });
    EXPECT_EQ(testo("SELECT Username FROM Utenti WHERE IDUtente = 5"), "lucia");
    EXPECT_TRUE(accede("lucia", "Pw-Lucia-5"));
}

// A name holding NUL is refused with its reason before the server, and nothing is saved.
TEST_F(UtentiTest, ANameWithNulIsRefusedWithItsReason)
{
    UtenteDati d;
    // The NUL sits between the two halves and makes a name of six characters, which a QString can
    // hold.
    d.Username = QStringLiteral("Lu") + QChar(u'\0') + QStringLiteral("cia");
    d.Password = QStringLiteral("Pw-Lucia-5");
    // A try block is used instead of EXPECT_THROW because the text of the failure is checked too;
    // FAIL catches the save that goes through.
    try {
        UtenteSalva(0, d);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.descrizione, QStringLiteral("Carattere non ammesso nel valore"));
    }
    // Only "admin" is left, so no part of the refused user was stored.
    EXPECT_EQ(conta("SELECT count(*) FROM Utenti"), 1);
}

TEST_F(UtentiTest, TheListIsByNameAndADeletionAskedForRemovesOnlyTheUser)
{
    // The users go in against the order of their names, so the list cannot pass by showing them as
    // inserted. "bruno" has a NULL description, which the list shows as an empty text.
    utente(7, "zeno", "a", "Z");
    utente(3, "bruno", "b");
    esegui("INSERT INTO UtentiLivelli (IDUtenteLiv, NomePermesso, abilitato) VALUES (7, 'Clienti', 0)");
    frmUtenti* w = elenco();
    EXPECT_EQ(nomi(w->lvwUtenti), (QStringList{"admin|Amministratore", "bruno|", "zeno|Z"}));
    EXPECT_EQ(w->lvwUtenti->headerItem()->text(0), "Utente");
    EXPECT_EQ(w->lvwUtenti->columnWidth(0), 133);
    // The first row is current after loading, here "admin" with key 1.
    EXPECT_EQ(w->IDUtente, 1);
    EXPECT_TRUE(w->cmdElimina->isEnabled());

    w->ItemSelect(w->lvwUtenti->topLevelItem(2));
    risposte({vbNo});
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro di voler procedre con l'operazione?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina Utente");
    EXPECT_EQ(MsgBoxScript::shown()[0].buttons, int(vbYesNo));
    EXPECT_EQ(conta("SELECT count(*) FROM Utenti"), 3);

    risposte({vbYes});
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(nomi(w->lvwUtenti), (QStringList{"admin|Amministratore", "bruno|"}));
    // The deletion takes the row of Utenti alone; the permission row of key 7 stays.
    EXPECT_EQ(conta("SELECT count(*) FROM UtentiLivelli WHERE IDUtenteLiv = 7"), 1);

    // With no user left the buttons stand disabled.
    esegui("DELETE FROM Utenti");
    // The table was emptied by SQL, so the window learns of it only through this reload.
    w->UtentiLoad();
    EXPECT_EQ(w->lvwUtenti->topLevelItemCount(), 0);
    EXPECT_EQ(w->IDUtente, 0);
    EXPECT_FALSE(w->cmdVisualizza->isEnabled());
    EXPECT_FALSE(w->cmdElimina->isEnabled());
}

// Inherits the user helpers and adds those for the permission window: open it, choose a user,
// count the ticks.
class PermessiTest : public UtentiTest {
protected:
    frmUtenteConfig* editorPermessi()
    {
        auto* w = WindowRegistry::get<frmUtenteConfig>("frmUtenteConfig");
        w->show();
        return w;
    }
    static void scegli(frmUtenteConfig* w, const QString& nome)
    {
        // findText gives -1 for a name not found, and index 0 is the prompt "Seleziona un
        // Operatore", so a real user is above 0. The ASSERT ends this helper only; the calling
        // test goes on.
        const int i = w->CboUtenti->findText(nome);
        ASSERT_GT(i, 0);
        w->CboUtenti->setCurrentIndex(i);
    }
    static int spuntate(frmUtenteConfig* w)
    {
        int n = 0;
        // A ticked box adds 1 and an unticked one 0.
        for (QCheckBox* b : w->Check1)
            n += b->isChecked();
        return n;
    }
};

TEST_F(PermessiTest, EveryBoxTickedSaves31RowsWithTheExactNamesAndLoadsBack)
{
    utente(9, "cassa", "c");
    frmUtenteConfig* w = editorPermessi();
    // Fatal on purpose, since the lines below index Check1 up to 30.
    ASSERT_EQ(w->Check1.size(), 31);
    EXPECT_EQ(w->CboUtenti->itemText(0), "Seleziona un Operatore");
    // The prompt, "admin" and "cassa".
    EXPECT_EQ(w->CboUtenti->count(), 3);
    EXPECT_EQ(w->chkSelect->toolTip(), "seleziona/deseleziona tutti i titoli");
    EXPECT_EQ(w->Check1[4]->text(), "Manc\\Ecc...");
    EXPECT_EQ(w->Check1[30]->text(), "Editori");

    scegli(w, "cassa");
    QTest::mouseClick(w->chkSelect, Qt::LeftButton);
    EXPECT_EQ(spuntate(w), 31);
    QTest::mouseClick(w->cmdSalva, Qt::LeftButton);
    // A save that succeeds closes the window.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(conta("SELECT count(*) FROM UtentiLivelli WHERE IDUtenteLiv = 9 AND abilitato = 1"), 31);
    // The expected names come from kPermessi itself. The query has no ORDER BY, so both lists are
    // sorted the same way before they are compared; a missing, doubled or misspelt name would make
    // them differ.
    QStringList attesi;
    for (const PermessoVoce& p : kPermessi)
        attesi << QString::fromLatin1(p.nome);
    attesi.sort(Qt::CaseInsensitive);
    QStringList salvati;
    Query q(*admin, "SELECT NomePermesso::text FROM UtentiLivelli WHERE IDUtenteLiv = 9");
    q.execOrThrow();
    while (q.next())
        salvati << q.value(0).toString();
    salvati.sort(Qt::CaseInsensitive);
    EXPECT_EQ(salvati, attesi);

    w = editorPermessi();
    // The window opens again with no ticks, although 31 rows are saved for "cassa".
    EXPECT_EQ(spuntate(w), 0);
    scegli(w, "cassa");
    // Choosing alone loads nothing; "&Carica" does.
    EXPECT_EQ(spuntate(w), 0);
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    EXPECT_EQ(spuntate(w), 31);
    // Loading has ticked the boxes but not chkSelect, so the first click ticks all of them again
    // and only the second clears them.
    QTest::mouseClick(w->chkSelect, Qt::LeftButton);
    QTest::mouseClick(w->chkSelect, Qt::LeftButton);
    EXPECT_EQ(spuntate(w), 0);
    w->close();
}

TEST_F(PermessiTest, TheKeyOfTheEntryChoosesTheRowsAndAnUntickedEntryRefusesInTheMenu)
{
    // Keys unlike the places in the combo ("admin" 1, "anna" 12, "bea" 2).
    utente(12, "anna", "a");
    utente(2, "bea", "b");
    // The rows of "bea" hold a name with spaces around it and one that matches no permission, both
    // switched off; those of "anna" are two plain ones, switched on.
    esegui("INSERT INTO UtentiLivelli (IDUtenteLiv, NomePermesso, abilitato) VALUES (2, ' Clienti ', 0), (2, 'Sconosciuto', 0), "
           "(12, 'Clienti', 1), (12, 'Editori', 1)");
    frmUtenteConfig* w = editorPermessi();
    EXPECT_EQ(w->CboUtenti->itemText(1), "admin");
    // "anna" stands at index 2, which is the key of "bea". Taking the index for the key would load
    // the rows of "bea" and tick nothing, where two ticks are expected.
    EXPECT_EQ(w->CboUtenti->itemText(2), "anna");
    scegli(w, "anna");
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    EXPECT_EQ(spuntate(w), 2);
    EXPECT_TRUE(w->Check1[27]->isChecked());
    EXPECT_TRUE(w->Check1[30]->isChecked());

    // Every box of "anna" but "Anagrafica Titoli".
    QTest::mouseClick(w->chkSelect, Qt::LeftButton);
    // Box 11 is "Anagrafica Titoli", as the row read below confirms.
    w->Check1[11]->setChecked(false);
    QTest::mouseClick(w->cmdSalva, Qt::LeftButton);
    // 31 rows and not 33: the save replaces the two rows "anna" had before.
    EXPECT_EQ(conta("SELECT count(*) FROM UtentiLivelli WHERE IDUtenteLiv = 12"), 31);
    // An unticked box is stored as a row with 0, not left out.
    EXPECT_EQ(conta("SELECT abilitato FROM UtentiLivelli WHERE IDUtenteLiv = 12 AND NomePermesso = 'Anagrafica Titoli'"), 0);
    // Saving "anna" leaves the rows of "bea" alone.
    EXPECT_EQ(conta("SELECT count(*) FROM UtentiLivelli WHERE IDUtenteLiv = 2"), 2);

    // The menu entry of the titles refuses for her, and still opens for another user.
    const MenuVoce* titoli = nullptr;
    for (int i = 0; i < MainMenu::vociCount; ++i)
        if (MainMenu::voci[i].permesso && QString::fromUtf8(MainMenu::voci[i].permesso) == "Anagrafica Titoli")
            titoli = &MainMenu::voci[i];
    ASSERT_TRUE(titoli);
    int aperture = 0;
    // A counter stands in for the real window, so the test sees whether the menu would have opened
    // it.
    MainMenu::openerAdd(QString::fromLatin1(titoli->opener), [&] { ++aperture; });
    // Setting the key directly changes the current user without a login.
    gIDUtente = 12;
    MsgBoxScript::clearShown();
    MainMenu::run(*titoli);
    EXPECT_EQ(aperture, 0);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE");
    gIDUtente = 2;
    MainMenu::run(*titoli);
    // "bea" has no row for this permission, and a missing row lets the user in; only a row with 0
    // refuses.
    EXPECT_EQ(aperture, 1);
    // The opener refers to aperture, a local of this test, so it must be gone before the test
    // ends.
    MainMenu::openersClear();

    // The first entry saves nothing.
    w = editorPermessi();
    MsgBoxScript::clearShown();
    QTest::mouseClick(w->cmdSalva, Qt::LeftButton);
    // The first box gives the reason and the second the general failure; the window stays open so
    // that a user can still be chosen.
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, " Selezionare l'Operatore da Salvare");
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Impossibile completare l'operazione");
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Salva livelli Utente");
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_EQ(ErrorLogText(), QString());
}

}  // namespace
