/*
 * Drives two windows against a test database: one links issues of a delivery note into a bundle by
 * giving them a shared code in FascicoloGuidaPaccotti, the other lists a note's new publications.
 * A test writes its rows, sets the note on the window, hands quandoVisibile the clicks and checks,
 * and then opens the window with exec() or a button. The block has to be handed over first and to
 * end with a click on the close button, because the opening call returns only once the window is
 * closed.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "catalogue/frmPubbDisponibili.h"
#include "core/lookups/ListaReport.h"
#include "goods/AbbinaBanded.h"
#include "goods/frmAbbinaBanded.h"
#include "goods/frmBolle.h"
#include "goods/tests/FinestreProva.h"

namespace {

class AbbinaBandedTest : public FinestreBollaTest {
protected:
    frmAbbinaBanded* banded() { return WindowRegistry::get<frmAbbinaBanded>("frmAbbinaBanded"); }

    // A note with four plain issues, a banded title (type 9), one never supplied, and rows of
    // reasons 55 and 6.
    void nota()
    {
        bolla(10, 20, 77, QDate(2024, 6, 11));
        uscita(500, "Zeta", 5, 5);
        uscita(501, "Alfa", 5, 5);
        uscita(502, "Beta", 5, 5);
        uscita(503, "Gamma", 5, 5);
        uscita(504, "Banded Uno", 5, 5, 0, QString(), "0", 9);
        // Its row below has five copies like the others, so the zero stock and supplied copies are
        // what sets 505 apart.
        uscita(505, "Mai Fornito", 0, 0);
        uscita(506, "Guida", 5, 5);
        uscita(507, "Conto Deposito", 5, 5);
        int n = 0;
        // Each row's key is its line number.
        for (int u : {500, 501, 502, 503, 504, 505}) {
            ++n;
            riga(n, 10, n, u, 5);
        }
        riga(7, 10, 7, 506, 1, "FU", 55);
        riga(8, 10, 8, 507, 1, "FB", 6);
        // Fourteen zeros stand for no code: 501 must still be offered for linking.
        esegui("UPDATE Uscite SET FascicoloGuidaPaccotti = '00000000000000' WHERE IDUscita = 501");
    }
    // Keys come in display order, so comparing the list checks sorting as well as content.
    QStringList voci(QTreeWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << ListaReportChiave(l->topLevelItem(i));
        return r;
    }
    // Rows are marked from the top down whatever the order of the keys; a key that is not in the
    // list is ignored.
    void seleziona(QTreeWidget* l, const QStringList& chiavi)
    {
        l->clearSelection();
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (chiavi.contains(ListaReportChiave(l->topLevelItem(i))))
                l->topLevelItem(i)->setSelected(true);
    }
    QColor colore(QTreeWidget* l, int i) { return l->topLevelItem(i)->foreground(0).color(); }
    bool grassetto(QTreeWidget* l, int i) { return l->topLevelItem(i)->font(0).bold() && l->topLevelItem(i)->font(1).bold(); }
    // Read from the table, so the checks see what was stored and not what the window shows.
    QString fascicolo(int IDUscita) { return testo("SELECT FascicoloGuidaPaccotti FROM Uscite WHERE IDUscita = ?", {IDUscita}); }
};

TEST(GenerateColor, NeverPureRed)
{
    // Three draws make a colour, red in the lowest byte. The first two triples are pure red and
    // are thrown away; 10, 20, 30 gives 10 + 5120 + 1966080 = 1971210. The empty queue at the end
    // proves that exactly nine numbers were drawn.
    QList<int> sorte = {255, 0, 0, 255, 0, 0, 10, 20, 30};
    EXPECT_EQ(GenerateColor([&] { return sorte.takeFirst(); }), 10 + 256 * 20 + 65536 * 30);
    EXPECT_TRUE(sorte.isEmpty());
}

TEST_F(AbbinaBandedTest, LinkingThreeIssuesPutsThemUnderTheFirstInOneColourAndUnlinkingFreesTheBundle)
{
    nota();
    frmAbbinaBanded* b = banded();
    b->IDBolla = 10;
    b->IDDL = 20;
    quandoVisibile(b, [&] {
        // Never supplied, and the rows of reasons 55 and 6, stay out.
        EXPECT_EQ(voci(b->lvwDaAbbinare), (QStringList{"500", "501", "502", "503", "504"}));
        EXPECT_EQ(b->lblcountDaAbbinare->text(), "Da Abbinare: 5");
        EXPECT_TRUE(b->lblBolla->text().contains("Del:")) << b->lblBolla->text().toStdString();
        // Index 4 is 504, the title of type 9, which is red in both lists; this is why a bundle's
        // random colour may not be pure red.
        EXPECT_EQ(colore(b->lvwDaAbbinare, 4), QColor(255, 0, 0));
        EXPECT_TRUE(grassetto(b->lvwDaAbbinare, 4));
        EXPECT_FALSE(b->cmdScollega->isEnabled());

        // Selected in another order: the first in the list gives the code.
        seleziona(b->lvwDaAbbinare, {"503", "501", "504"});
        QTest::mouseClick(b->cmdAbbina, Qt::LeftButton);
        EXPECT_EQ(fascicolo(501), "501");
        EXPECT_EQ(fascicolo(503), "501");
        EXPECT_EQ(fascicolo(504), "501");
        EXPECT_EQ(voci(b->lvwDaAbbinare), (QStringList{"500", "502"}));
        ASSERT_EQ(voci(b->lvwAbbinati), (QStringList{"501", "503", "504"}));
        EXPECT_EQ(b->LblAbbinati->text(), "Abbinati: 3");
        // 501 and 503 share the bundle's colour; 504, third in the same bundle, keeps its red.
        EXPECT_EQ(colore(b->lvwAbbinati, 0), colore(b->lvwAbbinati, 1));
        EXPECT_NE(colore(b->lvwAbbinati, 0), QColor(255, 0, 0));
        EXPECT_TRUE(grassetto(b->lvwAbbinati, 0));
        EXPECT_EQ(colore(b->lvwAbbinati, 2), QColor(255, 0, 0));

        // A click takes the whole bundle; unlinking writes fourteen zeros.
        b->lvwAbbinati->clearSelection();
        // The current row is the middle one, 503, so the click has to extend the selection both
        // upwards and downwards.
        b->lvwAbbinati->setCurrentItem(b->lvwAbbinati->topLevelItem(1));
        b->lvwAbbinati_Click();
        EXPECT_EQ(b->lvwAbbinati->selectedItems().size(), 3);
        QTest::mouseClick(b->cmdScollega, Qt::LeftButton);
        for (int u : {501, 503, 504})
            EXPECT_EQ(fascicolo(u), "00000000000000");
        EXPECT_EQ(b->lvwAbbinati->topLevelItemCount(), 0);
        EXPECT_FALSE(b->cmdScollega->isEnabled());
        QTest::mouseClick(b->CmdClose, Qt::LeftButton);
    });
    b->exec();
    // Unlinking three titles asks nothing; the question in the next test comes when a single one
    // is selected.
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_F(AbbinaBandedTest, TooFewSelectedAsksOrRefusesAndAFailedLinkChangesNothing)
{
    nota();
    esegui("UPDATE Uscite SET FascicoloGuidaPaccotti = '' WHERE IDUscita IN (506, 507)");
    esegui("UPDATE Uscite SET FascicoloGuidaPaccotti = 'X1' WHERE IDUscita = 502");
    frmAbbinaBanded* b = banded();
    b->IDBolla = 10;
    // Answers are used in order: OK to the refusal to link one title, No to the question about
    // unlinking one.
    risposte({vbOK, vbNo});
    quandoVisibile(b, [&] {
        // An empty code is a code, for the rows of reasons 55 and 6 too.
        EXPECT_EQ(voci(b->lvwAbbinati), (QStringList{"502", "506", "507"}));
        EXPECT_EQ(colore(b->lvwAbbinati, 1), colore(b->lvwAbbinati, 2));
        seleziona(b->lvwDaAbbinare, {"500"});
        QTest::mouseClick(b->cmdAbbina, Qt::LeftButton);
        seleziona(b->lvwAbbinati, {"502"});
        QTest::mouseClick(b->cmdScollega, Qt::LeftButton);
        EXPECT_EQ(fascicolo(502), "X1");
        // From here on no issue can be updated, so this has to follow the setup and the check on
        // 502.
        guasta("Uscite", "UPDATE");
        seleziona(b->lvwDaAbbinare, {"500", "503"});
        QTest::mouseClick(b->cmdAbbina, Qt::LeftButton);
        // 500, 501, 503 and 504 are still waiting; 502 already has a code.
        EXPECT_EQ(voci(b->lvwDaAbbinare).size(), 4);
        QTest::mouseClick(b->CmdClose, Qt::LeftButton);
    });
    b->exec();
    EXPECT_EQ(messaggi(), (QStringList{"Selezionare almeno Due Titoli!", "E' Stato selezionato solamente un titolo Continuare?"}));
    // 500 comes first in the list, so its key would have been the code of the failed bundle.
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE FascicoloGuidaPaccotti = '500'").toInt(), 0);
}

TEST_F(AbbinaBandedTest, ANoteWithNothingToLinkAndTheTitleOrderOfThePicker)
{
    bolla(11, 20, 2, QDate(2024, 6, 11));
    frmAbbinaBanded* b = banded();
    b->IDBolla = 11;
    quandoVisibile(b, [&] {
        EXPECT_EQ(b->lblcountDaAbbinare->text(), "Da Abbinare: 0");
        EXPECT_FALSE(b->cmdAbbina->isEnabled());
        QTest::mouseClick(b->CmdClose, Qt::LeftButton);
    });
    b->exec();

    nota();
    auto* bolle = WindowRegistry::get<frmBolle>("frmBolle");
    // Asks for title order: Alfa, Banded Uno, Beta, Gamma, Zeta. The window puts the value back to
    // 0 as it loads, so the request holds for one load only.
    bolle->OrdianaBolla = 1;
    b->IDBolla = 10;
    quandoVisibile(b, [&] {
        EXPECT_EQ(voci(b->lvwDaAbbinare), (QStringList{"501", "504", "502", "503", "500"}));
        EXPECT_EQ(bolle->OrdianaBolla, 0);
        seleziona(b->lvwDaAbbinare, {"500", "501"});
        QTest::mouseClick(b->cmdAbbina, Qt::LeftButton);
        // The reload after linking is in row order again; by title 504 would come first.
        EXPECT_EQ(voci(b->lvwDaAbbinare), (QStringList{"502", "503", "504"}));
        QTest::mouseClick(b->CmdClose, Qt::LeftButton);
    });
    b->exec();
}

TEST_F(AbbinaBandedTest, TheNewPublicationsOfANoteOrTheMessageThatThereAreNone)
{
    nota();
    // New publications have no stock, no supplied copies and a row of 0 copies. 505 from nota()
    // has the same zeros in its issue but 5 copies on its row, and is not listed.
    uscita(508, "Nuova Rivista", 0, 0);
    uscita(509, "Altra Novita", 0, 0);
    esegui("UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 4.9, DataUscita = '2024-06-14', Sottotitolo = 'speciale' WHERE IDUscita = 508");
    riga(20, 10, 20, 508, 0);
    riga(21, 10, 21, 509, 0);
    frmControlloBolla* w = apri(10);
    auto* p = WindowRegistry::get<frmPubbDisponibili>("frmPubbDisponibili");
    QStringList viste;
    quandoVisibile(p, [&] {
        for (int i = 0; i < p->lvwPubblicazioni->topLevelItemCount(); ++i) {
            QStringList celle;
            for (int c = 0; c < 5; ++c)
                celle << p->lvwPubblicazioni->topLevelItem(i)->text(c);
            viste << celle.join('|');
        }
        EXPECT_EQ(p->lvwPubblicazioni->currentItem(), p->lvwPubblicazioni->topLevelItem(0));
        EXPECT_EQ(p->lblTotRecords->text(), "Totale records: 2");
        QTest::mouseClick(p->CmdExit, Qt::LeftButton);
    });
    ASSERT_TRUE(w->CmdFU->isEnabled());
    QTest::mouseClick(w->CmdFU, Qt::LeftButton);
    // The second cell is the key modulo 100 that uscita() writes, so 508 shows 8. The fields left
    // unset for 509 show as empty cells, not as zeros.
    EXPECT_EQ(viste, (QStringList{"Nuova Rivista|8|14/06/2024|4,90|speciale", "Altra Novita|9|||"}));
    w->reject();

    bolla(11, 20, 2, QDate(2024, 6, 11));
    riga(30, 11, 1, 500, 5);
    w = apri(11);
    // The window opens even when nothing is found, so it still has to be closed here; its total
    // stays empty instead of showing 0.
    quandoVisibile(p, [&] {
        EXPECT_EQ(p->lvwPubblicazioni->topLevelItemCount(), 0);
        EXPECT_EQ(p->lblTotRecords->text(), "");
        QTest::mouseClick(p->CmdExit, Qt::LeftButton);
    });
    QTest::mouseClick(w->CmdFU, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{"Dalla ricerca non risulta nessuna nuova pubblicazione."});
    w->reject();
}

}  // namespace
