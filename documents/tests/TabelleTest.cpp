/*
 * Tests three pairs of windows, each a list and the modal editor it opens, for VAT codes, payment
 * terms and document counters. A test shows the list, queues with nellEditor what to do in the
 * editor, then clicks the button that opens it; that click returns once the editor is closed, and
 * only then are the editor's ret, the messages shown and the database checked. Message boxes are
 * answered and recorded by MsgBoxScript, whose record is cleared where a test counts the messages
 * of one step. Saved values are read back with SQL or the counter functions rather than from the
 * editor's widgets.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "documents/DocumentsWindows.h"
#include "documents/frmAliquotaIVA.h"
#include "documents/frmAliquoteIVA.h"
#include "documents/frmNumerazioneDocumenti.h"
#include "documents/frmNumerazioneDocumento.h"
#include "documents/frmTipiPagamento.h"
#include "documents/frmTipoPagamento.h"
#include "platform/MsgBox.h"
#include "tests/support/TestServer.h"

namespace {

class TabelleTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The tests fetch windows from the registry by name, so this must run before the first
        // get.
        DocumentsWindowsRegister();
    }
    void TearDown() override
    {
        WindowRegistry::clear();
        DbTest::TearDown();
    }

    // Returns the texts of one column from top to bottom, so a comparison checks the order of the
    // rows as well as their content.
    static QStringList colonna(QTreeWidget* lista, int c)
    {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            r << lista->topLevelItem(i)->text(c);
        return r;
    }

    // What to do in a modal editor once it is open; it is closed afterwards if still open.
    static void nellEditor(QDialog* editor, std::function<void()> azione, QPushButton* chiudi)
    {
        // Must be called before the click that opens the editor, since that click does not return
        // while the modal editor is open; the zero timer then fires inside the editor's own event
        // loop. The outer lambda copies azione and chiudi, which would otherwise be gone when it
        // runs. A save that succeeds has already hidden the editor; after a refusal the closing
        // click is needed, or the test would hang. If the editor never opens, the step stays
        // queued until events are next processed.
        QTimer::singleShot(0, editor, [=] {
            azione();
            if (editor->isVisible())
                QTest::mouseClick(chiudi, Qt::LeftButton);
        });
    }

    // Uses a new connection for each call, so it reads committed data, independent of any
    // connection the test or the window holds.
    QVariant scalare(const QString& sql, const QVariantList& valori = {})
    {
        Connection a(db->admin());
        return ScalarOrThrow(a, sql, valori);
    }
};

// ---- VAT codes ----

TEST_F(TabelleTest, TheVatListHidesThePublicationsCodeWhichCannotBeDeleted)
{
    auto* lista = WindowRegistry::get<frmAliquoteIVA>("frmAliquoteIVA");
    lista->show();
    EXPECT_EQ(colonna(lista->lvwAliquote, 0), (QStringList{"IVA 22%", "IVA 10%", "IVA 5%", "IVA 4%"}));
    EXPECT_EQ(colonna(lista->lvwAliquote, 1), (QStringList{"22", "10", "5", "4"}));
    // Filling the list selects its first row, here IVA 22%, whose key is 2 because key 1 is the
    // hidden one.
    EXPECT_EQ(lista->Selezionato(), 2);
    // Sorting by rate sorts the texts.
    lista->lvwAliquote->sortItems(1, Qt::AscendingOrder);
    // As texts, "22" comes before "4" because the first characters are compared.
    EXPECT_EQ(colonna(lista->lvwAliquote, 1), (QStringList{"10", "22", "4", "5"}));

    // With only key 1 left the list is empty, nothing is selected, and a delete touches nothing.
    Connection a(db->admin());
    ExecOrThrow(a, "DELETE FROM IVA WHERE IDIva > 1");
    // The rows were deleted behind the window's back, so the list has to be filled again by hand.
    lista->AliquoteLoad();
    // Key 1 is still in the table, yet no row stands for it.
    EXPECT_EQ(lista->lvwAliquote->topLevelItemCount(), 0);
    EXPECT_EQ(lista->Selezionato(), 0);
    // A yes is ready in case the window asks, so the row that survives below is not owed to a
    // missing answer.
    MsgBoxScript::install({vbYes});
    QTest::mouseClick(lista->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(scalare("SELECT count(*) FROM IVA WHERE IDIva = 1").toInt(), 1);
}

TEST_F(TabelleTest, DeletingAVatCode)
{
    Connection a(db->admin());
    ExecOrThrow(a, "INSERT INTO Prodotti (IDProd, Testata) VALUES (1, 'Penne')");
    // Makes an issue refer to key 2, the code that is selected when the list opens.
    ExecOrThrow(a, "INSERT INTO Uscite (IDUscita, IDProd, IDIva) VALUES (1, 1, 2)");
    auto* lista = WindowRegistry::get<frmAliquoteIVA>("frmAliquoteIVA");
    lista->show();
    ASSERT_EQ(lista->Selezionato(), 2);
    QTest::mouseClick(lista->cmdDelete, Qt::LeftButton);  // used by an issue: no question
    // A single message, the refusal, shows that no confirmation was asked first. ASSERT ends the
    // test here if the list is empty, before element 0 is read.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile procedere con l'operazione.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina Aliquota IVA");

    QTreeWidgetItem* dieci = lista->lvwAliquote->topLevelItem(1);
    // The tree receives mouse events on its viewport, and visualItemRect gives coordinates in that
    // same viewport. Row 1 is IVA 10%, with key 3.
    QTest::mouseClick(lista->lvwAliquote->viewport(), Qt::LeftButton, {}, lista->lvwAliquote->visualItemRect(dieci).center());
    ASSERT_EQ(lista->Selezionato(), 3);
    // Drops the earlier refusal, so that the count and element 0 below belong to the next click.
    MsgBoxScript::clearShown();
    MsgBoxScript::install({vbNo});
    QTest::mouseClick(lista->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro di voler procedere con l'operazione?");
    EXPECT_EQ(scalare("SELECT count(*) FROM IVA WHERE IDIva = 3").toInt(), 1);
    // The no left both the row and its selection in place, so the same button now deletes the same
    // code.
    MsgBoxScript::install({vbYes});
    QTest::mouseClick(lista->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(scalare("SELECT count(*) FROM IVA WHERE IDIva = 3").toInt(), 0);
    // The list was filled again by the delete itself: the test does not call AliquoteLoad here.
    EXPECT_EQ(colonna(lista->lvwAliquote, 0), (QStringList{"IVA 22%", "IVA 5%", "IVA 4%"}));
}

TEST_F(TabelleTest, SavingVatCodes)
{
    auto* lista = WindowRegistry::get<frmAliquoteIVA>("frmAliquoteIVA");
    // Has to be the same object that the list opens, since the queued steps act on this pointer
    // and ret is read from it afterwards.
    auto* editor = WindowRegistry::get<frmAliquotaIVA>("frmAliquotaIVA");
    lista->show();
    // A rate is saved as typed, or refused with the reason and nothing saved.
    struct Caso { const char* descrizione; const char* aliquota; const char* salvata; };
    // The third field is the stored value as text, or null when the rate must be refused. An empty
    // rate counts as 0 if there is a description. Comma and point are both taken as the decimal
    // sign, so 10,5 is stored as 10.5, but letters or a second comma are refused.
    const Caso casi[] = {{"Solo descrizione", "", "0"},     {"Virgola", "10,5", "10.5"}, {"Quattro e mezzo", "4,5", "4.5"},
                         {"Punto", "12.5", "12.5"},          {"Lettere", "abc", nullptr}, {"Lettera in mezzo", "9x0", nullptr},
                         {"Due virgole", "1,2,3", nullptr}};
    // The last key in use before the loop. Each accepted case must get the next one, so the four
    // that are saved become 6 to 9.
    int chiave = 5;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        MsgBoxScript::clearShown();
        // Capturing by reference works because the step runs during the click on cmdNuovo below,
        // while c and editor are still in scope.
        nellEditor(editor, [&] {
            editor->txtDescrizione->setText(c.descrizione);
            editor->txtAliquota->setText(c.aliquota);
            QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
            // A refusal keeps the editor open with the cursor in the rate box, ready for a
            // correction; nellEditor closes it afterwards.
            if (!c.salvata) {
                EXPECT_TRUE(editor->isVisible());
                EXPECT_EQ(editor->focusWidget(), editor->txtAliquota);
            }
        }, editor->cmdChiudi);
        QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
        if (!c.salvata) {
            EXPECT_FALSE(editor->ret);
            ASSERT_EQ(MsgBoxScript::shown().size(), 1);
            EXPECT_EQ(MsgBoxScript::shown()[0].text, QStringLiteral("Il valore inserito non è valido: \"%1\".\nScrivere solo cifre, con "
                                                                    "la virgola per i decimali (al massimo quattro).")
                                                         .arg(QString::fromLatin1(c.aliquota)));
            // No key above the last accepted one may exist, which proves that the refusal wrote no
            // row.
            EXPECT_EQ(scalare("SELECT count(*) FROM IVA WHERE IDIva > ?", {chiave}).toInt(), 0);
            continue;
        }
        ASSERT_TRUE(editor->ret);
        ++chiave;
        // Compared as text, so the exact stored decimals count and no conversion to double can
        // blur them.
        EXPECT_EQ(scalare("SELECT Aliquota::text FROM IVA WHERE IDIva = ?", {chiave}).toString(), QString::fromLatin1(c.salvata));
        EXPECT_EQ(scalare("SELECT Descrizione FROM IVA WHERE IDIva = ?", {chiave}).toString(), QString::fromLatin1(c.descrizione));
    }
    // Both boxes empty: refused.
    nellEditor(editor, [&] {
        editor->txtDescrizione->clear();
        editor->txtAliquota->clear();
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    }, editor->cmdChiudi);
    QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
    EXPECT_FALSE(editor->ret);
    // The loop's last refusal is still in the record, so the newest message is looked at instead
    // of the first.
    ASSERT_FALSE(MsgBoxScript::shown().isEmpty());
    EXPECT_EQ(MsgBoxScript::shown().last().text, "E' necessario completare l'inserimento dati");
    EXPECT_EQ(MsgBoxScript::shown().last().title, ProgramTitle());
}

TEST_F(TabelleTest, TheVatEditorOpenedAgainStartsOnTheDescriptionAndASpaceSavesNothing)
{
    auto* lista = WindowRegistry::get<frmAliquoteIVA>("frmAliquoteIVA");
    auto* editor = WindowRegistry::get<frmAliquotaIVA>("frmAliquotaIVA");
    lista->show();
    const int prima = scalare("SELECT count(*) FROM IVA").toInt();
    // The first round leaves the focus on the save button; the second shows that opening again
    // puts it back on the description and resets both boxes.
    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        nellEditor(editor, [&] {
            EXPECT_EQ(editor->focusWidget(), editor->txtDescrizione);
            EXPECT_TRUE(editor->txtDescrizione->text().isEmpty());
            EXPECT_EQ(editor->txtAliquota->text(), QStringLiteral("0"));
            EXPECT_GE(editor->width(), LarghezzaTitolo(editor->windowTitle()));
            // Sent to whichever widget has the focus: on a button the space bar would press it, in
            // the description box it types a blank. The visible editor and the single blank below
            // tell the two apart.
            QTest::keyClick(editor->focusWidget(), Qt::Key_Space);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->txtDescrizione->text(), QStringLiteral(" "));
            // The save button keeps the focus it takes, until the next showing.
            editor->cmdSave->setFocus();
        }, editor->cmdChiudi);
        QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
        EXPECT_FALSE(editor->ret);
    }
    EXPECT_EQ(scalare("SELECT count(*) FROM IVA").toInt(), prima);
}

// ---- Payment terms ----

TEST_F(TabelleTest, PaymentTerms)
{
    auto* lista = WindowRegistry::get<frmTipiPagamento>("frmTipiPagamento");
    auto* editor = WindowRegistry::get<frmTipoPagamento>("frmTipoPagamento");
    lista->show();
    EXPECT_EQ(lista->LblCount->text(), QStringLiteral("Totale Records : 5"));
    EXPECT_EQ(lista->Selezionato(), 1);

    // Days are saved as typed, or refused with the reason and nothing saved.
    struct Caso { const char* descrizione; const char* giorni; bool fineMese; std::optional<int> salvati; };
    // An empty last field means refused. Decimals are refused with either sign, as is 99999999999,
    // which does not fit an int. A negative number, an empty box (saved as 0) and a description
    // made of blanks are accepted.
    const Caso casi[] = {{"Solo descrizione", "0", false, 0},  {"Virgola", "30,5", true, {}},     {"Punto", "30.5", false, {}},
                         {"Lettera in mezzo", "9x0", false, {}}, {"Negativo", "-5", false, -5},    {"Lettere", "abc", false, {}},
                         {"Troppi", "99999999999", false, {}},   {"   ", "10", false, 10},        {"Vuoto", "", false, 0}};
    // New terms are numbered after the prepaid card's (20).
    int chiave = 20;
    // Four of the nine cases are saved, so the keys run from 21 to 24.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        MsgBoxScript::clearShown();
        nellEditor(editor, [&] {
            editor->txtDescrizione->setText(c.descrizione);
            editor->txtGiorni->setText(c.giorni);
            editor->chkFineMese->setChecked(c.fineMese);
            QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        }, editor->cmdChiudi);
        QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
        if (!c.salvati) {
            EXPECT_FALSE(editor->ret);
            ASSERT_EQ(MsgBoxScript::shown().size(), 1);
            EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith(QStringLiteral("Il valore inserito ")));
            EXPECT_TRUE(MsgBoxScript::shown()[0].text.contains(QString::fromLatin1(c.giorni)));
            Connection a(db->admin());
            // The counter itself must not move on a refusal: a number taken and then not used
            // would leave a gap before the next term.
            EXPECT_EQ(ContatoreGet(a, "IDTipoPagamento"), chiave);
            continue;
        }
        ASSERT_TRUE(editor->ret);
        ++chiave;
        // Reached only when salvati holds a value, because the refused cases have left through
        // continue.
        EXPECT_EQ(scalare("SELECT giorni FROM TipiPagamento WHERE IDTipoPagamento = ?", {chiave}).toInt(), *c.salvati);
        EXPECT_EQ(scalare("SELECT finemese FROM TipiPagamento WHERE IDTipoPagamento = ?", {chiave}).toBool(), c.fineMese);
    }
    // Five terms at the start plus the four saved.
    EXPECT_EQ(lista->LblCount->text(), QStringLiteral("Totale Records : 9"));

    // New, then Chiudi: no key used, the list not refilled.
    nellEditor(editor, [] {}, editor->cmdChiudi);
    QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
    EXPECT_FALSE(editor->ret);
    Connection a(db->admin());
    EXPECT_EQ(ContatoreGet(a, "IDTipoPagamento"), chiave);

    // Editing the first term shows its values and saves the changed description.
    nellEditor(editor, [&] {
        EXPECT_EQ(editor->txtDescrizione->text(), QStringLiteral("Rimessa diretta"));
        EXPECT_EQ(editor->txtGiorni->text(), QStringLiteral("0"));
        editor->txtDescrizione->setText("Contanti");
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    }, editor->cmdChiudi);
    QTest::mouseClick(lista->cmdModify, Qt::LeftButton);
    // The new text is read from the list, so saving must also have refreshed the row.
    EXPECT_EQ(lista->lvwTipiPagamento->topLevelItem(0)->text(0), QStringLiteral("Contanti"));

    // An empty description is refused with its message.
    nellEditor(editor, [&] {
        editor->txtDescrizione->clear();
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    }, editor->cmdChiudi);
    QTest::mouseClick(lista->cmdNuovo, Qt::LeftButton);
    // Earlier refusals may still be in the record, hence the last message.
    EXPECT_EQ(MsgBoxScript::shown().last().text, "E' necessario inserire una descrizione");

    // Deleting asks first, then deletes even a term that a party uses.
    MsgBoxScript::clearShown();
    MsgBoxScript::install({vbYes});
    // The first term, key 1, is still the selected one after the edit and the refused new term, so
    // it is the one deleted and the total goes from 9 to 8.
    QTest::mouseClick(lista->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro di voler procedre con l'operazione?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina TipoPagamento");
    EXPECT_EQ(scalare("SELECT count(*) FROM TipiPagamento WHERE IDTipoPagamento = 1").toInt(), 0);
    EXPECT_EQ(lista->LblCount->text(), QStringLiteral("Totale Records : 8"));
}

TEST_F(TabelleTest, AnEmptyPaymentTermsTable)
{
    Connection a(db->admin());
    // Done before show(), because showing the list is what fills it.
    ExecOrThrow(a, "DELETE FROM TipiPagamento");
    auto* lista = WindowRegistry::get<frmTipiPagamento>("frmTipiPagamento");
    lista->show();
    EXPECT_EQ(lista->LblCount->text(), QStringLiteral("Totale Records : 0"));
    EXPECT_FALSE(lista->cmdModify->isEnabled());
    EXPECT_FALSE(lista->cmdDelete->isEnabled());
    // Giving the focus to an empty list must not invent a selection; key 0 stands for none.
    lista->lvwTipiPagamento->setFocus();
    EXPECT_EQ(lista->Selezionato(), 0);
}

// ---- Document counters ----

TEST_F(TabelleTest, SettingACounterByHand)
{
    auto* lista = WindowRegistry::get<frmNumerazioneDocumenti>("frmNumerazioneDocumenti");
    auto* editor = WindowRegistry::get<frmNumerazioneDocumento>("frmNumerazioneDocumento");
    Connection a(db->admin());
    // Gives the counter a known value before the list is filled. The refused cases at the start of
    // the table below expect to find this 41 again.
    ContatoreSet(a, "NumeroDDT", 41);
    lista->show();
    EXPECT_TRUE(lista->windowTitle().endsWith(" - Gestione Numerazione Documenti"));
    // The list holds document numberings only in part of the counters table: a key counter such as
    // IDProd must not be offered for editing.
    EXPECT_TRUE(colonna(lista->lvwNumerazioneDocumenti, 0).contains("NumeroDDT"));
    EXPECT_TRUE(colonna(lista->lvwNumerazioneDocumenti, 0).contains("NumeroFatturaDifferita"));
    EXPECT_FALSE(colonna(lista->lvwNumerazioneDocumenti, 0).contains("IDProd"));

    // The fill highlights no row: the row is clicked before each opening.
    auto clicDDT = [&] {
        // The row is searched for by name at each call, because a save fills the list again and
        // the position should not be taken for granted.
        const int riga = int(colonna(lista->lvwNumerazioneDocumenti, 0).indexOf("NumeroDDT"));
        QTreeWidgetItem* ddt = lista->lvwNumerazioneDocumenti->topLevelItem(riga);
        QTest::mouseClick(lista->lvwNumerazioneDocumenti->viewport(), Qt::LeftButton, {},
                          lista->lvwNumerazioneDocumenti->visualItemRect(ddt).center());
    };
    clicDDT();
    ASSERT_EQ(lista->NomeSelezionato(), QStringLiteral("NumeroDDT"));

    // The value as typed, or refused with the reason and the counter left as it is.
    struct Caso { const char* testo; int valore; bool accettato; };
    // valore is what the counter holds after the case, so the cases depend on their order: a
    // refused one repeats the last accepted value, as 2,5 does with the -3 before it. The last
    // case must leave 0 for the step after the loop.
    const Caso casi[] = {{"abc", 41, false}, {"", 41, false},  {"12abc", 41, false}, {"9x0", 41, false}, {"-3", -3, true},
                         {"2,5", -3, false}, {"3.5", -3, false}, {"12", 12, true},     {"0", 0, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        MsgBoxScript::clearShown();
        nellEditor(editor, [&] {
            EXPECT_EQ(editor->txtDescrizione->text(), QStringLiteral("NumeroDDT"));
            editor->txtValore->setText(c.testo);
            QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        }, editor->cmdChiudi);
        // Selects the row again for each case, since the window opens the editor for the row under
        // the cursor.
        clicDDT();
        QTest::mouseClick(lista->cmdModify, Qt::LeftButton);
        EXPECT_EQ(editor->ret, c.accettato);
        if (!c.accettato) {
            ASSERT_EQ(MsgBoxScript::shown().size(), 1);
            // True when the text has at least one character. An empty box has a message of its
            // own, as there is no typed value to quote.
            if (*c.testo)
                EXPECT_EQ(MsgBoxScript::shown()[0].text,
                          QStringLiteral("Il valore inserito non è valido: \"%1\".\nScrivere solo cifre.").arg(QString::fromLatin1(c.testo)));
            else
                EXPECT_EQ(MsgBoxScript::shown()[0].text, "E' necessario inserire un numero valido");
        }
        // Read after refusals too, so a counter changed in spite of the message would be noticed.
        EXPECT_EQ(ContatoreGet(a, "NumeroDDT"), c.valore);
    }
    // Set to 0, the next document of that kind takes 1.
    a.beginOrThrow();
    EXPECT_EQ(ContatoreNextOrThrow(a, "NumeroDDT"), 1);
    a.rollback();
    const int r = int(colonna(lista->lvwNumerazioneDocumenti, 0).indexOf("NumeroDDT"));
    // The list must show the last accepted value, which proves that it was refreshed after the
    // save.
    EXPECT_EQ(lista->lvwNumerazioneDocumenti->topLevelItem(r)->text(1), QStringLiteral("0"));
}

TEST_F(TabelleTest, ViewShowsTheRowUnderTheCursorOrSaysWhichToChoose)
{
    auto* lista = WindowRegistry::get<frmNumerazioneDocumenti>("frmNumerazioneDocumenti");
    auto* editor = WindowRegistry::get<frmNumerazioneDocumento>("frmNumerazioneDocumento");
    Connection a(db->admin());
    ContatoreSet(a, "NumeroDDT", 41);
    lista->show();
    EXPECT_GE(lista->width(), LarghezzaTitolo(lista->windowTitle()));

    // No row under the cursor: the list says what to do and opens nothing.
    lista->lvwNumerazioneDocumenti->setCurrentItem(nullptr);
    bool aperto = false;
    // aperto turns true only if the step finds the editor open. As the editor should not open, the
    // step is still queued after the click; the processEvents call runs it here, otherwise it
    // would fire during the next opening.
    nellEditor(editor, [&] { aperto = editor->isVisible(); }, editor->cmdChiudi);
    QTest::mouseClick(lista->cmdModify, Qt::LeftButton);
    QCoreApplication::processEvents();  // the editor's step runs now if it never opened
    EXPECT_FALSE(aperto);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Scegliere nell'elenco la numerazione da visualizzare.");

    // The row reached by the keyboard, never clicked, is the one shown and saved.
    const int riga = int(colonna(lista->lvwNumerazioneDocumenti, 0).indexOf("NumeroDDT"));
    // Moves the current row without any mouse event, so a window that remembered the row from
    // clicks alone would fail here.
    lista->lvwNumerazioneDocumenti->setCurrentItem(lista->lvwNumerazioneDocumenti->topLevelItem(riga));
    nellEditor(editor, [&] {
        EXPECT_EQ(editor->txtDescrizione->text(), QStringLiteral("NumeroDDT"));
        EXPECT_EQ(editor->txtValore->text(), QStringLiteral("41"));
        EXPECT_GE(editor->width(), LarghezzaTitolo(editor->windowTitle()));
        editor->txtValore->setText("50");
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    }, editor->cmdChiudi);
    QTest::mouseClick(lista->cmdModify, Qt::LeftButton);
    EXPECT_TRUE(editor->ret);
    // The value went to the counter of the current row, replacing the 41 set at the start.
    EXPECT_EQ(ContatoreGet(a, "NumeroDDT"), 50);
}

}  // namespace
