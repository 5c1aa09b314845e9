/*
 * Checks how sales recorded on a terminal reach the till, from text files in a folder to rows of a
 * sale. One test feeds single lines to the parser; the others write files, show the window, which
 * imports them on opening, and compare the VenditeTerminale table, the grid and the messages with
 * what is expected. Rows wait in that table until they are deleted or sold through the main sale
 * window, so the last test also checks the sale and the stock.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include "core/WindowRegistry.h"
#include "sales/VenditeTerminale.h"
#include "sales/frmScaricaVenditaTerminale.h"
#include "sales/tests/VenditaExtraProva.h"

namespace {

class VenditaTerminaleTest : public VenditaExtraTest {
protected:
    void SetUp() override
    {
        VenditaExtraTest::SetUp();
        cartella = VenditaTerminaleCartella();
        w = WindowRegistry::get<frmScaricaVenditaTerminale>("frmScaricaVenditaTerminale");
    }
    void file(const QString& nome, const QByteArray& testo)
    {
        // The folder may not exist yet, and mkpath also succeeds when it does. The file is closed
        // when f goes out of scope, so its bytes are on disk before the window reads them. A
        // failed ASSERT leaves only this helper, not the test that called it.
        QDir().mkpath(cartella);
        QFile f(cartella + "/" + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // The rows waiting: time, code, quantity, issue.
    QStringList attese()
    {
        // trim_scale drops trailing zeros, so a quantity stored as 2.000 still compares as "2".
        // Ordering by key gives the rows in the order they were inserted.
        Query q(*admin, "SELECT to_char(Data, 'YYYY-MM-DD') || ' ' || Ora || ' ' || BarCode || ' ' || trim_scale(QTA) || ' ' || IDUscita "
                        "FROM VenditeTerminale ORDER BY IDVenditaTerminale");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    QString cartella;
    frmScaricaVenditaTerminale* w = nullptr;
};

TEST(RigaTerminaleLeggi, ChecksEachFieldInOrder)
{
    struct Caso {
        const char* riga;
        bool buona;
        const char* ora;
        const char* qta;
    };
    // The good lines show the time losing its seconds, "1,5" becoming "1.5" and text after the
    // last bar being accepted. Each bad line breaks one thing: no bar after the quantity, a
    // one-digit hour without seconds, month 13, a letter in the code, a quantity in words, nothing
    // at all.
    const Caso casi[] = {
        {"14/12/2026|10:32:15|-|977112345678900012|2|", true, "10:32", "2"},
        {"14/12/2026|09:05:00|x|8001|1,5|dopo", true, "09:05", "1.5"},
        {"14/12/2026|10:32:15|-|977112345678900012|2", false, "", ""},
        {"14/12/2026|9:05|-|8001|1|", false, "", ""},
        {"14/13/2026|10:32:15|-|8001|1|", false, "", ""},
        {"14/12/2026|10:32:15|-|80A1|1|", false, "", ""},
        {"14/12/2026|10:32:15|-|8001|due|", false, "", ""},
        {"", false, "", ""},
    };
    for (const Caso& c : casi) {
        RigaTerminale r;
        EXPECT_EQ(RigaTerminaleLeggi(c.riga, &r), c.buona) << c.riga;
        // For a refused line only the return value is checked; what is left in r is not part of
        // the contract tested here.
        if (c.buona) {
            EXPECT_EQ(r.Data, QDate(2026, 12, 14));
            EXPECT_EQ(r.Ora, c.ora);
            EXPECT_EQ(r.QTA, c.qta);
        }
    }
}

TEST_F(VenditaTerminaleTest, TheFilesAreImportedShownAndDeletedAFaultyLineSkippingTheRestOfItsFileOnly)
{
    file("a.txt", "14/12/2026|10:32:15|-|977112345678900012|2|\r\n14/12/2026|10:40:00|-|123456789012345678|1|\r\n");
    // The first line lacks its closing bar, so the good 11:00 line after it is not imported
    // either. In c.txt the fault comes second, so the 09:05 row before it stays. That makes two
    // messages and four rows: two from a, none from b, one each from c and d.
    file("b.txt", "14/12/2026|10:32:15|-|977112345678900012|2\r\n14/12/2026|11:00:00|-|977112345678900012|1|\r\n");
    file("c.txt", "15/12/2026|09:05:00|-|977222222222200010|1|\r\n15/12/2026|9:05|-|977222222222200010|1|\r\n");
    file("d.txt", "15/12/2026|12:00:00|-|8001|3|\r\n");
    w->show();
    EXPECT_EQ(messaggi(), (QStringList{"File Errato! \rVerrà Cancellato!", "File Errato! \rVerrà Cancellato!"}));
    EXPECT_EQ(attese(), (QStringList{"2026-12-14 10:32 977112345678900012 2 1001", "2026-12-14 10:40 123456789012345678 1 0",
                                     "2026-12-15 09:05 977222222222200010 1 1201", "2026-12-15 12:00 8001 3 2000"}));
    // Faulty files are deleted too, not only those read to the end.
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(w->grdRighe->rowCount(), 4);
    EXPECT_EQ(w->grdRighe->item(0, 1)->text(), "10:32");
    EXPECT_EQ(w->grdRighe->item(0, 4)->text(), "CORRIERE DELLA SERA");
    EXPECT_EQ(w->grdRighe->item(0, 0)->background().color(), QColor(0xFF, 0xFF, 0xFF));
    // Row 1 carries the code that matched no issue (IDUscita 0): it is listed all the same, in
    // yellow and without a title.
    EXPECT_EQ(w->grdRighe->item(1, 3)->background().color(), QColor(0xFF, 0xFF, 0x80));
    EXPECT_TRUE(w->grdRighe->item(1, 4)->text().isEmpty());
    w->CmdEsci->click();

    // Opened again with nothing new: the same rows.
    w->show();
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(w->grdRighe->rowCount(), 4);
    // Deleting needs a row; the clicked one goes.
    w->IDVenditaTerminale = 0;
    w->CmdElimina_Click();
    EXPECT_EQ(messaggi(), QStringList{"Selezionare una Riga da Cancellare!"});
    // Column 5 holds the row's key as text; setting the field takes the place of a click on the
    // grid.
    w->IDVenditaTerminale = w->grdRighe->item(3, 5)->text().toInt();
    w->CmdElimina_Click();
    EXPECT_EQ(attese().size(), 3);
    EXPECT_EQ(w->grdRighe->rowCount(), 3);
    w->CmdEsci->click();
}

TEST_F(VenditaTerminaleTest, AMissingFolderIsCreatedAndHoldsNothing)
{
    QDir(cartella).removeRecursively();
    w->show();
    EXPECT_TRUE(QDir(cartella).exists());
    EXPECT_EQ(messaggi(), QStringList{"Non ci sono Vendite da Terminale"});
    EXPECT_EQ(w->grdRighe->rowCount(), 0);
    w->CmdEsci->click();
}

TEST_F(VenditaTerminaleTest, SellingSellsTheKnownRowsOnceAndKeepsTheUnknown)
{
    file("a.txt", "14/12/2026|10:32:15|-|977112345678900012|2|\r\n14/12/2026|10:40:00|-|123456789012345678|1|\r\n"
                  "14/12/2026|10:41:00|-|977222222222200010|1|\r\n");
    // The second sale row fails: the first stays sold, and only once.
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'rifiutato'; END $$");
    // The trigger refuses issue 1201 alone, so 1001 is sold before the failure.
    esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON DocumentiRighe FOR EACH ROW WHEN (NEW.IDUscita = 1201) EXECUTE FUNCTION rifiuta()");
    w->show();
    w->CmdVendi->click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_NE(p->IDDocumento, 0);
    EXPECT_EQ(righe(p->IDDocumento), QStringList{"1 1001 2"});
    // The sold row has left the table, while the refused one waits beside the unknown one and can
    // be sold later.
    EXPECT_EQ(attese(), (QStringList{"2026-12-14 10:40 123456789012345678 1 0", "2026-12-14 10:41 977222222222200010 1 1201"}));

    esegui("DROP TRIGGER rifiuta ON DocumentiRighe");
    w->show();
    w->CmdVendi->click();
    EXPECT_EQ(righe(p->IDDocumento), (QStringList{"1 1001 2", "2 1201 1"}));
    EXPECT_EQ(attese(), QStringList{"2026-12-14 10:40 123456789012345678 1 0"});
    // The two copies are taken off once: 20 less 2 is 18, where selling the row again on the
    // second pass would give 16.
    EXPECT_EQ(giacenza(1001), "18");
    EXPECT_EQ(giacenza(1201), "2");
    EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 2);
    EXPECT_TRUE(p->cmdResto->isEnabled());
    EXPECT_EQ(p->lblTotale->text(), "8,20");
}

}  // namespace
