/*
 * Checks the service variation list and the entry window that adds to it, by clicks, keys and
 * scripted message box answers. The list searches, prints and deletes; the entry finds an issue by
 * barcode or title, stores a variation, then empties itself and stays open for the next one.
 * Whether a variation was sent decides what may be deleted, and that is judged by the database at
 * the time of the click. Expected dates rest on a test clock standing at 12 June 2024.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/frmBarcodes.h"
#include "catalogue/frmUscitaSearch.h"
#include "goods/requests/frmVariazioneServizio.h"
#include "goods/requests/frmVariazioniServizio.h"
#include "goods/requests/tests/RichiesteProva.h"
#include "tests/support/ErrorLog.h"

namespace {

class VariazioniServizioTest : public RichiesteProvaTest {
protected:
    // Builds the cases the lookups need: a title with issues at two distributors, and a barcode
    // shared by two issues. The base set-up has to come first.
    void SetUp() override
    {
        RichiesteProvaTest::SetUp();
        // The newest issue of "Oggi" is of distributor 21, its older one of 20.
        uscita(612, "Oggi", 7, 9, 0, "9771234567003");
        uscita(613, "Domani", 4, 6, 0, "977765432100412345");
        uscita(614, "Figurine", 2, 3, 0, "12345670");
        // Issue 615 is a newer "Oggi", dated 10 June against 5 June for 612. Issue 616 repeats the
        // barcode of 614, so that code alone cannot name one issue.
        esegui("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, DataUscita, Giacenza, CopieFornite, IDDL, BarcodeAddon) VALUES "
               "(615, 1612, '13', '2024-06-10', 1, 2, 21, NULL), (616, 1614, '15', '2024-06-01', 5, 5, 20, '12345670')");
        // Distributors and dates are set only after the inserts, so which issue is newest does not
        // depend on what uscita fills in.
        esegui("UPDATE Uscite SET IDDL = 21, DataUscita = '2024-06-05' WHERE IDUscita = 612");
        esegui("UPDATE Uscite SET IDDL = 20, DataUscita = '2024-06-05' WHERE IDUscita IN (613, 614)");
    }

    // Inserts a variation starting at number 12, with 9 copies last supplied. Without inviata the
    // send date is NULL, which means not sent.
    void variazione(int id, int IDDL, int IDProd, const char* inizio, const QVariant& inviata = QVariant(), int copie = 4)
    {
        esegui("INSERT INTO VariazioniServizio (IDVariazioneServizio, IDDL, IDProd, DataInizioVariazione, NumeroInizioVariazione, "
               "FornitoUltimoNumero, CopieRichieste, InfoRivDataInvio) VALUES (?, ?, ?, ?, '12', 9, ?, ?)",
               {id, IDDL, IDProd, QString::fromLatin1(inizio), copie, inviata});
    }
    frmVariazioniServizio* lista() { return WindowRegistry::get<frmVariazioniServizio>("frmVariazioniServizio"); }
    frmVariazioneServizio* editor() { return WindowRegistry::get<frmVariazioneServizio>("frmVariazioneServizio"); }
    template <class W>
    W* apri(W* w)
    {
        return mostra(w);
    }
    // Return is what starts the lookup; setting the text alone does not stand for a finished code.
    void barcode(frmVariazioneServizio* e, const QString& codice)
    {
        e->txtBarcode->setFocus();
        e->txtBarcode->setText(codice);
        QTest::keyClick(e->txtBarcode, Qt::Key_Return);
    }
    // Writes all stored variations as one string, in id order and parted by semicolons. trim_scale
    // drops trailing zeros, so 7.00 reads 7, and a missing end date reads "-". A NULL in another
    // column would make that row's text NULL, and string_agg would leave the row out.
    QString righe()
    {
        return testo("SELECT string_agg(IDDL || ' ' || IDProd || ' ' || CopieRichieste || ' ' || NumeroInizioVariazione || ' ' || "
                     "FornitoUltimoNumero || ' ' || trim_scale(GiacenzaUltimoNumero) || ' ' || COALESCE(DataFineVariazione::date::text, '-') || "
                     "' ' || IDUscita || ' ' || (DataCreazione IS NOT NULL) || ' ' || DataInizioVariazione::text, ';' "
                     "ORDER BY IDVariazioneServizio) FROM VariazioniServizio");
    }
};

TEST_F(VariazioniServizioTest, TheListOpensEmptyFiltersAndDeletesOnlyWhatWasNotSent)
{
    variazione(1, 20, 1612, "2024-06-12");
    variazione(2, 21, 1613, "2024-06-10", "2024-06-11 08:00:00");
    // The date 1900-01-01 stands for an empty one, so this variation counts as unsent just like
    // number 1.
    variazione(3, 20, 1612, "2024-06-11", "1900-01-01");
    frmVariazioniServizio* w = apri(lista());
    EXPECT_EQ(w->lvwVariazioni->topLevelItemCount(), 0);
    EXPECT_TRUE(w->LblCount->text().isEmpty());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_EQ(w->dtpDal->date(), QDate(2024, 6, 12));
    EXPECT_EQ(w->cboDL->currentText(), "(tutti)");
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Tutti");
    EXPECT_TRUE(w->chkTutte->isChecked());
    EXPECT_EQ(w->cmdChiudi->text(), "Chiudi  ");
    // Opening with an empty list is not a failed search, so no message may appear yet.
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());

    struct Caso {
        const char* nome;
        std::function<void()> filtra;
        QStringList attese;
    };
    // The order 1, 3, 2 runs from the latest start date to the earliest, 12 to 10 June. With no
    // box ticked the search behaves as if all were wanted.
    const Caso casi[] = {
        {"tutte", [] {}, {"1", "3", "2"}},
        {"nessuna casella", [w] { w->chkTutte->click(); }, {"1", "3", "2"}},
        {"spedite", [w] { w->chkSend->click(); }, {"2"}},
        {"non spedite", [w] { w->chkNoSend->click(); }, {"1", "3"}},
        {"oggi", [w] { w->chkData->click(); }, {"1"}},
        {"distributore", [w] { w->cboDL->setCurrentIndex(voce(w->cboDL, 21)); }, {"2"}},
    };
    for (const Caso& c : casi) {
        // Ticking chkTutte is enough to undo the sent and unsent cases. The date box is
        // independent of it and needs its own click, made only when ticked.
        if (!w->chkTutte->isChecked())
            w->chkTutte->click();
        if (w->chkData->isChecked())
            w->chkData->click();
        w->cboDL->setCurrentIndex(0);
        c.filtra();
        QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
        EXPECT_EQ(chiavi(w->lvwVariazioni), c.attese) << c.nome;
        EXPECT_EQ(w->LblCount->text(), QStringLiteral("Totale Record Trovati : %1").arg(c.attese.size())) << c.nome;
        // The search itself picks the first row found, so IDVariazione is set without a click on
        // the list.
        EXPECT_EQ(w->IDVariazione, c.attese.value(0).toInt()) << c.nome;
    }
    // The first row found was sent: it cannot go.
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    QTreeWidgetItem* inviata = w->lvwVariazioni->topLevelItem(0);
    // These cells belong to variation 2, left by the distributor case. It was stored without an
    // end date or end number, and cells 2 and 5 are empty.
    QStringList celle;
    for (int c = 0; c < 9; ++c)
        celle << inviata->text(c);
    EXPECT_EQ(celle.join('|'), "Domani|10/06/2024||11/06/2024 08:00:00|12||9|4|Edicole Riunite");

    w->cboDL->setCurrentIndex(0);
    w->chkNoSend->click();
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    ASSERT_EQ(chiavi(w->lvwVariazioni), (QStringList{"1", "3"}));
    // Nobody clicks a row here: the search has already picked variation 1, and that is the one
    // deleted.
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    risposte({vbYes});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Sei sicuro di voler procedere con l'operazione?");
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Elimina Variazione Servizio");
    EXPECT_EQ(chiavi(w->lvwVariazioni), QStringList{"3"});
    EXPECT_EQ(operazioniDi("VARSER_DEL"), QStringList{"Eliminazione IDVariazioneServizio 1"});

    // Sent while the list was open: refused, and nothing logged.
    esegui("UPDATE VariazioniServizio SET InfoRivDataInvio = '2024-06-12 10:00' WHERE IDVariazioneServizio = 3");
    // The list still shows variation 3 as unsent, so the delete button is enabled. The refusal has
    // to come from the send date now in the database.
    risposte({vbYes, vbOK});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    // Three messages are expected in order: the question, the refusal and the empty search. The
    // size is asserted because the lines below index into them.
    ASSERT_EQ(MsgBoxScript::shown().size(), 3);
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Variazione Già spedita impossibile da Eliminare");
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Elimina Variazione");
    EXPECT_EQ(valore("SELECT count(*) FROM VariazioniServizio WHERE IDVariazioneServizio = 3").toInt(), 1);
    EXPECT_EQ(operazioniDi("VARSER_DEL").size(), 1);
    // The list loads again: nothing is left unsent.
    EXPECT_EQ(MsgBoxScript::shown()[2].text, "Nessuna Variazione di Servizio Trovata !");
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    w->reject();
}

TEST_F(VariazioniServizioTest, ThePrintRepeatsTheLastSearchWithItsTitle)
{
    variazione(1, 20, 1612, "2024-06-12");
    variazione(2, 21, 1613, "2024-06-10", "2024-06-11 08:00:00");
    variazione(3, 20, 1612, "2024-06-11");
    frmVariazioniServizio* w = apri(lista());
    // One entry per variation: the list takes the choice.
    scegliTitolo([w] { QTest::mouseDClick(w->txtDescrizioneTitolo, Qt::LeftButton); }, "Ogg");
    // Choosing the title fills the list at once, without the search button, while the title box
    // goes on reading "Tutti".
    ASSERT_EQ(chiavi(w->lvwVariazioni), (QStringList{"1", "3"}));
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Tutti");
    // Variations 1 and 3 are both unsent. If the print followed this new tick instead of the last
    // search, neither would be in it.
    w->chkSend->click();
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    const QString stampa = pdf(w->Stampa(), "Variazioni Servizio");
    const QList<qsizetype> dove = posizioni(stampa, {"12/06/2024", "11/06/2024", "Edicola del Ponte"});
    EXPECT_TRUE(dove[0] >= 0 && dove[0] < dove[1] && dove[2] >= 0) << stampa.toStdString();
    EXPECT_FALSE(stampa.contains("Domani"));
    EXPECT_TRUE(stampa.contains("Totale variazioni: 2"));
    EXPECT_EQ(operazioniDi("VARSER_PRN"), QStringList{"Stampa Lista VariazioniServizio"});
    w->reject();
}

// Covers the ways to an issue: a barcode with one match, a barcode with two, and the title picker.
// Each must fill the same fields and leave the user at the number of copies.
TEST_F(VariazioniServizioTest, TheEntryFindsItsIssueByBarcodeOrByTitle)
{
    frmVariazioneServizio* e = apri(editor());
    EXPECT_EQ(e->windowTitle(), "Variazione Servizio");
    EXPECT_EQ(e->cboDL->currentText(), "Distribuzione Nord");
    EXPECT_FALSE(e->dtpDataFineVar->isEnabled());

    struct Caso {
        const char* codice;
        const char* messaggio;  // empty: found
        const char* campi;      // distributor|title|number|stock|supplied after it
    };
    // The failing codes come first and must leave the fields blank with distributor 20 still
    // chosen. Issue 612 belongs to 21, so its code also changes the distributor.
    const Caso casi[] = {
        {"123456789012", "Barcode Errato", "20||||"},
        {"9770000000000", "Barcode non assegnato", "20||||"},
        // Another distributor's issue switches the list to its own.
        {"9771234567003", "", "21|Oggi|12|7|9"},
        {"977765432100412345", "", "20|Domani|13|4|6"},
    };
    for (const Caso& c : casi) {
        risposte({});
        barcode(e, QString::fromLatin1(c.codice));
        EXPECT_EQ(MsgBoxScript::shown().value(0).text, QString::fromLatin1(c.messaggio)) << c.codice;
        EXPECT_EQ(QStringList({QString::number(e->IDDL), e->txtTitolo->text(), e->txtNumCopertina->text(), e->txtGiacenza->text(),
                               e->txtFornitoUltimoNumero->text()})
                      .join('|'),
                  QString::fromLatin1(c.campi))
            << c.codice;
        // A refused code is wiped from the box, while an accepted one stays.
        EXPECT_EQ(e->txtBarcode->text(), *c.messaggio ? QString() : QString::fromLatin1(c.codice));
        if (!*c.messaggio) {
            EXPECT_EQ(e->focusWidget(), e->txtCopie);
            EXPECT_EQ(e->txtCopie->text(), "0");
        }
        e->txtNote->setFocus();
        // Emptied between cases, so that a field left by one issue cannot pass for the result of
        // the next.
        e->VariazioneClear();
    }

    // A code of two issues: the chooser; closed without a choice, nothing is filled.
    auto* b = WindowRegistry::get<frmBarcodes>("frmBarcodes");
    // The chooser opens while the barcode's Return is being handled, so its answer must be
    // registered beforehand.
    quandoVisibile(b, [b] { QTest::mouseClick(b->cmdChiudi, Qt::LeftButton); });
    barcode(e, "12345670");
    EXPECT_TRUE(e->txtTitolo->text().isEmpty());
    EXPECT_EQ(e->IDProd, 0);
    quandoVisibile(b, [b] {
        // The second row is issue 616, number 15. Taking it rather than the first shows that the
        // entry uses the row chosen.
        b->lvwUscite->setCurrentItem(b->lvwUscite->topLevelItem(1));
        QTest::mouseClick(b->cmdSelect, Qt::LeftButton);
    });
    barcode(e, "12345670");
    EXPECT_EQ(e->txtTitolo->text(), "Figurine");
    EXPECT_EQ(e->IDUscita, 616);
    EXPECT_EQ(e->txtNumCopertina->text(), "15");

    // The title picker: the title's newest issue, whatever its distributor.
    e->txtNote->setFocus();
    e->VariazioneClear();
    e->activateWindow();
    ASSERT_TRUE(aspetta([e] { return e->isActiveWindow(); }));
    auto* u = WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch");
    quandoVisibile(u, [u] {
        // Once active: the search box's focus starts the search afresh.
        u->activateWindow();
        aspetta([u] { return u->isActiveWindow(); });
        QTest::keyClicks(u->txtComboBox, "Ogg");
        QTest::keyClick(u->txtComboBox, Qt::Key_Return);
        QTest::mouseClick(u->CmdConfirm, Qt::LeftButton);
        // If the choice was refused, the picker is closed here and the message becomes a test
        // failure, so the window does not stay open.
        if (u->isVisible()) {
            ADD_FAILURE() << MsgBoxScript::shown().value(0).text.toStdString();
            u->reject();
        }
    });
    QTest::keyClick(e->txtNote, Qt::Key_F6);
    // Number 13 with 2 copies supplied is issue 615. It wins over 612 by its later date, although
    // the entry's default distributor is 20 and this issue belongs to 21.
    EXPECT_EQ(e->IDProd, 1612);
    EXPECT_EQ(e->txtTitolo->text(), "Oggi");
    EXPECT_EQ(e->txtNumCopertina->text(), "13");
    EXPECT_EQ(e->txtFornitoUltimoNumero->text(), "2");
    EXPECT_EQ(e->focusWidget(), e->txtCopie);
    e->reject();
}

// Runs several saves in one visit to the entry, then compares the table as a whole. Three saves
// must store a row; those without copies or title, and the duplicate answered with No, must not.
TEST_F(VariazioniServizioTest, EachSaveAddsOneRowAndEmptiesTheEntry)
{
    frmVariazioniServizio* l = apri(lista());
    frmVariazioneServizio* e = editor();
    // All of this runs inside the click on cmdNuovo further down, which opens the entry.
    quandoVisibile(e, [&] {
        e->activateWindow();
        aspetta([e] { return e->isActiveWindow(); });
        // Copies and title are both missing here, and the message about copies comes first.
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        EXPECT_EQ(MsgBoxScript::shown().value(0).text, " Inserire il Numero di Copie Richieste");
        EXPECT_EQ(e->focusWidget(), e->txtCopie);
        EXPECT_EQ(e->txtCopie->text(), "0");

        // A hundred copies warn on leaving the box; 99 do not.
        for (const auto& [copie, avvisi] : {std::pair{"99", 1}, {"100", 2}}) {
            // Messages are not reset in this loop, so the counts include the one from the failed
            // save: 99 leaves it at 1 and 100 raises it to 2.
            e->txtCopie->setFocus();
            e->txtCopie->setText(QString::fromLatin1(copie));
            e->txtNote->setFocus();
            EXPECT_EQ(MsgBoxScript::shown().size(), avvisi) << copie;
        }
        EXPECT_EQ(MsgBoxScript::shown().last().text, "Attenzione la quantità inserita è maggiore o uguale a 100");

        // Copies without a title are no variation.
        risposte({});
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        EXPECT_EQ(MsgBoxScript::shown().value(0).text, "E' necessario selezionare un Titolo");

        barcode(e, "9771234567003");
        e->txtCopie->setText("5");
        e->txtNumFineVar->setText("20");
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        // ret is already true while the window stays open, so the list knows on closing that
        // something was stored.
        EXPECT_TRUE(e->ret);
        EXPECT_TRUE(e->txtTitolo->text().isEmpty() && e->txtCopie->text().isEmpty() && e->txtBarcode->text().isEmpty());
        // The title is gone with its name: a save now stores nothing.
        e->txtCopie->setText("5");
        risposte({});
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        EXPECT_EQ(MsgBoxScript::shown().value(0).text, "E' necessario selezionare un Titolo");

        // The same again: asked, and No keeps nothing.
        barcode(e, "9771234567003");
        // The end number 20 is not typed this time, yet the question still comes: a different end
        // number does not make it a new variation. Answering No empties the entry just as a save
        // does.
        e->txtCopie->setText("5");
        risposte({vbNo});
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Variazione già presente Continuare?");
        EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Salva Variazione");
        EXPECT_TRUE(e->txtTitolo->text().isEmpty());

        // An end date only while its box is ticked.
        barcode(e, "977765432100412345");
        e->txtCopie->setText("3");
        // Ticking the box enables the date and changes its caption; the save below must turn both
        // the tick and the date off again.
        e->chkData->click();
        EXPECT_EQ(e->chkData->text(), "Disattiva Data Fine Variazione");
        e->dtpDataFineVar->setDate(QDate(2024, 7, 1));
        risposte({});
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        EXPECT_FALSE(e->chkData->isChecked());
        EXPECT_FALSE(e->dtpDataFineVar->isEnabled());
        barcode(e, "977765432100412345");
        // Same title and start date as the save before, but 2 copies instead of 3 and no end date,
        // and no duplicate question is asked. The 1 July set earlier must not carry over.
        e->txtCopie->setText("2");
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty()) << MsgBoxScript::shown().value(0).text.toStdString();
        EXPECT_TRUE(e->isVisible());
        e->reject();
    });
    QTest::mouseClick(l->cmdNuovo, Qt::LeftButton);
    // The fields follow the order in righe. The first row reads distributor 21, product 1612, 5
    // copies, number 12, 9 supplied, 7 in stock and no end date. IDUscita is 0 in all three, even
    // though each came from a barcode.
    EXPECT_EQ(righe(), "21 1612 5 12 9 7 - 0 true 2024-06-12 00:00:00;20 1613 3 13 6 4 2024-07-01 0 true 2024-06-12 00:00:00;"
                       "20 1613 2 13 6 4 - 0 true 2024-06-12 00:00:00")
        << ErrorLogText().toStdString();
    // One operation is logged for each row stored, and none for the refused saves.
    EXPECT_EQ(operazioniDi("VARSER_INS").size(), 3);
    // The list loaded again after the entry.
    EXPECT_EQ(l->lvwVariazioni->topLevelItemCount(), 3);
    EXPECT_EQ(testo("SELECT NumeroFineVariazione FROM VariazioniServizio ORDER BY IDVariazioneServizio LIMIT 1"), "20");
    l->reject();
}

}  // namespace
