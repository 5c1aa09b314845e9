/*
 * Checks CInfoRivLineReader on small files in a temporary folder: where lines end, how NUL bytes,
 * long lines and read boundaries are handled, and how CountTypes tallies the leading codes.
 * writeFile puts exact bytes on disk; readAll opens the file, calls Next until it gives false and
 * hands back the lines. readAll also expects no read failure and a LineIndex equal to the number
 * of lines, so the tests that use it check those too.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "inforiv/CInfoRivLineReader.h"

namespace {
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // One fixed name per folder: Truncate makes a second call replace the file, so a whole table
    // of cases can share one QTemporaryDir.
    const QString path = dir.filePath(QStringLiteral("flusso.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QList<QByteArray> readAll(const QString& path, QList<qint64>* lengths = nullptr)
{
    CInfoRivLineReader r;
    EXPECT_TRUE(r.Open(path));
    QList<QByteArray> lines;
    QByteArrayView line;
    qint64 len = 0;
    // The loop ends on the first false, so Failed is asked afterwards to tell a read error from
    // the end. The view owns no bytes, hence the copy.
    while (r.Next(&line, &len)) {
        lines.append(line.toByteArray());
        if (lengths)
            lengths->append(len);
    }
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.LineIndex(), lines.size());
    return lines;
}
}  // namespace

TEST(LineReader, LinesEndAtCrLfOrCrLf)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\n\nb\r", {"a", "", "b"}},
        {QByteArray("a\0b\r\nc", 6), {QByteArray("a\0b", 3), "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readAll(writeFile(dir, c.bytes)), c.lines) << c.bytes.toStdString();
}

TEST(LineReader, TellsWhichLinesHoldANulByte)
{
    QTemporaryDir dir;
    const QByteArray bytes = QByteArray("uno\r\ndu\0e\r\ntre\nq\0u\0a\r\n\0\ncinque", 30);
    CInfoRivLineReader r;
    ASSERT_TRUE(r.Open(writeFile(dir, bytes)));
    QByteArrayView line;
    // Starts as true so that the first line, which has no NUL, proves that Next also writes false.
    // The explicit size of 30 keeps the literal from ending at its first NUL.
    bool nul = true;
    QList<bool> seen;
    while (r.Next(&line, nullptr, &nul))
        seen.append(nul);
    EXPECT_EQ(seen, (QList<bool>{false, true, false, true, true, false}));
}

TEST(LineReader, ACrLfSplitAcrossTwoReadsIsOneLineEnd)
{
    // Put a CR on the last byte of the first read and the LF after it.
    const qsizetype chunk = CInfoRivLineReader::ReadSize;
    // With r = chunk % 100, the first line and its end take r + 1 bytes, so every CR sits at r - 1
    // + 100k. A chunk of 65536 would give 35 A's, a CR at 35 and another at 65535. ReadSize must
    // not be a multiple of 100, or the asserts below stop the test.
    QByteArray bytes(qsizetype(chunk % 100 - 1), 'A');  // lines of 98 + CR LF after it: a CR lands on chunk - 1
    bytes += "\r\n";
    const QByteArray line(98, 'B');
    while (bytes.size() < chunk + 1000)
        bytes += line + "\r\n";
    ASSERT_EQ(bytes[chunk - 1], '\r');
    ASSERT_EQ(bytes[chunk], '\n');
    QTemporaryDir dir;
    const QList<QByteArray> lines = readAll(writeFile(dir, bytes));
    ASSERT_EQ(lines.size(), 1 + (bytes.size() - (chunk % 100 + 1)) / 100);
    for (qsizetype i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], line) << i;
}

TEST(LineReader, ALineLongerThanOneReadIsKeptWhole)
{
    const QByteArray longLine = QByteArray(CInfoRivLineReader::ReadSize * 3 + 5, 'L');
    QTemporaryDir dir;
    const QList<QByteArray> lines = readAll(writeFile(dir, "A\r\n" + longLine + "\r\nB"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[2], "B");
}

TEST(LineReader, AnOverlongLineKeepsItsHeadAndItsFullLength)
{
    const qint64 big = CInfoRivLineReader::MaxLineKept * 3 + 17;
    // The length must be big although the kept bytes stop at MaxLineKept. The 4 of the short line
    // after it shows that the dropped tail is passed over up to its line end.
    QByteArray bytes = "FO" + QByteArray(big - 2, 'x') + "\r\nBC12\n";
    QTemporaryDir dir;
    QList<qint64> lengths;
    const QList<QByteArray> lines = readAll(writeFile(dir, bytes), &lengths);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), CInfoRivLineReader::MaxLineKept);
    EXPECT_TRUE(lines[0].startsWith("FOxxx"));
    EXPECT_EQ(lengths[0], big);
    EXPECT_EQ(lines[1], "BC12");
    EXPECT_EQ(lengths[1], 4);
}

TEST(LineReader, MissingFileOrFolderCannotBeOpened)
{
    QTemporaryDir dir;
    CInfoRivLineReader r;
    EXPECT_FALSE(r.Open(dir.filePath(QStringLiteral("manca.txt"))));
    EXPECT_FALSE(r.Open(dir.path()));
    QHash<QString, CInfoRivLineReader::Conteggio> counts;
    EXPECT_FALSE(CInfoRivLineReader::CountTypes(dir.filePath(QStringLiteral("manca.txt")), &counts));
}

TEST(LineReader, CountTypesGivesFirstLineAndCountOfEachCode)
{
    QTemporaryDir dir;
    // FO first, BC at the fifth line; an empty line and an unknown code still take a line number.
    const QString path = writeFile(dir, "FO1\r\nFO2\r\n\r\nZZ9\r\nBC1\r\n@AP1\r\nAP1\r\n@\r\nFO3");
    QHash<QString, CInfoRivLineReader::Conteggio> c;
    ASSERT_TRUE(CInfoRivLineReader::CountTypes(path, &c));
    EXPECT_EQ(c.value("FO").Offset, 0);
    EXPECT_EQ(c.value("FO").RecordCount, 3);
    EXPECT_EQ(c.value("BC").Offset, 4);
    EXPECT_EQ(c.value("BC").RecordCount, 1);
    EXPECT_EQ(c.value("@AP").Offset, 5);
    EXPECT_EQ(c.value("AP").Offset, 6);
    EXPECT_EQ(c.value("AP").RecordCount, 1);
    EXPECT_EQ(c.value("ZZ").RecordCount, 1);
    EXPECT_EQ(c.value("@").RecordCount, 1);
    EXPECT_FALSE(c.contains(""));
    EXPECT_EQ(c.size(), 6);
}
