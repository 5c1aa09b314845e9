// The field forms of the outgoing records and the record tables: the cases of the layouts,
// each as the characters the file must carry.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

#include "inforiv/export/InfoRivUscita.h"
#include "inforiv/export/TracciatiUscita.h"
#include "platform/Failure.h"
#include "tests/support/QtPrint.h"

namespace {

// Ignores case, as the lookup of values by name does. An unknown name is recorded as a test
// failure, and the first field is returned so that the remaining cases still run.
const CampoUscita& Campo(const TracciatoUscita& t, const char* colonna)
{
    for (int i = 0; i < t.numeroCampi; ++i)
        if (qstricmp(t.campi[i].colonna, colonna) == 0)
            return t.campi[i];
    ADD_FAILURE() << t.tipo << " has no field " << colonna;
    return t.campi[0];
}

struct CasoNumero {
    double numero;
    int interi, decimali;
    bool segno;
    const char* atteso;
};

TEST(FormatiUscita, NumbersTakeTheirDigitsFromTheExactValue)
{
    // The pairs show the rules side by side: without decimals 2.5 and 3.5 round to the even 2 and
    // 4, while with decimals 1.999 is cut to "0199". 12345 loses its left digits in a width of 3,
    // and 0.1 + 0.2 must read as 0.30 despite its binary tail.
    const CasoNumero casi[] = {
        {0.05, 1, 2, false, "005"},        {2.5, 3, 0, false, "002"},        {3.5, 3, 0, false, "004"},
        {1.999, 2, 2, false, "0199"},      {-7, 7, 0, true, "0000007-"},     {7, 7, 0, true, "0000007 "},
        {12.05, 5, 2, false, "0001205"},   {12.5, 5, 2, false, "0001250"},   {1234.567, 6, 2, true, "00123456 "},
        {12345, 3, 0, false, "345"},       {0, 3, 0, true, "000 "},          {2.678, 1, 2, false, "267"},
        {-7, 7, 0, false, "0000007"},      {0.1 + 0.2, 1, 2, false, "030"},  {2147483647, 10, 0, false, "2147483647"},
        {1e15, 3, 0, false, "000"},
    };
    for (const CasoNumero& c : casi) {
        // Such a row is expected to throw, so its atteso is not compared.
        if (c.numero >= 1e15) {
            EXPECT_THROW(xFormatNumber(c.numero, c.interi, c.decimali, c.segno), Failure) << c.numero;
            continue;
        }
        EXPECT_EQ(xFormatNumber(c.numero, c.interi, c.decimali, c.segno), QString::fromLatin1(c.atteso))
            << c.numero << " " << c.interi << "." << c.decimali;
    }
    // Beyond the whole part's range the writer fails instead of writing a wrong number.
    EXPECT_THROW(xFormatNumber(2147483648.0, 10, 0, false), Failure);
    // Eleven whole digits are stopped by the length test, whereas 2147483648 above has ten and is
    // stopped by the comparison of values.
    EXPECT_THROW(xFormatNumber(Decimale::fromVariant(QStringLiteral("99999999999.5")), 6, 2, true), Failure);
    // An exact column value: no binary rounding on the way, no exponent.
    EXPECT_EQ(xFormatNumber(Decimale::fromVariant(QStringLiteral("0.0000001")), 1, 6, false), QStringLiteral("0000000"));
    EXPECT_EQ(xFormatNumber(Decimale::fromVariant(QStringLiteral("1.20000000")), 4, 6, true), QStringLiteral("0001200000 "));
    // 12 with 1 decimal times 3 is 36 with 1 decimal, 3.6: "00003", then "600000", then the blank
    // for the sign.
    EXPECT_EQ(xFormatNumber(Decimale::fromVariant(QStringLiteral("1.2")) * Decimale::fromInt(3), 5, 6, true),
              QStringLiteral("00003600000 "));
    // The double prints as "1e-07", so this also covers the exponent in parse(): 1 with 7
    // decimals.
    EXPECT_EQ(xFormatNumber(1e-7, 1, 7, false), QStringLiteral("00000001"));
}

TEST(FormatiUscita, DatesAndTimes)
{
    EXPECT_EQ(FormatData(QDate(2024, 3, 5)), QStringLiteral("20240305"));
    // A late hour must not move the date to the next day.
    EXPECT_EQ(FormatData(QDateTime(QDate(2024, 3, 5), QTime(23, 59))), QStringLiteral("20240305"));
    EXPECT_EQ(FormatData(QStringLiteral("2024-03-05")), QStringLiteral("20240305"));
    EXPECT_THROW(FormatData(QString()), Failure);
    EXPECT_THROW(FormatData(QStringLiteral("no date")), Failure);
    // The day plays no part in the result; 30 December 1899 is day zero of OLE dates.
    EXPECT_EQ(FormatOra(QDateTime(QDate(1899, 12, 30), QTime(9, 5))), QStringLiteral("0905"));
    EXPECT_EQ(FormatOra(QTime(14, 30)), QStringLiteral("1430"));
}

// In valore, QVariant() stands for NULL and QString() for an empty text; the empty rules tell them
// apart.
struct CasoCampo {
    const TracciatoUscita* tracciato;
    const char* colonna;
    QVariant valore;
    const char* atteso;
};

TEST(FormatiUscita, FieldsTakeTheirFormAndTheirEmptyRule)
{
    // Has 24 characters, so the 20 of Oggetto cut it inside the third word.
    const QString lungo = QStringLiteral("Oggetto di venticinque c");
    // Expected texts include their padding, so they check the width too. Where two rows share a
    // field, they usually set an ordinary value against an empty one, or a positive against a
    // negative one.
    const CasoCampo casi[] = {
        // Codes: "0" on the left in most records, blanks in the survey answer and the payment.
        {&TracciatiUscita::BC, "CodiceFIEGDL", QStringLiteral("7"), "007"},
        {&TracciatiUscita::BC, "CodiceEdicola", QStringLiteral("123"), "0123"},
        {&TracciatiUscita::BC, "CodiceFIEGDL", QStringLiteral("12345"), "345"},
        {&TracciatiUscita::RA, "CodiceFIEG", QStringLiteral("7"), "  7"},
        {&TracciatiUscita::RA, "CodiceEdicola", QStringLiteral("12"), "  12"},
        {&TracciatiUscita::PA, "CodiceFIEG", QStringLiteral("7"), "  7"},
        {&TracciatiUscita::PA, "CodiceEdicola", QStringLiteral("12"), "  12"},
        // Amounts.
        {&TracciatiUscita::TR, "ValoreBuoni", QStringLiteral("12.5"), "00001250"},
        {&TracciatiUscita::TR, "ValoreBuoni", QStringLiteral("-12.5"), "00001250"},
        {&TracciatiUscita::PA, "Importo", QStringLiteral("150.5"), "00015050"},
        {&TracciatiUscita::PA, "Importo", QVariant(), "00000000"},
        {&TracciatiUscita::RI, "CompensoCompiegamento", QStringLiteral("0"), "00000000"},
        {&TracciatiUscita::RI, "CompensoCompiegamento", QVariant(), "00000000"},
        {&TracciatiUscita::RI, "CompensoCompiegamento", QStringLiteral("0.5"), "0500000 "},
        {&TracciatiUscita::RI, "Qta", QStringLiteral("-3"), "0000003-"},
        {&TracciatiUscita::ME, "FornitoTotale", 20, "0000020 "},
        {&TracciatiUscita::RA, "FornitoTotale", -5, "0000005-"},
        {&TracciatiUscita::RA, "FornitoTotale", 0, "0000000 "},
        {&TracciatiUscita::RA, "ModalitaRilevamentoGiorno", 12, "2"},
        {&TracciatiUscita::RF, "IDRifornimento", 1234567890, "234567890"},
        {&TracciatiUscita::RF, "CopieRichieste", QVariant(), "0000000"},
        {&TracciatiUscita::RF, "NumeroSollecito", QVariant(), "0"},
        {&TracciatiUscita::RF, "GiacenzaAttuale", -2, "0000002-"},
        // Times.
        {&TracciatiUscita::VE, "DataOraVendita", QDateTime(QDate(2024, 3, 5), QTime(9, 5)), "0905"},
        {&TracciatiUscita::VE, "DataOraVendita", QVariant(), "0000"},
        {&TracciatiUscita::RA, "OraRichiestaRilevamento", QVariant(), "0000"},
        // Empty values.
        {&TracciatiUscita::ME, "TipoBollaInforiv", QString(), "00"},
        {&TracciatiUscita::MR, "TipoBollaInforiv", QString(), "  "},
        {&TracciatiUscita::MR, "Numero", 0, "0000000000"},
        {&TracciatiUscita::MR, "Numero", 4711, "0000004711"},
        {&TracciatiUscita::MR, "Priorita", QStringLiteral("AB"), "B"},
        {&TracciatiUscita::VA, "NumeroInizioVariazione", QVariant(), "        "},
        {&TracciatiUscita::VA, "NumeroFineVariazione", QVariant(), "00000000"},
        {&TracciatiUscita::VA, "CodiceTestata", QStringLiteral("123"), "000000123"},
        {&TracciatiUscita::VA, "DataFineVariazione", QVariant(), "00000000"},
        {&TracciatiUscita::RI, "ContoDepositoNonFatturato", QStringLiteral("S"), "S"},
        {&TracciatiUscita::RI, "Buono", QStringLiteral("0"), " "},
        {&TracciatiUscita::RI, "CausaleResa", QStringLiteral("1"), "01"},
        {&TracciatiUscita::RI, "CausaleResa", QVariant(), "00"},
        {&TracciatiUscita::PA, "FlagAccontoSaldo", QStringLiteral("S"), "S"},
        {&TracciatiUscita::PA, "TipoPagamento", QVariant(), "0"},
        // Texts: cut, and free text on one line whatever its line breaks.
        {&TracciatiUscita::MR, "Oggetto", lungo, "Oggetto di venticinq"},
        {&TracciatiUscita::VE, "IDProdotto", QStringLiteral("977123"), "            977123"},
        {&TracciatiUscita::RI, "IDProdotto", QStringLiteral("977123"), "977123            "},
        {&TracciatiUscita::ME, "Nota", QStringLiteral("uno\r\ndue\rtre\nquattro"), "uno|due|tre|quattro           "},
        {&TracciatiUscita::BC, "Descrizione", QStringLiteral("a\r\nb"), "a\r\nb                "},
    };
    // Calls CampoFormat directly, so neither the lookup of the value by name nor the width check
    // of RecordFormat takes part.
    for (const CasoCampo& c : casi)
        EXPECT_EQ(CampoFormat(Campo(*c.tracciato, c.colonna), c.valore), QString::fromLatin1(c.atteso))
            << c.tracciato->tipo << " " << c.colonna;
    // What no empty rule covers fails the record.
    EXPECT_THROW(CampoFormat(Campo(TracciatiUscita::ME, "FornitoTotale"), QVariant()), Failure);
    // NULL reaches FormatData, which throws; the request time beside it in the same record has a
    // fallback and gives "0000".
    EXPECT_THROW(CampoFormat(Campo(TracciatiUscita::RA, "DataRichiestaRilevamento"), QVariant()), Failure);
    // Numero has a fallback in MR, ME and PA but none in BC.
    EXPECT_THROW(CampoFormat(Campo(TracciatiUscita::BC, "Numero"), QVariant()), Failure);
}

// Checks what RecordFormat does not: that each field starts where the one before it ends. It also
// finds a wrong width in the tables before a record is written.
TEST(FormatiUscita, EveryLayoutFillsItsLengthFieldAfterField)
{
    int n = 0;
    const TracciatoUscita* const* tutti = TracciatiUscita::Tutti(&n);
    // Stops the test if a record is added to or dropped from Tutti() without a change here.
    ASSERT_EQ(n, 10);
    for (int k = 0; k < n; ++k) {
        const TracciatoUscita& t = *tutti[k];
        int prossimo = 1;
        for (int i = 0; i < t.numeroCampi; ++i) {
            const CampoUscita& c = t.campi[i];
            EXPECT_EQ(c.inizio, prossimo) << t.tipo << " " << c.colonna;
            if (c.forma == FormaUscita::Fisso) {
                EXPECT_EQ(int(qstrlen(c.colonna)), c.larghezza) << t.tipo << " " << c.colonna;
            }
            if (c.seVuoto) {
                // The fallback is written without padding, so a text of another length would make
                // RecordFormat throw, but only once an empty value turned up.
                EXPECT_EQ(int(qstrlen(c.seVuoto)), c.larghezza) << t.tipo << " " << c.colonna;
            }
            if (c.forma == FormaUscita::Numero || c.forma == FormaUscita::NumeroSegno) {
                // For PrezzoNetto in RI this is 4 + 6 + 1 = 11.
                EXPECT_EQ(c.interi + c.decimali + (c.forma == FormaUscita::NumeroSegno ? 1 : 0), c.larghezza) << t.tipo << " " << c.colonna;
            }
            // Continues from the stated start, not from a running sum, so one wrong start does not
            // make all later fields fail.
            prossimo = c.inizio + c.larghezza;
        }
        // prossimo is one past the last field: in MR the text starts at 95 and takes 800, so 895 -
        // 1 = 894.
        EXPECT_EQ(prossimo - 1, t.lunghezza) << t.tipo;
        EXPECT_EQ(QByteArray(t.campi[0].colonna), QByteArray(t.tipo));
    }
}

TEST(FormatiUscita, TheLineIsWindows1252EndedByCrLf)
{
    // The euro sign at 0x80 tells Windows-1252 from Latin-1, which has no euro sign; the last
    // letter is in neither and becomes "?".
    EXPECT_EQ(RigaUscita(QStringLiteral("è€ł")), QByteArray("\xE8\x80?\r\n"));
}

}  // namespace

// A note's value from its rows goes to the cent as the money format rounds, halves away from
// zero; the record then writes the cents as they stand.
TEST(FormatiUscita, TheValueOfANoteToTheCent)
{
    // 1.125 and 0.005 are ties and go up, to 113 and 1 cents. 1.1149 leaves 49 of 100 and stays at
    // 111, and 12.5 has fewer than 2 decimals and passes unchanged.
    const std::pair<const char*, const char*> casi[] = {
        {"1.125", "00000113"}, {"-1.125", "00000113-"}, {"2.675", "00000268"}, {"0.005", "00000001"},
        {"1.1149", "00000111"}, {"12.5", "00001250"}, {"7", "00000700"},
    };
    for (const auto& [valore, atteso] : casi) {
        // Rounding must come first, because xFormatNumber cuts: 1.125 passed directly would give
        // 112 cents.
        const Decimale d = Decimale::fromVariant(QString::fromLatin1(valore)).centesimi();
        // The sign place is asked for only where the expected text ends in "-"; the other rows are
        // 8 digits with no blank after them.
        const bool segno = QByteArray(atteso).endsWith('-');
        EXPECT_EQ(xFormatNumber(d, 6, 2, segno), QString::fromLatin1(atteso)) << valore;
    }
}
