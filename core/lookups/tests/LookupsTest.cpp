/*
 * Checks the catalogue lookups for titles, issues, prices, VAT and parties against a test
 * database, together with the error lines they write. The fixture adds a small catalogue; a table
 * of cases then asks each lookup for a present row, a missing row and a row whose table or view
 * has been renamed away. Lookups differ in what they write about a missing row, so each case
 * states it. The other tests cover single rules: the caller's transaction, scanned codes, the
 * extended description, rounding, companion issues kept in globals and the sold-out flag.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/ConnectionStrings.h"
#include "core/lookups/Lookups.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

// The missing row in most cases is key 9, or 99 for the small tables, so new fixture rows must
// stay clear of both. Several tests also count on values left empty here, such as the conversion
// factor of title 101.
class LookupsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Connection a(db->admin());
        Soggetto(a, 10, "DL", "Distribuzione Nord", "123");
        Soggetto(a, 11, "ET", "Editrice Alfa");
        // A publisher without a name, which EditoreGet must treat as a failure and not as an empty
        // name.
        Soggetto(a, 13, "ET", QVariant());
        // Titles 100 and 101 share their name and differ in type, so a difference in their
        // extended descriptions can come only from the type.
        Titolo(a, 100, "Settimanale", 1, 10);
        Titolo(a, 101, "Settimanale", 8);
        Titolo(a, 102, QString(60, QLatin1Char('T')), 1);
        Titolo(a, 103, " Locale ", 9);
        Titolo(a, 104, QString(90, QLatin1Char('L')), 10);
        Titolo(a, 105, "Senza tipo", QVariant());
        // The product's units differ from the issue's own unit 'NR' set below. That tells GetUMV,
        // which gives NR, from UscitaUMVenditaGet, which gives PZ.
        ExecOrThrow(a, "UPDATE Prodotti SET CoeffConv = 12, agio = 22.5, UMVendita = 'PZ', UMAcquisto = 'CF' WHERE IDProd = 100");
        ExecOrThrow(a, "UPDATE Prodotti SET agio = 23.5 WHERE IDProd = 101");
        Uscita(a, 1000, 100, "45", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        // Inserted after issue 1000 but with a lower key and an older date, so neither insertion
        // order nor key order can pass for the newest date, which is 5 March.
        Uscita(a, 999, 100, "44", QDateTime(QDate(2024, 2, 27), QTime(0, 0)));
        // Stock 7 and supplied copies 9 differ so that a swap would show. The prices have six
        // decimals in the database: 1.234567 must come back whole as "1,234567", and 0.900000
        // without its zeros as "0,9".
        ExecOrThrow(a, "UPDATE Uscite SET Giacenza = 7, CopieFornite = 9, IDDL = 10, UMV = 'NR', IDIva = 2, PrezzoNetto = 1.234567, "
                       "PrezzoCessione = 0.900000, PrezzoCopertinaEuroDistributore = 1.50, PrezzoVenditaExtra = 2, "
                       "BarcodeAddon = '977123456789012345', FascicoloGuidaPaccotti = 'G0000000000001', Esaurito = true, "
                       "CodiceInfoRete = 'INF0000001' WHERE IDUscita = 1000");
        Uscita(a, 1001, 101, "X");
        Uscita(a, 1002, 102, "7");
        Uscita(a, 1003, 103, "8");
        Uscita(a, 1004, 104, "9");
        // These three issues carry the same guide code as issue 1000 and are its companions.
        ExecOrThrow(a, "UPDATE Uscite SET FascicoloGuidaPaccotti = 'G0000000000001' WHERE IDUscita IN (1002, 1003, 1004)");
        Uscita(a, 1005, 105, "1");
        ExecOrThrow(a, "UPDATE Uscite SET FascicoloGuidaPaccotti = '00000000000000' WHERE IDUscita = 1005");
        // Two rates ending in a half, one after an even and one after an odd number, as a single
        // one would not settle the rounding rule.
        ExecOrThrow(a, "INSERT INTO IVA (IDIva, Descrizione, Aliquota) VALUES (6, 'mezza', 22.5), (7, 'mezza dispari', 23.5)");
        // The line ties issue 1000 to document 500. GetCausale needs both keys, so the same issue
        // with document 501 gives 0.
        ExecOrThrow(a, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, IDCausaleMovimento) "
                       "VALUES (1, 500, 1, 1000, 21)");
    }
};

// What a lookup writes about a missing row: nothing, one line that need only name some source, or
// one line under the lookup's own name as for a failure.
enum class Assenza { Silenziosa, Segnalata, ComeErrore };

// The failing call asks for the present row, so its result can differ from the first one only
// because of the renamed table or view.
struct Caso {
    const char* nome;
    std::function<QString(Connection&, bool presente)> chiama;
    const char* trovato;
    const char* assente;
    Assenza assenza;
    const char* guasto;  // table or view made to fail
    const char* errore;
};

QString n(int v) { return QString::number(v); }
// An invalid date would become an empty text here. The expected 1899-12-30 00:00 therefore shows
// that getDataUscita returns a real date when it finds none.
QString data(const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

const QList<Caso>& casi()
{
    // For some lookups a failure can be told from a missing row by the value alone: EditoreGet and
    // getDLDescrizioneByIDProd give "0" for the first and an empty text for the second. For
    // others, such as getIVA, both are 0 and only the error log tells them apart. The code passed
    // to getIDUscita ends in two blanks, which must not keep it from being found.
    static const QList<Caso> c = {
        {"getTestataDescrizioneIDProd", [](Connection& cn, bool p) { return getTestataDescrizioneIDProd(cn, p ? 100 : 9); }, "Settimanale", "", Assenza::Silenziosa, "vProdotti", ""},
        {"getTestataDescrizione", [](Connection& cn, bool p) { return getTestataDescrizione(cn, p ? 1000 : 9); }, "Settimanale", "", Assenza::Silenziosa, "vUscite", ""},
        {"getUscitaDescrizioneEstesa", [](Connection& cn, bool p) { return getUscitaDescrizioneEstesa(cn, p ? 1000 : 9); }, "Settimanale N.45", "", Assenza::Silenziosa, "vUscite", ""},
        {"getCodiceInforete", [](Connection& cn, bool p) { return getCodiceInforete(cn, p ? 1000 : 9); }, "INF0000001", "", Assenza::Silenziosa, "vUscite", ""},
        {"getUscitaDescrizione", [](Connection& cn, bool p) { return getUscitaDescrizione(cn, p ? 1000 : 9); }, "45", "", Assenza::Silenziosa, "vUscite", ""},
        {"DLCodiceFIEGGet", [](Connection&, bool p) { return DLCodiceFIEGGet(p ? 10 : 9); }, "123", "", Assenza::Silenziosa, "Soggetti", ""},
        {"UscitaInfoGet", [](Connection& cn, bool p) {
             // Both outputs start at -1, so "false -1 -1" proves that the lookup leaves them alone
             // when it finds nothing or fails.
             int g = -1, c = -1;
             const bool r = UscitaInfoGet(cn, p ? 1000 : 9, g, c);
             return QStringLiteral("%1 %2 %3").arg(r ? "true" : "false").arg(g).arg(c);
         }, "true 7 9", "false -1 -1", Assenza::Segnalata, "Uscite", "false -1 -1"},
        {"getDLUscita", [](Connection& cn, bool p) { return n(getDLUscita(cn, p ? 1000 : 9)); }, "10", "0", Assenza::Silenziosa, "Uscite", "0"},
        {"getDLDescrizioneByIDProd", [](Connection&, bool p) { return getDLDescrizioneByIDProd(p ? 100 : 9); }, "Distribuzione Nord", "", Assenza::Silenziosa, "Soggetti", "0"},
        {"getDataUscita", [](Connection& cn, bool p) { return data(getDataUscita(cn, p ? 100 : 9)); }, "2024-03-05 00:00", "1899-12-30 00:00", Assenza::Silenziosa, "Uscite", "1899-12-30 00:00"},
        {"EditoreGet", [](Connection& cn, bool p) { return EditoreGet(cn, p ? 11 : 9); }, "Editrice Alfa", "", Assenza::Silenziosa, "Soggetti", "0"},
        {"GetFornito", [](Connection& cn, bool p) { return GetFornito(cn, p ? 1000 : 9); }, "9", "", Assenza::ComeErrore, "Uscite", ""},
        {"GetUMV", [](Connection& cn, bool p) { return GetUMV(cn, p ? 1000 : 9); }, "NR", "", Assenza::ComeErrore, "Uscite", ""},
        {"GetIDTipoProdotto", [](Connection&, bool p) { return n(GetIDTipoProdotto(p ? 100 : 9)); }, "1", "0", Assenza::Silenziosa, "Prodotti", "0"},
        {"GetDescrizioneTipoProdotto", [](Connection&, bool p) { return GetDescrizioneTipoProdotto(p ? 2 : 99); }, "Quotidiani", "", Assenza::Silenziosa, "TipiProdotto", ""},
        {"GetCausale", [](Connection&, bool p) { return n(GetCausale(p ? 500 : 501, 1000)); }, "21", "0", Assenza::Silenziosa, "vDettaglioRigaDocumento", "0"},
        {"GetCoefficenteConversione", [](Connection& cn, bool p) { return QString::number(GetCoefficenteConversione(cn, p ? 100 : 9)); }, "12", "1", Assenza::Silenziosa, "Prodotti", "1"},
        {"getIDProd", [](Connection& cn, bool p) { return n(getIDProd(cn, p ? 1000 : 9)); }, "100", "0", Assenza::Silenziosa, "Uscite", "0"},
        {"GetGiacenza", [](Connection& cn, bool p) { return n(GetGiacenza(cn, p ? 1000 : 9)); }, "7", "0", Assenza::Silenziosa, "Uscite", "0"},
        {"getIDUscita", [](Connection& cn, bool p) { return n(getIDUscita(cn, p ? QStringLiteral("977123456789012345  ") : QStringLiteral("000"))); }, "1000", "0", Assenza::Silenziosa, "vUscite", "0"},
        {"getIDUscitaByDataUscita", [](Connection& cn, bool p) { return n(getIDUscitaByDataUscita(cn, 100, QDateTime(QDate(2024, 3, p ? 5 : 6), QTime(0, 0)))); }, "1000", "0", Assenza::Silenziosa, "Uscite", "0"},
        {"getImponibile", [](Connection& cn, bool p) { return getImponibile(cn, p ? 1000 : 9); }, "1,234567", "0", Assenza::Silenziosa, "vUscite", "0"},
        {"getIVA", [](Connection& cn, bool p) { return n(getIVA(cn, p ? 2 : 99)); }, "22", "0", Assenza::Silenziosa, "IVA", "0"},
        {"getAgio", [](Connection& cn, bool p) { return n(getAgio(cn, p ? 100 : 9)); }, "22", "0", Assenza::Silenziosa, "Prodotti", "0"},
        {"getIvaProdotto", [](Connection& cn, bool p) { return n(getIvaProdotto(cn, p ? 1000 : 9)); }, "2", "0", Assenza::Silenziosa, "Uscite", "0"},
        {"UscitaUMVenditaGet", [](Connection& cn, bool p) { return UscitaUMVenditaGet(cn, p ? 1000 : 9); }, "PZ", "", Assenza::Segnalata, "vUscite", ""},
        {"UscitaPrezzoImpVenditaGet", [](Connection& cn, bool p) { return UscitaPrezzoImpVenditaGet(cn, p ? 1000 : 9); }, "1,234567", "0", Assenza::Segnalata, "vUscite", "0"},
        {"UscitaPrezzoImpAcquistoGet", [](Connection& cn, bool p) { return UscitaPrezzoImpAcquistoGet(cn, p ? 1000 : 9); }, "0,9", "0", Assenza::Segnalata, "vUscite", "0"},
        {"UscitaUMAcquistoGet", [](Connection& cn, bool p) { return UscitaUMAcquistoGet(cn, p ? 1000 : 9); }, "CF", "", Assenza::Segnalata, "vUscite", ""},
        {"getPrezzoConIVA", [](Connection& cn, bool p) { return getPrezzoConIVA(cn, p ? 1000 : 9); }, "1,5", "0", Assenza::Silenziosa, "vUscite", "0"},
        {"getPrezzoImponibile", [](Connection& cn, bool p) { return getPrezzoImponibile(cn, p ? 1000 : 9); }, "1,234567", "0", Assenza::Silenziosa, "vUscite", "0"},
        {"getPrezzoCopertina", [](Connection& cn, bool p) { return getPrezzoCopertina(cn, p ? 1000 : 9); }, "1,5", "0", Assenza::Silenziosa, "vUscite", "0"},
        {"getPrezzoVenditaExtra", [](Connection& cn, bool p) { return getPrezzoVenditaExtra(cn, p ? 1000 : 9); }, "2", "0", Assenza::Silenziosa, "Uscite", "0"},
    };
    return c;
}

// Each case runs all three states before the next begins, and the name is given back at its end
// because many cases break the same table or view. EXPECT lets the loop get that far after a
// mismatch.
TEST_F(LookupsTest, EachLookupGivesItsValueForAPresentRowAMissingRowAndAFailure)
{
    Connection admin(db->admin());
    Connection cn(DataConnectionString());
    for (const Caso& c : casi()) {
        SCOPED_TRACE(c.nome);
        int prima = ErrorLogCount();
        EXPECT_EQ(c.chiama(cn, true), QString::fromUtf8(c.trovato));
        EXPECT_EQ(ErrorLogCount(), prima) << "a present row writes no error line";

        // The count is taken anew for each state, so an unexpected line in one does not upset the
        // check of the next.
        prima = ErrorLogCount();
        EXPECT_EQ(c.chiama(cn, false), QString::fromUtf8(c.assente));
        // The value has been checked already; this part looks only at what the missing row wrote.
        switch (c.assenza) {
        case Assenza::Silenziosa:
            EXPECT_EQ(ErrorLogCount(), prima);
            break;
        case Assenza::Segnalata:
            EXPECT_EQ(ErrorLogCount(), prima + 1);
            // A line without a detail names its procedure.
            EXPECT_TRUE(ErrorLogLast().section(QLatin1Char(' '), 2).startsWith(QStringLiteral("ERROR:\tSorgente:")))
                << ErrorLogLast().toStdString();
            break;
        case Assenza::ComeErrore:
            EXPECT_EQ(ErrorLogCount(), prima + 1);
            // Here the lookup treats the missing row as a failure, and the line must carry its
            // name.
            EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Sorgente:") + QString::fromLatin1(c.nome))) << ErrorLogLast().toStdString();
            break;
        }

        Rinomina(admin, QString::fromLatin1(c.guasto));
        prima = ErrorLogCount();
        EXPECT_EQ(c.chiama(cn, true), QString::fromUtf8(c.errore));
        EXPECT_EQ(ErrorLogCount(), prima + 1);
        // On a failure the line names the lookup, whatever it does for a missing row.
        EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Sorgente:") + QString::fromLatin1(c.nome))) << ErrorLogLast().toStdString();
        Ripristina(admin, QString::fromLatin1(c.guasto));
    }
}

TEST_F(LookupsTest, AFailingLookupLeavesTheCallersTransactionUsable)
{
    Connection admin(db->admin());
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    // Row 200 stays invisible to other connections until the commit, so finding it below means
    // that the lookup reads on cn.
    ExecOrThrow(cn, "INSERT INTO Prodotti (IDProd, Testata) VALUES (200, 'Nuovo')");
    // The view is renamed before cn reads it. A successful read inside the transaction would keep
    // a lock and make the rename wait.
    Rinomina(admin, "vUscite");
    // The failing statement runs inside the open transaction. In PostgreSQL it would block every
    // later one, unless the lookup undoes it on its own.
    EXPECT_EQ(getTestataDescrizione(cn, 1000), QString());
    // The lookup sees the caller's uncommitted row, and the transaction still commits.
    EXPECT_EQ(getTestataDescrizioneIDProd(cn, 200), QStringLiteral("Nuovo"));
    EXPECT_TRUE(cn.commit());
    // Read through the other connection, because the commit of a failed transaction ends as a
    // rollback on the server and would leave no row.
    EXPECT_EQ(ScalarOrThrow(admin, "SELECT Testata FROM Prodotti WHERE IDProd = 200").toString(), QStringLiteral("Nuovo"));
}

// So far only issue 1000 carries the code, so there is nothing else to choose from.
TEST_F(LookupsTest, AScannedCodeGivesItsFirstIssueAndWhetherAnotherHasItInOneStatement)
{
    Connection cn(DataConnectionString());
    UsciteDaBarcode r = UsciteByBarcode(cn, QStringLiteral("977123456789012345"));
    EXPECT_EQ(r.IDUscita, 1000);
    EXPECT_FALSE(r.altre);
    {
        Connection a(db->admin());
        // Now 999, 1000 and 1003 share the code. The lowest key wins, not the issue found before,
        // and altre tells the caller that the choice is not the only one.
        ExecOrThrow(a, "UPDATE Uscite SET BarcodeAddon = '977123456789012345' WHERE IDUscita IN (1003, 999)");
    }
    r = UsciteByBarcode(cn, QStringLiteral("977123456789012345"));
    EXPECT_EQ(r.IDUscita, 999);
    EXPECT_TRUE(r.altre);
    r = UsciteByBarcode(cn, QStringLiteral("000"));
    // An unknown code gives key 0 and no others, without an exception.
    EXPECT_EQ(r.IDUscita, 0);
    EXPECT_FALSE(r.altre);
}

TEST_F(LookupsTest, ExtendedDescriptionDependsOnTheProductType)
{
    Connection cn(DataConnectionString());
    // The cut at 50 applies to title and number together, whereas a title outside the publications
    // is cut at 80 and gets no number at all.
    const std::pair<int, QString> casi[] = {
        {1000, QStringLiteral("Settimanale N.45")},  // publication
        {1001, QStringLiteral("Settimanale")},       // type 8: the title alone
        {1002, QString(50, QLatin1Char('T'))},       // 60 characters: cut at 50, the number falls off
        {1003, QStringLiteral("Locale N.8")},        // type 9 is a publication, the title trimmed
        {1004, QString(80, QLatin1Char('L'))},       // type 10: the title cut at 80
        {1005, QStringLiteral("Senza tipo")},        // no type: the title alone
    };
    for (const auto& [uscita, atteso] : casi)
        EXPECT_EQ(getUscitaDescrizioneEstesa(cn, uscita), atteso) << uscita;
}

TEST_F(LookupsTest, PublicationTypes)
{
    // The range runs past both ends of the types 1 to 10, so 0, negative and too high values must
    // be refused as well. Type 8 is the gap between two publication types.
    for (int t = -1; t <= 12; ++t)
        EXPECT_EQ(TipoProdottoIsEditoriale(t), (t >= 1 && t <= 7) || t == 9) << t;
}

TEST_F(LookupsTest, WholeNumbersRoundHalfToEvenAndEmptyValuesFollowTheirRules)
{
    Connection cn(DataConnectionString());
    // 22.5 gives 22 and 23.5 gives 24. Rounding halves up would give 23 for the first and cutting
    // the decimals would give 23 for the second, so only the pair proves the rule.
    EXPECT_EQ(getIVA(cn, 6), 22);
    EXPECT_EQ(getIVA(cn, 7), 24);
    // The margin 23.5 follows the same rule; the 22.5 of title 100 gives 22 in the table of cases.
    EXPECT_EQ(getAgio(cn, 101), 24);
    EXPECT_EQ(getIvaProdotto(cn, 1001), 1);  // no VAT code: the publications' code
    int prima = ErrorLogCount();
    // Most issues have no extra sale price and no unit of their own: that is no failure.
    EXPECT_EQ(getPrezzoVenditaExtra(cn, 1001), QStringLiteral("0"));
    EXPECT_EQ(GetUMV(cn, 1001), QString());
    EXPECT_EQ(ErrorLogCount(), prima) << ErrorLogLast().toStdString();
    prima = ErrorLogCount();
    EXPECT_EQ(GetCoefficenteConversione(cn, 101), 1.0);  // an empty factor is a failure
    EXPECT_EQ(EditoreGet(cn, 13), QStringLiteral("0"));  // an empty name is a failure
    // One line for each of the two lookups above, which still return their fallback values 1 and
    // "0".
    EXPECT_EQ(ErrorLogCount(), prima + 2);
}

// The result comes back in two globals and not as a return value, so a caller has to read them
// before the next call.
TEST_F(LookupsTest, CompanionIssuesOfAGuideIssue)
{
    Connection cn(DataConnectionString());
    getFascicoloGuida(cn, 1000);
    // The count is the position of the last entry: 2 for a list of three, and -1 when there are no
    // companions. The guide issue itself is not in the list.
    EXPECT_EQ(gUsciteAbbinateCount, 2);
    EXPECT_EQ(gUsciteAbbinate, (QStringList{"1002", "1003", "1004"}));

    for (int senzaGuida : {1005, 1001, 9}) {
        // The marker shows that the list is not emptied when there is no guide. Old entries stay
        // in it, so only the count says whether the list is valid.
        gUsciteAbbinate = QStringList{"x"};
        getFascicoloGuida(cn, senzaGuida);
        EXPECT_EQ(gUsciteAbbinateCount, -1) << senzaGuida;
        EXPECT_EQ(gUsciteAbbinate, QStringList{"x"}) << senzaGuida;
    }
}

TEST_F(LookupsTest, ControlEsauritoClearsTheFlagAndOtherwiseWritesNothing)
{
    Connection cn(DataConnectionString());
    Connection admin(db->admin());
    // PostgreSQL keeps in xmin the transaction that wrote the current version of a row. Even an
    // UPDATE that sets the same value changes it, so an equal xmin proves that nothing was
    // written.
    auto versione = [&](int id) { return ScalarOrThrow(admin, "SELECT xmin::text FROM Uscite WHERE IDUscita = ?", {id}).toString(); };
    ControlEsaurito(cn, 1000);
    EXPECT_FALSE(ScalarOrThrow(admin, "SELECT Esaurito FROM Uscite WHERE IDUscita = 1000").toBool());
    // Issue 1002 gets an explicit false while 1001 keeps its Null, so both values that need no
    // clearing are tried.
    ExecOrThrow(admin, "UPDATE Uscite SET Esaurito = false WHERE IDUscita = 1002");
    // Read after the UPDATE above, which itself changes the version of 1002.
    const QString a = versione(1001), b = versione(1002);
    ControlEsaurito(cn, 1001);  // Null
    ControlEsaurito(cn, 1002);  // false
    ControlEsaurito(cn, 9);     // missing
    EXPECT_EQ(versione(1001), a);
    EXPECT_EQ(versione(1002), b);
}

}  // namespace
