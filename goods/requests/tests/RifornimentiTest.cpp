/*
 * Drives the request list and the request editor through a real shop database: rows are stored
 * with SQL, the windows are worked by keys and clicks, and the results are read back from widgets,
 * tables, the message script, the operations log and the printed PDF. The two windows come from
 * the window registry, so a test and the code that opens an editor work on the same object.
 * Message box answers have to be queued before the click that raises the box, and actions inside a
 * window opened by another have to be scheduled before it opens. The expected values take 12 June
 * 2024 as today.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/frmUscitaSearch.h"
#include "goods/requests/Rifornimenti.h"
#include "goods/requests/frmRifornimenti.h"
#include "goods/requests/frmRifornimento.h"
#include "goods/requests/tests/RichiesteProva.h"
#include "tests/support/ErrorLog.h"

namespace {

// Two issues under two distributors serve all the tests: 612 "Oggi" of distributor 21 and 613
// "Domani" of distributor 20. Each test adds its own requests, because none are stored here.
class RifornimentiTest : public RichiesteProvaTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it registers the request windows and prepares the
        // shop whose distributors 20 and 21 the updates below refer to.
        RichiesteProvaTest::SetUp();
        // The 7 and 9 come back in the editor as stock and supplied copies for 612, as 4 and 6 do
        // for 613, so each figure shows which issue it was read from.
        uscita(612, "Oggi", 7, 9, 0, "9771234567003");
        uscita(613, "Domani", 4, 6, 0, "977765432100412345");
        // Just 612 gets a distributor price, so the list can be checked both with 1,50 and with
        // 0,00.
        esegui("UPDATE Uscite SET IDDL = 21, DataUscita = '2024-06-05', PrezzoCopertinaEuroDistributore = 1.5 WHERE IDUscita = 612");
        esegui("UPDATE Uscite SET IDDL = 20, DataUscita = '2024-06-01' WHERE IDUscita = 613");
    }

    // A request as the shop or the import left it; keys apart from the counter's.
    void rifornimento(int id, int IDDL, int IDUscita, int copie, const QVariant& richiesta, const QVariant& inviata = QVariant(),
                      const QVariant& risposta = QVariant(), int causale = 0, const char* tipo = "R")
    {
        // The stored stock 2 and supply 5 differ from the current figures of both issues, which
        // lets a test tell a saved snapshot from a fresh reading. Copie becomes 1 as soon as an
        // answer date is given, otherwise 0.
        esegui("INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita, CopieRichieste, DataRichiesta, InfoRivDataInvio, DataRisposta, "
               "CausaleMancataEvasione, TipoRichiesta, GiacenzaAttuale, FornitoTotale, Nota, Copie) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 5, 'vecchia', ?)",
               {id, IDDL, IDUscita, copie, richiesta, inviata, risposta, causale, QString::fromLatin1(tipo), risposta.isNull() ? 0 : 1});
    }
    frmRifornimenti* lista() { return WindowRegistry::get<frmRifornimenti>("frmRifornimenti"); }
    // The same object is expected when the list opens the editor, so a test can fetch it
    // beforehand and watch for it to appear.
    frmRifornimento* editor() { return WindowRegistry::get<frmRifornimento>("frmRifornimento"); }
    template <class W>
    W* apri(W* w)
    {
        return mostra(w);
    }
    frmRifornimento* apriEditor(int IDRifornimento)
    {
        // The key is set before the window is shown, because the editor loads by it on opening; 0
        // starts a new request.
        frmRifornimento* e = editor();
        e->IDRifornimento = IDRifornimento;
        return apri(e);
    }
    // Return in the barcode field starts the lookup; setting the text alone is not enough.
    void barcode(frmRifornimento* e, const QString& codice)
    {
        e->txtBarcode->setFocus();
        e->txtBarcode->setText(codice);
        QTest::keyClick(e->txtBarcode, Qt::Key_Return);
    }
    // The copies are set directly rather than typed, so the field's limit on keystrokes does not
    // come into play. The answers are queued before the click because the save asks its questions
    // while the click is still being handled.
    void salva(frmRifornimento* e, const QString& copie, const QList<MsgBoxResult>& r = {})
    {
        e->txtCopieRichieste->setText(copie);
        risposte(r);
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
    }
    QString righe()
    {
        // A null operand makes the whole concatenation null, and string_agg skips nulls. COALESCE
        // therefore keeps requests without a note in the result, while a row without a request
        // date would drop out of it.
        return testo("SELECT string_agg(IDDL || ' ' || IDUscita || ' ' || CopieRichieste || ' ' || DataRichiesta::text || ' ' || "
                     "GiacenzaAttuale || ' ' || FornitoTotale || ' ' || TipoRichiesta || ' ' || COALESCE(Nota, '-') || ' ' || "
                     "(InfoRivDataInvio IS NULL), ';' ORDER BY IDRifornimento) FROM Rifornimenti");
    }
};

// Follows one open editor through refusals, a save, a duplicate, a change of distributor, the
// issue picker and a failing insert. The steps build on each other: the row saved first is what
// makes the later one a duplicate.
TEST_F(RifornimentiTest, ANewRequestIsCheckedSavedAndTheEditorClearsForTheNext)
{
    frmRifornimento* e = apriEditor(0);
    EXPECT_EQ(e->windowTitle(), "Rifornimento");
    EXPECT_EQ(e->cboDL->currentText(), "Distribuzione Nord");
    EXPECT_EQ(e->IDDL, 20);
    EXPECT_EQ(e->txtCopieRichieste->text(), "1");
    EXPECT_EQ(e->cmdOk->text(), "&Salva ");
    EXPECT_EQ(e->cmdAnnulla->text(), "Chiudi  ");

    // No issue chosen: refused, and the input stays.
    salva(e, "2");
    EXPECT_EQ(messaggi(), QStringList{"E' necessario selezionare una uscita"});
    EXPECT_EQ(e->txtCopieRichieste->text(), "2");

    risposte({});
    barcode(e, "123456789012");
    EXPECT_EQ(messaggi(), QStringList{"Barcode Errato"});
    // The distributor follows the issue: the editor opened on 20, and the barcode of 612 moves it
    // to 21 along with that issue's stock 7 and supply 9.
    barcode(e, "9771234567003");
    EXPECT_EQ(QStringList({e->cboDL->currentText(), e->txtDescrizioneTitolo->text(), e->txtUscita->text(), e->txtGiacenza->text(),
                           e->txtFornito->text()})
                  .join('|'),
              "Edicole Riunite|Oggi|12|7|9");
    EXPECT_EQ(e->focusWidget(), e->txtCopieRichieste);
    // The note is cut to 30 characters even when set by code, so "mille a voi" ends at "mil".
    e->txtNote->setPlainText("Urgente per sabato, grazie mille a voi");
    EXPECT_EQ(e->txtNote->toPlainText(), "Urgente per sabato, grazie mil");

    // No copies, or copies that are no number: nothing is written and the entry stays.
    struct Rifiuto {
        const char* copie;
        const char* messaggio;
    };
    // Zero, empty and purely alphabetic input count as no copies, whereas "3a", which starts with
    // a digit, gets the message for an invalid value.
    for (const Rifiuto& c : {Rifiuto{"0", "E' necessario specificare le copie richieste"}, {"", "E' necessario specificare le copie richieste"},
                             {"abc", "E' necessario specificare le copie richieste"}, {"3a", "Il valore inserito non è valido"}}) {
        salva(e, QString::fromLatin1(c.copie));
        EXPECT_EQ(messaggi(), QStringList{QString::fromUtf8(c.messaggio)}) << c.copie;
        EXPECT_EQ(e->txtDescrizioneTitolo->text(), "Oggi") << c.copie;
        EXPECT_EQ(e->IDUscita, 612) << c.copie;
    }
    EXPECT_EQ(valore("SELECT count(*) FROM Rifornimenti").toInt(), 0);
    // ret tells the list that it has to reload, so refused saves must leave it false.
    EXPECT_FALSE(e->ret);

    // The sign is dropped: -3 is accepted without a question and stored as 3.
    salva(e, "-3");
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join('|').toStdString();
    EXPECT_TRUE(e->ret);
    EXPECT_TRUE(e->isVisible());
    // After a new request is saved the editor stays open. Distributor and note are kept for the
    // next entry, while issue, barcode and figures are emptied and the copies return to 1.
    EXPECT_EQ(QStringList({e->cboDL->currentText(), e->txtDescrizioneTitolo->text(), e->txtUscita->text(), e->txtBarcode->text(),
                           e->txtGiacenza->text(), e->txtFornito->text(), e->txtCopieRichieste->text(), e->txtNote->toPlainText()})
                  .join('|'),
              "Edicole Riunite||||0|0|1|Urgente per sabato, grazie mil");
    EXPECT_EQ(e->IDUscita, 0);
    // The row takes the issue's current stock and supply, 7 and 9, today's date at midnight, type
    // R, and no sending date.
    EXPECT_EQ(righe(), "21 612 3 2024-06-12 00:00:00 7 9 R Urgente per sabato, grazie mil true");
    const QString chiave = testo("SELECT IDRifornimento FROM Rifornimenti");
    EXPECT_EQ(operazioniDi("RICRIF_INS"), QStringList{"Inserimento RichiestaRifornimento IDRifornimento=" + chiave});

    // The same issue and copies again today: asked; No keeps nothing, Yes adds it.
    barcode(e, "9771234567003");
    // The earlier -3 was stored as 3, so 3 copies of 612 on the same day match it and bring up the
    // question.
    salva(e, "3", {vbNo});
    EXPECT_EQ(messaggi(), QStringList{"Dati già presenti continuare"});
    EXPECT_EQ(e->txtDescrizioneTitolo->text(), "Oggi");
    salva(e, "3", {vbYes});
    EXPECT_EQ(valore("SELECT count(*) FROM Rifornimenti").toInt(), 2);

    // Another distributor's issue switches the list to its own.
    barcode(e, "977765432100412345");
    EXPECT_EQ(e->cboDL->currentText(), "Distribuzione Nord");
    EXPECT_EQ(e->txtGiacenza->text(), "4");

    // The issue picker, over the distributor chosen: its issue's current figures, a fresh entry.
    e->txtNote->setPlainText("nota");
    e->txtCopieRichieste->setText("9");
    e->txtBarcode->clear();
    auto* u = WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch");
    // Stays -1 if the picker does not appear, so the check for 20 also proves that it opened.
    int distributore = -1;
    // Scheduled before F6, because the key press returns after the picker has closed; the issue
    // chosen is checked straight afterwards.
    quandoVisibile(u, [&] {
        distributore = u->IDDL;
        u->activateWindow();
        aspetta([u] { return u->isActiveWindow(); });
        QTest::keyClicks(u->txtComboBox, "Dom");
        QTest::keyClick(u->txtComboBox, Qt::Key_Return);
        QTest::keyClick(u->lstComboBox, Qt::Key_Return);
        QTest::keyClick(u->cboUscite, Qt::Key_Return);
        // A picker still open here means the choice failed. It is closed by hand so that the key
        // press can return and the test can go on to report.
        if (u->isVisible()) {
            ADD_FAILURE() << messaggi().join('|').toStdString();
            u->reject();
        }
    });
    QTest::keyClick(e->txtCopieRichieste, Qt::Key_F6);
    EXPECT_EQ(distributore, 20);
    EXPECT_EQ(e->IDUscita, 613);
    // Unlike a save, a choice from the picker also empties the note and puts the copies back from
    // 9 to 1. The barcode is filled in from the issue.
    EXPECT_EQ(QStringList({e->cboDL->currentText(), e->txtDescrizioneTitolo->text(), e->txtUscita->text(), e->txtBarcode->text(),
                           e->txtGiacenza->text(), e->txtFornito->text(), e->txtCopieRichieste->text(), e->txtNote->toPlainText()})
                  .join('|'),
              "Distribuzione Nord|Domani|13|977765432100412345|4|6|1|");
    EXPECT_EQ(e->focusWidget(), e->txtCopieRichieste);

    // A failing save writes nothing, and the entry stays for another try.
    guasta("Rifornimenti", "INSERT");
    // Errors are compared with the count before the step, so entries logged earlier do not matter.
    const int prima = ErrorLogCount();
    salva(e, "5");
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains("RifornimentoSave")) << ErrorLogLast().toStdString();
    EXPECT_EQ(QStringList({e->txtDescrizioneTitolo->text(), e->txtCopieRichieste->text()}).join('|'), "Domani|5");
    EXPECT_EQ(valore("SELECT count(*) FROM Rifornimenti").toInt(), 2);
    // The operations log still holds the two successful inserts, so a failed one leaves no trace
    // there.
    EXPECT_EQ(operazioniDi("RICRIF_INS").size(), 2);

    // Esc closes, and the list is to load again.
    e->ret = false;
    // ret was cleared just before, so finding it true afterwards shows that closing sets it, even
    // without a new save.
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(e->ret);
}

// Covers the rule twice: through the editor, which disables its fields, and through
// RifornimentoSave called directly, which has to refuse by itself.
TEST_F(RifornimentiTest, AStoredRequestChangesOnlyWhilePending)
{
    // 101 is pending, 102 has been sent, and 103 is an answer row of type A with no request date.
    rifornimento(101, 20, 613, 12345, "2024-06-01");
    rifornimento(102, 21, 612, 2, "2024-06-10", "2024-06-11 08:00:00");
    rifornimento(103, 21, 612, 0, QVariant(), QVariant(), "2024-06-11", 0, "A");

    frmRifornimento* e = apriEditor(101);
    // A stored request shows its own stock and supply, 2 and 5, not the issue's current 4 and 6.
    // Its five-digit copies also appear whole.
    EXPECT_EQ(QStringList({e->cboDL->currentText(), e->txtDescrizioneTitolo->text(), e->txtCopieRichieste->text(), e->txtGiacenza->text(),
                           e->txtFornito->text(), e->txtNote->toPlainText(), e->txtBarcode->text()})
                  .join('|'),
              "Distribuzione Nord|Domani|12345|2|5|vecchia|977765432100412345");
    EXPECT_EQ(e->focusWidget(), e->txtCopieRichieste);
    EXPECT_TRUE(e->cmdOk->isEnabled());
    // An unusually large number such as 12345 has to be confirmed; answering No empties the field
    // for a new entry.
    risposte({vbNo});
    QTest::mouseClick(e->cmdOk, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Le copie Immesse sono 12345  Continuare?");
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Salva");
    EXPECT_TRUE(e->txtCopieRichieste->text().isEmpty());
    // Typing takes four characters.
    e->txtCopieRichieste->setFocus();
    // The limit applies to keystrokes: six digits leave 1234, although the loaded 12345 was shown
    // in full.
    QTest::keyClicks(e->txtCopieRichieste, "123456");
    EXPECT_EQ(e->txtCopieRichieste->text(), "1234");
    salva(e, "4");
    // Saving a stored request closes the editor, while saving a new one keeps it open.
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(e->ret);
    // The request date moves from 1 June to today, but the stock figure stays at the stored 2.
    EXPECT_EQ(testo("SELECT CopieRichieste || ' ' || DataRichiesta::date || ' ' || GiacenzaAttuale FROM Rifornimenti WHERE IDRifornimento = 101"),
              "4 2024-06-12 2");
    EXPECT_EQ(operazioniDi("RICRIF_UPD"), QStringList{"Modifica RichiestaRifornimento IDRifornimento=101"});

    // Sent, or an answer row: shown, not changed.
    for (int chiave : {102, 103}) {
        e = apriEditor(chiave);
        EXPECT_FALSE(e->cmdOk->isEnabled()) << chiave;
        EXPECT_FALSE(e->txtCopieRichieste->isEnabled()) << chiave;
        e->reject();
    }

    // Sent while the editor was open: the save is refused and reported.
    RifornimentoScrittura s;
    // Calling the save directly gets past the disabled button, as happens when a request is sent
    // after the editor has loaded it. A result of 0 means nothing was saved.
    s.IDRifornimento = 102;
    s.IDDL = 21;
    s.IDUscita = 612;
    s.copie = 9;
    const int prima = ErrorLogCount();
    EXPECT_EQ(RifornimentoSave(s), 0);
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains("RifornimentoSave")) << ErrorLogLast().toStdString();
    EXPECT_EQ(valore("SELECT CopieRichieste FROM Rifornimenti WHERE IDRifornimento = 102").toInt(), 2);
    // Stock figures that are no number are refused before anything is written.
    s.IDRifornimento = 0;
    // Key 0 asks for an insert, so an unchanged count of 3 shows that the bad figure stopped it.
    s.GiacenzaAttuale = "sette";
    EXPECT_EQ(RifornimentoSave(s), 0);
    EXPECT_EQ(valore("SELECT count(*) FROM Rifornimenti").toInt(), 3);
}

// The four requests cover the states the filters tell apart: 101 pending, 102 sent and answered,
// 103 an answer row, 104 sent without an answer.
TEST_F(RifornimentiTest, TheListFiltersShowsAnswersAndDeletesOnlyPendingRequests)
{
    rifornimento(101, 20, 613, 4, "2024-06-12");
    rifornimento(102, 21, 612, 2, "2024-06-10", "2024-06-11 08:00:00", "2024-06-11", 3);
    rifornimento(103, 21, 612, 0, QVariant(), QVariant(), "2024-06-11", 7, "A");
    rifornimento(104, 20, 612, 6, "2024-06-09", "2024-06-10 09:00:00");

    frmRifornimenti* w = apri(lista());
    EXPECT_EQ(w->windowTitle(), "Rifornimenti");
    // The list opens empty and loads on Cerca, so the buttons that need rows or a selection start
    // disabled.
    EXPECT_EQ(w->lvwRifornimenti->topLevelItemCount(), 0);
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdModify->isEnabled());
    EXPECT_EQ(w->dtpDal->date(), QDate(2024, 6, 12));
    EXPECT_TRUE(w->chkEvase[0]->isChecked());
    EXPECT_EQ(w->cmdPrint->text(), "Stampa");

    struct Caso {
        const char* nome;
        std::function<void()> filtra;
        QStringList attese;
    };
    const Caso casi[] = {
        // By title, then the newest issue first.
        {"tutte", [] {}, {"101", "102", "103", "104"}},
        {"spedite", [w] { w->chkSend->click(); }, {"102", "104"}},
        // An answer row of the import is neither sent nor pending.
        {"non spedite", [w] { w->chkNoSend->click(); }, {"101"}},
        {"evase", [w] { w->chkEvase[1]->click(); }, {"102", "103"}},
        {"non evase", [w] { w->chkEvase[2]->click(); }, {"101", "104"}},
        // Answer rows have no request day.
        {"oggi", [w] { w->chkData->click(); }, {"101"}},
        {"distributore", [w] { w->cboDL->setCurrentIndex(voce(w->cboDL, 21)); }, {"102", "103"}},
    };
    for (const Caso& c : casi) {
        // Each case starts from neutral filters, otherwise the previous one would narrow it too.
        // chkData is clicked just when ticked, because a click toggles it.
        if (!w->chkTutte->isChecked())
            w->chkTutte->click();
        if (w->chkData->isChecked())
            w->chkData->click();
        w->chkEvase[0]->click();
        w->cboDL->setCurrentIndex(0);
        c.filtra();
        risposte({});
        QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
        EXPECT_EQ(chiavi(w->lvwRifornimenti), c.attese) << c.nome;
        EXPECT_EQ(w->LblCount->text(), QStringLiteral("Totale Record Trovati: %1").arg(c.attese.size())) << c.nome;
    }

    w->cboDL->setCurrentIndex(0);
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    // A missing row gives eleven empty cells, so the comparison fails with a readable text instead
    // of following a null pointer.
    const auto celle = [w](int chiave) {
        QStringList r;
        QTreeWidgetItem* item = rigaDi(w->lvwRifornimenti, chiave);
        for (int c = 0; c < 11; ++c)
            r << (item ? item->text(c) : QString());
        return r.join('|');
    };
    // The answer column joins the text for cause 3 with the answer date. Cause 7 in the next row
    // has no text, which leaves two spaces before the date, and a request without an answer shows
    // N.P.
    EXPECT_EQ(celle(102), "Oggi|12|1,50|R|2|05/06/2024|10/06/2024|11/06/2024|Ripetere la richiesta dalla data specificata  11/06/2024|1|Edicole Riunite");
    EXPECT_EQ(celle(103), "Oggi|12|1,50|A|0|05/06/2024|||  11/06/2024|1|Edicole Riunite");
    EXPECT_EQ(celle(101), "Domani|13|0,00|R|4|01/06/2024|12/06/2024||N.P.|0|Distribuzione Nord");

    // Only a pending request can be opened or withdrawn; a double click still shows the others.
    for (const auto& [chiave, attiva] : {std::pair{101, true}, {102, false}, {103, false}}) {
        seleziona(w->lvwRifornimenti, chiave, [w](QTreeWidgetItem* i) { w->ItemSelect(i); });
        EXPECT_EQ(w->cmdDelete->isEnabled(), attiva) << chiave;
        EXPECT_EQ(w->cmdModify->isEnabled(), attiva) << chiave;
    }
    frmRifornimento* e = editor();
    int aperto = -1;
    // The editor has to be closed from inside, since the double click returns once it is gone. The
    // key is read first, to prove which request was opened.
    quandoVisibile(e, [&] {
        aperto = e->IDRifornimento;
        QTest::mouseClick(e->cmdAnnulla, Qt::LeftButton);
    });
    seleziona(w->lvwRifornimenti, 102, [w](QTreeWidgetItem* i) { w->ItemSelect(i); });
    emit w->lvwRifornimenti->itemDoubleClicked(rigaDi(w->lvwRifornimenti, 102), 0);
    EXPECT_EQ(aperto, 102) << ErrorLogText().toStdString();

    seleziona(w->lvwRifornimenti, 101, [w](QTreeWidgetItem* i) { w->ItemSelect(i); });
    risposte({vbYes});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Sei sicuro di voler procedere con l'operazione ?");
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Elimina Rifornimento");
    EXPECT_EQ(chiavi(w->lvwRifornimenti), (QStringList{"102", "103", "104"}));
    EXPECT_EQ(operazioniDi("RICRIF_DEL"), QStringList{"Eliminazione RichiestaRifornimento IDRifornimento=101"});

    // Sent since the list loaded: refused, kept, and nothing logged.
    rifornimento(105, 20, 613, 1, "2024-06-12");
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    seleziona(w->lvwRifornimenti, 105, [w](QTreeWidgetItem* i) { w->ItemSelect(i); });
    // The row is changed behind the window's back: the list still treats 105 as pending and leaves
    // the delete button enabled, so the refusal has to come from the delete itself.
    esegui("UPDATE Rifornimenti SET InfoRivDataInvio = '2024-06-12 10:00' WHERE IDRifornimento = 105");
    // Two answers are needed, one for the confirmation and one for the notice that follows, which
    // is why the notice is read at index 1.
    risposte({vbYes, vbOK});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(1).text, "Rifornimento Già spedito impossibile da Eliminare");
    EXPECT_EQ(MsgBoxScript::shown().value(1).title, "Elimina");
    EXPECT_EQ(valore("SELECT count(*) FROM Rifornimenti WHERE IDRifornimento = 105").toInt(), 1);
    EXPECT_EQ(operazioniDi("RICRIF_DEL").size(), 1);

    // A failing delete says so and keeps the row.
    guasta("Rifornimenti", "DELETE");
    rifornimento(106, 20, 613, 1, "2024-06-12");
    w->chkNoSend->click();
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    // 101 is deleted and 105 now counts as sent, so 106 is the one unsent request left. The test
    // stops here if that fails, because the next click would then act on another row.
    ASSERT_EQ(chiavi(w->lvwRifornimenti), QStringList{"106"});
    risposte({vbYes, vbOK});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(1).text, "Impossibile completare l'operazione ");
    EXPECT_EQ(MsgBoxScript::shown().value(1).title, "Elimina Rifornimento");
    EXPECT_EQ(valore("SELECT count(*) FROM Rifornimenti WHERE IDRifornimento = 106").toInt(), 1);
    EXPECT_EQ(operazioniDi("RICRIF_DEL").size(), 1);
    w->reject();
}

// Checks that a print repeats the rows last loaded, whatever the filters have been set to since.
TEST_F(RifornimentiTest, ThePrintHoldsTheLastLoadInItsOrder)
{
    rifornimento(101, 20, 613, 4, "2024-06-12");
    rifornimento(102, 21, 612, 2, "2024-06-10", "2024-06-11 08:00:00", "2024-06-11", 3);
    rifornimento(104, 20, 612, 6, "2024-06-09", "2024-06-10 09:00:00");
    frmRifornimenti* w = apri(lista());
    // The title picker offers the titles of the requests, one entry per request; its choice
    // holds for one load.
    scegliTitolo([w] { QTest::keyClick(w->lvwRifornimenti, Qt::Key_F6); }, "Ogg");
    EXPECT_EQ(chiavi(w->lvwRifornimenti), (QStringList{"102", "104"}));
    // The text is back to "Tutti" although the list is still narrowed to "Oggi", so the next
    // search is not held to that title.
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Tutti");
    w->chkSend->click();
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    ASSERT_EQ(chiavi(w->lvwRifornimenti), (QStringList{"102", "104"}));
    // The filters on screen now are not those of the print.
    w->chkNoSend->click();
    // No search is run after the filter changes, so the print must still show 102 and 104 rather
    // than the pending 101.
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    const QString stampa = pdf(w->Stampa(), "Rifornimenti");
    const QList<qsizetype> dove = posizioni(stampa, {"Edicola del Ponte", "10/06/2024", "09/06/2024", "Ripetere la richiesta"});
    // Request dates mark the rows: 102 of 10 June must stand before 104 of 9 June. The second date
    // needs no check of its own, because a missing one gives -1 and fails the comparison.
    EXPECT_TRUE(dove[0] >= 0 && dove[1] >= 0 && dove[1] < dove[2] && dove[3] >= 0) << stampa.toStdString();
    // "Domani" is the title of 101, which would appear if the print followed the filter now on
    // screen.
    EXPECT_FALSE(stampa.contains("Domani"));
    EXPECT_TRUE(stampa.contains("Totale rifornimenti: 2"));
    EXPECT_EQ(operazioniDi("RICRIF_PRN"), QStringList{"Stampa Lista RichiesteRifornimenti"});
    w->reject();
}

}  // namespace
