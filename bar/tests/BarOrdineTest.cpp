/*
 * Checks, against a test database, how bar orders pick an issue, load a button block, read a
 * table's lines and store new ones. Each test inserts its own rows through the admin connection
 * and the SQL helpers, then calls the order functions on a separate connection, cn. Saving happens
 * in two steps: RigheConAbbinate prices the lines in memory, and RigheOrdineSalva writes the list
 * it returned.
 */
#include <gtest/gtest.h>

#include "bar/BarOrdine.h"
#include "platform/Confine.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"

using namespace DatiProva;

namespace {

// Midnight of a day in June 2024, the month of oggi: giorno(12) is today and giorno(13) tomorrow.
QDateTime giorno(int d) { return QDateTime(QDate(2024, 6, d), QTime(0, 0)); }

class BarOrdineTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        // Needs the db that the base SetUp prepares, so it comes after it; TearDown drops cn
        // before the base fixture for the same reason.
        cn = std::make_unique<Connection>(db->data());
    }
    void TearDown() override
    {
        cn.reset();
        AlLavoroTest::TearDown();
    }
    // Stores a line directly, bypassing the code under test. Quantity and price travel as text and
    // are cast to numeric, so PrezzoRiga is an exact product worked out by the database; both are
    // therefore bound twice.
    void riga(int tavolo, int uscita, int numero, const char* qta, const char* prezzo)
    {
        esegui("INSERT INTO BarTavoliOrdine (IDTavolo, IDProdotto, NumeroRiga, Qta, PrezzoUnitario, PrezzoRiga, OraOrdinazione) "
               "VALUES (?, ?, ?, ?::numeric, ?::numeric, ?::numeric * ?::numeric, '10:00')",
               {tavolo, uscita, numero, qta, prezzo, qta, prezzo});
    }
    const QDate oggi = QDate(2024, 6, 12);
    std::unique_ptr<Connection> cn;
};

TEST_F(BarOrdineTest, ButtonsAndPickerChooseTheirIssueUpToToday)
{
    struct Caso {
        const char* nome;
        QList<std::pair<int, QDateTime>> uscite;
        int pulsante;  // latest date, then highest key
        int altri;     // highest key
    };
    // The two choices differ only in the fourth case: 21 has the later date, 22 the higher key. In
    // the third, 13 is dated tomorrow and drops out, and the tie between 10 June issues goes to
    // 12.
    const QList<Caso> casi = {
        {"una uscita di oggi", {{11, giorno(12)}}, 11, 11},
        {"solo domani", {{11, giorno(13)}}, 0, 0},
        {"stessa data: la chiave piu' alta", {{11, giorno(10)}, {12, giorno(10)}, {13, giorno(13)}}, 12, 12},
        {"la piu' recente ha la chiave piu' bassa", {{21, giorno(11)}, {22, giorno(5)}}, 21, 22},
        {"nessuna uscita", {}, 0, 0},
    };
    int prodotto = 100;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A fresh product for each case keeps the issues of earlier cases out of the choice.
        ++prodotto;
        Titolo(*admin, prodotto, "Titolo", 1);
        for (const auto& [id, data] : c.uscite)
            Uscita(*admin, prodotto * 100 + id, prodotto, QString::number(id), data);
        // Turns a short id into the stored key, so id 11 of product 101 is 10111; 0 stays 0, the
        // result when no issue qualifies.
        const auto chiave = [&](int id) { return id == 0 ? 0 : prodotto * 100 + id; };
        EXPECT_EQ(UscitaPulsanteScegli(*cn, prodotto, oggi), chiave(c.pulsante));
        EXPECT_EQ(UscitaAltriScegli(*cn, prodotto, oggi), chiave(c.altri));
    }
}

TEST_F(BarOrdineTest, ABlockShowsItsListInOrderWithDefaultColoursAndNothingOnceTheListIsGone)
{
    esegui("INSERT INTO BarListe (IDLista, Descreizione, IDCategoriaProd, sfondo) VALUES (5, 'Caffetteria', 1, 1)");
    esegui("INSERT INTO BarBlocchi (IdBlocco, IdLista, IDMENU) VALUES (2, 5, 1)");
    // Inserted from the last position to the first, so the expected order can't come from
    // insertion order. Position 0 gets null colours to bring out the defaults.
    for (int i = 19; i >= 0; --i)
        esegui("INSERT INTO BarListeRighe (IDLista, IDPosizione, IDProdotto, Descrizione, ColoreRiga, Sfondoriga) VALUES (5, ?, ?, ?, ?, ?)",
               {i, 500 + i, QStringLiteral("Prodotto %1").arg(i), i == 0 ? QVariant() : QVariant(255),
                i == 0 ? QVariant() : QVariant(16777088)});

    const BloccoBar b = BloccoLeggi(*cn, 2);
    EXPECT_EQ(b.Descreizione, "Caffetteria");
    ASSERT_EQ(b.pulsanti.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(b.pulsanti[i].IDPosizione, i);
        EXPECT_EQ(b.pulsanti[i].IDProdotto, 500 + i);
    }
    EXPECT_EQ(b.pulsanti[0].Sfondoriga, 12648447);
    EXPECT_EQ(b.pulsanti[0].ColoreRiga, 0);
    EXPECT_EQ(b.pulsanti[1].Sfondoriga, 16777088);
    EXPECT_EQ(b.pulsanti[1].ColoreRiga, 255);
    EXPECT_TRUE(BloccoLeggi(*cn, 3).pulsanti.isEmpty());

    // Block 2 still names list 5, so this covers a block whose list is missing, unlike block 3
    // above, which was never stored.
    esegui("DELETE FROM BarListe WHERE IDLista = 5");
    EXPECT_TRUE(BloccoLeggi(*cn, 2).pulsanti.isEmpty());
}

TEST_F(BarOrdineTest, AnOrderSumsItsPiecesAndTotalAndStopsAtALineWithoutIssue)
{
    Titolo(*admin, 100, "Caffe'", 8);
    Titolo(*admin, 101, "Cornetto", 8);
    Uscita(*admin, 1000, 100, "1", giorno(1));
    Uscita(*admin, 1010, 101, "1", giorno(1));
    riga(3, 1010, 1, "1", "2.50");
    riga(3, 1000, 0, "2", "1.00");
    riga(4, 1000, 0, "1", "1.00");

    OrdineBar o;
    OrdineLeggi(*cn, 3, &o);
    ASSERT_EQ(o.righe.size(), 2);
    EXPECT_EQ(o.righe[0].Testata, "Caffe'");
    EXPECT_EQ(o.righe[1].Testata, "Cornetto");
    EXPECT_EQ(o.Pezzi, Currency(3));
    EXPECT_EQ(o.Totale.toString(2), "4.50");
    EXPECT_EQ(GetNumRecord(*cn, 3), 2.0);
    EXPECT_EQ(GetNumRecord(*cn, 6), 0.0);

    // No issue has key 999999. The read must throw, and the order filled by the earlier call must
    // keep its two lines.
    riga(3, 999999, 2, "1", "1.00");
    EXPECT_THROW(OrdineLeggi(*cn, 3, &o), Failure);
    EXPECT_EQ(o.righe.size(), 2);
}

TEST_F(BarOrdineTest, AnIssueAddsItsBandedIssuesAsConsecutiveLines)
{
    struct Caso {
        const char* nome;
        QVariant guida;
        int righe;
    };
    // All three issues share the case's guide value, yet only a real one bands them: a guide of
    // zeros or a null one leaves the requested issue alone.
    const QList<Caso> casi = {
        {"due abbinate", "G1", 3},
        {"guida di zeri", "00000000000000", 1},
        {"senza guida", QVariant(), 1},
    };
    Titolo(*admin, 100, "Rivista", 2);
    int tavolo = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The same three keys are inserted again in every case, so the previous ones must go
        // first.
        esegui("DELETE FROM Uscite");
        for (int id : {1001, 1002, 1003}) {
            Uscita(*admin, id, 100, QString::number(id), giorno(1));
            esegui("UPDATE Uscite SET FascicoloGuidaPaccotti = ?, PrezzoCopertinaEuroDistributore = ? WHERE IDUscita = ?",
                   {c.guida, id == 1001 ? "3" : "0.5", id});
        }
        ++tavolo;
        riga(tavolo, 1001, 0, "1", "3");
        // The typed price uses a decimal comma. The requested issue costs 2 x 3 = 6; each banded
        // one takes the same quantity at its own price, 2 x 0.5 = 1.
        const QList<NuovaRiga> righe = RigheConAbbinate(*cn, 1001, "Rivista", "2", "3,00");
        ASSERT_EQ(righe.size(), c.righe);
        EXPECT_EQ(righe[0].PrezzoRiga, Currency(6));
        for (int i = 1; i < righe.size(); ++i) {
            EXPECT_EQ(righe[i].IDUscita, 1001 + i);
            EXPECT_EQ(righe[i].Descrizione, QStringLiteral("Rivista N.%1").arg(1001 + i));
            EXPECT_EQ(righe[i].PrezzoRiga, Currency(1));
        }
        const QList<RigaSalvata> salvate = RigheOrdineSalva(*cn, tavolo, righe, QTime(10, 30));
        ASSERT_EQ(salvate.size(), c.righe);
        for (int i = 0; i < salvate.size(); ++i)
            EXPECT_EQ(salvate[i].NumeroRiga, i + 1);
        // Each stored line reads as number:issue:quantity:amount. The float8 casts drop trailing
        // zeros, so the text doesn't depend on the column's scale.
        EXPECT_EQ(testo("SELECT string_agg(NumeroRiga::text || ':' || IDProdotto || ':' || Qta::float8 || ':' || PrezzoRiga::float8, ' ' "
                        "ORDER BY NumeroRiga) FROM BarTavoliOrdine WHERE IDTavolo = ?", {tavolo}),
                  c.righe == 3 ? "0:1001:1:3 1:1001:2:6 2:1002:2:1 3:1003:2:1" : "0:1001:1:3 1:1001:2:6");
        EXPECT_EQ(testo("SELECT OraOrdinazione::text FROM BarTavoliOrdine WHERE IDTavolo = ? AND NumeroRiga = 1", {tavolo}), "10:30:00");
    }
}

TEST_F(BarOrdineTest, AQuantityOrPriceThatIsNoNumberStoresNothing)
{
    Titolo(*admin, 100, "Caffe'", 8);
    Uscita(*admin, 1000, 100, "1", giorno(1));
    // A bad quantity, a bad price separator and an empty quantity each throw before there is a
    // list to hand to RigheOrdineSalva.
    for (const auto& [qta, prezzo] : QList<std::pair<QString, QString>>{{"x", "1,00"}, {"1", "1;00"}, {"", "1"}}) {
        SCOPED_TRACE(qPrintable(qta + " / " + prezzo));
        EXPECT_THROW(RigheConAbbinate(*cn, 1000, "Caffe'", qta, prezzo), Failure);
    }
    EXPECT_EQ(valore("SELECT COUNT(*) FROM BarTavoliOrdine").toInt(), 0);
}

}  // namespace
