/*
 * Drives the claims list, the claim editor and the delivery note check through their real controls
 * against a test database. The fixture stores two notes and three issues, reclamo() adds claims
 * directly, and the tests then compare the list, the table, the stock, the logged operations and
 * the messages shown. Pickers and nested windows are modal, so what has to happen inside them is
 * queued before the call that opens them. Message answers are likewise scripted with risposte()
 * before the click that asks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/frmTitoloSearch.h"
#include "goods/frmBolle.h"
#include "goods/requests/frmMancanzaEccedenza.h"
#include "goods/requests/frmMancanzeEccedenze.h"
#include "goods/requests/tests/RichiesteProva.h"
#include "tests/support/ErrorLog.h"

namespace {

class MancanzeEccedenzeTest : public RichiesteProvaTest {
protected:
    // Note 10 belongs to distributor 20 and has a row for each issue; note 11 belongs to
    // distributor 21 and has no rows. The issues start with a stock of 10, 5 and 3, from which the
    // stock figures expected below are counted.
    void SetUp() override
    {
        RichiesteProvaTest::SetUp();
        bolla(10, 20, 77, QDate(2024, 6, 11));
        bolla(11, 21, 5, QDate(2024, 6, 10));
        uscita(500, "Corriere", 10, 10);
        uscita(501, "Gazzetta", 5, 5);
        uscita(502, "Settimanale", 3, 3);
        esegui("UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 1.2 WHERE IDUscita = 500");
        riga(1, 10, 1, 500, 10);
        riga(2, 10, 2, 501, 5);
        riga(3, 10, 3, 502, 3);
    }

    // Writes the row straight into the table, so the stock does not move as it would through the
    // editor. Type "M" is a shortage and "E" an excess; the defaults give a claim neither sent nor
    // answered.
    void reclamo(int id, int IDDL, const QVariant& IDDocumento, const QVariant& IDDocumentoRiga, int IDUscita, const char* tipo, int copie,
                 const QVariant& richiesta, const QVariant& inviata = QVariant(), const QVariant& risposta = QVariant(), int causale = 0,
                 int ricevute = 0)
    {
        esegui("INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDDocumento, IDDocumentoRiga, IDUscita, TipoRichiesta, CopieRichieste, "
               "DataRichiesta, InfoRivDataInvio, DataRisposta, CausaleMancataEvasione, Copie) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {id, IDDL, IDDocumento, IDDocumentoRiga, IDUscita, QString::fromLatin1(tipo), copie, richiesta, inviata, risposta, causale, ricevute});
    }
    // Claims of every kind: pending, stamped with the empty date, sent and answered (codes 0 and
    // 3), and an answer row without a request.
    void reclami()
    {
        reclamo(1, 20, 10, 1, 500, "M", 2, "2024-06-12 09:00:00");
        reclamo(2, 20, 10, 2, 501, "E", 3, "2024-06-11 08:00:00", "1900-01-01");
        reclamo(3, 20, 10, 3, 502, "M", 1, "2024-06-10", "2024-06-11 12:00:00", "2024-06-12", 0, 1);
        reclamo(4, 20, QVariant(), QVariant(), 502, "E", 4, QVariant(), QVariant(), "2024-06-12", 7);
        reclamo(5, 21, 11, QVariant(), 500, "M", 1, "2024-06-09", "2024-06-10", "2024-06-11", 3);
    }

    frmMancanzeEccedenze* lista() { return WindowRegistry::get<frmMancanzeEccedenze>("frmMancanzeEccedenze"); }
    frmMancanzaEccedenza* editor() { return WindowRegistry::get<frmMancanzaEccedenza>("frmMancanzaEccedenza"); }
    frmMancanzeEccedenze* apriLista(int IDDocumento)
    {
        frmMancanzeEccedenze* w = lista();
        // Set before the window is shown, since it decides the mode: 0 opens the search over all
        // notes, a key lists the claims of that note alone.
        w->IDDocumento = IDDocumento;
        w->show();
        w->activateWindow();
        EXPECT_TRUE(aspetta([w] { return w->isVisible() && w->isActiveWindow(); }));
        return w;
    }
    frmMancanzaEccedenza* apriEditor()
    {
        frmMancanzaEccedenza* e = editor();
        e->show();
        e->activateWindow();
        EXPECT_TRUE(aspetta([e] { return e->isVisible() && e->isActiveWindow(); }));
        return e;
    }
    void scegliBolla(frmMancanzaEccedenza* e, int IDBolla)
    {
        auto* b = WindowRegistry::get<frmBolle>("frmBolle");
        // BolleList does not return until its picker is closed, so the choice is queued first and
        // runs once the picker is visible.
        quandoVisibile(b, [=] {
            b->cboDL->setCurrentIndex(b->cboDL->findText("Distribuzione Nord"));
            b->lvwBolle->setCurrentItem(rigaDi(b->lvwBolle, IDBolla));
            QTest::mouseClick(b->cmdSelect, Qt::LeftButton);
        });
        e->BolleList();
    }
    // A claim typed for an issue of note 10; the editor still open when the save was refused.
    frmMancanzaEccedenza* digita(const QString& titolo, const QString& copie, const QString& nota = QString())
    {
        frmMancanzaEccedenza* e = apriEditor();
        scegliBolla(e, 10);
        scegliTitolo([e] { e->TitoloSearch(); }, titolo);
        e->txtCopieRichieste->setText(copie);
        // A null note differs from an empty one: it leaves alone whatever note the editor has
        // loaded with an existing claim.
        if (!nota.isNull())
            e->txtNote->setPlainText(nota);
        QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        return e;
    }
    // The claims of one issue as type and copies, stock after the claim, note key and text, in key
    // order with ";" between them. "M2 8 10 Pacco aperto" is a shortage of 2 that left 8 in stock,
    // on note 10.
    QString reclamoRiga(int IDUscita)
    {
        return testo("SELECT string_agg(TipoRichiesta || CopieRichieste || ' ' || GiacenzaAttuale || ' ' || IDDocumento || ' ' || "
                     "COALESCE(Nota, ''), ';' ORDER BY IDMancanzaEccedenza) FROM MancanzeEccedenze WHERE IDUscita = ?",
                     {IDUscita});
    }
};

TEST_F(MancanzeEccedenzeTest, SearchModeOpensEmptyAndEachFilterNarrowsTheLoad)
{
    reclami();
    frmMancanzeEccedenze* w = apriLista(0);
    EXPECT_TRUE(w->fraSearch->isVisible());
    EXPECT_EQ(w->lvwMancRif->topLevelItemCount(), 0);
    EXPECT_EQ(w->cboDL->currentText(), "(tutti)");
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Tutti");
    EXPECT_TRUE(w->chkTutte->isChecked());
    EXPECT_TRUE(w->chkEvase[0]->isChecked());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_EQ(w->cmdDelete->text(), "&Elimina");
    EXPECT_EQ(w->cmdPrint->text(), "&Stampa");
    EXPECT_EQ(w->dtpDal->dateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    EXPECT_EQ(w->dtpAl->dateTime(), QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
    EXPECT_FALSE(w->dtpDal->isEnabled());
    EXPECT_FALSE(w->chkData->isChecked());
    // The box's own caption until it is first clicked, then the two captions it switches between.
    EXPECT_EQ(w->chkData->text(), "Attiva Ricerca per Data");
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());

    struct Caso {
        const char* nome;
        std::function<void()> filtra;
        QStringList attese;
    };
    // Claims 3 and 5 carry a real send date; 3, 4 and 5 carry an answer date. The expected keys
    // are also in list order, not only the right set.
    const Caso casi[] = {
        {"tutte", [] {}, {"3", "4", "2", "1", "5"}},
        // The empty date is no send stamp.
        {"spedite", [w] { w->chkSend->click(); }, {"3", "5"}},
        {"non spedite", [w] { w->chkNoSend->click(); }, {"4", "2", "1"}},
        {"evase", [w] { w->chkEvase[1]->setChecked(true); }, {"3", "4", "5"}},
        {"non evase", [w] { w->chkEvase[2]->setChecked(true); }, {"2", "1"}},
        {"distributore", [w] { w->cboDL->setCurrentIndex(voce(w->cboDL, 21)); }, {"5"}},
        // From the moment of the first picker to the end of the second one's day.
        {"periodo",
         [w] {
             w->chkData->click();
             // Claim 1, of 12 June at 09:00, lies inside. Claim 2 misses the start by an hour, 3
             // and 5 are days older, and 4 has no request date at all.
             w->dtpDal->setDateTime(QDateTime(QDate(2024, 6, 11), QTime(9, 0)));
             w->dtpAl->setDateTime(QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
         },
         {"1"}},
    };
    for (const Caso& c : casi) {
        // The window keeps its filters between searches, so each case starts by putting them back.
        // The date box is clicked only when it is on, because a click toggles it.
        w->chkEvase[0]->setChecked(true);
        w->cboDL->setCurrentIndex(0);
        if (w->chkData->isChecked())
            w->chkData->click();
        w->chkTutte->click();
        c.filtra();
        QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
        EXPECT_EQ(chiavi(w->lvwMancRif), c.attese) << c.nome;
        EXPECT_EQ(w->lblTotaleRecord->text(), QStringLiteral("Totale records: %1").arg(c.attese.size())) << c.nome;
    }
    EXPECT_TRUE(w->chkData->isChecked());
    EXPECT_EQ(w->chkData->text(), "Disattiva Ricerca per data");
    EXPECT_FALSE(w->chkTutte->isChecked());
    w->chkData->click();
    EXPECT_EQ(w->chkData->text(), "Attiva Ricerca per data");
    w->chkData->click();

    // The cells, all rows.
    w->chkData->click();
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    // Joins the twelve cells of a row. A key that is not listed gives an empty string, so the
    // comparison fails instead of the test crashing.
    const auto celle = [w](int chiave) {
        QStringList r;
        QTreeWidgetItem* item = rigaDi(w->lvwMancRif, chiave);
        for (int c = 0; item && c < 12; ++c)
            r << item->text(c);
        return r.join('|');
    };
    // The price 1,20 is the one set in SetUp, and "N.P." stands where there is no answer yet.
    // Claim 3 below shows that a request stored at midnight appears without a time.
    EXPECT_EQ(celle(1), "Corriere|0|1,20|M|2||12/06/2024 09:00:00|0|N.P.|Distribuzione Nord|500|");
    EXPECT_EQ(celle(3), "Settimanale|2|0|M|1||10/06/2024|1|12/06/2024  12/06/2024|Distribuzione Nord|502|11/06/2024 12:00:00");
    // Code 7 adds words after the answer date, while code 3 of claim 5 adds none, so only the two
    // blanks follow its date.
    EXPECT_EQ(celle(4).section('|', 8, 8), "12/06/2024  Non accreditata");
    EXPECT_EQ(celle(5).section('|', 8, 9), "11/06/2024  |Edicole Riunite");
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    // Sorted by a heading's text, also in the next load.
    w->lvwMancRif->header()->sectionClicked(0);
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    EXPECT_EQ(chiavi(w->lvwMancRif).mid(0, 2), (QStringList{"1", "5"}));
    // After a load the first row is the selected one, here claim 1.
    EXPECT_EQ(w->Selezionato(), 1);

    // Only a pending claim may go: not an answer row, not a sent claim.
    const auto sel = [w](QTreeWidgetItem* i) { w->ItemSelect(i); };
    // Claim 2 can be deleted although its send column is filled, because 1900-01-01 counts as not
    // sent.
    for (const auto& [chiave, eliminabile] : {std::pair{1, true}, {2, true}, {3, false}, {4, false}, {5, false}}) {
        seleziona(w->lvwMancRif, chiave, sel);
        EXPECT_EQ(w->cmdDelete->isEnabled(), eliminabile) << chiave;
    }

    // A search that finds nothing says so.
    w->cboDL->setCurrentIndex(voce(w->cboDL, 21));
    w->chkSend->click();
    w->chkEvase[2]->setChecked(true);
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Nessuna Mancanza o Eccedenza Trovata !");
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    w->reject();
}

TEST_F(MancanzeEccedenzeTest, ATitleHoldsForOneLoadAndThePrintRepeatsTheLastLoad)
{
    reclami();
    frmMancanzeEccedenze* w = apriLista(0);
    // F6 opens the title picker, so the key press is handed over as the opening action. Choosing
    // the title loads the list by itself, after which the filter is back to 0.
    scegliTitolo([w] { QTest::keyClick(w->lvwMancRif, Qt::Key_F6); }, "Gazz");
    EXPECT_EQ(chiavi(w->lvwMancRif), QStringList{"2"});
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Tutti");
    EXPECT_EQ(w->TitoloFiltro(), 0);
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    QString stampa = pdf(w->Stampa(), "Mancanze Eccedenze");
    EXPECT_TRUE(stampa.contains("Gazzetta")) << stampa.toStdString();
    EXPECT_TRUE(stampa.contains("Edicola del Ponte"));
    EXPECT_FALSE(stampa.contains("Corriere"));

    // The next load is of every title again; the print follows the load, not the filters now on.
    w->chkSend->click();
    QTest::mouseClick(w->cmdCerca, Qt::LeftButton);
    ASSERT_EQ(chiavi(w->lvwMancRif), (QStringList{"3", "5"}));
    // Changed without a new search. Unsent claims of distributor 20 would bring in "Gazzetta" and
    // drop "Edicole Riunite", so the checks below tell the last load from the present filters.
    w->chkNoSend->click();
    w->cboDL->setCurrentIndex(voce(w->cboDL, 20));
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    stampa = pdf(w->Stampa(), "Mancanze Eccedenze");
    const QList<qsizetype> dove = posizioni(stampa, {"Settimanale", "Corriere", "Edicole Riunite"});
    EXPECT_TRUE(dove[0] >= 0 && dove[0] < dove[1] && dove[2] > 0) << stampa.toStdString();
    EXPECT_FALSE(stampa.contains("Gazzetta"));
    EXPECT_TRUE(stampa.contains("Totale richieste: 2"));
    w->reject();
}

TEST_F(MancanzeEccedenzeTest, DeletingTakesTheStockEffectBackOnlyOfAPendingClaim)
{
    // Empty note: said at once.
    frmMancanzeEccedenze* w = apriLista(10);
    EXPECT_FALSE(w->fraSearch->isVisible());
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Nessuna Mancanza o Eccedenza Trovata !");
    w->reject();
    EXPECT_FALSE(w->ret);

    // Claims 7 and 8 are on the note being opened. Claim 9 is on note 11 and must not be listed.
    // Stored directly, they leave the stock at 10 and 5.
    reclamo(7, 20, 10, 1, 500, "E", 3, "2024-06-12");
    reclamo(8, 20, 10, 2, 501, "M", 2, "2024-06-12");
    reclamo(9, 20, 11, 3, 502, "M", 1, "2024-06-12");
    // Also starts the record of shown messages afresh, so the message from the empty note does not
    // count below, and index 0 is the first one after this call.
    risposte({});
    w = apriLista(10);
    ASSERT_EQ(chiavi(w->lvwMancRif), (QStringList{"7", "8"}));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    risposte({vbNo});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Sei sicuro di voler procedere con l'operazione ?");
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Elimina Mancanza/Eccedenza");
    EXPECT_FALSE(w->ret);
    risposte({vbYes});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    // Deleting an excess of 3 takes those copies out of the stock again: 10 - 3 = 7.
    EXPECT_EQ(giacenza(500), "7");
    EXPECT_EQ(operazioniDi("ECC_DEL"), QStringList{"Eliminata Eccedenza 7"});
    EXPECT_TRUE(w->ret);
    ASSERT_EQ(chiavi(w->lvwMancRif), QStringList{"8"});

    // Sent by the export while the list was open: refused, nothing changes.
    esegui("UPDATE MancanzeEccedenze SET InfoRivDataInvio = '2024-06-12 10:00' WHERE IDMancanzaEccedenza = 8");
    // Two answers are needed: one for the question and one for the refusal that follows it.
    risposte({vbYes, vbOK});
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Mancanza Già spedita impossibile da Eliminare");
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Elimina");
    // Had the shortage of 2 been taken back, the stock would be 7. The two rows still counted
    // below are claims 8 and 9.
    EXPECT_EQ(giacenza(501), "5");
    EXPECT_EQ(valore("SELECT count(*) FROM MancanzeEccedenze").toInt(), 2);
    EXPECT_TRUE(operazioniDi("MANC_DEL").isEmpty());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    // Closed with Esc, the opener still learns of the deletion.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // Set by the first deletion and not undone by the refused one.
    EXPECT_TRUE(w->ret);
}

TEST_F(MancanzeEccedenzeTest, TheEditorWritesAClaimOnceAndASecondSaveMovesOnlyTheDifference)
{
    // "-2" on stock 10: a shortage of 2, the stock 8.
    frmMancanzaEccedenza* e = digita("Corr", "-2", "Pacco aperto");
    // On failure this prints the first message shown and the error log, which tell why the editor
    // stayed open.
    EXPECT_FALSE(e->isVisible()) << MsgBoxScript::shown().value(0).text.toStdString() << ErrorLogText().toStdString();
    EXPECT_TRUE(e->ret);
    EXPECT_EQ(reclamoRiga(500), "M2 8 10 Pacco aperto");
    // The request date is the day without a time, and the claim points to row 1 of the note, the
    // one for this issue.
    EXPECT_EQ(testo("SELECT DataRichiesta::text || ' ' || IDDL || ' ' || IDDocumentoRiga FROM MancanzeEccedenze"), "2024-06-12 00:00:00 20 1");
    EXPECT_EQ(giacenza(500), "8");
    EXPECT_EQ(operazioniDi("MANC_INS"), QStringList{"Inserimento Mancanza"});

    // The same issue again: its claim is loaded as typed, a shortage below zero, with its note.
    e = apriEditor();
    scegliBolla(e, 10);
    scegliTitolo([e] { e->TitoloSearch(); }, "Corr");
    EXPECT_EQ(e->txtCopieRichieste->text(), "-2");
    EXPECT_EQ(e->txtGiacenza->text(), "8");
    EXPECT_EQ(e->txtNote->toPlainText(), "Pacco aperto");
    EXPECT_NE(e->IDMancanzaEccedenza, 0);
    // Saved unchanged, it stays a shortage of 2 and the stock moves no further.
    QTest::mouseClick(e->cmdOk, Qt::LeftButton);
    // Only the difference between the old and the new quantity is applied: from -2 to -2 it is 0,
    // so the stock stays at 8.
    EXPECT_EQ(reclamoRiga(500), "M2 8 10 Pacco aperto");
    EXPECT_EQ(giacenza(500), "8");
    // "3" over it: the shortage's 2 come back, the excess adds 3.
    e = digita("Corr", "3");
    // From -2 to 3 the difference is 5, and 8 + 5 = 13. digita() was given no note here, so the
    // loaded one is saved again.
    EXPECT_EQ(reclamoRiga(500), "E3 13 10 Pacco aperto");
    EXPECT_EQ(giacenza(500), "13");
    EXPECT_EQ(operazioniDi("ECC_INS"), QStringList{"Inserimento Eccedenza"});
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());

    // A claim sent since is not the claim any more: a new one goes beside it.
    esegui("UPDATE MancanzeEccedenze SET InfoRivDataInvio = '2024-06-12 10:00'");
    e = digita("Corr", "-1");
    // The sent claim keeps its figures, and the new shortage counts from the present stock: 13 - 1
    // = 12. The trailing blank comes from its empty note.
    EXPECT_EQ(reclamoRiga(500), "E3 13 10 Pacco aperto;M1 12 10 ");
    EXPECT_EQ(giacenza(500), "12");
}

TEST_F(MancanzeEccedenzeTest, TheEditorRefusesWhatWouldNotBeAClaim)
{
    frmMancanzaEccedenza* e = apriEditor();
    EXPECT_TRUE(e->windowTitle().endsWith(" - Mancanza/Eccedenza"));
    EXPECT_EQ(e->txtCopieRichieste->text(), "0");
    EXPECT_EQ(e->cboDL->currentText(), "Distribuzione Nord");
    // No note has been chosen yet, so the title search is refused before any picker opens.
    QTest::keyClick(e->txtCopieRichieste, Qt::Key_F6);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Selezionare una Bolla!");
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, "Seleziona una Bolla");
    risposte({});
    QTest::mouseClick(e->cmdOk, Qt::LeftButton);
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "E' necessario selezionare una uscita");
    e->reject();
    EXPECT_FALSE(e->ret);

    struct Caso {
        const char* copie;
        const char* messaggio;
    };
    // Zero and an empty box count as no quantity. "3x" and "2,5" start with a digit but are
    // refused as a whole, not cut down to 3 or 2.
    for (const Caso c : {Caso{"0", "E' necessario inserire il numero di Copie"}, Caso{"", "E' necessario inserire il numero di Copie"},
                         Caso{"3x", "Il numero di Copie deve essere un numero intero"}, Caso{"2,5", "Il numero di Copie deve essere un numero intero"}}) {
        risposte({});
        e = digita("Gazz", c.copie);
        EXPECT_EQ(MsgBoxScript::shown().value(0).text, c.messaggio) << c.copie;
        EXPECT_TRUE(e->isVisible());
        // A refused save leaves the editor open, so it is closed before the next case opens it
        // again.
        e->reject();
    }
    // A refusal must leave no trace: no claim, the stock of 5 unchanged and no operation logged.
    EXPECT_EQ(valore("SELECT count(*) FROM MancanzeEccedenze").toInt(), 0);
    EXPECT_EQ(giacenza(501), "5");
    EXPECT_TRUE(operazioni().isEmpty());
}

TEST_F(MancanzeEccedenzeTest, TheDuplicateQuestionComesOnlyForAPendingClaim)
{
    // The same excess of the issue on another note: pending, then sent.
    reclamo(30, 20, 11, 3, 501, "E", 3, "2024-06-10");
    risposte({vbNo});
    frmMancanzaEccedenza* e = digita("Gazz", "3");
    // Claim 30 matches in issue, type and copies though it belongs to note 11. The answer No keeps
    // the editor open with nothing written.
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "Dati Inseriti Già Presenti Salvare?");
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(giacenza(501), "5");
    e->reject();
    // A shortage of 3 is another claim.
    risposte({});
    digita("Gazz", "-3");
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    // Removes the shortage just saved. Still pending on note 10, it would be loaded as the claim
    // to change by the next entry for the same issue.
    esegui("DELETE FROM MancanzeEccedenze WHERE IDDocumento = 10");
    esegui("UPDATE MancanzeEccedenze SET InfoRivDataInvio = '2024-06-11'");
    risposte({});
    e = digita("Gazz", "3");
    // Claim 30 still has the same issue, type and copies, but it now has a send date, so the
    // question is not asked.
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_FALSE(e->isVisible());
}

TEST_F(MancanzeEccedenzeTest, TheCheckOpensItsNoteClaimsAndReloadsOnlyAfterAChange)
{
    frmControlloBolla* w = apri(10);
    ASSERT_TRUE(w->CmdPrintME->isEnabled());
    EXPECT_EQ(cella(w, 1, "Copie PV"), "10");
    frmMancanzeEccedenze* l = lista();
    frmMancanzaEccedenza* e = editor();
    QStringList visti;
    // Two windows are nested here: the check's button opens the list, whose own button opens the
    // editor. The steps are queued from the outside in, and what they see is gathered in visti for
    // checking once the outer click returns.
    quandoVisibile(l, [&] {
        visti << QString::number(l->IDDocumento) << QString::number(l->fraSearch->isVisible()) << MsgBoxScript::shown().value(0).text;
        quandoVisibile(e, [&] {
            scegliBolla(e, 10);
            scegliTitolo([e] { e->TitoloSearch(); }, "Corr");
            e->txtCopieRichieste->setText("-2");
            QTest::mouseClick(e->cmdOk, Qt::LeftButton);
        });
        QTest::mouseClick(l->cmdNuovo, Qt::LeftButton);
        // Read after the editor has closed, so it shows that the list reloaded and now holds the
        // new claim.
        visti << chiavi(l->lvwMancRif).join(',');
        l->reject();
    });
    QTest::mouseClick(w->CmdPrintME, Qt::LeftButton);
    EXPECT_EQ(visti.mid(0, 3), (QStringList{"10", "0", "Nessuna Mancanza o Eccedenza Trovata !"}));
    EXPECT_EQ(visti.value(3), testo("SELECT IDMancanzaEccedenza FROM MancanzeEccedenze"));
    // The shortage of 2 shows in the check at once: 10 - 2 = 8.
    EXPECT_EQ(cella(w, 1, "Copie PV"), "8");

    // Closed without a change: the rows stay as they are.
    esegui("DELETE FROM MancanzeEccedenze");
    quandoVisibile(l, [&] { l->reject(); });
    QTest::mouseClick(w->CmdPrintME, Qt::LeftButton);
    EXPECT_FALSE(l->ret);
    EXPECT_EQ(cella(w, 1, "Copie PV"), "8");

    // Nothing supplied without a note.
    risposte({});
    // Key 0 stands for no note chosen, so the call ends in a message instead of a list.
    w->IDBolla = 0;
    w->PubbDisponibiliShow();
    EXPECT_EQ(MsgBoxScript::shown().value(0).text, "E' necessario selezionare una Bolla ");
    EXPECT_EQ(MsgBoxScript::shown().value(0).title, ProgramTitle());
    w->reject();
}

TEST_F(MancanzeEccedenzeTest, AFailingOpenIsReportedUnderTheProcedure)
{
    // A claims window that lacks the note's field.
    WindowRegistry::add(QStringLiteral("frmMancanzeEccedenze"), [] { return new QDialog; });
    frmControlloBolla* w = apri(10);
    const int prima = ErrorLogCount();
    QTest::mouseClick(w->CmdPrintME, Qt::LeftButton);
    // Exactly one entry is added to the log, and the check window stays open after the failure.
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains("MancanzeEccedenzeShow")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(w->isVisible());
    w->reject();
}

}  // namespace
