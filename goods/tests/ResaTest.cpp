/*
 * Checks the rules of a returns note against the test database: loading it under filters, counting
 * and ticking its rows, deciding whether it can be registered, and closing it. Each test inserts
 * issues and a note, calls the Rese functions on a connection of its own and reads the tables back
 * with SQL, so what counts is what was stored. Counting changes only the note's rows; closing is
 * the step that moves stock, fills the issue's return columns, stores the totals and writes the
 * ledger entry. A closed note refuses further changes, so tests that need an open note must count
 * and tick before they close or flag it.
 */
#include <gtest/gtest.h>

#include "goods/Resa.h"
#include "goods/tests/ResaProva.h"
#include "platform/Connection.h"
#include "core/ConnectionStrings.h"
#include "tests/support/QtPrint.h"

using namespace Rese;

namespace {

class ResaTest : public ResaProvaTest {
protected:
    // Opens a new connection at each call and throws when it cannot, so a test stops there instead
    // of failing later on empty results.
    Connection apri()
    {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return cn;
    }
    // Loads over a fresh connection, which sees only what earlier steps have committed.
    BollaResa carica(int IDBolla, const FiltriResa& f = {})
    {
        Connection cn = apri();
        return CaricaResi(cn, IDBolla, f);
    }
    // Keeps the order of the loaded rows, so the comparisons check the sorting as well as the
    // filtering.
    QList<int> chiavi(const BollaResa& b)
    {
        QList<int> k;
        for (const RigaResa& r : b.Righe)
            k << r.IDDocumentoRiga;
        return k;
    }
};

// A row never counted (-1) proposes the issue's stock as its copies, but no less than 0: row 501
// shows 5, row 502 with a stock of -2 shows 0. A counted row shows its count whatever the stock.
TEST_F(ResaTest, LoadingShowsCountsStockMarkersAndFilters)
{
    uscita(1, "Alfa", 5, 5);
    uscita(2, "Beta", -2, 3);
    uscita(3, "Gamma", 3, 3);
    uscita(4, "Delta", 4, 6);
    uscita(5, "Epsilon", 2, 2);
    uscita(6, "Zeta", 0, 1);
    uscita(7, "Eta", 1, 1);
    resa(500);
    rigaResa(501, 500, 1, 1, -1, 5);
    rigaResa(502, 500, 2, 2, -1, 3);
    rigaResa(503, 500, 3, 3, 3, 3, 12, true);
    rigaResa(504, 500, 4, 4, 3, 2, 17);
    rigaResa(505, 500, 5, 5, -1, 0);                  // nothing supplied before
    rigaResa(506, 500, 6, 6, -1, 1, 10);              // no stock
    rigaResa(507, 500, 7, 7, -1, 1, 11, QVariant());  // a null tick

    const BollaResa b = carica(500);
    EXPECT_EQ(b.IDDL, 20);
    EXPECT_FALSE(b.Registrata);
    EXPECT_FALSE(b.Regola999);
    EXPECT_FALSE(b.Registrabile);
    ASSERT_EQ(chiavi(b), (QList<int>{501, 502, 503, 504, 506, 507}));
    struct Atteso { int rese; const char* sviluppo; bool diversa; bool fornitura; };
    // The value is copies times the net price of 0.80, so 5 copies give 4. The quantity marker is
    // set where the copies differ from the stock: 0 against -2 on row 502, 3 against 4 on row 504.
    const Atteso attesi[] = {{5, "4", false, false}, {0, "0", true, false}, {3, "2.4", false, false},
                             {3, "2.4", true, true}, {0, "0", false, false}, {1, "0.8", false, false}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.Righe[i].Rese, attesi[i].rese);
        EXPECT_EQ(b.Righe[i].Sviluppo(), Currency::fromString(attesi[i].sviluppo));
        EXPECT_EQ(b.Righe[i].QuantitaDiversa(false), attesi[i].diversa);
        EXPECT_EQ(b.Righe[i].FornituraDiversa(), attesi[i].fornitura);
    }
    // A null tick is loaded as not ticked.
    EXPECT_FALSE(b.Righe[5].Spunta);
    // 5 + 0 + 3 + 3 + 0 + 1 = 12 copies, which at 0.80 make 9.60; proposed copies count in the
    // totals like counted ones.
    EXPECT_EQ(TotCopieBollaResa(b.Righe), Currency(12));
    EXPECT_EQ(TotBollaResaCalcolato(b.Righe), Currency::fromString("9.6"));

    // The filters are reset before each change, so each list shows the effect of one filter alone.
    // VisualizzaTutte off drops the ticked row 503; SoloGiacenza drops the stocks of -2 and 0,
    // while row 505 stays out for having nothing supplied.
    FiltriResa f;
    f.QtaRecZero = true;
    EXPECT_EQ(chiavi(carica(500, f)), (QList<int>{501, 502, 503, 504, 505, 506, 507}));
    f = {};
    f.VisualizzaTutte = false;
    EXPECT_EQ(chiavi(carica(500, f)), (QList<int>{501, 502, 504, 506, 507}));
    f = {};
    f.SoloGiacenza = true;
    EXPECT_EQ(chiavi(carica(500, f)), (QList<int>{501, 503, 504, 507}));
    f = {};
    f.IDUscita = 4;
    EXPECT_EQ(chiavi(carica(500, f)), (QList<int>{504}));
}

TEST_F(ResaTest, ReasonsColourRowsAndMarkExtraReturns)
{
    struct Caso { int causale; int rgb; bool extra; };
    // Extra returns share one colour whatever their reason. Reason 10 has a colour of its own
    // without being an extra, and reasons with no colour assigned, such as 11, come out white.
    const Caso casi[] = {{9, 0xFFFFFF, false}, {12, 0x00FF00, false}, {13, 0x00FFFF, false}, {10, 0xFFC0C0, false},
                         {16, 0xFFC000, true}, {17, 0xFFC000, true}, {18, 0xFFC000, true}, {20, 0xFFC000, true},
                         {11, 0xFFFFFF, false}, {15, 0xFFFFFF, false}, {21, 0xFFFFFF, false}};
    for (const Caso& c : casi) {
        EXPECT_EQ(ColoreResaRgb(c.causale), c.rgb) << c.causale;
        EXPECT_EQ(IsResaExtra(c.causale), c.extra) << c.causale;
    }
}

TEST_F(ResaTest, BarcodesOfEightAndThirteenToEighteenCharactersAreLookedUp)
{
    // Runs past both ends of the valid lengths, so the gap from 9 to 12 and the limit at 18 are
    // both checked.
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(BarcodeResaValido(QString(n, QLatin1Char('1'))), n == 8 || (n >= 13 && n <= 18)) << n;
    QList<RigaResa> righe(3);
    righe[0].Barcode = "977000";
    righe[1].Barcode = "9771234567003";
    righe[2].Barcode = "9771234567003";
    // Two rows carry the same barcode and the first one wins; a code that differs only in its last
    // digit finds nothing and gives -1.
    EXPECT_EQ(RigaBarcodeIndice(righe, "9771234567003"), 1);
    EXPECT_EQ(RigaBarcodeIndice(righe, "9771234567004"), -1);
}

TEST_F(ResaTest, NullStockIsRepairedWhileLoading)
{
    uscita(1, "Alfa", 5, 7, 2);
    // The column normally refuses nulls, so the constraint has to go before the broken row can be
    // set up.
    esegui("ALTER TABLE Uscite ALTER COLUMN Giacenza DROP NOT NULL");
    esegui("UPDATE Uscite SET Giacenza = NULL WHERE IDUscita = 1");
    resa(500);
    rigaResa(501, 500, 1, 1, -1, 5);
    const BollaResa b = carica(500);
    ASSERT_EQ(b.Righe.size(), 1);
    EXPECT_EQ(b.Righe[0].Giacenza, 0);
    EXPECT_EQ(b.Righe[0].Rese, 0);
    // The load does more than show 0 for the missing stock: it counts the repair and writes it to
    // the issue, where the returned copies go from 2 to 0 along with the stock.
    EXPECT_EQ(b.GiacenzeRiparate, 1);
    EXPECT_EQ(uscitaResa(1, "Giacenza, CopieFornite, CopieRese"), "0|0|0");
}

// The load answers whether the note can be registered from the rows it reads when no filter
// leaves rows out, and asks the note when one does: the answer is the note's either way.
TEST_F(ResaTest, TheLoadSRegistrableIsTheNoteSOwnUnderEveryFilter)
{
    uscita(1, "Alfa", 5, 5);
    uscita(2, "Beta", 0, 3);
    uscita(3, "Gamma", 3, 3);
    resa(500);
    rigaResa(501, 500, 1, 1, -1, 5, 9, true);
    rigaResa(502, 500, 2, 2, -1, 3, 9, false);       // unticked, no stock
    rigaResa(503, 500, 3, 3, -1, 3, 9, QVariant());  // a null tick
    rigaResa(504, 500, 4, 3, -1, 0, 9, false);       // nothing supplied: never blocks
    Connection cn = apri();
    const auto tutti = [](bool tutte, bool giacenza, bool zero, int uscita) {
        FiltriResa f;
        f.VisualizzaTutte = tutte;
        f.SoloGiacenza = giacenza;
        f.QtaRecZero = zero;
        f.IDUscita = uscita;
        return f;
    };
    // On the first pass row 502, supplied and unticked, blocks the note. The end of the pass ticks
    // it, and on the second the note can be registered although row 503 has a null tick and row
    // 504 none.
    for (int giro = 0; giro < 2; ++giro) {
        const bool atteso = DocumentoIsRegistrable(cn, 500);
        EXPECT_EQ(atteso, giro == 1);
        // All 32 combinations. Many of them hide row 502, for example issue 1 alone or only rows
        // with stock, and the answer must still be false on the first pass: it can't be taken from
        // the visible rows.
        for (bool tutte : {true, false})
            for (bool giacenza : {true, false})
                for (bool zero : {true, false})
                    for (int uscita : {0, 1, 2, 3}) {
                        SCOPED_TRACE(QStringLiteral("giro %1 tutte %2 giacenza %3 zero %4 uscita %5").arg(giro).arg(tutte).arg(giacenza).arg(zero).arg(uscita).toStdString());
                        EXPECT_EQ(CaricaResi(cn, 500, tutti(tutte, giacenza, zero, uscita)).Registrabile, atteso);
                    }
        esegui("UPDATE DocumentiRighe SET Spunta = true WHERE IDDocumentoRiga = 502");
    }
    // A note that does not exist has no row to block it, so the answer is true.
    EXPECT_TRUE(CaricaResi(cn, 999, {}).Registrabile);
}

TEST_F(ResaTest, NoteStateAndTheRuleOfTheDistributor)
{
    uscita(1, "Alfa", 5, 5);
    resa(500, 21);
    rigaResa(501, 500, 1, 1, -1, 5, 9, QVariant());
    rigaResa(502, 500, 2, 1, -1, 0, 9, false);  // nothing supplied: never blocks
    Connection cn = apri();
    EXPECT_FALSE(BollaRegistrata(cn, 500));
    EXPECT_FALSE(BollaRegistrata(cn, 999));
    // A null tick does not block the note; the explicit false set further down does.
    EXPECT_TRUE(DocumentoIsRegistrable(cn, 500));
    EXPECT_TRUE(DocumentoIsRegistrable(cn, 999));
    EXPECT_TRUE(carica(500).Regola999);
    esegui("UPDATE DocumentiRighe SET Spunta = false WHERE IDDocumentoRiga = 501");
    EXPECT_FALSE(DocumentoIsRegistrable(cn, 500));
    // Ticking the one blocking row is enough, since row 502 has nothing supplied.
    ASSERT_TRUE(DocumentoRigaSpunta(cn, 500, {501}, true));
    EXPECT_TRUE(DocumentoIsRegistrable(cn, 500));
    esegui("UPDATE Documenti SET FlagRegistrataResa = true WHERE IDDocumento = 500");
    EXPECT_TRUE(BollaRegistrata(cn, 500));
}

TEST_F(ResaTest, SavingACountTicksTheRowZeroingKeepsTicksAndAClosedNoteRefuses)
{
    uscita(1, "Alfa", 5, 5);
    // Marks the issue sold out first, so the check after the count can show that saving clears the
    // mark.
    esegui("UPDATE Uscite SET Esaurito = true WHERE IDUscita = 1");
    resa(500);
    rigaResa(501, 500, 1, 1, -1, 5);
    rigaResa(502, 500, 2, 1, -1, 5);
    Connection cn = apri();
    ASSERT_TRUE(ResaSave(cn, 500, 501, 4));
    EXPECT_EQ(qta(501), 4);
    EXPECT_TRUE(spuntata(501));
    EXPECT_EQ(uscitaResa(1, "Esaurito, Giacenza"), "false|5");  // counting moves no stock
    // Stores the count but leaves the tick as it was.
    ASSERT_TRUE(ResaSaveNoSpunta(cn, 500, 502, 2));
    EXPECT_FALSE(spuntata(502));
    ASSERT_TRUE(ResaSave(cn, 500, 501, 4));
    // Key 999 is not a row of the note, so the whole request is refused and row 501 keeps its 4
    // copies.
    EXPECT_FALSE(ReseAzzera(cn, 500, {501, 502, 999}));  // all or nothing
    EXPECT_EQ(qta(501), 4);
    ASSERT_TRUE(ReseAzzera(cn, 500, {501, 502}));
    EXPECT_EQ(qta(501), 0);
    EXPECT_EQ(qta(502), 0);
    EXPECT_TRUE(spuntata(501));
    // An open note of its own, so the refusal below can come only from row 501 belonging to note
    // 500.
    resa(600, 20, QDate(2024, 6, 11), 78);
    EXPECT_FALSE(ResaSave(cn, 600, 501, 3));  // not a row of that note
    EXPECT_FALSE(ResaSave(cn, 500, 999, 3));
    EXPECT_EQ(qta(501), 0);
    // Set directly in the table: from here on both counting and ticking must be refused.
    esegui("UPDATE Documenti SET FlagRegistrataResa = true WHERE IDDocumento = 500");
    EXPECT_FALSE(ResaSave(cn, 500, 501, 3));
    EXPECT_FALSE(DocumentoRigaSpunta(cn, 500, {502}, true));
    EXPECT_EQ(qta(501), 0);
    EXPECT_FALSE(spuntata(502));
}

TEST_F(ResaTest, ClosingFilesEachReasonIntoItsIssueColumns)
{
    // Each issue: stock 10, 4 copies returned on earlier notes; DataResa empty or 1 May.
    struct Caso { int causale; bool dataResaVuota; const char* atteso; };
    // Reason 9 replaces the 4 copies already returned, the others add to them: 1 copy leaves 1,
    // while 2 copies for reason 10 make 6. The stock drops by the copies of the row in each case,
    // 10 to 9 and 10 to 8. Each reason also has its own pair of date and copies columns, except 9,
    // which uses DataResa alone.
    const Caso casi[] = {
        {9, true, "1|9|false|2024-06-10|-|0|-|0|-|0|-|0"},             // replaces, always dated
        {10, true, "6|8|false|1900-01-01|-|0|-|0|2024-06-10|2|-|0"},   // excess: DataResa stays empty
        {12, true, "7|7|false|2024-06-10|2024-06-10|3|-|0|-|0|-|0"},   // an empty DataResa is filled
        {13, false, "8|6|false|2024-05-01|-|0|2024-06-10|4|-|0|-|0"},  // a DataResa is kept
        {16, true, "9|5|false|2024-06-10|-|0|-|0|-|0|2024-06-10|5"},
        {18, true, "10|4|false|1900-01-01|-|0|-|0|2024-06-10|6|-|0"},  // extra excess: as an excess
    };
    resa(500, 20, QDate(2024, 6, 10));
    for (int i = 0; i < 6; ++i) {
        uscita(i + 1, QStringLiteral("T%1").arg(i), 10, 12, 4);
        esegui("UPDATE Uscite SET DataResa = ? WHERE IDUscita = ?",
               {QDateTime(casi[i].dataResaVuota ? QDate(1900, 1, 1) : QDate(2024, 5, 1), QTime(0, 0)), i + 1});
        // The copies rise from 1 to 6 with the row, so a figure that lands on the wrong issue or
        // in the wrong column can be recognised.
        rigaResa(501 + i, 500, i + 1, i + 1, i + 1, 5, casi[i].causale, true);
    }
    Connection cn = apri();
    const ChiusuraResa e = BollaResoClose(cn, 500, false);
    ASSERT_TRUE(e.chiusa);
    // 1 + 2 + 3 + 4 + 5 + 6 = 21 copies, and 21 times 0.80 is 16.80. The result, the note and the
    // ledger must all carry the same value.
    EXPECT_EQ(e.TotaleCopie, Currency(21));
    EXPECT_EQ(e.TotaleValore, Currency::fromString("16.8"));
    EXPECT_EQ(testo("SELECT FlagRegistrataResa::text || ' ' || trim_scale(TotaleCopie) || ' ' || trim_scale(TotaleBolla) FROM Documenti "
                    "WHERE IDDocumento = 500"),
              "true 21 16.8");
    EXPECT_EQ(estratto(), QStringList{"RR 500 16.8 0 20"});
    const QString cols = "CopieRese, Giacenza, Esaurito, DataResa, DataUltimaResa, CopieUltimaResa, DataUltimissimaResa, "
                         "CopieUltimissimaResa, DataEsu, CopieEsu, DataResaExtra, CopieResaExtra";
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(casi[i].causale);
        EXPECT_EQ(qta(501 + i), i + 1);
        EXPECT_EQ(uscitaResa(i + 1, cols), casi[i].atteso);
    }
    // Closed once: a second close writes nothing.
    Connection cn2 = apri();
    // Tried from a second connection, so the refusal has to come from the stored flag. Another
    // pass would lower the stock again and add a second ledger entry.
    EXPECT_FALSE(BollaResoClose(cn2, 500, false).chiusa);
    EXPECT_EQ(uscitaResa(1, "CopieRese, Giacenza"), "1|9");
    EXPECT_EQ(estratto().size(), 1);
}

// The note's value goes to the cent as the money format rounds it, halves away from zero: what
// the note stores, the ledger enters and the outgoing record carries.
TEST_F(ResaTest, TheValueOfAClosedNoteGoesToTheCentHalvesAwayFromZero)
{
    struct Caso { const char* netto; int rese; const char* totale; };
    // Rounding applies to the row's product, not to the unit price: 3 times 0.8925 is 2.6775 and
    // gives 2.68, where a price first rounded to 0.89 would give 2.67. Two copies at 0.0025 make
    // exactly half a cent, which goes up to 0.01.
    const Caso casi[] = {{"1.125", 1, "1.13"}, {"0.0025", 2, "0.01"}, {"0.8925", 3, "2.68"}, {"1.115", 1, "1.12"}};
    QStringList attesi;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(casi[i].netto);
        const int nota = 600 + i;
        resa(nota, 20, QDate(2024, 6, 10), 80 + i);
        uscita(10 + i, QStringLiteral("M%1").arg(i), 10, 12);
        rigaResa(700 + i, nota, 1, 10 + i, casi[i].rese, 5, 9, true, QString::fromLatin1(casi[i].netto));
        Connection cn = apri();
        const ChiusuraResa e = BollaResoClose(cn, nota, false);
        ASSERT_TRUE(e.chiusa);
        EXPECT_EQ(e.TotaleValore.toSql(), Currency::fromString(QString::fromLatin1(casi[i].totale)).toSql());
        EXPECT_EQ(testo("SELECT trim_scale(TotaleBolla)::text FROM Documenti WHERE IDDocumento = ?", {nota}), casi[i].totale);
        attesi << QStringLiteral("RR %1 %2 0 20").arg(nota).arg(QString::fromLatin1(casi[i].totale));
    }
    // One entry for each note, in the order they were closed.
    EXPECT_EQ(estratto(), attesi);
}

TEST_F(ResaTest, AnIssueOnTwoNotesAddsUnlessTheSecondIsANormalReturn)
{
    for (int causale : {16, 9}) {
        SCOPED_TRACE(causale);
        // Both passes insert the same keys, so the tables have to be emptied first.
        esegui("DELETE FROM DocumentiRighe");
        esegui("DELETE FROM Documenti");
        esegui("DELETE FROM Uscite");
        esegui("DELETE FROM Prodotti");
        uscita(1, "Alfa", 10, 10, 0);
        resa(500);
        resa(600, 20, QDate(2024, 6, 11), 78);
        rigaResa(501, 500, 1, 1, 2, 10, 12, true);
        rigaResa(601, 600, 1, 1, 3, 10, causale, true);
        Connection cn = apri();
        ASSERT_TRUE(BollaResoClose(cn, 500, false).chiusa);
        ASSERT_TRUE(BollaResoClose(cn, 600, false).chiusa);
        // After the first note 2 copies are returned and 8 are in stock. The second takes 3 more
        // from the stock either way, leaving 5; the returned copies become 2 + 3 = 5 for reason 16
        // but are replaced by 3 for reason 9.
        EXPECT_EQ(uscitaResa(1, "CopieRese, Giacenza"), causale == 9 ? "3|5" : "5|5");
    }
}

TEST_F(ResaTest, ClosingTakesTheNotesRowsNotAFilteredView)
{
    uscita(1, "Alfa", 4, 4);   // ticked, never counted: closes with its stock
    uscita(2, "Beta", 0, 2);   // no stock: a "Giacenza > 0" view would hide it
    uscita(3, "Gamma", 3, 3);  // nothing supplied before, never counted: left out
    uscita(4, "Delta", 3, 3);  // nothing supplied before, counted: closes
    resa(500);
    rigaResa(501, 500, 1, 1, -1, 4, 9, true);
    rigaResa(502, 500, 2, 2, 0, 2, 9, true);
    rigaResa(503, 500, 3, 3, -1, 0, 9, false);
    rigaResa(504, 500, 4, 4, 1, 0, 9, true);
    Connection cn = apri();
    const ChiusuraResa e = BollaResoClose(cn, 500, false);
    ASSERT_TRUE(e.chiusa);
    // Rows 501, 502 and 504 close, with 4 + 0 + 1 = 5 copies. Row 502 counts as a closed row even
    // though it returns nothing.
    EXPECT_EQ(e.righe, 3);
    EXPECT_EQ(e.TotaleCopie, Currency(5));
    EXPECT_EQ(qta(501), 4);
    EXPECT_EQ(uscitaResa(1, "Giacenza, CopieRese, Esaurito"), "0|4|false");
    // Issues 1 and 2 both end with no stock, but only issue 2, which had none to return, is marked
    // sold out.
    EXPECT_EQ(uscitaResa(2, "Giacenza, CopieRese, Esaurito"), "0|0|true");
    // The row left out still changes from -1 to 0 copies, while its issue keeps its stock and gets
    // no return date.
    EXPECT_EQ(qta(503), 0);
    EXPECT_EQ(uscitaResa(3, "Giacenza, CopieRese, DataResa"), "3|0|-");
    EXPECT_EQ(uscitaResa(4, "Giacenza, CopieRese"), "2|1");
}

TEST_F(ResaTest, TheRowsWithNothingSuppliedCloseWhenTheyAreShown)
{
    uscita(3, "Gamma", 3, 3);
    resa(500);
    rigaResa(503, 500, 1, 3, -1, 0, 9, false);
    Connection cn = apri();
    // The last argument brings in the rows with nothing supplied. This one was never counted, so
    // it closes with the whole stock of 3, though it is not ticked.
    ASSERT_TRUE(BollaResoClose(cn, 500, true).chiusa);
    EXPECT_EQ(qta(503), 3);
    EXPECT_EQ(uscitaResa(3, "Giacenza, CopieRese"), "0|3");
}

TEST_F(ResaTest, AFailureMidwayRollsEverythingBack)
{
    uscita(1, "Alfa", 4, 4);
    uscita(2, "Beta", 5, 5);
    resa(500);
    rigaResa(501, 500, 1, 1, 2, 4, 9, true);
    rigaResa(502, 500, 2, 2, 3, 5, 9, true);
    // Makes the database refuse any update of issue 2, so the close breaks on one issue while the
    // other is sound.
    esegui("CREATE OR REPLACE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
           "IF NEW.IDUscita = 2 THEN RAISE EXCEPTION 'guasto'; END IF; RETURN NEW; END $$");
    esegui("CREATE TRIGGER guasto_uscite BEFORE UPDATE ON Uscite FOR EACH ROW EXECUTE FUNCTION guasto()");
    Connection cn = apri();
    EXPECT_THROW(BollaResoClose(cn, 500, false), Failure);
    // The flag, the row's copies, the first issue and the ledger must all be as before: the close
    // is a single transaction.
    EXPECT_EQ(testo("SELECT FlagRegistrataResa::text FROM Documenti WHERE IDDocumento = 500"), "false");
    EXPECT_EQ(qta(501), 2);
    EXPECT_EQ(uscitaResa(1, "Giacenza, CopieRese"), "4|0");
    EXPECT_TRUE(estratto().isEmpty());
}

TEST_F(ResaTest, AMissingIssueKeepsItsRowsCopiesAndTheCorrectionOfRowsWithNothingSupplied)
{
    uscita(1, "Alfa", 4, 4);
    resa(500);
    rigaResa(501, 500, 1, 1, -1, 0);
    rigaResa(502, 500, 2, 99, 2, 3, 9, true);  // no such issue
    Connection cn = apri();
    // Sets the uncounted row with nothing supplied to 0 copies and dates its issue 12 June, not
    // the note's own 10 June.
    CorreggiProdottiNonForniti(cn, 500);
    EXPECT_EQ(qta(501), 0);
    EXPECT_EQ(uscitaResa(1, "DataResa"), "2024-06-12");
    // Row 502 has no issue to update; the note closes all the same and the row keeps its 2 copies.
    ASSERT_TRUE(BollaResoClose(cn, 500, false).chiusa);
    EXPECT_EQ(qta(502), 2);
}

}  // namespace
