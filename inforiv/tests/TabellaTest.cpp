/*
 * Walks files made by InfoRivGen through CInfoRivTable and compares each record with the values
 * the generator put there. The path is the same in most tests: build or pick a file, let prepare
 * set up the table for one type, call TableOpen, then read Fields and call TableMoveNext until
 * TableEOF. Other tests call Parse directly on single lines, after the fields of the type are set
 * up, to pin down how each kind of field is read. Error rows and error log lines are checked as
 * well, since some readings succeed and still log an error.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "InfoRivTestSupport.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/InfoRivLetture.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

using namespace InfoRivTest;
using InfoRivGen::Riga;

namespace {

class TabellaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        DbTest::TearDown();
    }
    int erroriRows()
    {
        Connection cn(db->admin());
        return ScalarOrThrow(cn, "SELECT count(*) FROM Errori").toInt();
    }
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }

    // Walks every parsed type of the file and compares each record with what was generated.
    void walkAll(const QString& file, const QList<Riga>& righe)
    {
        QHash<QString, CInfoRivLineReader::Conteggio> counts;
        ASSERT_TRUE(CInfoRivLineReader::CountTypes(file, &counts));
        // The counts agree with where the generator put each line.
        QHash<QString, CInfoRivLineReader::Conteggio> expected;
        // The index in the generated list is the line number in the file, so lines without a code,
        // skipped below, must still advance i; otherwise each Offset after them would be too low.
        for (qsizetype i = 0; i < righe.size(); ++i) {
            const QString code = QString::fromLatin1(InfoRivLettura::TipoRecord(righe[i].bytes).toByteArray());
            if (code.isEmpty())
                continue;
            auto& c = expected[code];
            // operator[] creates the entry at the first line of a code, and a negative Offset
            // marks it as not yet placed. Later lines of the same code only raise the count.
            if (c.Offset < 0)
                c.Offset = qint32(i);
            ++c.RecordCount;
        }
        // The loop below looks up only expected codes, so this comparison of sizes is what catches
        // a code that CountTypes found and the generator never wrote.
        ASSERT_EQ(counts.size(), expected.size());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            EXPECT_EQ(counts.value(it.key()).Offset, it.value().Offset) << it.key().toStdString();
            EXPECT_EQ(counts.value(it.key()).RecordCount, it.value().RecordCount) << it.key().toStdString();
        }

        // Only types with a line marked analizzata are walked; the others have been checked
        // through their counts alone. A set visits each type once, in no fixed order, which is
        // harmless because each walk has its own table.
        QSet<QString> types;
        for (const Riga& r : righe)
            if (r.analizzata)
                types.insert(r.tipo);
        for (const QString& type : types) {
            SCOPED_TRACE(type.toStdString());
            QList<Riga> mine;
            for (const Riga& r : righe)
                if (r.tipo == type)
                    mine.append(r);
            CInfoRivTable t;
            prepare(t, type, file);
            ASSERT_TRUE(t.TableOpen());
            int k = 0;
            while (!t.TableEOF()) {
                // Stops a walk that runs past the generated lines before mine[k] is read out of
                // range. The check after the loop catches the opposite, a walk that ends too soon.
                ASSERT_LT(k, mine.size());
                EXPECT_EQ(t.Position(), k);
                // The raw bytes must equal the generated line without its line end, whichever kind
                // of line end the file uses there.
                EXPECT_EQ(t.TableBufferBytes(), mine[k].bytes);
                expectRecord(t.Fields(), mine[k]);
                ++k;
                EXPECT_TRUE(t.TableMoveNext());
            }
            EXPECT_EQ(k, mine.size());
            EXPECT_TRUE(t.TableClose());
        }
    }
};

struct Fixture {
    const char* file;
    InfoRivGen::Parametri params;
    // Chooses both the generator, Misto or a run of FO lines, and how Unisci joins the lines. The
    // two must agree with the way the file on disk was written.
    bool misto;
};

QList<Fixture> fixtures()
{
    InfoRivGen::Parametri second;
    // These values differ from the defaults, so a reading that returned a constant or a default by
    // mistake would show up in the second file.
    second.fieg = "987";
    second.edicola = "1234";
    second.data = QDate(2023, 12, 31);
    second.titoli = 5;
    second.righe = 3;
    second.seme = 42;
    InfoRivGen::Parametri fo;
    fo.righe = 4;
    return {{"misto.txt", InfoRivGen::Parametri(), true}, {"misto_2.txt", second, true}, {"fo.txt", fo, false}};
}

QList<Riga> linesOf(const Fixture& f)
{
    return f.misto ? InfoRivGen::Misto(f.params) : InfoRivGen::Genera("FO", f.params, f.params.righe);
}

}  // namespace

TEST_F(TabellaTest, CommittedFixturesAreWhatTheGeneratorWrites)
{
    // The next test reads the files on disk but takes its expected values from the generator, so
    // the two must match byte for byte. After a change to InfoRivGen the files have to be written
    // again, or this comparison fails first and names the file.
    for (const Fixture& f : fixtures()) {
        const QByteArray committed = readFile(Sorgente(QStringLiteral("inforiv/tests/data/") + f.file));
        ASSERT_FALSE(committed.isEmpty()) << f.file;
        EXPECT_EQ(committed, InfoRivGen::Unisci(linesOf(f), f.misto)) << f.file << ": run ninja inforiv_fixtures";
    }
}

TEST_F(TabellaTest, EveryTypeReadsBackTheValuesTheGeneratorPutThere)
{
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.file);
        walkAll(Sorgente(QStringLiteral("inforiv/tests/data/") + f.file), linesOf(f));
    }
    // A larger file of other values, with every kind of line end.
    InfoRivGen::Parametri p;
    p.fieg = "555";
    p.edicola = "A1B2";
    p.data = QDate(2025, 1, 31);
    p.titoli = 40;
    p.righe = 25;
    p.seme = 7;
    const QList<Riga> righe = InfoRivGen::Misto(p);
    // The list given to Unisci is also the expected result, so file and expectations cannot drift
    // apart as they could with a stored fixture.
    walkAll(writeFile(path("grande.txt"), InfoRivGen::Unisci(righe, true)), righe);
    // A valid file leaves no error record and no error line.
    EXPECT_EQ(erroriRows(), 0);
    // The log is read once, after all the walks, so a single error line from any of the files
    // fails the test.
    EXPECT_EQ(ErrorLogText(), QString());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

TEST_F(TabellaTest, ATypeWithoutLinesOpensAtItsEnd)
{
    const QString file = writeFile(path("f.txt"), one("FO").bytes + "\r\n");
    CInfoRivTable t;
    // The file holds one FO line and no BC: a count of zero is not a failure. Opening succeeds,
    // the end is reached at once and there is no record to read.
    prepare(t, "BC", file);
    EXPECT_TRUE(t.TableOpen());
    EXPECT_TRUE(t.TableEOF());
    EXPECT_EQ(t.Position(), 0);
}

TEST_F(TabellaTest, PositionAndEndFollowTheCount)
{
    const QList<Riga> fo = InfoRivGen::Genera("FO", InfoRivGen::Parametri(), 3);
    const QByteArray bc = one("BC").bytes;
    // Lines of another type before, between and after the FO lines.
    const QString file = writeFile(path("f.txt"), bc + "\r\n" + fo[0].bytes + "\r\n" + bc + "\n" + fo[1].bytes + "\r" +
                                                     fo[2].bytes + "\r\n" + bc);
    CInfoRivTable t;
    prepare(t, "FO", file);
    EXPECT_EQ(t.Offset(), 1);
    ASSERT_TRUE(t.TableOpen());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.Position(), k);
        EXPECT_FALSE(t.TableEOF());
        expectRecord(t.Fields(), fo[k]);
        EXPECT_TRUE(t.TableMoveNext());
    }
    // Position equals the count once the last move is made, although another BC line still follows
    // in the file.
    EXPECT_EQ(t.Position(), 3);
    EXPECT_TRUE(t.TableEOF());
    // At the end the record still holds the last line's values.
    expectRecord(t.Fields(), fo[2]);
}

TEST_F(TabellaTest, KeysWithAndWithoutTheAtSignDoNotMatchEachOther)
{
    const Riga ap = one("AP"), apx = one("@AP");
    const QString file = writeFile(path("f.txt"), apx.bytes + "\r\n" + ap.bytes + "\r\n" + apx.bytes);
    // The file has @AP, AP, @AP. A match on the last two letters alone would find three records
    // for either key; the right walk finds one for AP and two for @AP.
    for (const auto& [key, riga, count] : {std::tuple{"AP", ap, 1}, std::tuple{"@AP", apx, 2}}) {
        CInfoRivTable t;
        prepare(t, key, file);
        ASSERT_TRUE(t.TableOpen());
        int n = 0;
        while (!t.TableEOF()) {
            expectRecord(t.Fields(), riga);
            ++n;
            t.TableMoveNext();
        }
        EXPECT_EQ(n, count) << key;
    }
}

TEST_F(TabellaTest, FewerLinesThanCountedEndTheWalkWithAnError)
{
    const QList<Riga> fo = InfoRivGen::Genera("FO", InfoRivGen::Parametri(), 2);
    const QString file = writeFile(path("f.txt"), fo[0].bytes + "\r\n" + fo[1].bytes + "\r\n");
    CInfoRivTable t;
    prepare(t, "FO", file);
    // With 4 announced and 2 present, opening gives the first line and one move the second. The
    // next move finds no line: it returns false, puts the table at its end so that a loop on
    // TableEOF stops, and logs one error.
    t.SetRecordCount(4);  // the file changed after it was counted
    ASSERT_TRUE(t.TableOpen());
    EXPECT_TRUE(t.TableMoveNext());
    expectRecord(t.Fields(), fo[1]);
    EXPECT_FALSE(t.TableMoveNext());
    EXPECT_TRUE(t.TableEOF());
    EXPECT_EQ(ErrorLogText().count("ERROR:\t"), 1);

    // An offset past the end: nothing to open.
    CInfoRivTable far;
    prepare(far, "FO", file);
    far.SetOffset(10);
    EXPECT_FALSE(far.TableOpen());
    EXPECT_TRUE(far.TableEOF());
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tErrore nel Record Count della tabella FO"));

    CInfoRivTable missing;
    missing.Initialize("FO", path("manca.txt"));
    // A count of zero does not excuse a missing file: opening must still fail, unlike the case of
    // a type with no lines in a file that exists. The 2 below adds this failure to the one from
    // the offset past the end.
    missing.SetRecordCount(0);
    EXPECT_FALSE(missing.TableOpen());
    EXPECT_EQ(ErrorLogText().count("Errore nel Record Count della tabella FO"), 2);
    EXPECT_FALSE(missing.TableMoveNext());
}

TEST_F(TabellaTest, ParseOfATypeWithoutLayoutWritesNothingAndLogsIt)
{
    CInfoRivTable t;
    t.Initialize("MR", path("x.txt"));
    ASSERT_EQ(t.Fields().Count(), 13);  // the fields of MB, which no line fills
    for (const char* key : {"MR", "FS", "ZZ"}) {
        // The layout is chosen by the key passed to Parse, not by the one given to Initialize. A
        // key without layout is not a refusal: Parse gives true and leaves the fields null, and
        // its trace is one row in Errori for each key.
        EXPECT_TRUE(t.Parse(key, QByteArrayView(one("MB").bytes)));
        for (int i = 0; i < t.Fields().Count(); ++i)
            EXPECT_TRUE(t.Fields()[i].IsNull());
    }
    Connection cn(db->admin());
    Query q(cn, "SELECT e.TipoRecordErrato, e.IDDL, e.NumFieldErr, o.Messaggio FROM Errori e "
                "JOIN OperazioniLog o ON o.IDOperazioneLog = e.IDOperazioneLog ORDER BY e.IDErrore");
    q.execOrThrow();
    for (const char* key : {"MR", "FS", "ZZ"}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value("TipoRecordErrato").toString(), key);
        EXPECT_EQ(q.value("Messaggio").toString(), "Tipo Record non previsto");
        EXPECT_EQ(q.value("IDDL").toInt(), 0);
        EXPECT_EQ(q.value("NumFieldErr").toString(), "0");
    }
    // Exactly three rows, one per key, and nothing in the error log: this event is recorded in the
    // database alone.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(TabellaTest, FieldsAreFoundByNameInAnyCase)
{
    CInfoRivTable t(silentHooks());
    t.FieldsInitialize("FO");
    // Called twice on purpose: the second call must rebuild the 27 fields, not add 27 more.
    t.FieldsInitialize("FO");
    EXPECT_EQ(t.Fields().Count(), 27);
    ASSERT_TRUE(t.Parse("FO", QByteArrayView(one("FO").bytes)));
    // 4000000000 is above 2147483647, so the number has to be kept in more than a signed 32-bit
    // integer.
    EXPECT_EQ(t.Fields()["numerobolla"].toLongLong(), 4000000000LL);
    EXPECT_EQ(t.Fields()["NUMEROBOLLA"].Name(), "NumeroBolla");
    // An unknown name gives -1 from IndexOf, but the same name in brackets throws a Failure with
    // number 3265. Code that may meet a missing field should ask IndexOf first.
    EXPECT_EQ(t.Fields().IndexOf(u"Inesistente"), -1);
    try {
        (void)t.Fields()["Inesistente"];
        ADD_FAILURE() << "no throw";
    } catch (const Failure& f) {
        EXPECT_EQ(f.numero, "3265");
    }
    EXPECT_FALSE(t.controllobolladoppia("FO", "FO123"));
    EXPECT_EQ(t.TipoRecordRead("@FO123"), "@FO");
    EXPECT_EQ(t.TipoRecordRead("FO123"), "FO");
    EXPECT_EQ(t.Fields()["NumeroBolla"].DefinedSize(), 0);
    // The size is that of the field in the line, not a limit on the value: in
    // ReadingsOfSingleFields a Note of 40 characters with 7 bars becomes 47 characters, since each
    // bar turns into CR LF.
    EXPECT_EQ(t.Fields()["Note"].DefinedSize(), 40);
}

TEST_F(TabellaTest, SharedLayoutsDifferOnlyInTheirCode)
{
    for (const auto& [a, b] : {std::pair{"RR", "RD"}, std::pair{"RL", "RC"}, std::pair{"SA", "VP"}, std::pair{"SP", "XC"}}) {
        const QByteArray la = one(a).bytes;
        // The same line with only its first two characters replaced, so any difference between the
        // two tables, apart from TipoRecord, comes from the layout.
        const QByteArray lb = patched(la, 1, b);
        CInfoRivTable ta(silentHooks()), tb(silentHooks());
        ta.FieldsInitialize(a);
        tb.FieldsInitialize(b);
        ASSERT_TRUE(ta.Parse(a, QByteArrayView(la)));
        ASSERT_TRUE(tb.Parse(b, QByteArrayView(lb)));
        ASSERT_EQ(ta.Fields().Count(), tb.Fields().Count());
        for (int i = 0; i < ta.Fields().Count(); ++i) {
            const QString name = ta.Fields()[i].Name();
            if (name == "TipoRecord")
                EXPECT_EQ(tb.Fields()[i].toString(), b);
            else
                EXPECT_EQ(ta.Fields()[i].Value(), tb.Fields()[i].Value()) << a << " " << name.toStdString();
        }
    }
}

// Single readings on a generated line with some characters changed.
TEST_F(TabellaTest, ReadingsOfSingleFields)
{
    struct Case {
        const char* key;
        QByteArray line;
        // Expected from both Parse and RecordValido. When it is false, field and value are not
        // looked at, so those cases leave them empty.
        bool ok;
        const char* field;
        QVariant value;
        // Not tied to ok: six blanks in PrezzoCopertina read as 0 and still log one error. A wrong
        // length logs 2, a refused field 1.
        int errorLines;  // new "ERROR:" lines
    };
    // These lines are the base of the cases and are never changed in place. The @FO line is also
    // cut to several lengths: at 194 Barcode is the 18 characters from index 176, while at 176 and
    // at 195 it is empty. MB is accepted at 96 and 894 characters and refused at 95 and 895.
    const QByteArray ap = one("AP").bytes, apx = one("@AP").bytes, bc = one("BC").bytes, fo = one("FO").bytes,
                     fb = one("FB").bytes, fu = one("FU").bytes, td = one("TD").bytes, rl = one("RL").bytes,
                     fr = one("FR").bytes, fox = one("@FO").bytes, mb = one("MB", 2).bytes, ed = one("ED").bytes;
    // Columns in patched count from 1. An amount such as ScontoPV has two implied decimals, so
    // 01250 reads as 12.5, and a minus comes last: 00012345- is -123.45. Dates are taken as year
    // first or day first: 20040305 and 05032004 are both 5 March 2004, while 31022004 is no date
    // and gives 1 January 1900. Blanks depend on the field: they refuse the line in NumeroBolla of
    // BC but read as 0 in TipoMovimento of FB. OraMin is a time, OraMinRil a plain number, so 1430
    // stays 1430.
    const Case cases[] = {
        {"AP", patched(ap, 95, "      "), true, "PrezzoCopertina", "0", 1},
        {"AP", patched(ap, 45, "20040305"), true, "DataUscita", QDate(2004, 3, 5), 0},
        {"AP", patched(ap, 45, "05032004"), true, "DataUscita", QDate(2004, 3, 5), 0},
        {"AP", patched(ap, 45, "        "), true, "DataUscita", QDate(1900, 1, 1), 0},
        {"AP", patched(ap, 45, "00000000"), true, "DataUscita", QDate(1900, 1, 1), 0},
        // A date that is no date, whatever its 8 characters, reads as the empty date.
        {"AP", patched(ap, 45, "\xff\xff\xff\xff\xff\xff\xff\xff"), true, "DataUscita", QDate(1900, 1, 1), 0},
        {"AP", patched(ap, 45, "31022004"), true, "DataUscita", QDate(1900, 1, 1), 0},
        {"AP", patched(ap, 28, "000012345"), true, "CodiceTestata", "000012345", 0},
        {"AP", patched(ap, 53, "  Due parole    xyz "), true, "Titolo", "Due parole    xyz", 0},
        {"AP", patched(ap, 10, "ABC               "), true, "IDProdotto", "ABC               ", 0},
        {"AP", resized(ap, 155), false, "", {}, 2},
        {"AP", resized(ap, 157), false, "", {}, 2},
        {"@AP", patched(apx, 211, "07"), true, "CodiceCollezione", 7LL, 0},
        {"@AP", patched(apx, 211, "  "), false, "", {}, 1},
        {"@AP", resized(apx, 228), false, "", {}, 2},
        {"BC", patched(bc, 20, "          "), false, "", {}, 1},
        {"BC", patched(bc, 20, "9999999999"), true, "NumeroBolla", 9999999999LL, 0},
        {"BC", patched(bc, 20, "  12345   "), true, "NumeroBolla", 12345LL, 0},
        {"FO", patched(fo, 105, "01250"), true, "ScontoPV", "12.5", 0},
        {"FO", patched(fo, 105, "     "), false, "", {}, 1},
        {"FO", patched(fo, 131, "S"), true, "ContoDeposito", "S", 0},
        {"FO", patched(fo, 131, " "), true, "ContoDeposito", " ", 0},
        {"FO", patched(fo, 156, "000200"), true, "MaggiorazioneArretrati", "2", 0},
        {"FO", patched(fo, 156, "000275"), true, "MaggiorazioneArretrati", "2.75", 0},
        {"FO", patched(fo, 130, "7"), true, "FlagPrezzoZero", "7", 0},
        {"FO", patched(fo, 130, "A"), true, "FlagPrezzoZero", "0", 0},
        {"FO", patched(fo, 62, "0000012-"), true, "Fornito", -12LL, 0},
        {"FO", patched(fo, 162, "uno|due|tre|quattro|cinque|sei|sette|ott"), true, "Note",
         "uno\r\ndue\r\ntre\r\nquattro\r\ncinque\r\nsei\r\nsette\r\nott", 0},
        {"FB", patched(fb, 48, "07"), true, "TipoMovimento", 7LL, 0},
        {"FB", patched(fb, 48, "  "), true, "TipoMovimento", 0LL, 0},
        {"FB", patched(fb, 80, "0000012-"), true, "Copie", -12LL, 0},
        {"FB", patched(fb, 20, "   ABC    "), true, "NumeroBolla", 0LL, 0},  // a leading number, not strict
        {"FU", patched(fu, 84, "000050"), true, "MaggiorazioneArretrati", "0.5", 0},
        {"FU", resized(fu, 88), false, "", {}, 2},
        {"FU", resized(fu, 90), false, "", {}, 2},
        {"TD", patched(td, 94, "00001200"), true, "ValoreBuoni", "12", 0},
        {"TD", patched(td, 94, "00001234"), true, "ValoreBuoni", "12.34", 0},
        {"TD", patched(td, 67, "00012345-"), true, "ValoriFuoriResa", "-123.45", 0},
        {"TD", patched(td, 50, "0000125-"), true, "TotaleCopieRese", "-125", 0},
        {"RL", patched(patched(rl, 20, "20040305"), 28, "0930"), true, "DataRicRilevamento", QDateTime(QDate(2004, 3, 5), QTime(9, 30)), 0},
        {"RL", patched(rl, 28, "0930"), true, "OraMin", QTime(9, 30), 0},
        {"RL", patched(rl, 78, "    "), false, "", {}, 1},
        {"RL", patched(rl, 28, "  30"), false, "", {}, 1},
        {"RL", patched(rl, 28, "2460"), false, "", {}, 1},
        {"RL", patched(rl, 78, "1430"), true, "OraMinRil", 1430LL, 0},
        {"FR", patched(fr, 46, "X"), true, "CausaleEvasioneM", "0", 0},
        {"FR", patched(fr, 46, "5"), true, "CausaleEvasioneM", "5", 0},
        {"MB", resized(mb, 95), false, "", {}, 2},
        {"MB", resized(mb, 96), true, "Testo", "Ge", 0},
        {"MB", patched(resized(mb, 894), 95, QByteArray(800, 'x')), true, "Testo", QString(800, 'x'), 0},
        {"MB", resized(mb, 895), false, "", {}, 2},
        {"ED", resized(ed, 40), false, "", {}, 2},
        {"@FO", resized(fox, 176), true, "Barcode", "", 0},
        {"@FO", resized(fox, 194), true, "Barcode", QString::fromLatin1(fox.mid(176, 18)), 0},
        {"@FO", resized(fox, 195), true, "Barcode", "", 0},
        // Fields past the end of a short line: empty, 0 with an error line, the empty date.
        {"@FO", resized(fox, 152), true, "DataResaBuono", QDate(1900, 1, 1), 1},
        {"@FO", resized(fox, 152), true, "CopieResaBuono", 0LL, 1},
        {"@FO", resized(fox, 152), true, "UltNum", "", 1},
        {"@FO", resized(fox, 155), true, "UltNum", QString::fromLatin1(fox.mid(152, 3)), 1},
        {"@FO", resized(fox, 5), true, "CodiceTestata", "000000000", 4},
        // A line cut inside a date: what is left of it is no date, and reads as the empty date.
        {"@FO", resized(fox, 150), true, "DataFinePromozione", QDate(1900, 1, 1), 1},
    };
    // A running total: the log is not emptied between cases, so each case must bring it to exactly
    // the sum of errorLines so far.
    int lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.field + " [" + c.line.toStdString() + "]");
        // A new table for each case, so no value of the line before can pass for a reading of this
        // one.
        CInfoRivTable t;
        t.FieldsInitialize(c.key);
        EXPECT_EQ(t.Parse(c.key, QByteArrayView(c.line)), c.ok);
        lines += c.errorLines;
        EXPECT_EQ(ErrorLogText().count("ERROR:\t"), lines);
        EXPECT_EQ(t.RecordValido(), c.ok);
        if (c.ok)
            expectValue(t.Fields()[c.field], c.value);
    }
}
