/*
 * Feeds CInfoRivTable files in which some lines must be refused, and checks what each refusal
 * leaves behind: rows in Errori, lines in the error log and, for an FO of the wrong length, a
 * message box. The main test builds one file per Caso, walks it record by record and then compares
 * the traces with the refused lines gathered on the way. Database and log keep growing during a
 * test, so it compares against counts taken before each case. Message boxes are scripted by the
 * fixture, which removes the script before the database is torn down.
 */
#include <gtest/gtest.h>

#include "InfoRivTestSupport.h"
#include "inforiv/CInfoRivTable.h"
#include "platform/Cp1252.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace InfoRivTest;
using InfoRivGen::Riga;

namespace {

struct Errore {
    QString messaggio;
    QString tipo;
    QString dati;
};

class RecordErratiTest : public DbTest {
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
    // Gives every row written so far, in the order of IDErrore, so callers can cut off the older
    // ones. The two columns that must be 0 in each row are checked here and not returned.
    QList<Errore> errori()
    {
        Connection cn(db->admin());
        Query q(cn, "SELECT o.Messaggio, e.TipoRecordErrato, e.DatiRecord, e.IDDL, e.NumFieldErr FROM Errori e "
                    "JOIN OperazioniLog o ON o.IDOperazioneLog = e.IDOperazioneLog ORDER BY e.IDErrore");
        q.execOrThrow();
        QList<Errore> out;
        while (q.next()) {
            EXPECT_EQ(q.value("IDDL").toInt(), 0);
            EXPECT_EQ(q.value("NumFieldErr").toString(), "0");
            out.append({q.value("Messaggio").toString(), q.value("TipoRecordErrato").toString(), q.value("DatiRecord").toString()});
        }
        return out;
    }
};

// A line of the file: the generated record it must read back as, or none when it is refused.
struct Linea {
    QByteArray bytes;
    std::optional<Riga> valida;
};

struct Caso {
    const char* nome;
    const char* key;
    QList<Linea> righe;      // the lines of the type, in file order
    QByteArray altre;        // other lines, put between them
    bool fineRiga;           // the last line ends with CR LF
    // One refusal can write several rows: a wrong length gives the length message and then a row
    // with an empty message, so its list has two entries.
    QStringList messaggi;    // Errori messages of each refused line, in order
    bool messaggioFO;        // the FO length message comes first
};

Linea good(const Riga& r)
{
    return {r.bytes, r};
}
Linea bad(const QByteArray& b)
{
    return {b, std::nullopt};
}

// Repeatable noise from a fixed seed: the same arguments give the same bytes on each run. CR, LF
// and NUL are replaced so that the result stays one line and holds a NUL only where withNul puts
// it, at n / 2.
QByteArray binary(int n, quint32 seed, bool withNul)
{
    QByteArray b(n, Qt::Uninitialized);
    quint32 s = seed;
    for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        char c = char(s >> 24);
        if (c == '\r' || c == '\n' || c == '\0')
            c = '\x01';
        b[i] = c;
    }
    if (withNul)
        b[n / 2] = '\0';
    return b;
}

const QString LengthMsg = QStringLiteral("Parsing fallito lunghezza record non valida");
QString mismatch(const char* field)
{
    return QStringLiteral("Errore numero: 13 Descrizione: Tipo non corrispondente (%1) Sorgente:").arg(field);
}

}  // namespace

TEST_F(RecordErratiTest, ARefusedLineIsRecordedAndNeverReadAsAnotherLinesValues)
{
    InfoRivGen::Parametri p;
    const auto gen = [&](const char* t) { return InfoRivGen::Genera(t, p, 3); };
    const QList<Riga> bc = gen("BC"), fo = gen("FO"), fb = gen("FB"), rd = gen("RD"), td = gen("TD"), rl = gen("RL");
    const QByteArray others = one("AP").bytes + "\r\n\r\n" + one("ZZ").bytes + "\r\n";
    QByteArray nul = td[1].bytes;
    // Index 39 is position 40 in the expected message, which counts from 1.
    nul[39] = '\0';
    // The NUL is at 133 / 2 = 66 in the noise, thus at index 68 after the two letters of the code:
    // the message must say 69.
    const QByteArray binBC = "BC" + binary(133, 7, true);
    // Half as long again as what the reader keeps, so the recorded text must be the head of the
    // line and not the whole of it.
    const QByteArray binFO = "FO" + binary(int(CInfoRivLineReader::MaxLineKept + CInfoRivLineReader::MaxLineKept / 2), 9, false);
    const QByteArray binOthers = binary(300, 11, true) + "\r\n" + binary(50, 13, false) + "\n";

    const Caso cases[] = {
        {"wrong length", "BC", {good(bc[0]), bad(resized(bc[1].bytes, 134)), good(bc[2])}, others, true, {LengthMsg, ""}, false},
        {"FO of the wrong length", "FO", {good(fo[0]), good(fo[1]), bad(resized(fo[2].bytes, 200))}, others, true, {LengthMsg, ""}, true},
        // A date that is no date reads as the empty date: its line is not refused.
        {"invalid time", "RL", {good(rl[0]), bad(patched(rl[1].bytes, 28, "2599")), good(rl[2])}, others, true,
         {mismatch("DataRicRilevamento")}, false},
        {"strict number", "BC", {good(bc[0]), bad(patched(bc[1].bytes, 20, "12345ABCDE")), good(bc[2])}, others, true,
         {mismatch("NumeroBolla")}, false},
        {"strict amount", "FO", {bad(patched(fo[0].bytes, 105, "12,50")), good(fo[1])}, others, true, {mismatch("ScontoPV")}, false},
        {"truncated last line", "RD", {good(rd[0]), good(rd[1]), bad(rd[2].bytes.left(100))}, others, false, {LengthMsg, ""}, false},
        {"NUL bytes", "TD", {good(td[0]), bad(nul), good(td[2])}, others, true,
         {"Errore numero: 13 Descrizione: Carattere nullo nel record alla posizione 40 Sorgente:"}, false},
        {"not text: a head and binary", "BC", {bad(binBC)}, binOthers, true,
         {"Errore numero: 13 Descrizione: Carattere nullo nel record alla posizione 69 Sorgente:"}, false},
        {"not text: a line of megabytes", "FO", {bad(binFO)}, binOthers, false, {LengthMsg, ""}, true},
    };

    for (const Caso& c : cases) {
        SCOPED_TRACE(c.nome);
        // The type's lines with other lines between them.
        QByteArray file = c.altre;
        for (qsizetype i = 0; i < c.righe.size(); ++i) {
            file += c.righe[i].bytes;
            // The other lines go before the first record and between records, never after the
            // last. With fineRiga false the file therefore ends on the record's own last byte, as
            // a truncated transfer would.
            if (i + 1 < c.righe.size() || c.fineRiga)
                file += "\r\n";
            if (i + 1 < c.righe.size())
                file += c.altre;
        }
        const QString path = writeFile(folder() + "/caso.txt", file);
        // The rows and log lines of earlier cases are still there; only what is added after this
        // point belongs to the case.
        const qsizetype erroriBefore = errori().size();
        const qsizetype linesBefore = ErrorLogText().count(QStringLiteral("Errore in Parse Table: %1 ").arg(c.key));
        MsgBoxScript::clearShown();

        CInfoRivTable t;
        prepare(t, c.key, path);
        ASSERT_EQ(t.RecordCount(), c.righe.size());
        // Holds the result of the step that loaded the current line: TableOpen for the first,
        // TableMoveNext for the others. It must be false exactly when that line is refused, yet
        // the walk goes on.
        bool moved = t.TableOpen();
        QStringList refusedLines;
        for (qsizetype i = 0; i < c.righe.size(); ++i) {
            SCOPED_TRACE(i);
            const Linea& l = c.righe[i];
            ASSERT_FALSE(t.TableEOF());
            EXPECT_EQ(moved, l.valida.has_value());
            EXPECT_EQ(t.RecordValido(), l.valida.has_value());
            if (l.valida) {
                expectRecord(t.Fields(), *l.valida);
            } else {
                // Nothing to read: neither this line's values nor the previous one's.
                EXPECT_THROW((void)t.Fields()["TipoRecord"], Failure);
                EXPECT_THROW((void)t.Fields()[0], Failure);
                // The text to expect in both TableBuffer and DatiRecord: at most MaxLineKept
                // bytes, decoded from Windows-1252, with each NUL turned into a space.
                QString shown = Cp1252::ToUnicode(QByteArrayView(l.bytes).first(qMin(l.bytes.size(), CInfoRivLineReader::MaxLineKept)));
                shown.replace(QChar(0), QLatin1Char(' '));
                EXPECT_EQ(t.TableBuffer(), shown);
                refusedLines.append(shown);
            }
            moved = t.TableMoveNext();
        }
        EXPECT_TRUE(t.TableEOF());
        // Stepping past the last line succeeds even when that line was refused, because the end is
        // not an error.
        EXPECT_TRUE(moved);

        // Each refused line left its error rows, with the line as it was read.
        const QList<Errore> all = errori();
        const QList<Errore> mine = all.mid(erroriBefore);
        ASSERT_EQ(mine.size(), refusedLines.size() * c.messaggi.size());
        for (qsizetype r = 0; r < mine.size(); ++r) {
            // Rows come in groups, one group for each refused line. With two messages, rows 0 and
            // 1 belong to the first refused line and rows 2 and 3 to the second: the remainder
            // picks the message, the quotient picks the line.
            EXPECT_EQ(mine[r].messaggio, c.messaggi[r % c.messaggi.size()]);
            EXPECT_EQ(mine[r].tipo, c.key);
            EXPECT_EQ(mine[r].dati, refusedLines[r / c.messaggi.size()]);
        }
        // After the pending failure's text when there is one.
        EXPECT_EQ(ErrorLogText().count(QStringLiteral("Errore in Parse Table: %1 ").arg(c.key)) - linesBefore, refusedLines.size());
        if (c.messaggioFO) {
            // One box for the whole walk, quoting the first refused line; a case that sets
            // messaggioFO must have exactly one refused line.
            ASSERT_EQ(MsgBoxScript::shown().size(), 1);
            EXPECT_EQ(MsgBoxScript::shown()[0].text,
                      "La lunghezza del record FO non è valida," + refusedLines[0] + " Farsi inviare la bolla corretta");
            EXPECT_EQ(MsgBoxScript::shown()[0].buttons, vbOKOnly);
        } else {
            EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
        }
    }
}

TEST_F(RecordErratiTest, AWrongLengthWritesTwoRowsAndTwoErrorLines)
{
    const QByteArray line = resized(one("AP").bytes, 157);
    CInfoRivTable t;
    // Parse works here without a file or a walk, but the fields of the type are set up first. The
    // single call must give false and leave both pairs of traces: two rows, the second with no
    // message, and two log lines.
    t.FieldsInitialize("AP");
    EXPECT_FALSE(t.Parse("AP", QByteArrayView(line)));
    const QList<Errore> e = errori();
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[0].messaggio, LengthMsg);
    EXPECT_EQ(e[1].messaggio, "");
    const QString log = ErrorLogText();
    EXPECT_EQ(log.count("ERROR:\t"), 2);
    EXPECT_TRUE(log.contains("ERROR:\tLunghezza record AP non valida: " + Cp1252::ToUnicode(line)));
    EXPECT_TRUE(log.contains("ERROR:\tErrore in Parse Table: AP " + Cp1252::ToUnicode(line)));
}

TEST_F(RecordErratiTest, ABadFirstLineFailsTheOpeningAndTheWalkGoesOnFromIt)
{
    const QList<Riga> fo = InfoRivGen::Genera("FO", InfoRivGen::Parametri(), 2);
    const QString path = writeFile(folder() + "/f.txt", patched(fo[0].bytes, 20, "ABCDEFGHIJ") + "\r\n" + fo[1].bytes + "\r\n");
    CInfoRivTable t;
    prepare(t, "FO", path);
    // TableOpen also parses the first record, so a NumeroBolla of letters makes it give false and
    // log the count error. The file stays open all the same: the next move reaches the second line
    // and reads it normally.
    EXPECT_FALSE(t.TableOpen());
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tErrore nel Record Count della tabella FO"));
    EXPECT_FALSE(t.RecordValido());
    EXPECT_TRUE(t.TableMoveNext());
    expectRecord(t.Fields(), fo[1]);
}
