/*
 * Checks that an extra supply can be added to a supply note from the check window, and what is
 * left behind when it is refused or fails. The window tests open a note, let inExtra open the
 * extra supply and run an action inside it, usually scansiona to load an issue and conferma to
 * save it. Then they compare the messages, the stored rows and the grid. Answers must be scripted
 * before the click or key that raises the question. The last two tests call the barcode lookup and
 * the numbering functions directly, without a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "catalogue/frmInserisciUscita.h"
#include "catalogue/frmUscitaSearch.h"
#include "core/Globals.h"
#include "goods/FornituraExtra.h"
#include "goods/frmFornituraExtra.h"
#include "goods/tests/FinestreProva.h"
#include "tests/support/ErrorLog.h"

namespace {

// Starts each test with two issues: 500 of Corriere, with stock 6 and 10 copies supplied, and 501
// of Gazzetta, with stock 4 and 5 supplied. The counts differ on purpose in the checks below,
// which tell an untouched stock from a changed supply.
class FornituraExtraTest : public FinestreBollaTest {
protected:
    void SetUp() override
    {
        FinestreBollaTest::SetUp();
        // A global that outlives the test, so TearDown puts it back to 0. One test below changes
        // it to see the lookup with two distributors.
        gNumDL = 1;
        uscita(500, "Corriere", 6, 10, 0, "977001123456001");
        uscita(501, "Gazzetta", 4, 5, 0, "977002");
        // Cover number 45 is what makes the proposed number 46 in the tests below, and the date of
        // 1 June decides which issue counts as the latest when others of the title are added.
        esegui("UPDATE Uscite SET NumeroCopertina = '45', DataUscita = '2024-06-01', NoteNumeroEdicola = 'da esporre', "
               "PrezzoCopertinaEuroDistributore = 1.50, PrezzoNetto = 1.10 WHERE IDUscita = 500");
        // A new issue's product code takes 5678 out of this title code, as in 5678946 110624.
        esegui("UPDATE Prodotti SET CodiceTestata = '123456789' WHERE IDProd = 1500");
    }
    void TearDown() override
    {
        gNumDL = 0;
        FinestreBollaTest::TearDown();
    }

    frmFornituraExtra* extra() { return WindowRegistry::get<frmFornituraExtra>("frmFornituraExtra"); }

    // A note of the distributor whose counts set the stock, with one row of another issue.
    frmControlloBolla* nota(int IDBolla)
    {
        // The note's date comes back in a new issue as its release date, 11/06/2024, and as 110624
        // in its product code.
        bolla(IDBolla, 21, IDBolla, QDate(2024, 6, 11));
        // Row 1 is taken by issue 501, so an added row has to become number 2, and adding 501
        // again has to be refused.
        riga(IDBolla * 10, IDBolla, 1, 501, 5);
        return apri(IDBolla);
    }
    // Opens the extra supply from the check and runs the action in it.
    void inExtra(frmControlloBolla* w, std::function<void(frmFornituraExtra*)> azione)
    {
        frmFornituraExtra* e = extra();
        // The action is queued before the click that opens the window, because the click is not
        // expected to return until the window has closed. The lambda holds azione by copy, as it
        // runs later.
        quandoVisibile(e, [e, azione] {
            azione(e);
            // The action may already have closed the window, by saving for instance. Closing it
            // here can raise the question about saving changes, so actions that leave loaded data
            // behind script a vbNo for it.
            if (e->isVisible())
                QTest::mouseClick(e->CmdClose, Qt::LeftButton);
        });
        EXPECT_TRUE(w->cmdNew->isVisible());
        QTest::mouseClick(w->cmdNew, Qt::LeftButton);
    }
    static void scansiona(frmFornituraExtra* e, const QString& codice)
    {
        // Replaces the whole text in one go, so a second scan does not append to the first; Return
        // is what starts the lookup.
        e->txtBarcodeExtra->setText(codice);
        QTest::keyClick(e->txtBarcodeExtra, Qt::Key_Return);
    }
    static void conferma(frmFornituraExtra* e, const QString& copie)
    {
        e->txtFornito->setText(copie);
        QTest::mouseClick(e->CmdConfirm, Qt::LeftButton);
    }
    // The note's rows: "number issue qty qtyrec reason type ticked".
    QStringList righeNota(int IDBolla)
    {
        // trim_scale drops trailing zeros, so 5.000 reads as 5. A null TipoRecord would turn the
        // whole concatenated line into null, hence the dash in its place.
        Query q(*admin,
                "SELECT NumeroRiga || ' ' || IDUscita || ' ' || trim_scale(Qta) || ' ' || trim_scale(QtaRec) || ' ' || IDCausaleMovimento "
                "|| ' ' || COALESCE(TipoRecord, '-') || ' ' || Spunta FROM DocumentiRighe WHERE IDDocumento = ? ORDER BY NumeroRiga",
                {IDBolla});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    int chiaveRiga(int IDBolla, int numero)
    {
        return valore("SELECT IDDocumentoRiga FROM DocumentiRighe WHERE IDDocumento = ? AND NumeroRiga = ?", {IDBolla, numero}).toInt();
    }
    // Compared before and after an action, this count shows whether an issue was created, or taken
    // back after a failure.
    int uscite() { return valore("SELECT count(*) FROM Uscite").toInt(); }
    int rigaUscita(int IDBolla, int numero)
    {
        return valore("SELECT IDUscita FROM DocumentiRighe WHERE IDDocumento = ? AND NumeroRiga = ?", {IDBolla, numero}).toInt();
    }
};

// The three cases run on the same data, each with its own note, 31 to 33. Issue 500 is supplied
// with 12 copies, then with 7, and at last serves as the model of a new issue.
TEST_F(FornituraExtraTest, TheBarcodeFindsTheIssueThatArrivedOrTheModelOfANewOne)
{
    struct Caso {
        const char* nome;
        const char* codice;
        QList<MsgBoxResult> risposte;
        const char* copie;
        bool nuova;      // a new issue is made from the model
    };
    // The full code finds issue 500 itself. Its first 13 characters find it too, once the question
    // about the length is answered with Yes. The third code differs from it only in the last two
    // digits, so the match on 13 characters gives just a model, and its cover number 45 becomes
    // 46.
    const Caso casi[] = {
        {"the whole code", "977001123456001", {}, "12", false},
        {"13 characters, going on", "9770011234560", {vbYes}, "7", false},
        {"the first 13 characters", "977001123456002", {}, "5", true},
    };
    int IDBolla = 30;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        frmControlloBolla* w = nota(++IDBolla);
        risposte(c.risposte);
        // Counted after the note is set up, so any difference comes from the extra supply.
        const int prima = uscite();
        inExtra(w, [&](frmFornituraExtra* e) {
            // Each opening starts with nothing locked.
            EXPECT_FALSE(e->txtBarcode->isReadOnly());
            scansiona(e, QString::fromLatin1(c.codice));
            EXPECT_EQ(e->UscitaEsistente, !c.nuova);
            EXPECT_EQ(e->txtNumeroCopertina->text(), c.nuova ? "46" : "45");
            EXPECT_EQ(e->txtTitolo->text(), "Corriere");
            EXPECT_TRUE(e->txtBarcode->isReadOnly());
            conferma(e, QString::fromLatin1(c.copie));
        });
        // Only the 13-character case scripts an answer, so an empty list also means that no
        // question about the length is expected.
        const QStringList attesi = c.risposte.isEmpty() ? QStringList{"Uscita salvata"}
                                                        : QStringList{"Lunghezza Codice a barre non completa. Continuare? ", "Uscita salvata"};
        EXPECT_EQ(messaggi(), attesi) << ErrorLogText().toStdString();
        // The new issue's key is not known beforehand and is read from the row that was added,
        // number 2.
        const int uscita = c.nuova ? rigaUscita(IDBolla, 2) : 500;
        EXPECT_EQ(uscite(), prima + (c.nuova ? 1 : 0));
        if (c.nuova) {
            // The 5 copies typed become both stock and supplied count. The product code is 5678
            // from the title code, 46 from the cover number, a space and the date as 110624.
            EXPECT_EQ(testo("SELECT NumeroCopertina || '|' || BarcodeAddon || '|' || IDProdotto || '|' || IDProd || '|' || IDDL || '|' || "
                            "trim_scale(Giacenza) || '|' || trim_scale(CopieFornite) || '|' || to_char(DataUscita, 'DD/MM/YYYY') FROM Uscite "
                            "WHERE IDUscita = ?",
                            {uscita}),
                      "46|977001123456002|5678946 110624|1500|20|5|5|11/06/2024");
        } else {
            // The typed copies replace the supplied count of an existing issue, 10 becoming 12,
            // while its stock stays at 6 and its note text is kept.
            EXPECT_EQ(fornite(500), c.copie);
            EXPECT_EQ(giacenza(500), "6");
            EXPECT_EQ(testo("SELECT NoteNumeroEdicola FROM Uscite WHERE IDUscita = 500"), "da esporre");
        }
        // The marker %2 stands twice because the quantity and the received quantity must be equal.
        // The added row is ticked, the older one is not.
        EXPECT_EQ(righeNota(IDBolla), (QStringList{"1 501 5 5 66 FO false",
                                                   QStringLiteral("2 %1 %2 %2 66 FO true").arg(uscita).arg(c.copie)}));
        // The grid's new line is the stored row.
        ASSERT_EQ(w->Righe(), 2);
        EXPECT_EQ(cella(w, 2, "IDDocumentoRiga"), QString::number(chiaveRiga(IDBolla, 2)));
        EXPECT_EQ(cella(w, 2, "N°Riga"), "2");
        EXPECT_EQ(cella(w, 2, "IDUscita"), QString::number(uscita));
        EXPECT_EQ(cella(w, 2, "IDProd"), "1500");
        EXPECT_EQ(cella(w, 2, "Copie DL"), c.copie);
        EXPECT_EQ(cella(w, 2, "Prenotaz."), "0");
        EXPECT_EQ(cella(w, 2, "Resa"), "");
        EXPECT_EQ(cella(w, 2, "IDUscitaResa"), "0");
        // Read after the window has closed: ret keeps the outcome, true after a save and false in
        // the refused case further down.
        EXPECT_TRUE(extra()->ret);
        w->reject();
    }
}

TEST_F(FornituraExtraTest, AnUnknownCodeAThirteenCharacterNoAndNothingChosen)
{
    frmControlloBolla* w = nota(40);
    // The answers are used in the order of the messages checked at the end: No to the short code,
    // OK to the unknown barcode, OK to the missing issue, No to saving on close.
    risposte({vbNo, vbOK, vbOK, vbNo});
    inExtra(w, [&](frmFornituraExtra* e) {
        scansiona(e, "9770011234560");
        // Answering No empties the box for another scan, while the unknown code below is left
        // standing.
        EXPECT_EQ(e->txtBarcodeExtra->text(), "");
        EXPECT_EQ(e->IDUscita, 0);
        scansiona(e, "999999999999999");
        EXPECT_EQ(e->txtBarcodeExtra->text(), "999999999999999");
        // The copies box keeps its leading number when it loses the focus.
        for (const auto& [digitato, letto] : {std::pair{"12ab", "12"}, std::pair{"ab", "0"}}) {
            // From 12ab the leading 12 is kept; ab has no leading digits and becomes 0.
            e->txtFornito->setText(digitato);
            // Sent straight to the box, so the check does not depend on the window really having
            // the focus.
            QFocusEvent uscita(QEvent::FocusOut);
            QApplication::sendEvent(e->txtFornito, &uscita);
            EXPECT_EQ(e->txtFornito->text(), letto);
        }
        QTest::mouseClick(e->CmdConfirm, Qt::LeftButton);
        EXPECT_TRUE(e->isVisible());
    });
    EXPECT_EQ(messaggi(), (QStringList{"Lunghezza Codice a barre non completa. Continuare? ", " Barcode inesistente",
                                       "E' necessario selezionare un' Uscita", "Salvare le modifiche?"}));
    EXPECT_EQ(righeNota(40).size(), 1);
    w->reject();
}

TEST_F(FornituraExtraTest, AnIssueAlreadyOnTheNoteIsRefusedBeforeAnythingIsSaved)
{
    frmControlloBolla* w = nota(41);
    inExtra(w, [&](frmFornituraExtra* e) {
        scansiona(e, "977002");
        // Issue 501 is found like any other; that it is already on the note counts only at the
        // confirmation.
        EXPECT_TRUE(e->UscitaEsistente);
        conferma(e, "9");
        EXPECT_TRUE(e->isVisible());
        // Closing asks, since the window holds what was loaded; No leaves it.
        risposte({vbNo});
        QTest::mouseClick(e->CmdClose, Qt::LeftButton);
    });
    // The refusal's own message is gone from the list, because risposte cleared it inside the
    // action. The test after this one checks its text.
    EXPECT_EQ(messaggi(), QStringList{"Salvare le modifiche?"});
    // Still 5 and not the 9 typed, so the refusal came before the issue was updated.
    EXPECT_EQ(fornite(501), "5");
    EXPECT_EQ(righeNota(41).size(), 1);
    EXPECT_EQ(w->Righe(), 1);
    EXPECT_FALSE(extra()->ret);
    w->reject();
}

TEST_F(FornituraExtraTest, TheDuplicateMessageComesAloneAndAFailedRowLeavesNoIssue)
{
    frmControlloBolla* w = nota(42);
    inExtra(w, [&](frmFornituraExtra* e) {
        scansiona(e, "977002");
        conferma(e, "9");
        // Comparing the whole list also proves that no general failure message follows the
        // refusal.
        EXPECT_EQ(messaggi(), QStringList{"Titolo già presente in bolla"});
        // A row that cannot be written takes the new issue back with it.
        risposte({});
        // Makes the insert of the note's row fail from here on, while the issue's own insert still
        // can succeed.
        guasta("DocumentiRighe", "INSERT");
        const int prima = uscite();
        scansiona(e, "977001123456002");
        conferma(e, "5");
        EXPECT_EQ(messaggi(), QStringList{"Impossibile completare l'operazione"});
        // An unchanged count means the new issue did not outlive the failed row; otherwise each
        // retry would leave one more issue without a row.
        EXPECT_EQ(uscite(), prima);
        EXPECT_TRUE(e->isVisible());
        risposte({vbNo});
    });
    EXPECT_EQ(righeNota(42).size(), 1);
    w->reject();
}

TEST_F(FornituraExtraTest, TheFirstRowOfAnEmptyNoteIsNumberOne)
{
    // nota is not used here because it would add a first row. With no rows there is no highest
    // number to count from, and issue 501 is free to be added.
    bolla(43, 21, 43, QDate(2024, 6, 11));
    frmControlloBolla* w = apri(43);
    risposte({});
    inExtra(w, [&](frmFornituraExtra* e) {
        scansiona(e, "977002");
        conferma(e, "3");
    });
    EXPECT_EQ(righeNota(43), QStringList{"1 501 3 3 66 FO true"});
    EXPECT_EQ(cella(w, 1, "N°Riga"), "1");
    w->reject();
}

TEST_F(FornituraExtraTest, WithTwoDistributorsTheLatestSuppliedIssueIsFound)
{
    // Same code start: an older and a newer supplied issue, and a newest one never supplied.
    DatiProva::Uscita(*admin, 510, 1500, "44", QDateTime(QDate(2024, 5, 1), QTime()));
    DatiProva::Uscita(*admin, 511, 1500, "47", QDateTime(QDate(2024, 6, 10), QTime()));
    // Appending the key gives both issues codes that start with the 13 characters scanned below,
    // and none equal to the scanned code. Issue 511 is set to 0 copies supplied, 510 to 3.
    esegui("UPDATE Uscite SET BarcodeAddon = '9770011234560' || IDUscita, CopieFornite = CASE WHEN IDUscita = 511 THEN 0 ELSE 3 END "
           "WHERE IDUscita IN (510, 511)");
    struct Caso {
        int distributori;
        const char* numero;  // the model's cover number plus one
    };
    // With one distributor the latest date wins, issue 511 of 10 June, and 47 gives 48. With two,
    // 511 drops out for having no supplied copies; 500 of 1 June is later than 510 of 1 May, and
    // 45 gives 46.
    for (const Caso& c : {Caso{1, "48"}, Caso{2, "46"}}) {
        gNumDL = c.distributori;
        frmControlloBolla* w = nota(50 + c.distributori);
        inExtra(w, [&](frmFornituraExtra* e) {
            scansiona(e, "977001123456099");
            EXPECT_EQ(e->txtNumeroCopertina->text(), c.numero) << c.distributori;
            risposte({vbNo});
        });
        w->reject();
    }
}

TEST_F(FornituraExtraTest, ALoadedIssueShowsItsEmptyColumnsEmpty)
{
    uscita(502, "Settimanale", 1, 1, 0, "977003");
    esegui("UPDATE Uscite SET NoteNumeroEdicola = NULL, notenumerodistributore = NULL, PrezzoNetto = NULL, PrezzoCessione = NULL, "
           "Sottotitolo = NULL WHERE IDUscita = 502");
    esegui("UPDATE Uscite SET notenumerodistributore = 'dl', Sottotitolo = 'sotto', PrezzoCessione = 0.9 WHERE IDUscita = 500");
    frmControlloBolla* w = nota(44);
    inExtra(w, [&](frmFornituraExtra* e) {
        // Issue 500 is loaded first to fill the boxes, so a null column of 502 that was skipped in
        // loading would show up as a leftover value.
        scansiona(e, "977001123456001");
        EXPECT_EQ(e->txtNoteNumEdicola->text(), "da esporre");
        // The net price is shown with three decimals and the transfer price below with six, both
        // with a comma.
        EXPECT_EQ(e->txtPrezzoNetto->text(), "1,100");
        EXPECT_EQ(e->txtPrezzoCessione->text(), "0,900000");
        scansiona(e, "977003");
        for (QLineEdit* t : {e->txtNoteNumEdicola, e->txtNoteNumDL, e->txtPrezzoNetto, e->txtPrezzoCessione, e->txtSottotitolo})
            EXPECT_EQ(t->text(), "") << t->objectName().toStdString();
        EXPECT_EQ(e->txtTestata->text(), "Settimanale");
        EXPECT_EQ(e->txtFornito->text(), "1");
        risposte({vbNo});
    });
    w->reject();
}

TEST_F(FornituraExtraTest, FSixTakesTheTitlesLatestIssueAsTheModel)
{
    // Dated 8 June, it is later than issue 500 of 1 June, so its cover number 50 must give 51
    // rather than 46.
    DatiProva::Uscita(*admin, 512, 1500, "50", QDateTime(QDate(2024, 6, 8), QTime()));
    frmControlloBolla* w = nota(45);
    auto* cerca = WindowRegistry::get<frmUscitaSearch>("frmUscitaSearch");
    inExtra(w, [&](frmFornituraExtra* e) {
        // Queued before F6 is pressed, since F6 brings up the picker and the keys have to reach it
        // while it is open.
        quandoVisibile(cerca, [&] {
            QTest::keyClicks(cerca->txtComboBox, "Corr");
            QTest::keyClick(cerca->txtComboBox, Qt::Key_Return);
            QTest::keyClick(cerca->lstComboBox, Qt::Key_Return);
            // The second Return may already have closed the picker, so the button is clicked only
            // if it is still there.
            if (cerca->isVisible())
                QTest::mouseClick(cerca->CmdConfirm, Qt::LeftButton);
        });
        QTest::keyClick(e->txtTestata, Qt::Key_F6);
        EXPECT_FALSE(e->UscitaEsistente);
        // Here IDUscita holds the model, not the issue that will be supplied; UscitaEsistente
        // being false tells the two apart.
        EXPECT_EQ(e->IDUscita, 512);
        EXPECT_EQ(e->IDProd, 1500);
        EXPECT_EQ(e->txtNumeroCopertina->text(), "51");
        conferma(e, "4");
    });
    const int nuova = rigaUscita(45, 2);
    EXPECT_EQ(testo("SELECT NumeroCopertina || ' ' || IDProd || ' ' || trim_scale(Giacenza) FROM Uscite WHERE IDUscita = ?", {nuova}),
              "51 1500 4");
    EXPECT_EQ(righeNota(45).last(), QStringLiteral("2 %1 4 4 66 FO true").arg(nuova));
    w->reject();
}

TEST_F(FornituraExtraTest, TheIssueEnteredByHandIsTakenAsItsOwnTitlesIssue)
{
    frmControlloBolla* w = nota(46);
    auto* nuovo = WindowRegistry::get<frmInserisciUscita>("frmInserisciUscita");
    inExtra(w, [&](frmFornituraExtra* e) {
        // A title chosen before does not stay with the issue entered by hand.
        scansiona(e, "977002");
        // Makes sure another title is really set beforehand, as the check on IDProd below would
        // otherwise prove little.
        ASSERT_EQ(e->IDProd, 1501);
        quandoVisibile(nuovo, [&] {
            nuovo->txtTestata->setText("Nuovo Mensile");
            nuovo->txtNumeroCopertina->setText("1");
            nuovo->txtBarcode->setText("977009000000001");
            nuovo->txtCopieFornite->setText("8");
            nuovo->txtPrezzoCopertina->setText("3,50");
            QTest::mouseClick(nuovo->cmdSave, Qt::LeftButton);
        });
        QTest::mouseClick(e->cmdNew, Qt::LeftButton);
        EXPECT_TRUE(e->UscitaEsistente);
        EXPECT_EQ(e->IDUscita, nuovo->IDUscita);
        // The title's key comes into being with the entry, so it is read back from the stored
        // issue.
        EXPECT_EQ(e->IDProd, valore("SELECT IDProd FROM Uscite WHERE IDUscita = ?", {nuovo->IDUscita}).toInt());
        EXPECT_EQ(e->txtTestata->text(), "Nuovo Mensile");
        EXPECT_TRUE(e->Modificato);
        conferma(e, "8");
    });
    // The entry window still holds the new key after it has closed, which spares a search for it.
    const int uscita = nuovo->IDUscita;
    EXPECT_EQ(righeNota(46).last(), QStringLiteral("2 %1 8 8 66 FO true").arg(uscita));
    EXPECT_EQ(cella(w, 2, "IDProd"), QString::number(valore("SELECT IDProd FROM Uscite WHERE IDUscita = ?", {uscita}).toInt()));
    w->reject();
}

TEST_F(FornituraExtraTest, AScannedCodeIsOnlyEverTheStartOfACode)
{
    Connection cn(db->data());
    struct Caso {
        const char* codice;
        int trovata;
    };
    // Percent and underscore must count as plain characters. Taken as LIKE wildcards, 97700% would
    // match both issues and 977_01 would match 977001, where 0, nothing found, is expected. The
    // plain start 977001 fits only issue 500, as the other code begins with 977002.
    const Caso casi[] = {{"977001", 500}, {"97700%", 0}, {"977_01", 0}, {"%", 0}, {"_", 0}, {"977001123456001", 500}, {"X", 0}};
    for (const Caso& c : casi)
        EXPECT_EQ(CercaPerBarcode(cn, QString::fromLatin1(c.codice), 1), c.trovata) << c.codice;
}

TEST(FornituraExtraRegole, TheProposedCoverNumberAndTheProductCode)
{
    struct Caso {
        const char* numero;
        bool ok;
        const char* successivo;
    };
    // The number is counted up as a figure, so 9 gives 10. A double number such as 12/24 and an
    // empty one have no successor; the function returns false and its output is not looked at.
    for (const Caso& c : {Caso{"45", true, "46"}, Caso{"9", true, "10"}, Caso{"12/24", false, ""}, Caso{"", false, ""}}) {
        QString s;
        EXPECT_EQ(NumeroCopertinaSuccessivo(QString::fromLatin1(c.numero), &s), c.ok) << c.numero;
        if (c.ok) {
            EXPECT_EQ(s, c.successivo);
        }
    }
    // The spaces around 45 are dropped and the date shrinks to 141224. A title code as short as 12
    // goes in whole, which gives 127 for cover number 7.
    EXPECT_EQ(IDProdottoComponi("123456789", " 45 ", "14/12/2024"), "5678945 141224");
    EXPECT_EQ(IDProdottoComponi("12", "7", "01/01/1900"), "127 010100");
}

}  // namespace
