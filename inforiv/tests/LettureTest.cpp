/*
 * Checks how raw characters of a record become dates, numbers, notes and codes, mostly through
 * tables of input and expected result. Several readings exist in two forms, one on text and one on
 * bytes, and the tests hold them to the same answer. The number reading writes to the error log on
 * bad input, so it runs in a fixture and its log lines are counted; the other tests need none.
 */
#include <QStringDecoder>
#include <gtest/gtest.h>

#include "platform/Cp1252.h"
#include "inforiv/InfoRivFormat.h"
#include "inforiv/InfoRivLetture.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace R = InfoRivLettura;

namespace {
// Counts the mark that begins an error entry in the whole log, so the result grows from case to
// case.
int errorLines(const QString& log)
{
    return int(log.count(QStringLiteral("ERROR:\t")));
}

// Used where a test reads the log back.
class LettureLogTest : public ProgramFolderTest {};
}  // namespace

// The two orders leave different texts for one day: day first loses its leading zeros, "5/3/2004",
// while year first keeps them, "05/03/2004". Dates that do not exist, such as 29 February 2001,
// become 01/01/1900 instead of an error.
TEST(DataInputFormat, ReadsEitherOrderAndGivesTheEmptyDateForNoDate)
{
    const struct {
        const char* in;
        const char* text;
        QDate date;
    } cases[] = {
        {"05032004", "5/3/2004", QDate(2004, 3, 5)},
        {"20040305", "05/03/2004", QDate(2004, 3, 5)},
        {"15121999", "15/12/1999", QDate(1999, 12, 15)},
        {"19991215", "15/12/1999", QDate(1999, 12, 15)},
        {"29022004", "29/2/2004", QDate(2004, 2, 29)},
        {"29022001", "01/01/1900", QDate(1900, 1, 1)},
        {"31022004", "01/01/1900", QDate(1900, 1, 1)},
        {"00000000", "01/01/1900", QDate(1900, 1, 1)},
        {"        ", "01/01/1900", QDate(1900, 1, 1)},
        {" 5032004", "5/3/2004", QDate(2004, 3, 5)},    // blanks of a leading number are ignored
        {"0503", "01/01/1900", QDate(1900, 1, 1)},      // a cut field: no year
        {"ab032004", "01/01/1900", QDate(1900, 1, 1)},  // day 0
        {"00990305", "01/01/1900", QDate(1900, 1, 1)},  // year 99 is outside the date range
        {"01011900", "1/1/1900", QDate(1900, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DataInputFormat(QString::fromLatin1(c.in)), QString::fromLatin1(c.text));
        // The byte reading must reach the same day as the text, without passing through it.
        EXPECT_EQ(R::Data(c.in), c.date);
    }
}

// Combines 8 days, 5 months and 10 years in both orders, 800 texts in all, most of them no real
// dates.
TEST(DataInputFormat, DirectReadingOfDigitsAgreesWithTheTextReading)
{
    // Every 8-digit text of a few shapes: the direct reading must equal the reading of the text.
    const char* days[] = {"00", "01", "28", "29", "30", "31", "32", "99"};
    const char* months[] = {"00", "01", "02", "12", "13"};
    // 2000 and 2004 are leap years, 1900 and 2100 are not, so 29 February is tried both ways.
    const char* years[] = {"0000", "0099", "0100", "1499", "1500", "1900", "2000", "2004", "2100", "9999"};
    for (const char* d : days)
        for (const char* m : months)
            for (const char* y : years)
                for (const bool yearFirst : {false, true}) {
                    const QByteArray in = yearFirst ? QByteArray(y) + m + d : QByteArray(d) + m + y;
                    const QDate viaText = R::DataDaTesto(R::DataTesto(in));
                    // The text reading may give an invalid date where the direct one gives the
                    // empty date; the two are brought together before comparing.
                    EXPECT_EQ(R::Data(in), viaText.isValid() ? viaText : R::DataVuota()) << in.constData();
                }
}

// Unlike Data, this reading tells an empty field from a wrong one. Both leave 1900-01-01, but only
// blanks, zeros or no characters at all return true.
TEST(DataCampo, BlanksAndZerosAreTheEmptyDateAnythingElseMustBeADate)
{
    const struct {
        const char* in;
        bool ok;
        QDate date;
    } cases[] = {
        {"        ", true, QDate(1900, 1, 1)},
        {"00000000", true, QDate(1900, 1, 1)},
        {"", true, QDate(1900, 1, 1)},
        {"05032004", true, QDate(2004, 3, 5)},
        {"20040305", true, QDate(2004, 3, 5)},
        {"31022004", false, QDate(1900, 1, 1)},
        {"2004AB05", false, QDate(1900, 1, 1)},
        {"0503    ", false, QDate(1900, 1, 1)},
    };
    for (const auto& c : cases) {
        // Starts as an invalid date, so the comparison also shows that the date is written when
        // the reading fails.
        QDate d;
        EXPECT_EQ(R::DataCampo(c.in, &d), c.ok) << c.in;
        EXPECT_EQ(d, c.date) << c.in;
    }
}

// The field starts at a 1-based position and has interi characters, then decimali, then one for
// the sign if segno is set. "012550-" with 4 and 2 reads 0125 and 50, then the minus: -125.5.
// Blanks before the digits are accepted, a blank among them is an error that gives 0, and a line
// too short for its decimals gives the whole part.
TEST_F(LettureLogTest, NumberInputFormatReadsImpliedDecimalsAndASign)
{
    const struct {
        const char* line;
        int start, interi, decimali;
        bool segno;
        double value;
        int errors;
    } cases[] = {
        {"012550", 1, 4, 2, false, 125.5, 0},
        {"012550-", 1, 4, 2, true, -125.5, 0},
        {"012550+", 1, 4, 2, true, 125.5, 0},
        {"012550 ", 1, 4, 2, true, 125.5, 0},
        {"0000012+", 1, 7, 0, true, 12, 0},
        {"0000007", 1, 7, 0, false, 7, 0},
        {"0000007999", 1, 7, 0, false, 7, 0},  // only the integer characters
        {"000000", 1, 4, 2, false, 0, 0},
        {"  1250", 1, 4, 2, false, 12.5, 0},    // blanks before the digits
        {"XX012550", 3, 4, 2, false, 125.5, 0},
        {"      ", 1, 4, 2, false, 0, 1},
        {"01 550", 1, 4, 2, false, 0, 1},
        {"012550X", 1, 4, 2, true, 0, 1},
        {"0125", 1, 4, 2, false, 125, 0},       // a short line: what is there
    };
    // The log is not emptied between cases, so the expected count is a running total.
    int expectedErrors = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_DOUBLE_EQ(NumberInputFormat(QString::fromLatin1(c.line), c.start, c.interi, c.decimali, c.segno), c.value);
        expectedErrors += c.errors;
        EXPECT_EQ(errorLines(ErrorLogText()), expectedErrors);
    }
    EXPECT_TRUE(ErrorLogText().contains("Errore numero: 13 Descrizione: Tipo non corrispondente Sorgente:NumberInputFormat"));
}

// Trimming takes blanks only: bars at the ends leave their line breaks in the result.
TEST(NoteInputFormat, BarsBecomeLineBreaksThenTrimmed)
{
    EXPECT_EQ(NoteInputFormat("  first|second  "), "first\r\nsecond");
    EXPECT_EQ(NoteInputFormat(" solo testo "), "solo testo");
    EXPECT_EQ(NoteInputFormat("     "), "");
    EXPECT_EQ(NoteInputFormat("|a||"), "\r\na\r\n\r\n");
}

// Zeros are put in front and the last nine characters kept, so a ten-digit text loses its first
// digit. Blanks count as characters: "   123456" is nine long already and gets no zeros.
TEST(ZeriPad, KeepsTheLastNineCharacters)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"12345", "000012345"}, {"", "000000000"}, {"1234567890", "234567890"}, {"123456789", "123456789"}, {"   123456", "   123456"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZeriPad(c.in), QString::fromLatin1(c.out)) << c.in;
}

// A line shorter than its code gives whatever is there, without an error.
TEST(TipoRecordPrefixGet, TwoCharactersOrThreeAfterTheAtSign)
{
    const struct {
        const char* line;
        const char* code;
    } cases[] = {{"FO0012345", "FO"}, {"@FO12", "@FO"}, {"", ""}, {"@", "@"}, {"F", "F"}, {"@A", "@A"}, {"APX", "AP"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TipoRecordPrefixGet(c.line), QString::fromLatin1(c.code)) << c.line;
        EXPECT_EQ(R::TipoRecord(c.line), QByteArrayView(c.code)) << c.line;
    }
}

// Blanks are skipped even between digits, so "1 2" is 12. A second point or a later sign ends the
// number, and a text with no number at its start is 0.
TEST(LeadingNumber, BlanksIgnoredStopsAtTheFirstOtherCharacter)
{
    const struct {
        const char* in;
        const char* value;
    } cases[] = {{"0042", "42"},    {"  7  ", "7"},  {"12AB", "12"}, {"AB", "0"},        {"1 2", "12"}, {"-3", "-3"},
                 {"- 3", "-3"},     {"+5", "5"},     {"12.5", "12.5"}, {"1.2.3", "1.2"}, {".5", "0.5"}, {"", "0"},
                 {"3-4", "3"},      {"--3", "0"},    {"9999999999", "9999999999"}};
    for (const auto& c : cases)
        EXPECT_EQ(R::NumeroIniziale(c.in).toString(), QString::fromLatin1(c.value)) << c.in;
}

// Blanks are allowed around the number but not inside it, so "1 2", which NumeroIniziale reads as
// 12, is refused here.
TEST(StrictWholeNumber, OnlyDigitsWithASignAndBlanksAround)
{
    const struct {
        const char* in;
        bool ok;
        qint64 value;
    } cases[] = {{" 12 ", true, 12},         {"0000000042", true, 42}, {"4294967296", true, 4294967296LL},
                 {"-5", true, -5},           {"", false, 0},           {"          ", false, 0},
                 {"1a", false, 0},           {"12.5", false, 0},       {"1 2", false, 0}};
    for (const auto& c : cases) {
        qint64 v = -1;
        EXPECT_EQ(R::InteroStretto(c.in, &v), c.ok) << c.in;
        // The value is compared only on success; what a refused text leaves in v is not settled.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.in;
        }
    }
}

TEST(InfoRivDecimale, WholeNumbersAndCurrencyRoundHalfToEven)
{
    const struct {
        qint64 m;
        int scale;
        qint64 whole;
        qint64 currencyRaw;
    } cases[] = {
        {25, 1, 2, 25000},   {35, 1, 4, 35000},          {-25, 1, -2, -25000},     {1234567, 6, 1, 12346},
        {5, 5, 0, 0},        {15, 5, 0, 2},              {-1234565, 6, -1, -12346}, {1200, 2, 12, 120000},
    };
    for (const auto& c : cases) {
        const InfoRivDecimale d{c.m, c.scale};
        EXPECT_EQ(d.toIntero(), c.whole) << c.m << "e-" << c.scale;
        EXPECT_EQ(d.toCurrency().raw(), c.currencyRaw) << c.m << "e-" << c.scale;
    }
}

TEST(Cp1252, EveryByteIsOneCharacterBothWaysAndAgreesWithQt)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = Cp1252::ToUnicode(all);
    // Asserted because the single characters are then read by index.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1252::FromUnicode(text), all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x92], QChar(0x2019));
    EXPECT_EQ(text[0xE8], QChar(0xE8));
    EXPECT_EQ(text[0x81], QChar(0x81));  // undefined in the set: kept as Windows reads it
    // Qt's own codec, an independent reading of the same set.
    QStringDecoder qt("windows-1252");
    ASSERT_TRUE(qt.isValid());
    for (int b = 0; b < 256; ++b) {
        // These five bytes are undefined in the set, and another codec may read them differently,
        // so Qt is not asked about them.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        EXPECT_EQ(qt.decode(all.mid(b, 1)), QString(text[b])) << b;
    }
    // The check mark has no byte in the set and becomes a question mark.
    EXPECT_EQ(Cp1252::FromUnicode(u"€ è ✓"), QByteArray("\x80 \xE8 ?"));
}

// '/' and ':' stand directly before '0' and after '9', so a range wrong by one shows. The zero
// byte must count as a character and not as the end, and bytes above 0x7F must not pass through a
// sign or carry error.
TEST(Cifre, EveryLengthAndEveryPositionOfANonDigit)
{
    // The check reads four or eight bytes at a time: a non-digit anywhere must show.
    const char others[] = {'/', ':', ' ', 'A', '\0', '\x9f', '\xfa', '\xff', '-', '+'};
    // Lengths from 0 to 24 cover up to three groups of eight with every remainder between them. At
    // 0 the empty text counts as all digits.
    for (int n = 0; n <= 24; ++n) {
        const QByteArray digits = QByteArray("012345678901234567890123").left(n);
        EXPECT_TRUE(InfoRivLettura::Cifre(digits)) << n;
        for (int at = 0; at < n; ++at)
            for (const char c : others) {
                QByteArray s = digits;
                s[at] = c;
                EXPECT_FALSE(InfoRivLettura::Cifre(s)) << n << " " << at << " " << int(c);
            }
    }
}
