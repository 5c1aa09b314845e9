/*
 * Exercises the upkeep of reference codes, publishers, sub-publishers and a distributor's
 * catalogue against a test database. The functions under test work on the connection cn, while
 * admin prepares rows and reads results from outside, and so sees only what is committed. The
 * tests that open a transaction on cn rely on that difference to show that the work belongs to the
 * caller. Failures are provoked by putting a table out of reach, deleting a counter or adding a
 * trigger, and are judged by the return value and the growth of the error log.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Prova.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "inforiv/lookups/Anagrafiche.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace Prova;

namespace {

class AnagraficheTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because admin connects with what db supplies.
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        // With the counter at 50 the first key drawn is 51, so the tests can name the keys of new
        // parties in advance.
        ExecOrThrow(*admin, "SELECT contatore_imposta('IDSoggetto', 50)");
    }

    QVariant valore(const QString& sql, const QVariantList& v = {}) { return ScalarOrThrow(*admin, sql, v); }
    // Stored text, "<null>" for a null, "<nessuna>" when there is no row.
    QString testo(const QString& sql, const QVariantList& v = {})
    {
        Query q(*admin, sql, v);
        q.execOrThrow();
        if (!q.next())
            return QStringLiteral("<nessuna>");
        return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
    }

    std::unique_ptr<Connection> admin;
};

// One reference table with the function that keeps it, wrapped in a common signature so that the
// same steps run for all three. The code is a QVariant because two tables have a numeric key and
// Associazioni a text.
struct Riferimento {
    const char* tabella;
    const char* chiave;
    std::function<bool(Connection&, const QVariant& codice, const QString& descrizione)> aggiorna;
    QVariant codice;
};

const QList<Riferimento>& riferimenti()
{
    static const QList<Riferimento> r = {
        {"SegmentiMercato", "IDSegmentoMercato", [](Connection& cn, const QVariant& c, const QString& d) { return SegmentoMercatoUpdate(cn, c.toInt(), d); }, 31},
        {"Periodicita", "IDPeriodicita", [](Connection& cn, const QVariant& c, const QString& d) { return Periodicita(cn, c.toInt(), d); }, 31},
        {"Associazioni", "IDAssociazione", [](Connection& cn, const QVariant& c, const QString& d) { return AssociazioneUpdate(cn, c.toString(), d); }, QStringLiteral("A")},
    };
    return r;
}

TEST_F(AnagraficheTest, AReferenceCodeIsAddedOnceAndItsBlankDescriptionFilledOnce)
{
    // No transaction is opened on cn, so each write is committed at once and admin can read it.
    Connection cn(DataConnectionString());
    for (const Riferimento& r : riferimenti()) {
        SCOPED_TRACE(r.tabella);
        const QString sql = QStringLiteral("SELECT Descrizione FROM %1 WHERE %2 = ?").arg(QLatin1String(r.tabella), QLatin1String(r.chiave));
        // The steps build on one another: the first adds the row, the second fills it and the
        // third must leave it as it is, so their order matters.
        const struct {
            QString data;
            QString memorizzata;
        } passi[] = {
            {"", ""},           // a new code with an empty description
            {"Moda", "Moda"},   // the empty one is filled
            {"Altro", "Moda"},  // a filled one stays
        };
        for (const auto& p : passi) {
            EXPECT_TRUE(r.aggiorna(cn, r.codice, p.data));
            EXPECT_EQ(testo(sql, {r.codice}), p.memorizzata) << p.data.toStdString();
        }
        // Three calls with one code leave one row: the later ones found it instead of adding
        // another.
        EXPECT_EQ(valore(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(r.tabella))).toInt(), 1);

        // Three blanks count as empty; a null description stays null.
        ExecOrThrow(*admin, QStringLiteral("UPDATE %1 SET Descrizione = '   '").arg(QLatin1String(r.tabella)));
        EXPECT_TRUE(r.aggiorna(cn, r.codice, "Nuova"));
        EXPECT_EQ(testo(sql, {r.codice}), "Nuova");
        ExecOrThrow(*admin, QStringLiteral("UPDATE %1 SET Descrizione = NULL").arg(QLatin1String(r.tabella)));
        EXPECT_TRUE(r.aggiorna(cn, r.codice, "Altra"));
        EXPECT_EQ(testo(sql, {r.codice}), "<null>");
        // PostgreSQL reads the escape as a tab, which is whitespace but not a blank, so the
        // description counts as filled and is kept.
        ExecOrThrow(*admin, QStringLiteral("UPDATE %1 SET Descrizione = E'\\t'").arg(QLatin1String(r.tabella)));
        EXPECT_TRUE(r.aggiorna(cn, r.codice, "Altra"));
        EXPECT_EQ(testo(sql, {r.codice}), "\t") << "only blanks are blank";

        // With the table out of reach the call must give false and add exactly one error line; two
        // would mean that the same failure was reported twice. Ripristina then undoes the change.
        DatiProva::Rinomina(*admin, QString::fromLatin1(r.tabella));
        const int prima = ErrorLogCount();
        EXPECT_FALSE(r.aggiorna(cn, r.codice, "x"));
        EXPECT_EQ(ErrorLogCount(), prima + 1);
        DatiProva::Ripristina(*admin, QString::fromLatin1(r.tabella));
    }
}

TEST_F(AnagraficheTest, AnAssociationCodeIsStoredWithoutItsTrailingBlanks)
{
    Connection cn(DataConnectionString());
    // The first call stores the code as "B". The second finds that row and leaves "Bi", which is
    // already filled, so the text read back is "B|Bi".
    EXPECT_TRUE(AssociazioneUpdate(cn, "B  ", "Bi"));
    EXPECT_TRUE(AssociazioneUpdate(cn, "B", "Altro"));
    EXPECT_EQ(testo("SELECT IDAssociazione || '|' || Descrizione FROM Associazioni"), "B|Bi");
}

// In these cases a publisher's empty or blank name takes the given one, even an empty one, while a
// null name gives way only to a name that is not empty. A sub-publisher's name is never changed,
// whatever it holds.
TEST_F(AnagraficheTest, PublishersAndSubPublishersKeepOrFillTheirNamesByTheirOwnRule)
{
    // The stored name of an existing party, the given name, and the name each kind keeps.
    const struct {
        QVariant memorizzato;
        QString dato;
        QString editore;
        QString sottoEditore;
    } casi[] = {
        {QStringLiteral("Alfa"), "Beta", "Alfa", "Alfa"},
        {QStringLiteral(""), "Beta", "Beta", ""},
        {QStringLiteral("   "), "Beta", "Beta", "   "},
        {QStringLiteral("   "), "", "", "   "},
        {QVariant(), "Beta", "Beta", "<null>"},
        {QVariant(), "", "<null>", "<null>"},
    };
    Connection cn(DataConnectionString());
    // Serves as key and, after a "C", as code. Six cases use two each, so 1 to 12 are taken, odd
    // for publishers and even for sub-publishers; no code is shared between the two types, and the
    // counter at 50 is left untouched.
    int id = 1;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.memorizzato.isNull() ? std::string("null") : c.memorizzato.toString().toStdString());
        DatiProva::Soggetto(*admin, id, "ET", c.memorizzato, QStringLiteral("C%1").arg(id));
        EXPECT_EQ(EditoreUpdate(cn, QStringLiteral("C%1").arg(id), c.dato), id);
        EXPECT_EQ(testo("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = ?", {id}), c.editore);
        ++id;
        DatiProva::Soggetto(*admin, id, "SE", c.memorizzato, QStringLiteral("C%1").arg(id));
        EXPECT_EQ(SottoEditoreUpdate(cn, QStringLiteral("C%1").arg(id), c.dato), id);
        EXPECT_EQ(testo("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = ?", {id}), c.sottoEditore);
        ++id;
    }
    EXPECT_EQ(valore("SELECT contatore_valore('IDSoggetto')").toInt(), 50) << "no key drawn for a known code";
}

TEST_F(AnagraficheTest, ANewCodeBecomesANewPartyOfItsOwnType)
{
    DatiProva::Soggetto(*admin, 7, "ET", "Editrice", "E10");
    Connection cn(DataConnectionString());
    // The cases run in order and depend on it. The five that add a party draw 51 to 55 in turn;
    // the last one finds the row the fourth added and returns 54 without drawing a key. The fifth
    // reuses the code E22 that the third gave to a sub-publisher.
    const struct {
        const char* caso;
        std::function<qint32()> chiama;
        qint32 chiave;
        QString riga;
    } casi[] = {
        {"a new publisher", [&] { return EditoreUpdate(cn, "E20", "Nuova Editrice"); }, 51, "ET|E20|Nuova Editrice"},
        {"a new publisher without a name", [&] { return EditoreUpdate(cn, "E21", ""); }, 52, "ET|E21|<null>"},
        {"a new sub-publisher", [&] { return SottoEditoreUpdate(cn, "E22", "SCONOSCIUTO"); }, 53, "SE|E22|SCONOSCIUTO"},
        {"a sub-publisher whose code only a publisher has", [&] { return SottoEditoreUpdate(cn, "E10", "SCONOSCIUTO"); }, 54, "SE|E10|SCONOSCIUTO"},
        {"a publisher whose code only a sub-publisher has", [&] { return EditoreUpdate(cn, "E22", "Altra"); }, 55, "ET|E22|Altra"},
        {"a known sub-publisher, code with trailing blanks", [&] { return SottoEditoreUpdate(cn, "E10   ", "X"); }, 54, "SE|E10|SCONOSCIUTO"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(c.chiama(), c.chiave) << c.caso;
        // COALESCE is needed because in SQL a null joined with || makes the whole text null, which
        // would hide the type and the code too.
        EXPECT_EQ(testo("SELECT IDTipoSoggetto || '|' || CodiceFIEG || '|' || COALESCE(RagioneSociale, '<null>') FROM Soggetti "
                        "WHERE IDSoggetto = ?",
                        {c.chiave}),
                  c.riga)
            << c.caso;
    }
    EXPECT_EQ(testo("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = 7"), "Editrice");
    // E22 and E10 now each belong to a publisher and to a sub-publisher. The lookup must answer
    // with the publisher: 55 and not 53, 7 and not 54.
    EXPECT_EQ(Testo(EditoreGetID(cn, "E22")), "55");
    EXPECT_EQ(Testo(EditoreGetID(cn, "E10")), "7");
}

TEST_F(AnagraficheTest, UpkeepBelongsToTheCallersTransaction)
{
    const int soggetti = valore("SELECT count(*) FROM Soggetti").toInt();
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    const qint32 id = EditoreUpdate(cn, "E30", "Trenta");
    EXPECT_EQ(id, 51);
    EXPECT_EQ(EditoreUpdate(cn, "E30", "Altro"), id) << "the second call finds the row the first added";
    EXPECT_EQ(Testo(EditoreGetID(cn, "E30")), "51");
    EXPECT_TRUE(SegmentoMercatoUpdate(cn, 40, "Quaranta"));
    EXPECT_TRUE(DLProdottiUsciteClear(cn, 10));
    // Had one of the upserts committed by itself, its row would outlive this rollback and show in
    // the counts that admin reads next.
    cn.rollback();
    EXPECT_EQ(valore("SELECT count(*) FROM Soggetti").toInt(), soggetti);
    EXPECT_EQ(valore("SELECT count(*) FROM SegmentiMercato").toInt(), 0);
}

TEST_F(AnagraficheTest, AFailedUpsertLeavesTheCallersTransactionUsable)
{
    // Without its counter row no key can be drawn, so both party upserts fail while the caller's
    // transaction is open and already holds a written segment.
    ExecOrThrow(*admin, "DELETE FROM Contatori WHERE Nome = 'IDSoggetto'");
    const int soggetti = valore("SELECT count(*) FROM Soggetti").toInt();
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    EXPECT_TRUE(SegmentoMercatoUpdate(cn, 40, "Quaranta"));
    int prima = ErrorLogCount();
    EXPECT_EQ(EditoreUpdate(cn, "E30", "Trenta"), 0) << "no key, no publisher";
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains("Sorgente:EditoreUpdate")) << ErrorLogLast().toStdString();
    prima = ErrorLogCount();
    EXPECT_EQ(SottoEditoreUpdate(cn, "E30", "Trenta"), 0);
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back, at least to a savepoint. This write and the commit succeed only if the failed calls
    // undid their own part.
    EXPECT_TRUE(Periodicita(cn, 2, "Settimanale"));
    EXPECT_TRUE(cn.commit());
    // One segment written before the failures and one periodicity written after them make 2.
    EXPECT_EQ(valore("SELECT count(*) FROM SegmentiMercato").toInt() + valore("SELECT count(*) FROM Periodicita").toInt(), 2);
    EXPECT_EQ(valore("SELECT count(*) FROM Soggetti").toInt(), soggetti);
}

TEST_F(AnagraficheTest, ProductTypeOfAnInfoRivLetter)
{
    Connection cn(DataConnectionString());
    // Case and trailing blanks do not matter: "q" gives 2 like "Q", and "M " gives 7. A blank,
    // empty or unknown letter gives 0, which Testo keeps apart from a failure, shown as "fallito".
    const std::pair<const char*, const char*> casi[] = {{"P", "1"}, {"Q", "2"}, {"q", "2"}, {"M ", "7"}, {" ", "0"}, {"", "0"}, {"X", "0"}};
    for (const auto& [lettera, atteso] : casi)
        EXPECT_EQ(Testo(TipoProdottoGetID(cn, lettera)), atteso) << lettera;
}

TEST_F(AnagraficheTest, ClearingADistributorsCatalogueRemovesOnlyItsTitlesAndIssues)
{
    // Title 5 is the distributor's, but an issue of another distributor still names it: it stays.
    ExecOrThrow(*admin, "INSERT INTO Prodotti (IDProd, Testata, IDDL) VALUES (1, 'A', 10), (2, 'B', 11), (3, 'C', NULL), (5, 'E', 10)");
    // Issues 1, 3 and 6 are distributor 10's and go, even though 3 hangs on a title with no
    // distributor. Issue 4, which has no distributor, and issues 2 and 5, which are 11's, stay.
    // Title 1 loses its single issue and goes as well; title 5 is held by issue 5.
    ExecOrThrow(*admin, "INSERT INTO Uscite (IDUscita, IDProd, IDDL) VALUES (1, 1, 10), (2, 2, 11), (3, 3, 10), (4, 2, NULL), (5, 5, 11), (6, 5, 10)");
    ExecOrThrow(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDUscita) VALUES (1, 1, 1)");
    Connection cn(DataConnectionString());
    EXPECT_TRUE(DLProdottiUsciteClear(cn, 10));
    EXPECT_EQ(testo("SELECT string_agg(IDProd::text, ',' ORDER BY IDProd) FROM Prodotti"), "2,3,5");
    EXPECT_EQ(testo("SELECT string_agg(IDUscita::text, ',' ORDER BY IDUscita) FROM Uscite"), "2,4,5");
    EXPECT_EQ(valore("SELECT count(*) FROM DocumentiRighe").toInt(), 1) << "rows that point at the issues stay";
}

TEST_F(AnagraficheTest, WhenTheSecondDeletionFailsTheFirstStaysInTheCallersTransaction)
{
    ExecOrThrow(*admin, "INSERT INTO Prodotti (IDProd, Testata, IDDL) VALUES (1, 'A', 10), (2, 'B', 11)");
    ExecOrThrow(*admin, "INSERT INTO Uscite (IDUscita, IDProd, IDDL) VALUES (1, 1, 10)");
    // The issues refuse to go (the titles' deletion reads them, so they stay readable).
    ExecOrThrow(*admin, "CREATE FUNCTION trattieni() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'trattenuta'; END $$");
    ExecOrThrow(*admin, "CREATE TRIGGER trattieni BEFORE DELETE ON Uscite FOR EACH ROW EXECUTE FUNCTION trattieni()");
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    const int prima = ErrorLogCount();
    EXPECT_FALSE(DLProdottiUsciteClear(cn, 10));
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains("DELETE FROM Uscite")) << ErrorLogLast().toStdString();
    // Read through cn, inside the open transaction: title 1 is gone and title 2 is left, so
    // undoing the failed deletion did not bring the first one back.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM Prodotti").toInt(), 1);
    EXPECT_TRUE(cn.commit());
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti").toInt(), 1);
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite").toInt(), 1);
}

}  // namespace

// Runs one list of calls twice from the same stored rows, first through EditoreUpdate and then
// through EditoriInMemoria, and expects the same parties at the end. The rollback between the
// passes gives the second the starting point of the first.
TEST_F(AnagraficheTest, ThePublishersInMemoryWriteWhatEditoreUpdateWrites)
{
    ExecOrThrow(*admin, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, CodiceFIEG, RagioneSociale) VALUES "
                        "(901, 'ET', 'AA', NULL), (902, 'ET', 'BB', '   '), (903, 'ET', 'CC', 'Nome'), (904, 'ET', 'dd', 'X'), "
                        "(905, 'SE', 'EE', NULL)");
    // Names null, blank and filled, a code of another case, a sub-publisher's code, new codes.
    const QList<QPair<QString, QString>> chiamate = {
        {"AA", ""}, {"AA", "Primo"}, {"AA", "Secondo"}, {"BB", ""}, {"BB", "Pieno"}, {"CC", "Altro"}, {"DD", "Y"},
        {"EE ", ""}, {"NUOVO", ""}, {"NUOVO", "   "}, {"NUOVO", "Nuovo"}, {"ALTRO", "Altro"}, {"ALTRO", ""},
    };
    // The keys are left out of the compared text, because the two passes need not draw the same
    // ones for new codes.
    const QString righe = QStringLiteral("SELECT string_agg(IDTipoSoggetto || ':' || CodiceFIEG::text || ':' || coalesce(RagioneSociale, '<null>'), "
                                         "',' ORDER BY CodiceFIEG::text, IDTipoSoggetto) FROM Soggetti WHERE IDTipoSoggetto IN ('ET', 'SE')");
    Connection cn(DataConnectionString());
    ASSERT_TRUE(cn.beginTransaction());
    QList<qint32> attese;
    for (const auto& [codice, nome] : chiamate)
        attese << EditoreUpdate(cn, codice, nome);
    const QString scritte = ScalarOrThrow(cn, righe).toString();
    cn.rollback();

    ASSERT_TRUE(cn.beginTransaction());
    // Created after the rollback, so it cannot meet rows written by the first pass.
    EditoriInMemoria editori(cn);
    QList<qint32> date;
    int scritture = 0;
    for (const auto& [codice, nome] : chiamate) {
        std::optional<EditoriInMemoria::Scrittura> w;
        // This version returns the key and leaves in w the statement to run, if one is needed. The
        // test runs it at once, in the order of the calls, so that the table can be compared
        // afterwards.
        date << editori.EditoreUpdate(codice, nome, [&] { return ContatoreNextOrThrow(cn, QStringLiteral("IDSoggetto")); }, &w);
        // Four of the 13 calls leave w empty: AA with an empty name over a null one, AA and CC
        // when already named, and the last ALTRO. That leaves the 9 writes expected below.
        if (w) {
            ExecOrThrow(cn, w->sql, w->valori);
            ++scritture;
        }
    }
    EXPECT_EQ(ScalarOrThrow(cn, righe).toString(), scritte);
    cn.rollback();
    // The same parties: the stored ones by key, each new code always the same one.
    for (int i = 0; i < chiamate.size(); ++i) {
        SCOPED_TRACE(chiamate[i].first.toStdString() + "/" + chiamate[i].second.toStdString());
        // Keys 901 to 905 were set by the test itself, so both passes must return the same number
        // for them.
        if (attese[i] >= 901 && attese[i] <= 905) {
            EXPECT_EQ(date[i], attese[i]);
        }
        // For drawn keys just the pattern counts: two calls share a key in one pass exactly when
        // they do in the other, as the three NUOVO calls must.
        for (int j = 0; j < i; ++j)
            EXPECT_EQ(date[i] == date[j], attese[i] == attese[j]);
    }
    // Only what changes a row is written: AA named, BB blanked then filled, dd recoded, a publisher EE and the two
    // new ones added, NUOVO's name filled twice (null, then blank).
    EXPECT_EQ(scritture, 9);
}
