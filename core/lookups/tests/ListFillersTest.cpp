/*
 * Fills combo boxes and lists from a test database and checks the texts, their keys, their order,
 * the selected entry and the selection events. The fixture adds parties, titles, a VAT code and
 * account statements; the table of cases then runs each filler on a combo that already holds an
 * old entry. Further tests break a source or a single row to see which entries stay and what is
 * reported. The issue lists also depend on the global gVendiUltimaUscita and on the clock, which
 * the last test sets itself.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <functional>

#include "core/Globals.h"
#include "core/lookups/ListFillers.h"
#include "tests/support/DatiProva.h"
#include "platform/Clock.h"
#include "platform/Currency.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

// The global flag changes what the issue lists show, so it is put back to false before and after
// each test; a test that stops halfway then leaves nothing to the next one.
class ListFillersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        gVendiUltimaUscita = false;
        Connection a(db->admin());
        // Parties are inserted against the alphabet, Zeta with key 20 before Alfa with key 21, so
        // a list sorted by name cannot be mistaken for one in key order.
        Soggetto(a, 20, "DL", "Zeta Distribuzione");
        Soggetto(a, 21, "DL", "Alfa Distribuzione");
        Soggetto(a, 30, "VE", "Corriere Rapido");
        // A party may have several types in one column. This one must still be listed among the
        // carriers.
        Soggetto(a, 31, "VE;FO", "Autotrasporti Bianchi");
        // One sub-publisher has a code and the other has none, for the list that puts the code
        // before the name.
        Soggetto(a, 40, "SE", "Sottoeditore Uno", "S01");
        Soggetto(a, 41, "SE", "Altro Sottoeditore");
        // The three titles have distributor 20, no distributor and distributor 21. The last also
        // has no name: TestateLoad lists it with an empty text, ahead of the others.
        Titolo(a, 100, "Mensile", 1, 20);
        Titolo(a, 101, "Accendini", 8);
        Titolo(a, 102, QVariant(), 1, 21);
        // The rate 22 now belongs to two codes, 2 and 6, which makes a selection by rate ambiguous
        // on purpose.
        ExecOrThrow(a, "INSERT INTO IVA (IDIva, Descrizione, Aliquota) VALUES (6, 'Doppia 22', 22)");
        // Statement 3 has no date and is expected at the end of its distributor's list. Statement
        // 4 belongs to distributor 21 and must stay out of the list of 20.
        ExecOrThrow(a, "INSERT INTO EstrattiConto (IDEstrattoConto, IDDL, Numero, Data) VALUES "
                       "(1, 20, 44, '2007-03-05'), (2, 20, 45, '2007-03-12'), (3, 20, 46, NULL), (4, 21, 7, '2007-03-12')");
    }
    void TearDown() override
    {
        // Reset before the base class takes its own things down.
        gVendiUltimaUscita = false;
        DbTest::TearDown();
    }
};

QStringList testi(const QComboBox& c)
{
    QStringList t;
    for (int i = 0; i < c.count(); ++i)
        t << c.itemText(i);
    return t;
}

// Keys are read in the order of the entries, so the key at a position belongs to the text that
// testi gives at the same position.
QList<int> chiavi(const QComboBox& c)
{
    QList<int> k;
    for (int i = 0; i < c.count(); ++i)
        k << VoceChiave(&c, i);
    return k;
}

// The selection is a position in the list and not a key; -1 stands for no selection.
struct Caso {
    const char* nome;
    std::function<void(QComboBox*)> riempi;
    QStringList testi;  // with chiavi, not checked when both are empty
    QList<int> chiavi;
    int selezione;
};

TEST_F(ListFillersTest, EachFillerListsItsRowsWithTheirKeysAndSelectsAsItSays)
{
    // An unknown key does not leave the list unselected in the cases here: 99 selects the first
    // entry for VettoriLoad and DLLoad. With the rate 22 the second match wins, at position 5 with
    // key 6. ClientiLoad gives all its entries the key 0 and selects nothing, even when it is
    // passed a key.
    const QList<Caso> casi = {
        {"TipoProdottoLoad", [](QComboBox* c) { TipoProdottoLoad(c, 2); },
         {"1    Periodici", "2    Quotidiani", "3    Collezionabili", "4    Libri", "5    Fumetti", "6    Enigmistica",
          "7    Supporti multimediali", "8    Altri prodotti", "9    Pubblicazioni locali", "10    Tabacchi"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
        {"TipoProdottoLoad senza riga", [](QComboBox* c) { TipoProdottoLoad(c, 0); }, {}, {}, -1},
        {"VettoriLoad senza chiave", [](QComboBox* c) { VettoriLoad(c); },
         {"Nessuno", "Autotrasporti Bianchi", "Corriere Rapido"}, {0, 31, 30}, 0},
        {"VettoriLoad ultimo", [](QComboBox* c) { VettoriLoad(c, 30); }, {}, {}, 2},
        {"VettoriLoad sconosciuto", [](QComboBox* c) { VettoriLoad(c, 99); }, {}, {}, 0},
        {"DLLoad tutti con chiave", [](QComboBox* c) { DLLoad(c, true, 21); },
         {"(tutti)", "Alfa Distribuzione", "Zeta Distribuzione"}, {0, 21, 20}, 1},
        {"DLLoad tutti senza chiave", [](QComboBox* c) { DLLoad(c, true); }, {}, {}, 0},
        {"DLLoad senza tutti", [](QComboBox* c) { DLLoad(c, false, 99); }, {"Alfa Distribuzione", "Zeta Distribuzione"}, {21, 20}, 0},
        {"EstrattiContoLoad tutti con chiave", [](QComboBox* c) { EstrattiContoLoad(c, true, 20, 1); },
         {"(tutti)", "12/03/2007   N° 45", "05/03/2007   N° 44", "   N° 46"}, {0, 2, 1, 3}, 2},
        {"EstrattiContoLoad senza chiave", [](QComboBox* c) { EstrattiContoLoad(c, false, 21); }, {"12/03/2007   N° 7"}, {4}, -1},
        {"EstrattiContoLoad nessun estratto", [](QComboBox* c) { EstrattiContoLoad(c, false, 99); }, {}, {}, -1},
        {"TipiPagamentoLoad", [](QComboBox* c) { TipiPagamentoLoad(c); },
         {"30 giorni data fattura", "30 giorni fine mese", "60 giorni fine mese", "Rimessa diretta", "Tessera prepagata"}, {2, 3, 4, 1, 20}, 0},
        {"TipiPagamentoLoad con chiave", [](QComboBox* c) { TipiPagamentoLoad(c, 1); }, {}, {}, 3},
        {"TipiProdottoLoad propri, Tutti dato false", [](QComboBox* c) { TipiProdottoLoad(c, false, std::nullopt, QVariant(false)); },
         {"Tutti", "Altri prodotti", "Pubblicazioni locali", "Tabacchi"}, {0, 8, 9, 10}, -1},
        {"TipiProdottoLoad distributori", [](QComboBox* c) { TipiProdottoLoad(c, true, 2); },
         {"Collezionabili", "Enigmistica", "Fumetti", "Libri", "Periodici", "Quotidiani", "Supporti multimediali"},
         {3, 6, 5, 4, 1, 2, 7}, 5},
        {"IVALoad", [](QComboBox* c) { IVALoad(c, 3); },
         {"IVA assolta dall'editore (art. 74)", "IVA 22%", "IVA 10%", "IVA 5%", "IVA 4%", "Doppia 22"}, {1, 2, 3, 4, 5, 6}, 2},
        {"IVAAliquotaLoad stessa aliquota", [](QComboBox* c) { IVAAliquotaLoad(c, Currency(22)); },
         {"0", "4", "5", "10", "22", "22"}, {1, 5, 4, 3, 2, 6}, 5},
        {"TipiDocumento fornitori", [](QComboBox* c) { TipiDocumentoByIDTipoSoggettoLoad(c, "FO"); }, {"ORDINE A FORNITORE"}, {107}, -1},
        {"TipiDocumento clienti con segno", [](QComboBox* c) { TipiDocumentoByIDTipoSoggettoLoad(c, "CL", QStringLiteral("-"), 9); },
         {"CASSA", "DOCUMENTO DI TRASPORTO", "FATTURA DA SCONTRINO"}, {7, 9, 8}, 1},
        {"TestateLoad tutti i distributori", [](QComboBox* c) { TestateLoad(c, true, 0, 101); },
         {"(tutti)", "", "Accendini", "Mensile"}, {0, 102, 101, 100}, 2},
        {"TestateLoad un distributore", [](QComboBox* c) { TestateLoad(c, false, 20); }, {"Mensile"}, {100}, -1},
        {"SottoEditoriLoad con codice", [](QComboBox* c) { SottoEditoriLoad(c, true, 40, true); },
         {"(tutti)", "  - Altro Sottoeditore", "S01  - Sottoeditore Uno"}, {0, 41, 40}, 2},
        {"SottoEditoriLoad senza codice", [](QComboBox* c) { SottoEditoriLoad(c, false, std::nullopt, false); },
         {"Altro Sottoeditore", "Sottoeditore Uno"}, {41, 40}, -1},
        {"UtentiComboLoad", [](QComboBox* c) { UtentiComboLoad(c, true, 1); }, {"(tutti)", "admin"}, {0, 1}, 1},
        {"ClientiLoad", [](QComboBox* c) { ClientiLoad(c, true, 5, "x"); }, {"(tutti)", "Concessionari", "Clienti", "Distributori", "Edicola", "Editori", "Fornitori", "Sotto Editori", "Vettori"},
         {0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QComboBox combo;
        // The old entry must be gone after the filling; if a filler only appended, its text and
        // the key 77 would show up in the comparison.
        combo.addItem(QStringLiteral("vecchia voce"), 77);
        combo.setCurrentIndex(0);
        // The spy is created after the old entry has been selected, so that selection is not
        // counted.
        QSignalSpy scelte(&combo, &QComboBox::currentIndexChanged);
        c.riempi(&combo);
        if (!c.testi.isEmpty() || !c.chiavi.isEmpty()) {
            EXPECT_EQ(testi(combo), c.testi);
            EXPECT_EQ(chiavi(combo), c.chiavi);
        }
        EXPECT_EQ(combo.currentIndex(), c.selezione);
        // One selection event when an entry is selected; none when the filler selects nothing
        // (the old entry's clearing is not a selection).
        EXPECT_EQ(int(scelte.count()), c.selezione >= 0 ? 1 : 0);
    }
}

TEST_F(ListFillersTest, ANullNameEndsTheFillingWithAnErrorLineAndKeepsTheEntriesBefore)
{
    Connection a(db->admin());
    Soggetto(a, 32, "VE", QVariant());  // an empty name comes first
    QComboBox combo;
    // The key 30 exists and would be selected, but the row without a name is read first. Only the
    // fixed entry "Nessuno", added before the rows, remains.
    VettoriLoad(&combo, 30);
    EXPECT_EQ(testi(combo), QStringList{"Nessuno"});
    EXPECT_EQ(combo.currentIndex(), -1);  // the filling ended before any selection
    const QStringList righe = ErrorLogLines();
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(righe.size(), 1);
    EXPECT_TRUE(righe[0].contains("Sorgente:VettoriLoad") && righe[0].endsWith("Errore nella combo Vettori")) << righe[0].toStdString();
}

TEST_F(ListFillersTest, AFailingSourceLeavesTheListEmptyAndTestateLoadSaysSo)
{
    Connection a(db->admin());
    Rinomina(a, "Prodotti");
    QComboBox combo;
    // With the source gone even the entry "(tutti)" is missing, although it was asked for.
    EXPECT_FALSE(TestateLoad(&combo, true, 0));
    EXPECT_EQ(combo.count(), 0);
    Ripristina(a, "Prodotti");
    EXPECT_TRUE(TestateLoad(&combo, true, 0));
    // The fixed entry plus the three titles of the fixture.
    EXPECT_EQ(combo.count(), 4);
}

TEST_F(ListFillersTest, AFailingStatementListKeepsTheEntriesSoFarAndSaysSo)
{
    Connection a(db->admin());
    // The third statement's key is not a whole number of 32 bits: the filling ends there.
    ExecOrThrow(a, "DROP VIEW vEstrattiConto");
    // Statement 46 has key 3, which becomes 30000000000, far above the 2147483647 that 32 bits can
    // hold. It has no date and therefore comes last, so the two good statements are already in the
    // list when the filling ends.
    ExecOrThrow(a, "CREATE VIEW vEstrattiConto AS SELECT IDEstrattoConto::bigint * CASE WHEN Numero = 46 THEN 10000000000 ELSE 1 END "
                   "AS IDEstrattoConto, IDDL, Numero, Data, Importo FROM EstrattiConto");
    // The rights on the old view went away with it. Without this line an account that does not own
    // the new view could not read it, and the list would fail before its first row.
    ExecOrThrow(a, "GRANT SELECT ON vEstrattiConto TO PUBLIC");
    QComboBox combo;
    EXPECT_FALSE(EstrattiContoLoad(&combo, true, 20, 2));
    EXPECT_EQ(testi(combo), (QStringList{"(tutti)", "12/03/2007   N° 45", "05/03/2007   N° 44"}));
    const QStringList righe = ErrorLogLines();
    ASSERT_EQ(righe.size(), 1);
    EXPECT_TRUE(righe[0].contains("EstrattiContoLoad")) << righe[0].toStdString();
}

// The key works in three ways: none given lists the issues and selects one, zero lists them and
// selects nothing, and any other key lists that issue alone.
struct CasoUscite {
    const char* nome;
    bool ultime;
    std::optional<int> chiave;
    bool controlloData;
    QStringList testi;
    int selezione;
};

TEST_F(ListFillersTest, IssueLists)
{
    Connection a(db->admin());
    const QDate oggi(2024, 6, 12);
    // The clock stands at 10:00 on 12 June 2024, so the issues dated around it give the same
    // result on any day the test runs.
    Clock::set([oggi] { return QDateTime(oggi, QTime(10, 0)); });
    // Title 100 gets issues dated tomorrow, today, one week ago and two weeks ago. The blanks
    // around this number must not reach the list, which shows "12 - 13/06/2024".
    Uscita(a, 1, 100, " 12 ", QDateTime(oggi.addDays(1), QTime(0, 0)));
    Uscita(a, 2, 100, "11", QDateTime(oggi, QTime(0, 0)));
    Uscita(a, 3, 100, "10", QDateTime(oggi.addDays(-7), QTime(0, 0)));
    Uscita(a, 4, 100, "9", QDateTime(oggi.addDays(-14), QTime(0, 0)));
    Uscita(a, 5, 101, "1", QDateTime(oggi.addDays(3), QTime(0, 0)));
    const QStringList tutte = {"12 - 13/06/2024", "11 - 12/06/2024", "10 - 05/06/2024", "9 - 29/05/2024"};
    // With the flag set the list stops at the three newest issues. The date check then passes over
    // tomorrow's issue at position 0 and selects today's at position 1.
    const QList<CasoUscite> casi = {
        {"tutte, la più recente", false, std::nullopt, false, tutte, 0},
        {"ultime tre", true, std::nullopt, false, tutte.mid(0, 3), 0},
        {"una sola", false, 3, false, {"10 - 05/06/2024"}, 0},
        {"chiave zero: nessuna scelta", false, 0, false, tutte, -1},
        {"controllo data: la più recente non futura", true, std::nullopt, true, tutte.mid(0, 3), 1},
    };
    for (const CasoUscite& c : casi) {
        SCOPED_TRACE(c.nome);
        // Set before the call, since the filler takes no argument for it.
        gVendiUltimaUscita = c.ultime;
        QComboBox combo;
        if (c.controlloData)
            UsciteLoadControlloData(&combo, 100, c.chiave);
        else
            UsciteLoad(&combo, 100, c.chiave);
        EXPECT_EQ(testi(combo), c.testi);
        EXPECT_EQ(combo.currentIndex(), c.selezione);
    }
    gVendiUltimaUscita = false;
    // The same functions fill a list widget, where the selection is the current row.
    QListWidget lista;
    UsciteLoadControlloData(&lista, 101);  // every issue dated after today: none selected
    EXPECT_EQ(lista.count(), 1);
    EXPECT_EQ(lista.currentRow(), -1);
    // Without the date check the future issue is selected after all.
    UsciteLoad(&lista, 101);
    EXPECT_EQ(lista.currentRow(), 0);
    EXPECT_EQ(VoceChiave(&lista, 0), 5);
    UsciteLoad(&lista, 102);  // a title without issues
    // The entry left by the call before has to go even though there is nothing to put in its
    // place.
    EXPECT_EQ(lista.count(), 0);
}

}  // namespace
