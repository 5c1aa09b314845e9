/*
 * Tests the window that lists the issues of a title, along with the small functions that compute
 * sold and returned copies and delete an issue. A title arrives by being set directly, by a
 * scanned code, or from the title and subtitle pickers; the load then fills the list and selects
 * the newest issue, and the buttons follow that selection. Windows opened on top are driven by
 * callbacks registered before the action that opens them. The subtitle picker shares the key of
 * its last pick, which a load uses once and clears.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/UsciteElenco.h"
#include "catalogue/frmBarcodes.h"
#include "catalogue/frmSottoTitoloSearch.h"
#include "catalogue/frmTitoloSearch.h"
#include "catalogue/frmUscita.h"
#include "catalogue/frmUscite.h"
#include "core/Help.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

using namespace DatiProva;

namespace {

// Holds two titles with three and two issues, arranged so that order, barcodes, claims and delete
// rules can all be told apart by the rows.
class UsciteTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        CatalogueWindowsRegister();
        Soggetto(*admin, 10, "DL", "Distribuzione Nord");
        Soggetto(*admin, 11, "ET", "Editrice Alfa", "0077");
        esegui("INSERT INTO Periodicita (IDPeriodicita, Descrizione) VALUES (4, 'Mensile')");
        esegui("INSERT INTO Prodotti (IDProd, Testata, Sottotitolo, CodiceTestata, IDTipoProdotto, IDDL, IDEditore, IDPeriodicita, "
               "GiorniScadenzaResa, LocazioneScaffale) VALUES (100, 'Mensile Casa', 'Arredare', '000100', 1, 10, 11, 4, 30, 'B2')");
        esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL) VALUES (200, 'Settimanale Sport', 1, 10)");
        Uscita(*admin, 500, 100, "7", QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        Uscita(*admin, 501, 100, "8", QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        // Issue 502 has the highest key of its title but the oldest date, so a list sorted by key
        // instead of by date would fail the checks.
        Uscita(*admin, 502, 100, "6", QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
        Uscita(*admin, 600, 200, "30", QDateTime(QDate(2024, 6, 3), QTime(0, 0)));
        Uscita(*admin, 601, 200, "31", QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
        // The codes cover the accepted lengths: 13 characters here, 8 on issue 501 and 18 on issue
        // 502.
        esegui("UPDATE Uscite SET CopieFornite = 10, Giacenza = 3, CopieRese = 5, BarcodeAddon = '9771234567003', "
               "PrezzoCopertinaEuroDistributore = 3.5, DataResa = '2024-06-01', Sottotitolo = 'Cucine' WHERE IDUscita = 500");
        esegui("UPDATE Uscite SET CopieFornite = 12, Giacenza = 12, CopieRese = 0, BarcodeAddon = '12345678' WHERE IDUscita = 501");
        // Sold out, from the distributor, and with 1 January 1900 as return date: the list must
        // show ESA for the returns, bar deletion and leave the date blank.
        esegui("UPDATE Uscite SET CopieFornite = 4, Giacenza = 0, CopieRese = 2, Esaurito = true, InfoRiv = true, "
               "DataResa = '1900-01-01', BarcodeAddon = '977123456700312345' WHERE IDUscita = 502");
        // Two issues of different titles carry one code.
        esegui("UPDATE Uscite SET BarcodeAddon = '9770000000001' WHERE IDUscita IN (600, 601)");
        // The claims of issue 500: 2 in excess, 1 short.
        esegui("INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDUscita, CopieRichieste, TipoRichiesta) VALUES "
               "(1, 500, 2, 'E'), (2, 500, 1, 'M')");
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }

    frmUscite* finestra()
    {
        auto* w = WindowRegistry::get<frmUscite>("frmUscite");
        w->show();
        return w;
    }
    // Gives one column from top to bottom, so a single comparison checks both the texts and the
    // row order.
    static QStringList colonna(const frmUscite* w, int c)
    {
        QStringList r;
        for (int i = 0; i < w->lvwUscite->topLevelItemCount(); ++i)
            r << w->lvwUscite->topLevelItem(i)->text(c);
        return r;
    }
    // Returns the messages and clears them, so what a call gives back is what appeared since the
    // previous one.
    static QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        MsgBoxScript::clearShown();
        return r;
    }
    // Imitates a scanner, which fills the box and ends with Enter.
    void codice(frmUscite* w, const QString& c)
    {
        w->txtBarcode->setText(c);
        QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    }
};

TEST_F(UsciteTest, TheListShowsTheIssuesOfTheTitleNewestFirst)
{
    frmUscite* w = finestra();
    EXPECT_EQ(w->windowTitle(), "Anagrafica Uscite");
    EXPECT_EQ(HelpContextGet(w), 231);
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Selezionare un titolo...");
    for (QPushButton* b : {w->cmdDettagli, w->cmdDelete, w->cmdPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Enter with no code and no title: nothing to list, nothing reported.
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    EXPECT_EQ(w->lvwUscite->topLevelItemCount(), 0);
    EXPECT_TRUE(ErrorLogText().isEmpty());

    w->IDProd = 100;
    w->AnagraficaUsciteLoad();
    // Sorted by issue date, June, May, April, which in this data is neither the order of the cover
    // numbers nor that of the keys.
    EXPECT_EQ(colonna(w, 0), (QStringList{"8", "7", "6"}));
    EXPECT_EQ(colonna(w, 1), (QStringList{"01/06/2024", "01/05/2024", "01/04/2024"}));
    EXPECT_EQ(colonna(w, 2), (QStringList{"0,00", "3,50", "0,00"}));
    EXPECT_EQ(colonna(w, 3), (QStringList{"12", "10", "4"}));
    // 10 supplied, 3 in stock, 5 returned and one copy more arrived than short: 3 sold.
    EXPECT_EQ(colonna(w, 4), (QStringList{"0", "3", "2"}));
    // A sold-out issue shows ESA in place of its number, here 2, though those 2 copies still count
    // in the sold figure: 4 supplied less 2 returned gives 2.
    EXPECT_EQ(colonna(w, 5), (QStringList{"0", "5", "ESA"}));
    // Claims are netted: 2 copies in excess less 1 short gives 1 for issue 500.
    EXPECT_EQ(colonna(w, 8), (QStringList{"0", "1", "0"}));
    // A missing return date and 1 January 1900 both show as blank.
    EXPECT_EQ(colonna(w, 10), (QStringList{"", "01/06/2024", ""}));
    EXPECT_TRUE(w->lvwUscite->isColumnHidden(11));
    EXPECT_EQ(w->lblTotaleRecord->text(), "Totale Record Trovati: 3");
    EXPECT_EQ(w->lblTitolo->text(), "Mensile Casa");
    EXPECT_EQ(w->LblTipoUscita->text(), "4  Mensile");
    EXPECT_EQ(w->Lbllocazione->text(), "B2");
    EXPECT_EQ(w->LblDL->text(), "Distribuzione Nord");
    // The load selects the first row, so the buttons checked next already act on issue 501.
    EXPECT_EQ(w->IDUscita, 501);
    EXPECT_TRUE(w->cmdDettagli->isEnabled());
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    // An issue from the distributor's files is not deleted here.
    w->ItemSelect(w->lvwUscite->topLevelItem(2));
    EXPECT_EQ(w->IDUscita, 502);
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    // The title without issues: an empty list and nothing to open or print.
    w->IDProd = 200;
    // The issues go before the load, which leaves a title that exists but has nothing to list.
    esegui("DELETE FROM Uscite WHERE IDProd = 200");
    w->AnagraficaUsciteLoad();
    EXPECT_EQ(w->lvwUscite->topLevelItemCount(), 0);
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_FALSE(w->cmdDettagli->isEnabled());
    EXPECT_EQ(w->lblTotaleRecord->text(), "Totale Record Trovati: 0");
    // Esc closes and forgets the title.
    QTest::keyClick(w->lvwUscite, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->IDProd, 0);
}

TEST_F(UsciteTest, ScannedCodesChooseTheTitle)
{
    // What a scan must leave behind: the title held by the window, the messages shown and the
    // number of rows listed.
    struct Caso {
        const char* codice;
        int titolo;  // after the scan
        QStringList messaggi;
        int righe;
    };
    // The order of the cases matters, since a code of wrong length keeps the title chosen before
    // it. The second and the last expect 100 because the scan just above them set it. A code of
    // valid length that belongs to no issue resets the title to 0.
    const Caso casi[] = {
        {"12345678", 100, {}, 3},
        {"977123456700", 100, {"Barcode Errato"}, 0},  // twelve characters: the title stays
        {"9779999999999", 0, {"Barcode non assegnato"}, 0},
        {"9771234567003", 100, {}, 3},
        {"977123456700312345", 100, {}, 3},
        {"977123456700312", 100, {"Barcode Errato"}, 0},
    };
    frmUscite* w = finestra();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        codice(w, c.codice);
        EXPECT_EQ(w->IDProd, c.titolo);
        EXPECT_EQ(messaggi(), c.messaggi);
        EXPECT_EQ(w->lvwUscite->topLevelItemCount(), c.righe);
        // The box is emptied after good and bad codes alike, so the next scan does not append to
        // the old one.
        EXPECT_TRUE(w->txtBarcode->text().isEmpty());
        EXPECT_TRUE(w->lvwUscite->isVisible());
        if (c.righe > 0) {
            // The newest issue is selected, not the one scanned.
            EXPECT_EQ(w->IDUscita, 501);
            EXPECT_EQ(w->lblTitolo->text(), "Mensile Casa");
        } else {
            EXPECT_TRUE(w->lblTitolo->text().isEmpty());
        }
    }
    // After a wrong code the title is still there for a new issue; after an unknown one it is not.
    codice(w, "9779999999999");
    // Called for its clearing effect: the message of the unknown code must not mix with the one
    // the New button is about to give.
    messaggi();
    w->cmdNew->click();
    EXPECT_EQ(messaggi(), QStringList{"Selezionare un Titolo"});

    // A code on two issues: the choice window; closed without a choice, the previous title stays.
    codice(w, "12345678");
    // Registered before the scan, because the choice window opens during it and has to be closed
    // from inside.
    inAttesa(w, [] {
        auto* scelta = WindowRegistry::get<frmBarcodes>("frmBarcodes");
        EXPECT_EQ(scelta->lvwUscite->topLevelItemCount(), 2);
        scelta->cmdChiudi->click();
    });
    codice(w, "9770000000001");
    EXPECT_EQ(w->IDProd, 100);
    EXPECT_EQ(w->lvwUscite->topLevelItemCount(), 3);
    // With a choice: the chosen issue's title.
    inAttesa(w, [] {
        auto* scelta = WindowRegistry::get<frmBarcodes>("frmBarcodes");
        // Looks for the row by its key, 600, so the test does not depend on the order of the
        // choice window.
        for (int i = 0; i < scelta->lvwUscite->topLevelItemCount(); ++i)
            if (ListaReportChiave(scelta->lvwUscite->topLevelItem(i)) == "600")
                scelta->lvwUscite->setCurrentItem(scelta->lvwUscite->topLevelItem(i));
        scelta->cmdSelect->click();
    });
    codice(w, "9770000000001");
    EXPECT_EQ(w->IDProd, 200);
    EXPECT_EQ(colonna(w, 0), (QStringList{"31", "30"}));
    EXPECT_TRUE(messaggi().isEmpty());
}

// A subtitle pick names an issue, not just a title, so the load opens the editor on it. The pick
// has to be spent by that, or later loads of the list would open the same issue again.
TEST_F(UsciteTest, ASubtitlePickOpensItsIssueOnce)
{
    frmUscite* w = finestra();
    auto* sottotitoli = WindowRegistry::get<frmSottoTitoloSearch>("frmSottoTitoloSearch");
    sottotitoli->IDUscita = 500;  // as the picker leaves it after a choice
    w->IDProd = 100;
    int aperture = 0;
    // The count is kept outside the callback so that the second load can be shown to add nothing
    // to it.
    inAttesa(w, [&] {
        auto* editor = WindowRegistry::get<frmUscita>("frmUscita");
        ++aperture;
        EXPECT_EQ(editor->IDUscita, 500);
        EXPECT_FALSE(editor->Nuovo);
        EXPECT_EQ(editor->txtNumeroCopertina->text(), "7");
        editor->cmdESC->click();
    });
    w->AnagraficaUsciteLoad();
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(sottotitoli->IDUscita, 0);
    // The next load lists the title and opens nothing.
    w->AnagraficaUsciteLoad();
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(w->IDUscita, 501);
}

// Goes through the outcomes of a delete in turn: refused because a document line uses the issue,
// declined by the user, carried out and logged, and failed in the database.
TEST_F(UsciteTest, AnIssueInADocumentStaysAndAFreeOneIsDeletedAndLogged)
{
    esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita) VALUES (1, 1, 1, 501)");
    frmUscite* w = finestra();
    w->IDProd = 100;
    w->AnagraficaUsciteLoad();
    ASSERT_EQ(w->IDUscita, 501);
    // A single message is expected, the refusal: the user is not asked to confirm a delete that
    // cannot be done.
    w->cmdDelete->click();
    EXPECT_EQ(messaggi(), QStringList{"Impossibile Eliminare l'Uscita Selezionata "});
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE IDUscita = 501").toInt(), 1);

    w->ItemSelect(w->lvwUscite->topLevelItem(1));
    ASSERT_EQ(w->IDUscita, 500);
    // Installs the answer the next question will get. With No the row must remain, and the same
    // click is then repeated with Yes.
    MsgBoxScript::install({vbNo});
    w->cmdDelete->click();
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE IDUscita = 500").toInt(), 1);
    MsgBoxScript::install({vbYes});
    MsgBoxScript::clearShown();
    w->cmdDelete->click();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Eliminare l' Uscita Selezionata?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Elimina Uscita");
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE IDUscita = 500").toInt(), 0);
    // The log texts are joined with a bar, so a second entry would change the string: this proves
    // one entry as well as its wording.
    EXPECT_EQ(testo("SELECT string_agg(Messaggio, '|') FROM OperazioniLog WHERE IDTipoOperazione = 'USCITE_DEL'"),
              "Eliminazione IDUscita 500");
    EXPECT_EQ(colonna(w, 0), (QStringList{"8", "6"}));

    // A delete that fails leaves the issue and logs nothing.
    esegui("CREATE FUNCTION nega() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$");
    esegui("CREATE TRIGGER nega BEFORE DELETE ON Uscite FOR EACH ROW EXECUTE FUNCTION nega()");
    // Called directly, because issue 502 comes from the distributor and the window keeps its
    // delete button disabled. The trigger makes the database refuse, and the function has to
    // report false instead of throwing.
    EXPECT_FALSE(UscitaDelete(502));
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE IDUscita = 502").toInt(), 1);
    // Still the one entry of the earlier delete, so a failed one leaves no trace in the operations
    // log.
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'USCITE_DEL'").toInt(), 1);
    EXPECT_TRUE(ErrorLogText().contains("UsciteDelete"));
}

TEST_F(UsciteTest, F6AndF7PickThroughTheRealPickers)
{
    frmUscite* w = finestra();
    // F6: the title picker, over every product.
    inAttesa(w, [] {
        auto* t = WindowRegistry::get<frmTitoloSearch>("frmTitoloSearch");
        // The picker must be told its source and have no distributor set, or titles would be left
        // out of the search.
        EXPECT_EQ(t->Sorgente, frmTitoloSearch::Prodotti);
        EXPECT_EQ(t->IDDL, 0);
        QTest::keyClicks(t->txtComboBox, "Settimanale");
        QTest::mouseClick(t->CmdConfirm, Qt::LeftButton);
    });
    QTest::keyClick(w->txtBarcode, Qt::Key_F6);
    EXPECT_EQ(w->IDProd, 200);
    EXPECT_EQ(colonna(w, 0), (QStringList{"31", "30"}));
    EXPECT_EQ(w->txtDescrizioneTitolo->text(), "Selezionare un titolo...");

    // F7: the subtitle picker finds an issue of another title, which opens at once.
    int aperture = 0;
    auto* editor = WindowRegistry::get<frmUscita>("frmUscita");
    // F7 leads to two windows, the picker and then the editor, so two callbacks are needed. This
    // one waits for the editor to appear and is registered before the key is pressed.
    quandoVisibile(editor, [&] {
        ++aperture;
        EXPECT_EQ(editor->IDUscita, 500);
        editor->cmdESC->click();
    });
    inAttesa(w, [] {
        auto* s = WindowRegistry::get<frmSottoTitoloSearch>("frmSottoTitoloSearch");
        // Cuc matches the subtitle Cucine, which belongs to issue 500. The first Enter runs the
        // search, the second takes the row found, and the issue is then chosen from its own list.
        QTest::keyClicks(s->txtComboBox, "Cuc");
        QTest::keyClick(s->txtComboBox, Qt::Key_Return);
        QTest::keyClick(s->lstComboBox, Qt::Key_Return);
        s->cboUscite->setCurrentRow(0);
        QTest::mouseClick(s->CmdConfirm, Qt::LeftButton);
    });
    QTest::keyClick(w->lvwUscite, Qt::Key_F7);
    EXPECT_EQ(aperture, 1);
    // The window was on title 200, so the pick has also moved it to the title of the issue.
    EXPECT_EQ(w->IDProd, 100);
    EXPECT_EQ(colonna(w, 0), (QStringList{"8", "7", "6"}));
    EXPECT_EQ(WindowRegistry::get<frmSottoTitoloSearch>("frmSottoTitoloSearch")->IDUscita, 0);
}

// Sold is supplied less stock less returned plus claims: 10 - 3 - 5 + 1 = 3. A null claim counts
// as 0 and gives 2, but with supplied or stock unknown there is no figure and slashes are shown.
// For the returns, a null sold-out flag counts as not sold out.
TEST(UscitaVenduto, NullsAndClaims)
{
    EXPECT_EQ(UscitaVenduto(10, 3, 5, 1), "3");
    EXPECT_EQ(UscitaVenduto(10, 3, 5, QVariant()), "2");
    EXPECT_EQ(UscitaVenduto(10, QVariant(), 5, 1), "///");
    EXPECT_EQ(UscitaVenduto(QVariant(), 3, 5, 1), "///");
    EXPECT_EQ(UscitaReso(true, 4), "ESA");
    EXPECT_EQ(UscitaReso(false, QVariant()), "0");
    EXPECT_EQ(UscitaReso(QVariant(), 4), "4");
}

}  // namespace

TEST_F(UsciteTest, EnterOpensTheRowReachedWithTheArrowsAsADoubleClickDoes)
{
    frmUscite* w = finestra();
    w->IDProd = 100;
    w->AnagraficaUsciteLoad();
    ASSERT_EQ(w->lvwUscite->topLevelItemCount(), 3);
    struct Caso { const char* come; int riga; };
    // Rows 1 and 2 are used because the load selects row 0: opening the selected row by mistake
    // would give the wrong issue.
    for (const Caso& c : {Caso{"Enter", 1}, Caso{"doppio clic", 2}}) {
        // No issue has key -1, so an editor that never opened cannot pass for a match.
        int aperta = -1;
        inAttesa(w, [&] {
            auto* editor = WindowRegistry::get<frmUscita>("frmUscita");
            aperta = editor->IDUscita;
            editor->cmdESC->click();
        });
        QTreeWidgetItem* item = w->lvwUscite->topLevelItem(c.riga);
        if (QString(c.come) == "Enter") {
            w->lvwUscite->setFocus();
            w->lvwUscite->setCurrentItem(item);  // as the arrows move it: no click
            QTest::keyClick(w->lvwUscite, Qt::Key_Return);
        } else {
            // The item's rectangle is in viewport coordinates, which is why the mouse events go to
            // the viewport and not to the tree itself.
            const QPoint centro = w->lvwUscite->visualItemRect(item).center();
            // A real double click begins with a plain one, which also makes the row current before
            // it is opened.
            QTest::mouseClick(w->lvwUscite->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(w->lvwUscite->viewport(), Qt::LeftButton, {}, centro);
        }
        EXPECT_EQ(aperta, ListaReportChiave(item).toInt()) << c.come;
    }
}
