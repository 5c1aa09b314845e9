/*
 * Tests the issue object on its own, without a window, against a real database. A new issue gets
 * its defaults, is altered, checked and saved, and its row is read back; an existing one is loaded
 * first and then saved. The check and the save are separate calls, and some errors are caught by
 * the save alone. The tests also cover how typed text becomes numbers, flags and dates, and which
 * issues the editor may unlock.
 */
#include <gtest/gtest.h>

#include "catalogue/CUscita.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "tests/support/DatiProva.h"
#include "platform/Clock.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

class UscitaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The clock is fixed so that the modification date of a save can be compared with a known
        // day.
        Clock::set([] { return QDateTime(QDate(2024, 6, 12), QTime(9, 30)); });
        Connection a(db->admin());
        ExecOrThrow(a, "INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL, IDEditore, IDSottoEditore) "
                       "VALUES (100, 'Mensile', 1, 10, 11, 12)");
        Uscita(a, 500, 100, "7", QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        ExecOrThrow(a, "UPDATE Uscite SET Giacenza = 4, CopieFornite = 6, PrezzoNetto = 1.5, PrezzoCessione = 1.2, "
                       "PrezzoCopertinaEuroDistributore = 2, ScontoEdicola = 0, SovraprezzoEuro = 0, ScorporoIVA = 0, InfoRiv = true, "
                       "NoteNumeroEdicola = 'vecchia', BarcodeAddon = '111' WHERE IDUscita = 500");
        // The last key used is 500, so a new issue is expected as 501.
        ContatoreSet(a, "IDUscita", 500);
    }

    // Opens a connection of its own for the read, so it sees what the save has committed.
    QVariant colonna(const QString& nome, int id)
    {
        Connection a(db->admin());
        return Colonna(a, "Uscite", "IDUscita", id, nome);
    }

    // A new issue as the editor fills it for a title without issues.
    CUscita nuova()
    {
        CUscita u;
        u.IDProd = 100;
        u.Nuovo = true;
        // The title and the new flag are set before the defaults are asked for, and the cover
        // number after: the defaults leave the required number to the user, and without it the
        // check fails.
        u.NuovaUscitaDefault();
        u.NumeroCopertina = "8";
        return u;
    }
};

TEST_F(UscitaTest, ANewIssueStoresTheEmptyDateAndItsFlagsAndTakesTheNextKey)
{
    CUscita u = nuova();
    u.NumeroConInserti = "si";
    u.SovrascontoNatale = "No";
    u.NumeroFatt50 = "";
    u.DataResa = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
    // Copies are read from the leading digits: 12 copie gives 12, and dieci, which has none, gives
    // 0. Prices follow Italian notation, so 1.234,5 is 1234.5.
    u.CopieFornite = "12 copie";
    u.Giacenza = "dieci";
    u.PrezzoNetto = "1.234,5";
    u.PrezzoCessione = "0,123456";
    u.PrezzoVenditaExtra = "";
    ASSERT_TRUE(u.CheckDati());
    ASSERT_TRUE(u.UscitaSave());
    EXPECT_EQ(u.IDUscita, 501);
    const QDateTime vuota(QDate(1900, 1, 1), QTime(0, 0));
    EXPECT_EQ(colonna("DataUscita", 501).toDateTime(), vuota);
    EXPECT_EQ(colonna("DataResaBuono", 501).toDateTime(), vuota);
    EXPECT_EQ(colonna("DataResa", 501).toDateTime(), QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    EXPECT_EQ(colonna("NumeroConInserti", 501).toString(), QStringLiteral("S"));
    EXPECT_EQ(colonna("SovrascontoNatale", 501).toString(), QStringLiteral("N"));
    EXPECT_EQ(colonna("NumeroFatt50", 501).toString(), QString());
    EXPECT_FALSE(colonna("InfoRiv", 501).toBool());
    // The clock says 09:30, but the column gets the day at midnight.
    EXPECT_EQ(colonna("DataUltimaModifica", 501).toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
    EXPECT_EQ(colonna("CopieFornite", 501).toInt(), 12);
    EXPECT_EQ(colonna("Giacenza", 501).toInt(), 0);  // letters in a copies box store 0
    EXPECT_EQ(colonna("PrezzoNetto", 501).toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(colonna("PrezzoCessione", 501).toString(), QStringLiteral("0.123456"));
    EXPECT_EQ(colonna("PrezzoVenditaExtra", 501).toString(), QStringLiteral("0"));
    EXPECT_EQ(colonna("CodiceBuono", 501).toString(), QStringLiteral("0"));
    // The title's parties.
    EXPECT_EQ(colonna("IDDL", 501).toInt(), 10);
    EXPECT_EQ(colonna("IDEditore", 501).toInt(), 11);
    EXPECT_EQ(colonna("IDSottoEditore", 501).toInt(), 12);

    // Reads the row back through the class as well, since flags are stored as S or N and must
    // return as the words the editor shows.
    CUscita riletta;
    riletta.IDUscita = 501;
    ASSERT_TRUE(riletta.UscitaLoad());
    EXPECT_EQ(riletta.DataUscita, vuota);
    EXPECT_EQ(riletta.NumeroConInserti, QStringLiteral("Si"));
}

// The object accepts any change after a load; the limit is in the save. Eight fields are altered
// here, and the four that belong to the distributor must keep their stored values.
TEST_F(UscitaTest, SavingAnExistingIssueChangesOnlyTheShopsFourValues)
{
    CUscita u;
    u.IDUscita = 500;
    ASSERT_TRUE(u.UscitaLoad());
    EXPECT_FALSE(CUscita::CampiSbloccati(false, CUscita::IsInforiv(500)));
    u.Giacenza = "99";
    u.CopieFornite = "99";
    u.PrezzoNetto = "9,99";
    u.NumeroCopertina = "X";
    u.NoteNumeroEdicola = "nuova nota";
    u.BarcodeAddon = "977";
    u.FascicoloGuidaPaccotti = "G1";
    u.PrezzoVenditaExtra = "2,50";
    ASSERT_TRUE(u.CheckDati());
    ASSERT_TRUE(u.UscitaSave());
    EXPECT_EQ(colonna("Giacenza", 500).toInt(), 4);
    EXPECT_EQ(colonna("CopieFornite", 500).toInt(), 6);
    EXPECT_EQ(colonna("PrezzoNetto", 500).toString(), QStringLiteral("1.5"));
    EXPECT_EQ(colonna("NumeroCopertina", 500).toString(), QStringLiteral("7"));
    EXPECT_EQ(colonna("NoteNumeroEdicola", 500).toString(), QStringLiteral("nuova nota"));
    EXPECT_EQ(colonna("BarcodeAddon", 500).toString(), QStringLiteral("977"));
    EXPECT_EQ(colonna("FascicoloGuidaPaccotti", 500).toString(), QStringLiteral("G1"));
    EXPECT_EQ(colonna("PrezzoVenditaExtra", 500).toString(), QStringLiteral("2.5"));
    Connection a(db->admin());
}

// A case starts from a valid new issue, applies one change and says whether the check must still
// pass.
struct CasoControllo {
    const char* nome;
    std::function<void(CUscita&)> cambia;
    bool passa;
};

TEST_F(UscitaTest, ChecksBeforeASave)
{
    // Emptiness is not treated alike: a blank surcharge is refused, a blank voucher value is
    // accepted. Letters fail in a price but pass in a copies field, which is stored as 0.
    const CasoControllo casi[] = {
        {"tutto a posto", [](CUscita&) {}, true},
        {"numero copertina vuoto", [](CUscita& u) { u.NumeroCopertina.clear(); }, false},
        {"prezzo netto in lettere", [](CUscita& u) { u.PrezzoNetto = "uno"; }, false},
        {"copertina in lettere", [](CUscita& u) { u.PrezzoCopertinaEuroDistributore = "x"; }, false},
        {"sovrapprezzo vuoto", [](CUscita& u) { u.SovraprezzoEuro.clear(); }, false},
        {"valore buono vuoto", [](CUscita& u) { u.PrezzoBuonoScontoEuro.clear(); }, true},
        {"copie in lettere", [](CUscita& u) { u.CopieRese = "molte"; }, true},
        {"prezzo con migliaia", [](CUscita& u) { u.PrezzoCessione = "1.234,567890"; }, true},
    };
    for (const CasoControllo& c : casi) {
        SCOPED_TRACE(c.nome);
        CUscita u = nuova();
        c.cambia(u);
        EXPECT_EQ(u.CheckDati(), c.passa);
    }
    CUscita u = nuova();
    u.PrezzoBuonoScontoEuro.clear();
    ASSERT_TRUE(u.CheckDati());
    // The check also writes to the object: it turns the blank voucher value into 0, ready for the
    // save.
    EXPECT_EQ(u.PrezzoBuonoScontoEuro, QStringLiteral("0"));
}

// Fields are locked in one case only, an existing issue whose flag is true. A null flag and a key
// with no row both count as false, and a new issue is unlocked whatever the flag says.
TEST_F(UscitaTest, TheDistributorFlagDecidesWhatTheEditorUnlocks)
{
    Connection a(db->admin());
    Uscita(a, 600, 100, "1");  // InfoRiv Null
    EXPECT_TRUE(CUscita::IsInforiv(500));
    EXPECT_FALSE(CUscita::IsInforiv(600));
    EXPECT_FALSE(CUscita::IsInforiv(9999));
    EXPECT_TRUE(CUscita::CampiSbloccati(false, CUscita::IsInforiv(600)));
    EXPECT_TRUE(CUscita::CampiSbloccati(true, CUscita::IsInforiv(500)));
}

TEST_F(UscitaTest, AFailedSaveStoresNothing)
{
    // CheckDati is skipped on purpose, so the refusal has to come from the save.
    CUscita u = nuova();
    u.PrezzoVenditaExtra = "tanto";  // checked only by the save
    EXPECT_FALSE(u.UscitaSave());
    Connection a(db->admin());
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM Uscite").toInt(), 1);

    // Without the counter row no key can be assigned, a second way to fail that must also leave
    // the table with issue 500 alone.
    ExecOrThrow(a, "DELETE FROM Contatori WHERE Nome = 'IDUscita'");
    CUscita senzaChiave = nuova();
    EXPECT_FALSE(senzaChiave.UscitaSave());
    EXPECT_EQ(ScalarOrThrow(a, "SELECT count(*) FROM Uscite").toInt(), 1);
}

}  // namespace
