/*
 * Checks the sale's rules in two ways: lookups, rows and stock against a database, and price,
 * quantity, totals and change as plain calculations that need none. The first fixture fills a
 * small shop through admin and then opens cn, the connection handed to the lookups and writes
 * under test. The second fixture adds helpers that create a sale and sell into it, each in a
 * transaction of its own, and read the rows back through admin, which sees them only once they are
 * committed. Many tests are tables of cases run in one loop. The row tests follow a fixed order:
 * prepare the issues, create the document, sell, then compare rows, stock and totals.
 */
#include <functional>
#include <gtest/gtest.h>

#include "documents/tests/DocumentiProva.h"
#include "documents/engine/DocumentiRicalcolo.h"
#include "sales/VenditaRegole.h"

using namespace DatiProva;

namespace {

// The defaults stand for a till that counts unsupplied issues too and lets the user choose among
// several candidates; a test turns on only the flag it is about.
ImpostazioniVendita impostazioni(bool soloFornite = false, bool ultima = false)
{
    ImpostazioniVendita i;
    // The order matters to the price tests: goods under the first two prefixes take their price
    // from the scanned code, while those under the third, 2100022, keep the cover price.
    i.prefissiBanco = {"2100020", "2100021", "2100022", "2100023", "2100024"};
    i.soloFornite = soloFornite;
    i.ultimaUscita = ultima;
    return i;
}

// A small shop: a daily with full codes, titles sharing a 13-digit code, in-store goods, a
// publication under an in-store prefix, alternative and command codes.
class VenditaRegoleTest : public DocumentiProvaTest {
protected:
    // Everything goes in through admin before cn exists, so the code under test starts from a
    // finished shop. A test that needs other values changes them through admin as well.
    void SetUp() override
    {
        // First, because admin and db, used below, come from the base fixture.
        DocumentiProvaTest::SetUp();
        Titolo(*admin, 100, "CORRIERE DELLA SERA", 1);
        Titolo(*admin, 110, "Settimanale", 2);
        Titolo(*admin, 120, "Mensile", 2);
        Titolo(*admin, 200, "Caramelle", 8);
        Titolo(*admin, 300, "Giornalino del quartiere", 1);
        Uscita(*admin, 1001, 100, "1", QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
        Uscita(*admin, 1101, 110, "5", QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
        Uscita(*admin, 1201, 120, "10");
        Uscita(*admin, 1202, 120, "11");
        Uscita(*admin, 1203, 120, "12");
        // 1301 and 1302 belong to title 110, like 1101, but get a 13-digit code of their own
        // below. A scan of 9771111111111 therefore still has one candidate, although the title has
        // three issues.
        Uscita(*admin, 1301, 110, "6");
        Uscita(*admin, 1302, 110, "7");
        Uscita(*admin, 2000, 200, "1");
        Uscita(*admin, 3000, 300, "1");
        // A full code is 13 digits followed by a 5-digit add-on: 977222222222200011 is
        // 9772222222222 and 00011. In-store issues differ: 2000 stores just the 7-character prefix
        // 2100020, while 3000 stores 13 characters, 2100021000000, so a scanned 2100021000990 can
        // reach it only through its first seven digits.
        const char* codici[] = {
            "UPDATE Uscite SET BarcodeAddon = '977112345678900012', CopieFornite = 5 WHERE IDUscita = 1001",
            "UPDATE Uscite SET BarcodeAddon = '977111111111100005', CopieFornite = 5 WHERE IDUscita = 1101",
            // Three issues of one code: the newest, 00012, was never supplied.
            "UPDATE Uscite SET BarcodeAddon = '977222222222200010', Addon = '00010', CopieFornite = 3 WHERE IDUscita = 1201",
            "UPDATE Uscite SET BarcodeAddon = '977222222222200011', Addon = '00011', CopieFornite = 3 WHERE IDUscita = 1202",
            "UPDATE Uscite SET BarcodeAddon = '977222222222200012', Addon = '00012', CopieFornite = 0 WHERE IDUscita = 1203",
            // Two issues of one code, one never supplied.
            "UPDATE Uscite SET BarcodeAddon = '977333333333300001', CopieFornite = 0 WHERE IDUscita = 1301",
            "UPDATE Uscite SET BarcodeAddon = '977333333333300002', CopieFornite = 4 WHERE IDUscita = 1302",
            "UPDATE Uscite SET BarcodeAddon = '2100020', IDIva = 2, PrezzoCopertinaEuroDistributore = 2, PrezzoNetto = 1.64, Giacenza = 10 "
            "WHERE IDUscita = 2000",
            "UPDATE Uscite SET BarcodeAddon = '2100021000000', IDIva = 1, PrezzoCopertinaEuroDistributore = 1.5 WHERE IDUscita = 3000",
        };
        for (const char* sql : codici)
            ExecOrThrow(*admin, sql);
        cn = std::make_unique<Connection>(db->data());
    }
    void TearDown() override
    {
        // Closed before the base fixture takes down the database that this connection was opened
        // on, the reverse of the order in SetUp.
        cn.reset();
        DocumentiProvaTest::TearDown();
    }
    // The connection under test, separate from admin. What a test changes on it inside a
    // transaction stays invisible to admin until the commit.
    std::unique_ptr<Connection> cn;
};

// Each case gives a scanned code and the settings, and expects the kind of outcome, the issue (0
// when none is settled) and the in-store code passed on for the price. BarcodeBanco is filled only
// when the code begins with an in-store prefix.
TEST_F(VenditaRegoleTest, TheScanRoadTurnsEachKindOfCodeIntoItsIssue)
{
    struct Caso {
        const char* nome;
        QString codice;
        ImpostazioniVendita imp;
        EsitoRicerca esito;
        int IDUscita;
        QString BarcodeBanco;
    };
    // The settings decide the shared codes. 9772222222222 has 1201 and 1202 supplied and 1203 not:
    // by default the user must choose, while with the last-issue flag the highest supplied add-on,
    // 00011, wins and gives 1202. 9773333333333 has 1301 unsupplied and 1302 supplied: with
    // soloFornite only 1302 is left and is found at once, without it both count and the outcome is
    // a choice.
    const QList<Caso> casi = {
        {"18 caratteri: esatto", "977112345678900012", impostazioni(), EsitoRicerca::Trovata, 1001, ""},
        {"18 caratteri di nessuna uscita", "977112345678900099", impostazioni(), EsitoRicerca::Nessuna, 0, ""},
        {"13 cifre, un solo candidato", "9771111111111", impostazioni(), EsitoRicerca::Trovata, 1101, ""},
        {"13 cifre, più candidati: la scelta", "9772222222222", impostazioni(), EsitoRicerca::Scelta, 0, ""},
        {"Vendi Ultima Uscita: l'add-on più alto fra le fornite", "9772222222222", impostazioni(false, true), EsitoRicerca::Trovata, 1202, ""},
        {"due distributori: la non fornita non conta", "9773333333333", impostazioni(true), EsitoRicerca::Trovata, 1302, ""},
        {"un distributore: conta anche la non fornita", "9773333333333", impostazioni(false), EsitoRicerca::Scelta, 0, ""},
        {"codice di banco: il prefisso, e il codice intero per il prezzo", "2100020001250", impostazioni(), EsitoRicerca::Trovata, 2000,
         "2100020001250"},
        {"codice di banco di una pubblicazione", "2100021000990", impostazioni(), EsitoRicerca::Trovata, 3000, "2100021000990"},
        {"nessun prefisso di banco: nessun prezzo dal codice", "123", impostazioni(), EsitoRicerca::Nessuna, 0, ""},
        {"maiuscole e spazi finali non contano", "977112345678900012  ", impostazioni(), EsitoRicerca::Trovata, 1001, ""},
        {"un % non è un jolly", "977%", impostazioni(), EsitoRicerca::Nessuna, 0, ""},
    };
    for (const Caso& c : casi) {
        // Names the case in a failure message, since the checks of all cases share the same source
        // lines.
        SCOPED_TRACE(c.nome);
        const RicercaUscita r = UscitaFind2(*cn, c.codice, c.imp);
        EXPECT_EQ(r.esito, c.esito);
        EXPECT_EQ(r.IDUscita, c.IDUscita);
        EXPECT_EQ(r.BarcodeBanco, c.BarcodeBanco);
    }
}

// The counterpart of the case where an unsupplied issue still counts: there one of the two
// candidates had been supplied. When none of several has been, the outcome is Nessuna and no
// choice is offered, even with soloFornite off.
TEST_F(VenditaRegoleTest, WithoutASuppliedIssueSeveralCandidatesGiveNothing)
{
    // Reaches 1201, 1202 and 1203, the three issues that share 9772222222222.
    ExecOrThrow(*admin, "UPDATE Uscite SET CopieFornite = 0 WHERE IDProd = 120");
    EXPECT_EQ(UscitaFind2(*cn, "9772222222222", impostazioni(false, true)).esito, EsitoRicerca::Nessuna);
    EXPECT_EQ(UscitaFind2(*cn, "9772222222222", impostazioni()).esito, EsitoRicerca::Nessuna);
    // The serial scanner knows exact codes only.
    EXPECT_EQ(UscitaFind(*cn, "9771111111111", impostazioni()).esito, EsitoRicerca::Nessuna);
    // The same issue that UscitaFind2 reaches from its 13 digits alone is found here only by all
    // 18 characters.
    EXPECT_EQ(UscitaFind(*cn, "977111111111100005", impostazioni()).IDUscita, 1101);
}

// An alternative code leads either to a product, and from there to one of its issues, or to a
// command described by its text. Both kinds live in Barcodes, so one lookup returns an issue or a
// fixed command, or neither.
TEST_F(VenditaRegoleTest, AlternativeCodesSellTheLatestIssueAndCommandCodesNameTheirCommand)
{
    // The dates are set around 12 June 2024, the day passed to the lookup: 2001 lies years ahead,
    // 1002 one day ahead, and title 400 has nothing but an issue of 1 July.
    Uscita(*admin, 2001, 200, "2", QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    Uscita(*admin, 1002, 100, "2", QDateTime(QDate(2024, 6, 13), QTime(0, 0)));
    Titolo(*admin, 400, "Solo futuro", 1);
    Uscita(*admin, 4000, 400, "1", QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    // Only Fissi = 1 makes a row a command. Row 5 has a description that looks like one but a Null
    // Fissi and no product, so it must give neither an issue nor a command. Row 2, with Fissi 0,
    // is an ordinary product code.
    ExecOrThrow(*admin, "INSERT INTO Barcodes (IDBarcode, BarCode, IDProd, Fissi, Descrizione) VALUES "
                        "(1, '2000000000015', 200, NULL, NULL), (2, '2000000000022', 100, 0, NULL), (3, '2000000000039', 400, NULL, NULL), "
                        "(4, '9000000000008', NULL, 1, 'F8 Resto'), (5, '9000000000015', NULL, NULL, 'F9 '), (6, '9000000000022', NULL, 1, 'F4')");
    struct Caso {
        const char* codice;
        int IDUscita;
        bool fisso;
        QString descrizione;
    };
    const QList<Caso> casi = {
        {"2000000000015", 2001, false, ""},  // goods: the newest issue, whatever its date
        {"2000000000022", 1001, false, ""},  // a publication: the newest not after today
        {"2000000000039", 0, false, ""},     // a publication with only a future issue
        {"9000000000008", 0, true, "F8 Resto"},
        {"9000000000015", 0, false, ""},  // neither a product nor a command
        {"9999999999999", 0, false, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        // The day is passed in rather than read from the clock, so the result stays the same
        // whenever the test runs. Issue 1001 is dated that very day and is still eligible; 1002,
        // dated the 13th, is not.
        const BarcodeAlternativo b = BarcodeAlternativoFind(*cn, c.codice, QDate(2024, 6, 12));
        EXPECT_EQ(b.IDUscita, c.IDUscita);
        EXPECT_EQ(b.BarcodeFisso, c.fisso);
        EXPECT_EQ(b.Descrizione, c.descrizione);
    }
    // Returns the description of a fixed code, or an empty text when no barcode matches. The "1"
    // below is the IDBarcode of an existing row, not a barcode, and so finds nothing.
    EXPECT_EQ(BarcodeFixFind(*cn, "9000000000022"), "F4");
    EXPECT_EQ(BarcodeFixFind(*cn, "1"), "");

    // Finding a command row does not yet mean that it names a command: the text "F4" returned
    // above maps to Nessuno, while "F4 Cassa" maps to Registratore. "F10" is enough by itself.
    const QList<QPair<QString, ComandoVendita>> comandi = {
        {"F8 Resto", ComandoVendita::Resto}, {"F9 Documento", ComandoVendita::DocumentoVendita}, {"F10", ComandoVendita::Chiudi},
        {"F4 Cassa", ComandoVendita::Registratore}, {"F4", ComandoVendita::Nessuno}, {"f8 ", ComandoVendita::Nessuno},
        {"F11", ComandoVendita::Nessuno}};
    for (const auto& [testo, comando] : comandi)
        EXPECT_EQ(ComandoBarcodeDi(testo), comando) << testo.toStdString();
}

// Three sources compete for the price: an extra price other than zero wins over the others, then
// the price inside an in-store code if the issue is goods, then the cover price. PrezzoStandard
// marks goods under a price-bearing prefix that fell back to the cover price because no price was
// scanned.
TEST(VenditaPrezzo, TheMaskChargesTheCoverPriceTheInStorePriceOrTheExtraPrice)
{
    struct Caso {
        const char* nome;
        QVariant IDIVA;
        QString BarcodeAddon;
        QString BarcodeBanco;
        QVariant copertina;
        QVariant extra;
        QString atteso;
        bool standard;
        bool tenuto;
    };
    // After the prefix 2100020 the digits 001250 give 1,25, and after 2100021 the digits 012990
    // give 12,99. IDIVA decides whether the code may set the price: with 1 or Null the issue is
    // treated as a publication and keeps its cover price even when an in-store code was scanned.
    // With no price at all the text is empty and Tenuto tells the caller to leave the label as it
    // is.
    const QList<Caso> casi = {
        {"merce del primo prefisso: il prezzo dal codice", 2, "2100020", "2100020001250", "2", {}, "1,25", false, false},
        {"merce del secondo prefisso", 2, "2100021", "2100021012990", "2", {}, "12,99", false, false},
        {"pubblicazione: mai dal codice", 1, "2100020", "2100020001250", "1.5", {}, "1,50", false, false},
        {"pubblicazione senza aliquota", {}, "977", "", "1.2", {}, "1,20", false, false},
        {"merce scelta per titolo senza scansione: il prezzo standard", 2, "2100020", "", "2", {}, "2,00", true, false},
        {"codice di banco di 7 caratteri", 2, "2100020", "2100020", "2", {}, "2,00", true, false},
        {"terzo prefisso: mai dal codice, nessun messaggio", 2, "2100022", "2100022001250", "2", {}, "2,00", false, false},
        {"prezzo extra", 2, "2100020", "2100020001250", "2", "3.1", "3,10", false, false},
        {"prezzo extra 0: resta il prezzo scelto", 1, "977", "", "1.5", "0", "1,50", false, false},
        {"pubblicazione senza prezzo: l'etichetta resta", 1, "977", "", {}, {}, "", false, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        UscitaMaschera u;
        u.IDIVA = c.IDIVA;
        u.BarcodeAddon = c.BarcodeAddon;
        u.PrezzoCopertina = c.copertina;
        u.PrezzoVenditaExtra = c.extra;
        // Takes the issue, the scanned code and the settings as values, so this test needs no
        // database and belongs to no fixture.
        const PrezzoMaschera p = PrezzoMascheraCalcola(u, c.BarcodeBanco, impostazioni());
        EXPECT_EQ(p.LblEuro, c.atteso);
        EXPECT_EQ(p.PrezzoStandard, c.standard);
        EXPECT_EQ(p.Tenuto, c.tenuto);
    }
}

// Two steps handle the quantity text. QuantitaConvalida tidies what was typed, and
// QuantitaControlla then decides whether to sell, to ask first, to refuse, or to treat the text as
// a barcode that landed in the wrong box.
TEST(VenditaQuantita, TheQuantityBoxRoundsAndTheConfirmationSortsItsText)
{
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Zero, empty and non-numeric
    // texts become 1, and a negative quantity is kept. A long run of digits comes back unchanged
    // even beyond 32 bits, so a barcode scanned into this box can still be recognised by the next
    // step.
    const QList<QPair<QString, QString>> convalide = {{"0", "1"}, {"", "1"}, {"abc", "1"}, {"2.5", "2"}, {"3.5", "4"},
                                                     {"-2", "-2"}, {"7", "7"}, {"12345678901", "12345678901"}};
    for (const auto& [testo, atteso] : convalide)
        EXPECT_EQ(QuantitaConvalida(testo), atteso) << testo.toStdString();

    // The limits lie between 999, sold at once, and 1000, which needs a confirmation; a text of 8
    // digits already counts as a barcode. Zero is refused here although the validation above turns
    // it into 1, because the check does not rely on the validation having run.
    const QList<QPair<QString, QuantitaEsito>> esiti = {
        {"0", QuantitaEsito::Vuota},      {"", QuantitaEsito::Vuota},       {"   ", QuantitaEsito::Vuota},
        {"abc", QuantitaEsito::Vuota},    {"1", QuantitaEsito::Vendi},      {"999", QuantitaEsito::Vendi},
        {"-1", QuantitaEsito::Vendi},     {"1000", QuantitaEsito::Conferma}, {"12345678", QuantitaEsito::Barcode},
        {"9771111111111", QuantitaEsito::Barcode}, {"977112345678900012", QuantitaEsito::Barcode}};
    for (const auto& [testo, atteso] : esiti)
        EXPECT_EQ(QuantitaControlla(testo), atteso) << testo.toStdString();
    EXPECT_EQ(QuantitaDomanda("1000"), "Si stanno vendendo   1000   Copie Continuare?");

    // Filled only on success as far as this test goes: the second call fails because 99999999999
    // does not fit an int, and the value of qta is not looked at after it.
    int qta = 0;
    EXPECT_TRUE(QuantitaRiga("100000", &qta));  // beyond 16 bits
    EXPECT_EQ(qta, 100000);
    EXPECT_FALSE(QuantitaRiga("99999999999", &qta));
}

TEST(VenditaTotali, TotalsAreExactAndRowsWithoutVatCountInTheTotalOnly)
{
    // Two copies at 1 net and 1,22 gross: 2,00 taxable, 2,44 with VAT and 0,44 as the difference.
    RigaElenco iva22;
    iva22.IVA = "22";
    iva22.PrezzoNetto = Currency::fromString("1");
    iva22.PrezzoCopertina = Currency::fromString("1.22");
    iva22.Qta = Currency(2);
    RigaElenco iva0;
    iva0.IVA = "0";
    iva0.PrezzoNetto = Currency::fromString("0.9");
    iva0.PrezzoCopertina = Currency::fromString("1.5");
    iva0.Qta = Currency(3);
    // The same amounts with a Null rate instead of "0". Each of the two rows is 3 x 1,50 = 4,50,
    // which makes the total 9,00, and neither may add to the three VAT figures.
    RigaElenco senza = iva0;
    senza.IVA = QVariant();

    TotaliVendita t = TotaliCalcola({iva22});
    EXPECT_EQ(t.Imponibile.toString(2), "2.00");
    EXPECT_EQ(t.Iva.toString(2), "0.44");
    EXPECT_EQ(t.Ivato.toString(2), "2.44");
    EXPECT_EQ(t.Totale.toString(2), "2.44");

    t = TotaliCalcola({iva0, senza});
    EXPECT_EQ(t.Totale.toString(2), "9.00");
    EXPECT_TRUE(t.Imponibile.isZero());
    EXPECT_TRUE(t.Iva.isZero());
    EXPECT_TRUE(t.Ivato.isZero());

    // Ten rows of 0,10 add up to exactly 1.
    RigaElenco dieci;
    // Summed in binary floating point, ten times 0.1 falls just short of 1. The comparison with
    // Currency(1) below is exact, so totals kept in a double would fail it.
    dieci.IVA = "22";
    dieci.PrezzoNetto = Currency::fromString("0.08");
    dieci.PrezzoCopertina = Currency::fromString("0.1");
    dieci.Qta = Currency(1);
    t = TotaliCalcola(QList<RigaElenco>(10, dieci));
    EXPECT_EQ(t.Totale, Currency(1));
}

// The total arrives as the formatted label text, so its dot separates thousands: "1.234,50"
// against 1300 leaves 65,50.
TEST(VenditaResto, TheChangeIsCashLessTotal)
{
    struct Caso {
        QString totale, contante, contanteAtteso, restoAtteso;
        bool ok;
    };
    // Too little cash is not an error: 10 against 12,50 succeeds and gives -2,50. Only an empty or
    // non-numeric amount returns false, and then both texts are empty.
    const QList<Caso> casi = {
        {"12,50", "20", "20,00", "7,50", true},  {"12,50", "10", "10,00", "-2,50", true},
        {"1.234,50", "1300", "1300,00", "65,50", true}, {"12,50", "", "", "", false}, {"12,50", "venti", "", "", false},
    };
    for (const Caso& c : casi) {
        // New strings for each case, so a result left over from the case before cannot make a
        // failing one pass.
        QString contante, resto;
        EXPECT_EQ(RestoCalcola(c.totale, c.contante, &contante, &resto), c.ok) << c.contante.toStdString();
        EXPECT_EQ(contante, c.contanteAtteso);
        EXPECT_EQ(resto, c.restoAtteso);
    }
}

TEST_F(VenditaRegoleTest, TheTitleSearchMatchesAPrefixAnyCaseAndTakesTypedWildcardsAsThemselves)
{
    // The titles come in pairs that a wildcard would confuse: "100%" read as a pattern would also
    // find "1000 Idee", and "Top_" would also find "TopXGear".
    for (auto [id, testata] : QList<QPair<int, QString>>{{501, "Corriere dello Sport"}, {502, "corsa"}, {503, "La Sera"},
                                                          {504, "100% Moda"}, {505, "1000 Idee"}, {506, "Top_Gear"},
                                                          {507, "TopXGear"}, {508, "L'Espresso"}, {509, "Cortina"}})
        Titolo(*admin, id, testata, 2);
    // "Cortina" begins with "cor" like the three titles expected below, yet must stay out of the
    // result. With this column set to 1 the search leaves a title out, whatever the column's name
    // suggests.
    ExecOrThrow(*admin, "UPDATE Prodotti SET Vendibile = 1 WHERE IDProd = 509");
    // The expected lists are in order, so the sorting is checked too. A leading asterisk lifts the
    // tie to the start of the title: "*SERA" finds "La Sera". The apostrophe in "L'E" has to reach
    // the query as plain text.
    const QList<QPair<QString, QStringList>> casi = {
        {"cor", {"CORRIERE DELLA SERA", "Corriere dello Sport", "corsa"}},
        {"*SERA", {"CORRIERE DELLA SERA", "La Sera"}},
        {"100%", {"100% Moda"}},
        {"Top_", {"Top_Gear"}},
        {"L'E", {"L'Espresso"}},
        {"nessuno", {}},
    };
    for (const auto& [testo, attesi] : casi) {
        QStringList trovati;
        for (const TitoloTrovato& t : TestateCerca(*cn, testo))
            trovati << t.Testata;
        EXPECT_EQ(trovati, attesi) << testo.toStdString();
    }
}

// The sale's document, rows and stock, as the panel writes them in one transaction each.
// A scanned code holding NUL: each lookup of the till fails with the reason before the server
// sees it; the connection goes on.
TEST_F(VenditaRegoleTest, ACodeWithNulFailsEveryLookupWithItsReason)
{
    // The NUL is joined on as a QChar because inside one literal the digits after it would be
    // absorbed: "\05678" starts with the octal escape \056, which is a full stop.
    const QString codice = QStringLiteral("97711234") + QChar(u'\0') + QStringLiteral("5678900012");
    // The lookups have different parameters and results; wrapped in lambdas without either, they
    // can share one loop. The lambdas refer to codice and cn, which outlive them.
    const std::pair<const char*, std::function<void()>> casi[] = {
        {"UscitaFind2", [&] { UscitaFind2(*cn, codice, impostazioni()); }},
        {"UscitaFind", [&] { UscitaFind(*cn, codice, impostazioni()); }},
        {"BarcodeAlternativoFind", [&] { BarcodeAlternativoFind(*cn, codice, QDate(2024, 6, 12)); }},
        {"BarcodeFixFind", [&] { BarcodeFixFind(*cn, codice); }},
    };
    for (const auto& [nome, lookup] : casi) {
        SCOPED_TRACE(nome);
        try {
            lookup();
            // Reached only when the lookup returns normally. An exception of a type other than
            // Failure is not caught here and fails the test by itself.
            ADD_FAILURE() << "no failure";
        } catch (const Failure& f) {
            EXPECT_EQ(f.descrizione, QStringLiteral("Carattere non ammesso nel valore"));
            EXPECT_EQ(f.numero, QStringLiteral("22021"));
        }
    }
    // An ordinary lookup on the same connection, after four failures, shows that none of them left
    // it unusable.
    EXPECT_EQ(UscitaFind2(*cn, QStringLiteral("977112345678900012"), impostazioni()).IDUscita, 1001);
}

// Adds to the small shop what the row tests need. Writing helpers take the connection as a
// parameter, so a test can play two workstations, and commit before they return; reading goes
// through admin.
class VenditaRigheTest : public VenditaRegoleTest {
protected:
    // Creates an empty sale and returns its key. The rows must come later, as vendi needs the key.
    int crea(Connection& c)
    {
        c.beginOrThrow();
        const int id = DocumentoVenditaCreate(c, 1, QDate(2024, 6, 12));
        c.commitOrThrow();
        return id;
    }
    // Sells by the step-by-step road, as r.Uscita is left unset. Returns the keys of the new rows
    // with the requested issue first and its paired issues after it, which is why callers take
    // first() as the sold row. The price is label text with a decimal comma.
    QList<int> vendi(Connection& c, int documento, int uscita, int qta, const QString& prezzo)
    {
        c.beginOrThrow();
        RigaVendita r;
        r.IDDocumento = documento;
        r.IDUscita = uscita;
        r.Qta = qta;
        r.LblEuro = prezzo;
        r.IDOperatore = 1;
        const QList<int> chiavi = DocumentoRigaInsert(c, r);
        c.commitOrThrow();
        return chiavi;
    }
    // Gives a row as number, issue, quantity, price, rate, IDCausaleMovimento and Provenienza,
    // such as "1 1001 2 1.6 0 21 V". trim_scale drops trailing zeros, so the column's scale does
    // not matter. In SQL, || with a Null makes the whole text Null, so a row missing one of these
    // values comes out empty and fails the comparison.
    QStringList righe(int documento)
    {
        Query q(*admin, "SELECT NumeroRiga || ' ' || IDUscita || ' ' || trim_scale(Qta) || ' ' || trim_scale(PrezzoCopertina) || ' ' || "
                        "trim_scale(IVA) || ' ' || IDCausaleMovimento || ' ' || Provenienza FROM DocumentiRighe WHERE IDDocumento = ? "
                        "ORDER BY NumeroRiga",
                {documento});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    void abbina()
    {
        // Two issues sold in one pack with the daily.
        Uscita(*admin, 1501, 110, "8");
        Uscita(*admin, 1502, 120, "13");
        // The shared FascicoloGuidaPaccotti value is what pairs the issues: from here on a sale of
        // 1001 takes 1501 and 1502 with it.
        ExecOrThrow(*admin, "UPDATE Uscite SET FascicoloGuidaPaccotti = 'PACCO1' WHERE IDUscita IN (1001, 1501, 1502)");
        ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoCopertinaEuroDistributore = 0.5, IDIva = 1, Giacenza = 4 WHERE IDUscita IN (1501, 1502)");
        ExecOrThrow(*admin, "UPDATE Uscite SET IDIva = 1, Giacenza = 20, PrezzoNetto = 1.2 WHERE IDUscita = 1001");
    }
};

TEST_F(VenditaRigheTest, TheFirstRowMakesTheSaleDocumentAndEachRowTakesItsPairedIssuesOutOfStock)
{
    abbina();
    // Read before the document is created, so that the number it receives can be checked as this
    // value plus one.
    const int numero = ScalarOrThrow(*admin, "SELECT Valore FROM Contatori WHERE Nome = 'NumeroVendita'").toInt();
    const int documento = crea(*cn);
    Query d(*admin, "SELECT IDTipoDocumento, Descrizione, IDFornitore, Numero, Data, IDOperatore FROM Documenti WHERE IDDocumento = ?", {documento});
    d.execOrThrow();
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.value(0).toInt(), 7);
    EXPECT_EQ(d.value(1).toString(), "CASSA");
    EXPECT_EQ(d.value(2).toInt(), 1);
    EXPECT_EQ(d.value(3).toInt(), numero + 1);
    EXPECT_EQ(d.value(4).toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(0, 0)));

    // One call writes three rows. The paired issues take the quantity of the daily, 2, but their
    // own cover price of 0.5 and not the 1,60 passed in. Stock falls from 20 to 18 and from 4 to
    // 2.
    EXPECT_EQ(vendi(*cn, documento, 1001, 2, "1,60").size(), 3);
    EXPECT_EQ(righe(documento), (QStringList{"1 1001 2 1.6 0 21 V", "2 1501 2 0.5 0 21 V", "3 1502 2 0.5 0 21 V"}));
    EXPECT_EQ(giacenza(1001), "18");
    EXPECT_EQ(giacenza(1501), "2");
    EXPECT_EQ(giacenza(1502), "2");

    // Goods with VAT: the rate of its key.
    vendi(*cn, documento, 2000, 1, "1,25");
    // IDIva is a key and not a rate: key 2 is stored as 22 here, while the issues above with key 1
    // have rate 0. The row number goes on from the paired rows.
    EXPECT_EQ(righe(documento).last(), "4 2000 1 1.25 22 21 V");
    EXPECT_EQ(giacenza(2000), "9");
}

// The mask's issue is sold in one statement with the sale's totals (with no transaction open,
// in one round trip with the header's lock); without the mask the row reads the issue step by
// step and the totals are stored after it. All write the same rows, stock and totals.
TEST_F(VenditaRigheTest, TheMaskSRowInOneStatementWritesWhatTheStepByStepRowWrites)
{
    // The issues are made to differ where the two roads could diverge: a Null VAT key, a net price
    // with six decimals and a unit of measure on the goods.
    ExecOrThrow(*admin, "UPDATE Uscite SET IDIva = 1, Giacenza = 20, PrezzoNetto = 1.2, PrezzoCopertinaEuroDistributore = 1.6 WHERE IDUscita = 1001");
    ExecOrThrow(*admin, "UPDATE Uscite SET IDIva = NULL, PrezzoNetto = 0.123456 WHERE IDUscita = 1101");
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoNetto = 0.7 WHERE IDUscita = 3000");
    ExecOrThrow(*admin, "UPDATE Prodotti SET UMVendita = 'PZ' WHERE IDProd = 200");
    struct Caso {
        int uscita;
        int qta;
        const char* prezzo;
    };
    // 2000 is sold twice, so a second row of an issue already in the sale is covered, and
    // "1.234,5" checks that both roads read the thousands dot alike.
    const Caso casi[] = {{1001, 2, "1,60"}, {2000, 3, "1,25"}, {1101, 1, "2"}, {2000, 1, "1.234,5"}, {3000, 4, "0,75"}};
    // One document for each road: the mask inside a transaction, step by step, and the mask with
    // no transaction open. They receive the same sales in the same order, so their rows and totals
    // can be compared as text.
    const int conMaschera = crea(*cn);
    const int passoPasso = crea(*cn);
    const int subito = crea(*cn);
    // Document and row keys are left out, since they differ between the three documents by nature.
    // concat_ws skips a Null instead of making the whole text Null, so empty columns do not hide
    // the others.
    const auto colonne = [&](int documento) {
        Query q(*admin, "SELECT string_agg(concat_ws(' ', NumeroRiga, IDUscita, Descrizione, UM, trim_scale(Qta), trim_scale(QtaRec), "
                        "PrezzoNetto, PrezzoCopertina, trim_scale(IVA), IDCausaleMovimento, Spunta, IDOperatore, Provenienza, IDCliente, "
                        "IDDocRif, IDDocRigaRif, GiacenzaMossa), ' | ' ORDER BY NumeroRiga) FROM DocumentiRighe WHERE IDDocumento = ?",
                {documento});
        q.execOrThrow();
        q.next();
        return q.value(0).toString().toStdString();
    };
    const auto totali = [&](int documento) {
        return ScalarOrThrow(*admin, "SELECT concat_ws(' ', TotaleImponibile, TotaleIVA, TotaleBolla) FROM Documenti WHERE IDDocumento = ?",
                             {documento})
            .toString()
            .toStdString();
    };
    // The number of rows each document already holds, which is what RighePrima must report. Inside
    // this test the name hides the helper righe().
    int righe = 0;
    for (const Caso& c : casi) {
        const QString prima = giacenza(c.uscita);
        UscitaMaschera u;
        // Loaded again for each sale, before r points to it. The mask must stay alive until the
        // last DocumentoRigaVendi of the round, because r holds only its address.
        ASSERT_TRUE(UscitaMascheraLoad(*cn, c.uscita, &u));
        RigaVendita r{conMaschera, c.uscita, c.qta, c.prezzo, 1};
        r.Uscita = &u;
        cn->beginOrThrow();
        const RigheVendute v = DocumentoRigaVendi(*cn, r);
        cn->commitOrThrow();
        ASSERT_TRUE(v.Elenco) << c.uscita;
        EXPECT_EQ(v.RighePrima, righe);
        EXPECT_TRUE(v.TotaliScritti);
        // The end of the first sale's stock change and the start of the second's. The three roads
        // sell one after another from the same stock, so each is measured from the level the
        // previous one left.
        const QString dopoMaschera = giacenza(c.uscita);
        vendi(*cn, passoPasso, c.uscita, c.qta, c.prezzo);
        // The step-by-step road does not store the totals with the row, so this must follow vendi,
        // once the row is committed.
        DocumentiSetTotali(passoPasso);
        const QString dopoPassoPasso = giacenza(c.uscita);
        r.IDDocumento = subito;
        // The same row and mask with only the document changed. As no transaction is open, the
        // call has to manage its own, and the next line checks that it leaves none behind.
        const RigheVendute w = DocumentoRigaVendi(*cn, r);
        EXPECT_FALSE(cn->inTransaction());
        EXPECT_TRUE(w.Elenco && w.TotaliScritti);
        EXPECT_EQ(w.RighePrima, righe);
        ++righe;
        // Each takes the copies out of stock once.
        const Currency venduta = Currency::fromVariant(prima) - Currency::fromVariant(dopoMaschera);
        EXPECT_EQ(venduta, Currency::fromVariant(dopoMaschera) - Currency::fromVariant(dopoPassoPasso)) << c.uscita;
        EXPECT_EQ(venduta, Currency::fromVariant(dopoPassoPasso) - Currency::fromVariant(giacenza(c.uscita))) << c.uscita;
        EXPECT_EQ(colonne(conMaschera), colonne(passoPasso)) << c.uscita;
        EXPECT_EQ(colonne(subito), colonne(passoPasso)) << c.uscita;
        EXPECT_EQ(totali(conMaschera), totali(passoPasso)) << c.uscita;
        EXPECT_EQ(totali(subito), totali(passoPasso)) << c.uscita;
        // The list's new row as the list reads it.
        const RigaElenco letta = DocumentoRigheLeggi(*cn, conMaschera).first();
        // Stops the test if the list is not one row long, since first() on an empty list is
        // undefined.
        ASSERT_EQ(v.Righe.size(), 1);
        const RigaElenco& e = v.Righe.first();
        EXPECT_EQ(e.IDDocumentoRiga, letta.IDDocumentoRiga);
        // Amounts are compared through toSql, so the stored decimals must match and not just a
        // rounded display. The rate passes through Currency on both sides, so that only its value
        // counts and not the type held by the variant.
        EXPECT_EQ(QStringList({e.Descrizione, e.UM, e.Qta.toSql(), e.PrezzoNetto.toSql(), e.PrezzoCopertina.toSql(),
                               Currency::fromVariant(e.IVA).toSql()}),
                  QStringList({letta.Descrizione, letta.UM, letta.Qta.toSql(), letta.PrezzoNetto.toSql(), letta.PrezzoCopertina.toSql(),
                               Currency::fromVariant(letta.IVA).toSql()}));
        // The key of the row that was newest before this sale, or 0 when the sale was empty. righe
        // has already been raised, so 1 means the first sale; afterwards the former newest row is
        // second in the list, which runs newest first.
        EXPECT_EQ(v.UltimaPrima, righe == 1 ? 0 : DocumentoRigheLeggi(*cn, conMaschera).at(1).IDDocumentoRiga);
    }
}

// Paired issues, or a Null net price that its lookup reports, take the step-by-step road even
// with the mask; a mask of another issue is not used.
TEST_F(VenditaRigheTest, TheMaskGivesWayToTheLookupsWhenTheRowNeedsThem)
{
    abbina();
    const int documento = crea(*cn);
    UscitaMaschera u;
    ASSERT_TRUE(UscitaMascheraLoad(*cn, 1001, &u));
    RigaVendita r{documento, 1001, 2, "1,60", 1};
    r.Uscita = &u;
    cn->beginOrThrow();
    RigheVendute v = DocumentoRigaVendi(*cn, r);
    cn->commitOrThrow();
    // Elenco is false when the row did not take the one-statement road; the caller then has no
    // ready list row to use. The mask was the right one here, but the pack made the lookups
    // necessary.
    EXPECT_FALSE(v.Elenco);
    EXPECT_EQ(v.chiavi.size(), 3);
    EXPECT_EQ(righe(documento), (QStringList{"1 1001 2 1.6 0 21 V", "2 1501 2 0.5 0 21 V", "3 1502 2 0.5 0 21 V"}));

    // r still points to the mask of 1001. Were it used, the row would get that issue's rate, 0;
    // the 22 expected below shows that the values of 2000 were looked up.
    r.IDUscita = 2000;  // the mask is 1001's
    r.LblEuro = "1,25";
    cn->beginOrThrow();
    v = DocumentoRigaVendi(*cn, r);
    cn->commitOrThrow();
    EXPECT_FALSE(v.Elenco);
    EXPECT_EQ(righe(documento).last(), "4 2000 2 1.25 22 21 V");

    // The mask is loaded after this change, so it carries the Null too. The row is still written,
    // at the price and quantity left in r: 1,25 and 2.
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoNetto = NULL WHERE IDUscita = 3000");
    ASSERT_TRUE(UscitaMascheraLoad(*cn, 3000, &u));
    r.IDUscita = 3000;
    cn->beginOrThrow();
    v = DocumentoRigaVendi(*cn, r);
    cn->commitOrThrow();
    EXPECT_FALSE(v.Elenco);
    EXPECT_EQ(righe(documento).last(), "5 3000 2 1.25 0 21 V");

    // In one round trip too, a closed or missing sale takes nothing and says so.
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoNetto = 1 WHERE IDUscita = 2000");
    // Now the mask fits the issue and has a net price, so nothing but the state of the sale stands
    // in the way of the one-statement road.
    ASSERT_TRUE(UscitaMascheraLoad(*cn, 2000, &u));
    r.IDUscita = 2000;
    const QString prima = giacenza(2000);
    // Closes the sale and gives it a total that its rows do not add up to. A refused sale that
    // still recalculated the totals would replace the 7 checked at the end.
    ExecOrThrow(*admin, "UPDATE Documenti SET FlagRegistrata = true, TotaleBolla = 7 WHERE IDDocumento = ?", {documento});
    for (const auto& [chiave, messaggio] : {std::pair{documento, "Documento chiuso: "}, std::pair{999999, "Documento non trovato: "}}) {
        r.IDDocumento = chiave;
        try {
            DocumentoRigaVendi(*cn, r);
            ADD_FAILURE() << chiave;
        } catch (const Failure& f) {
            EXPECT_EQ(f.descrizione, QString::fromUtf8(messaggio) + QString::number(chiave));
        }
        // The caller opened no transaction, so a refusal must not leave one open for the next call
        // to fall into.
        EXPECT_FALSE(cn->inTransaction());
    }
    EXPECT_EQ(righe(documento).size(), 5);
    EXPECT_EQ(giacenza(2000), prima);
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT trim_scale(TotaleBolla) FROM Documenti WHERE IDDocumento = ?", {documento}).toString(), "7");
}

TEST_F(VenditaRigheTest, AFailingStockUpdateLeavesNoRowAndNoStockChange)
{
    abbina();
    // Makes the sale fail on one paired issue only: selling 5 takes 1502 from 4 to -1 and breaks
    // the constraint, while 1501, which also falls to -1, is allowed.
    ExecOrThrow(*admin, "ALTER TABLE Uscite ADD CONSTRAINT giacenza_prova CHECK (IDUscita <> 1502 OR Giacenza >= 0)");
    const int documento = crea(*cn);
    RigaVendita r{documento, 1001, 5, "1,60", 1};
    cn->beginOrThrow();
    EXPECT_ANY_THROW(DocumentoRigaInsert(*cn, r));
    // The insert throws and leaves the rollback to its caller. PostgreSQL refuses further
    // statements in a failed transaction, so this must come before the next use of cn, and it also
    // undoes the changes made ahead of the failing one.
    cn->rollback();
    EXPECT_TRUE(righe(documento).isEmpty());
    EXPECT_EQ(giacenza(1001), "20");
    EXPECT_EQ(giacenza(1501), "4");

    // Goods with VAT need a price.
    cn->beginOrThrow();
    // The price text is empty and 2000 has VAT key 2, so the row is refused and the stock stays at
    // 10.
    EXPECT_ANY_THROW(DocumentoRigaInsert(*cn, RigaVendita{documento, 2000, 1, "", 1}));
    cn->rollback();
    EXPECT_EQ(giacenza(2000), "10");
}

TEST_F(VenditaRigheTest, ADeletionGivesTheStockBackAndRenumbers)
{
    const int documento = crea(*cn);
    ExecOrThrow(*admin, "UPDATE Uscite SET IDIva = 1, Giacenza = 20 WHERE IDUscita IN (1001, 1101)");
    // Keeps the key of the first row, the one deleted below, so that the remaining row has to move
    // from number 2 to number 1.
    const int prima = vendi(*cn, documento, 1001, 3, "1,60").first();
    vendi(*cn, documento, 1101, 1, "2");
    EXPECT_EQ(giacenza(1001), "17");
    cn->beginOrThrow();
    EXPECT_TRUE(RigaDelete(*cn, documento, prima));
    cn->commitOrThrow();
    EXPECT_EQ(giacenza(1001), "20");
    EXPECT_EQ(righe(documento), QStringList{"1 1101 1 2 0 21 V"});
    // A row of another sale is not this sale's.
    const int altro = crea(*cn);
    const int suo = vendi(*cn, altro, 1001, 1, "1,60").first();
    cn->beginOrThrow();
    // The row exists but belongs to the other sale, so the result is false rather than an
    // exception. Stock stays at 19, as left by that other sale.
    EXPECT_FALSE(RigaDelete(*cn, documento, suo));
    cn->rollback();
    EXPECT_EQ(giacenza(1001), "19");
}

TEST_F(VenditaRigheTest, TwoWorkstationsSellingAtOnceGetTheirOwnDocumentsAndNumbers)
{
    ExecOrThrow(*admin, "UPDATE Uscite SET IDIva = 1, Giacenza = 20 WHERE IDUscita = 1001");
    // A second connection plays the other workstation. The calls alternate between the two, each
    // committing before the next begins.
    Connection altra(db->data());
    const int a = crea(*cn);
    const int b = crea(altra);
    vendi(*cn, a, 1001, 1, "1");
    vendi(altra, b, 1001, 1, "1");
    vendi(*cn, a, 1001, 1, "1");
    EXPECT_NE(a, b);
    const int na = ScalarOrThrow(*admin, "SELECT Numero FROM Documenti WHERE IDDocumento = ?", {a}).toInt();
    const int nb = ScalarOrThrow(*admin, "SELECT Numero FROM Documenti WHERE IDDocumento = ?", {b}).toInt();
    // Both sales draw from one counter, so the second document gets the next number. Stock is
    // shared as well: two copies on the first sale and one on the second bring 20 down to 17.
    EXPECT_EQ(nb, na + 1);
    EXPECT_EQ(righe(a).size(), 2);
    EXPECT_EQ(righe(b).size(), 1);
    EXPECT_EQ(giacenza(1001), "17");
}

TEST_F(VenditaRigheTest, TheListReadsNewestFirstWithExactTotals)
{
    ExecOrThrow(*admin, "UPDATE Uscite SET IDIva = 1, Giacenza = 20, PrezzoNetto = 1 WHERE IDUscita = 1001");
    ExecOrThrow(*admin, "UPDATE Uscite SET PrezzoNetto = 1 WHERE IDUscita = 2000");
    const int documento = crea(*cn);
    vendi(*cn, documento, 1001, 1, "1,50");
    vendi(*cn, documento, 2000, 2, "1,22");
    const QList<RigaElenco> elenco = DocumentoRigheLeggi(*cn, documento);
    ASSERT_EQ(elenco.size(), 2);
    EXPECT_EQ(elenco[0].Descrizione.isEmpty(), false);
    // The newest row comes first, so the sale at 1,50 made before the goods is at index 1.
    EXPECT_EQ(elenco[1].PrezzoCopertina.toString(2), "1.50");
    const TotaliVendita t = TotaliCalcola(elenco);
    // 1,50 plus 2 x 1,22 is 3,94. Only the goods, at 22, count in the VAT figures: 2 x 1 = 2,00
    // taxable and 2,44 gross. The row at rate 0 adds to the total alone.
    EXPECT_EQ(t.Totale.toString(2), "3.94");
    EXPECT_EQ(t.Imponibile.toString(2), "2.00");
    EXPECT_EQ(t.Iva.toString(2), "0.44");
    EXPECT_EQ(t.Ivato.toString(2), "2.44");
}

TEST_F(VenditaRigheTest, TheRowEditorMovesTheStockByTheChangeAndStoresTheRateWithItsNetPrice)
{
    const int documento = crea(*cn);
    const int riga = vendi(*cn, documento, 2000, 1, "2").first();
    EXPECT_EQ(giacenza(2000), "9");
    cn->beginOrThrow();
    // Stock moves by the difference and not by the new quantity: going from 1 to 3 takes two more
    // copies, 9 to 7. The net price comes from the gross price and the rate: 12,20 / 1,22 = 10,00.
    EXPECT_TRUE(DocumentoVenditaRigaUpdate(*cn, RigaModificata{riga, "3", "12,20", "22"}));
    cn->commitOrThrow();
    EXPECT_EQ(giacenza(2000), "7");
    // The keys are lower case because PostgreSQL folds unquoted column names.
    QVariantMap r = rigaSalvata(riga);
    EXPECT_EQ(Currency::fromVariant(r["prezzonetto"]).toString(2), "10.00");
    EXPECT_EQ(Currency::fromVariant(r["prezzocopertina"]).toString(2), "12.20");
    EXPECT_EQ(Currency::fromVariant(r["iva"]).toString(0), "22");
    EXPECT_EQ(Currency::fromVariant(r["qta"]).toString(0), "3");

    // 2,5 is saved as 2; another rate is stored with the net price it gives.
    cn->beginOrThrow();
    // Going from 3 to 2 gives one copy back, 7 to 8, and 11 at rate 10 again gives a net price of
    // 10,00.
    EXPECT_TRUE(DocumentoVenditaRigaUpdate(*cn, RigaModificata{riga, "2,5", "11", "10"}));
    cn->commitOrThrow();
    r = rigaSalvata(riga);
    EXPECT_EQ(Currency::fromVariant(r["qta"]).toString(0), "2");
    EXPECT_EQ(Currency::fromVariant(r["iva"]).toString(0), "10");
    EXPECT_EQ(Currency::fromVariant(r["prezzonetto"]).toString(2), "10.00");
    EXPECT_EQ(giacenza(2000), "8");

    // Rate 0: the net price stays; a missing row is no save.
    cn->beginOrThrow();
    // Quantity 0 is accepted and returns the last two copies, 8 to 10. The row remains, with its
    // net price still 10,00 although the gross price is now 5.
    EXPECT_TRUE(DocumentoVenditaRigaUpdate(*cn, RigaModificata{riga, "0", "5", "0"}));
    cn->commitOrThrow();
    r = rigaSalvata(riga);
    EXPECT_EQ(Currency::fromVariant(r["prezzonetto"]).toString(2), "10.00");
    EXPECT_EQ(giacenza(2000), "10");
    cn->beginOrThrow();
    // Neither key belongs to a row. The result is false instead of an exception, so a caller has
    // to check it to know whether anything was saved.
    EXPECT_FALSE(DocumentoVenditaRigaUpdate(*cn, RigaModificata{0, "1", "1", "22"}));
    EXPECT_FALSE(DocumentoVenditaRigaUpdate(*cn, RigaModificata{999999, "1", "1", "22"}));
    cn->rollback();
}

}  // namespace
