/*
 * Tests CTitolo, the class that loads and saves one title, without any window. A test sets IDProd,
 * calls TitoloLoad, changes the text fields and list selections, calls TitoloSave, and then reads
 * the row and the log from the database. Zero in IDProd means a new title, which takes its key
 * from the counter. The cases cover what a save must keep, what it converts and what it must not
 * leave behind when it fails.
 */
#include <gtest/gtest.h>

#include "catalogue/CTitolo.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

class TitoloTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Connection a(db->admin());
        Soggetto(a, 10, "DL", "Distribuzione Nord");
        Soggetto(a, 11, "ET", "Editrice Alfa");
        ExecOrThrow(a, "INSERT INTO Periodicita (IDPeriodicita, Descrizione) VALUES (3, 'Settimanale')");
        // An imported title: its codes, and keys of reference rows the shop does not have (segment 77).
        ExecOrThrow(a, "INSERT INTO Prodotti (IDProd, Testata, CodiceTestata, CodiceInfoRete, CodiceCollezione, CodiceBandedAssociato, "
                       "CodiceMultiedizione, GiorniScadenzaResa, NumeroUsciteTotali, Scortaminima, Pubblicazione50, IDEditore, "
                       "IDSottoEditore, IDSegmentoMercato, IDPeriodicita, IDTipoProdotto, IDDL, InfoRiv, BarcodeTitolo) "
                       "VALUES (50, 'Settimanale Sport', '000123456', '123456701', 12, NULL, '01', 30, NULL, 2.5, 'S', 11, 0, 77, 3, 1, "
                       "10, true, '977000000000')");
        // Title 50 is the last key used, so the next new title must get 51.
        ContatoreSet(a, "IDProd", 50);
    }

    // Opens its own connection for each read, so it sees only what the save has committed.
    QVariant colonna(const QString& nome, int id)
    {
        Connection a(db->admin());
        return Colonna(a, "Prodotti", "IDProd", id, nome);
    }

    int voci(const QString& tipo)
    {
        Connection a(db->admin());
        return ScalarOrThrow(a, "SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = ?", {tipo}).toInt();
    }
};

TEST_F(TitoloTest, ANewTitleTakesTheNextKeyAndLogsItsEntry)
{
    CTitolo t;
    t.IDProd = 0;
    // Loading key 0 succeeds although there is no row; Esiste is what tells a new title from a
    // stored one.
    ASSERT_TRUE(t.TitoloLoad());
    EXPECT_FALSE(t.Esiste);
    t.Testata = "Mensile Nuovo";
    t.CodiceTestata = "";
    t.IDTipoProdotto.selezionato = 9;
    ASSERT_TRUE(t.TitoloSave());
    EXPECT_EQ(t.IDProd, 51);
    EXPECT_EQ(colonna("Testata", 51).toString(), QStringLiteral("Mensile Nuovo"));
    EXPECT_EQ(colonna("CodiceTestata", 51).toString(), QStringLiteral("0"));  // an empty code box stores "0"
    EXPECT_EQ(colonna("GiorniScadenzaResa", 51).toInt(), 0);
    EXPECT_EQ(colonna("IDEditore", 51).toInt(), 0);
    EXPECT_EQ(colonna("IDTipoProdotto", 51).toInt(), 9);
    Connection a(db->admin());
    EXPECT_EQ(ScalarOrThrow(a, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'PROD_UPD'").toString(),
              QStringLiteral("Aggiornamento Titolo IDTitolo=51"));
}

TEST_F(TitoloTest, SavingAnImportedTitleKeepsItsCodesAndClearsItsFlag)
{
    CTitolo t;
    t.IDProd = 50;
    ASSERT_TRUE(t.TitoloLoad());
    EXPECT_TRUE(t.InfoRiv);
    EXPECT_FALSE(t.CampiModificabili());
    EXPECT_EQ(t.Pubblicazione50, QStringLiteral("Si"));
    EXPECT_EQ(t.Editore, QStringLiteral("Editrice Alfa")) << ErrorLogText().toStdString();
    // The value is stored as 2.5 and shown with a decimal comma. Saved unchanged, it must return
    // to 2.5, so the two conversions have to mirror each other.
    EXPECT_EQ(t.Scortaminima, QStringLiteral("2,5"));
    // Lists filled from the shop's tables: the segment 77 and the sub-publisher 0 match no row.
    t.IDPeriodicita.selezionato = 3;
    t.IDTipoProdotto.selezionato = 1;
    t.IDDL.selezionato = 10;
    // The shelf is the one value really changed here; the checks below look for side effects of
    // the save on the other columns.
    t.LocazioneScaffale = "Scaffale B";
    ASSERT_TRUE(t.TitoloSave());
    EXPECT_EQ(t.IDProd, 50);
    EXPECT_EQ(colonna("LocazioneScaffale", 50).toString(), QStringLiteral("Scaffale B"));
    EXPECT_FALSE(colonna("InfoRiv", 50).toBool());
    EXPECT_EQ(colonna("CodiceTestata", 50).toString(), QStringLiteral("000123456"));
    EXPECT_EQ(colonna("CodiceInfoRete", 50).toString(), QStringLiteral("123456701"));
    EXPECT_EQ(colonna("CodiceMultiedizione", 50).toString(), QStringLiteral("01"));
    EXPECT_EQ(colonna("CodiceCollezione", 50).toInt(), 12);
    EXPECT_EQ(colonna("IDSegmentoMercato", 50).toInt(), 77);  // no selection: the stored key stays
    EXPECT_EQ(colonna("IDEditore", 50).toInt(), 11);          // no new publisher picked: it stays
    EXPECT_EQ(colonna("Scortaminima", 50).toString(), QStringLiteral("2.5"));
    EXPECT_EQ(colonna("Pubblicazione50", 50).toString(), QStringLiteral("S"));  // shown, never saved
    // Empty code and number columns now hold 0.
    EXPECT_EQ(colonna("CodiceBandedAssociato", 50).toString(), QStringLiteral("0"));
    EXPECT_EQ(colonna("NumeroUsciteTotali", 50).toInt(), 0);
    EXPECT_EQ(voci("PROD_UPD"), 1);
    // A second object reads the row again, so the result comes from the database and not from
    // fields left in the first one.
    CTitolo riletto;
    riletto.IDProd = 50;
    ASSERT_TRUE(riletto.TitoloLoad());
    EXPECT_TRUE(riletto.CampiModificabili());
}

struct CasoNumero {
    const char* testo;
    const char* giorni;  // nullptr: the save fails
};

TEST_F(TitoloTest, NumberBoxesAreReadInTheItalianFormat)
{
    // A half goes to the even neighbour: "10,5" gives 10 and "11,5" gives 12. In this box "1.234"
    // stores 1, not 1234. An empty text counts as 0, while a single blank is refused like letters
    // are.
    const CasoNumero casi[] = {{"10,5", "10"}, {"11,5", "12"}, {"1.234", "1"}, {"45", "45"}, {"", "0"}, {"abc", nullptr}, {" ", nullptr}};
    for (const CasoNumero& c : casi) {
        SCOPED_TRACE(c.testo);
        CTitolo t;
        t.IDProd = 50;
        ASSERT_TRUE(t.TitoloLoad());
        t.GiorniScadenzaResa = QString::fromUtf8(c.testo);
        // With both signs present the point separates thousands and the comma decimals, so 1234.56
        // is stored.
        t.Scortaminima = QStringLiteral("1.234,56");
        // Earlier cases have already left entries for the same title, so a failed save is checked
        // against the count before it and not against zero.
        const int vociPrima = voci("PROD_UPD");
        ASSERT_EQ(t.TitoloSave(), c.giorni != nullptr);
        if (c.giorni) {
            EXPECT_EQ(colonna("GiorniScadenzaResa", 50).toString(), QString::fromLatin1(c.giorni));
            EXPECT_EQ(colonna("Scortaminima", 50).toString(), QStringLiteral("1234.56"));
        } else {
            EXPECT_EQ(voci("PROD_UPD"), vociPrima) << "a save that does not commit leaves no entry";
        }
    }
}

TEST_F(TitoloTest, AFailedSaveKeepsNothing)
{
    CTitolo t;
    t.Testata = "Da non salvare";
    t.NumeroUsciteTotali = "dieci";
    EXPECT_FALSE(t.TitoloSave());
    // The object must not keep a key after a failed save, or a second attempt would be taken for
    // an update of a row that does not exist.
    EXPECT_EQ(t.IDProd, 0);
    Connection a(db->admin());
    // The one row is title 50 from the fixture.
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM Prodotti").toInt(), 1);
    EXPECT_EQ(voci("PROD_UPD"), 0);
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:TitoloSave"));
}

TEST_F(TitoloTest, ACounterThatGivesNoKeyFailsTheSave)
{
    Connection a(db->admin());
    // With the counter's row gone, no next key can be given.
    ExecOrThrow(a, "DELETE FROM Contatori WHERE Nome = 'IDProd'");
    CTitolo t;
    t.Testata = "Senza chiave";
    EXPECT_FALSE(t.TitoloSave());
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM Prodotti").toInt(), 1);
    // Makes sure that -1 is not stored as if it were a real key.
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM Prodotti WHERE IDProd = -1").toInt(), 0);
    EXPECT_EQ(voci("PROD_UPD"), 0);
}

}  // namespace
