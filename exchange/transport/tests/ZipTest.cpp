/*
 * Runs cZip and cUnzip against real files in a scratch folder and checks what lands on disk, the
 * result codes and the error log. To avoid testing one class only with the other, archives also
 * pass through the external unzip and zip programs and Python's zipfile, which must be installed.
 * A test writes its inputs under root, builds or damages an archive, runs the class, then compares
 * file lists and bytes. Log checks take the entry count just before the call and compare the
 * difference, because earlier steps may have logged too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <random>

#include "exchange/transport/cUnzip.h"
#include "exchange/transport/cZip.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TestServer.h"

namespace {

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as empty, so a comparison with non-empty expected content
    // still fails when the file is missing.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders and replaces old content. The ASSERT macros return from this
// helper only, so after a failed write the calling test is marked failed but keeps running.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(content), content.size());
}

// The generator is seeded, so the same size and seed give the same bytes again. Tests therefore
// call it a second time for the expected content instead of keeping a copy. Such bytes also hardly
// compress, which keeps packed sizes close to the full size.
QByteArray noise(int size, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray b(size, Qt::Uninitialized);
    for (char& c : b)
        c = static_cast<char>(gen() & 0xff);
    return b;
}

struct Uscita {
    // Stays -1 when the program does not start, crashes or runs past the time limit, so a check
    // for exit code 0 covers those cases as well.
    int code = -1;
    QString out;
};

Uscita run(const QString& program, const QStringList& args, const QString& cwd)
{
    QProcess p;
    p.setWorkingDirectory(cwd);
    // Error output joins standard output, so the text shown by a failed assertion includes the
    // tool's own message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// Every file under a folder, by path relative to it.
QStringList filesUnder(const QString& dir)
{
    QStringList out;
    // Links to folders are not followed, so files behind one are not counted as being in dir. The
    // System filter makes Qt report dangling symbolic links too, so a link wrongly created by an
    // extraction would show up in the list.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(dir).relativeFilePath(it.next()));
    // Directory order depends on the file system; sorting lets callers compare with a fixed list.
    out.sort();
    return out;
}

}  // namespace

class ZipTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because root is built from folder(). The out folder is made
        // here since several tests write their archives into it.
        ProgramFolderTest::SetUp();
        root = folder() + QStringLiteral("/zip");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/out")));
    }

    // An archive written by Python's zipfile: each entry's name and content, as given, and
    // optionally one symbolic-link entry.
    void pythonZip(const QString& archive, const QList<QPair<QString, QByteArray>>& entries, const QString& linkName = QString(),
                   const QString& linkTarget = QString())
    {
        // The arguments are the archive, link name, link target, then pairs of name and hex
        // content, hence the slices from 3 and 4 in steps of two. Names reach the archive as
        // given, even "../fuga.DAT", which is what the refusal test needs. In the link entry,
        // system 3 is Unix and the upper 16 bits of the attributes hold the file mode: octal
        // 120000 marks a symbolic link, 777 its permissions. A link's content is its target.
        const QString script = QStringLiteral(
            "import zipfile, sys\n"
            "a = sys.argv[1:]\n"
            "z = zipfile.ZipFile(a[0], 'w')\n"
            "for n, h in zip(a[3::2], a[4::2]):\n"
            "    z.writestr(n, bytes.fromhex(h))\n"
            "if a[1]:\n"
            "    i = zipfile.ZipInfo(a[1])\n"
            "    i.create_system = 3\n"
            "    i.external_attr = 0o120777 << 16\n"
            "    z.writestr(i, a[2])\n"
            "z.close()\n");
        // The link name and target are passed even when empty, to keep the pairs at their
        // positions; the script skips the link when its name is empty. Content travels as hex
        // because a command-line argument cannot carry zero bytes.
        QStringList args{QStringLiteral("-c"), script, archive, linkName, linkTarget};
        for (const auto& [name, content] : entries)
            args << name << QString::fromLatin1(content.toHex());
        const Uscita u = run(QStringLiteral("/usr/bin/python3"), args, root);
        ASSERT_EQ(u.code, 0) << u.out.toStdString();
    }

    // Computes the checksum with Python's zlib, independently of the value cUnzip reports. Output
    // that is not a number gives 0.
    quint32 crc32Of(const QString& path)
    {
        const Uscita u = run(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import zlib, sys; print(zlib.crc32(open(sys.argv[1], 'rb').read()))"), path}, root);
        return u.out.trimmed().toUInt();
    }

    QString root;
};

TEST_F(ZipTest, OurArchiveHoldsBareNamesAndExtractsUnchangedWithUnzip)
{
    // Kept to prove later that Zip() leaves the process's current folder alone, although it
    // resolves file specs against a base path.
    const QString cwd = QDir::currentPath();
    // Of the four files under base, two should be archived: altro.txt has the wrong extension and
    // sub/25121403.DAT lies one level too deep.
    writeFile(root + QStringLiteral("/base/25121401.DAT"), noise(300000, 1));
    writeFile(root + QStringLiteral("/base/25121402.dat"), QByteArray("BC riga\r\n"));
    writeFile(root + QStringLiteral("/base/altro.txt"), QByteArray("no"));
    writeFile(root + QStringLiteral("/base/sub/25121403.DAT"), QByteArray("sotto"));
    writeFile(root + QStringLiteral("/fuori.bin"), noise(1000, 2));

    cZip zip;
    zip.setZipFile(root + QStringLiteral("/out/flussi.ZIP"));
    zip.setBasePath(root + QStringLiteral("/base"));
    zip.AddFileSpec(QStringLiteral("*.DAT"));           // wildcard, any case, no recursion
    zip.AddFileSpec(root + QStringLiteral("/fuori.bin"));  // absolute: taken as it is
    EXPECT_EQ(zip.FileSpecCount(), 2);
    // Specs are numbered from 1, so 2 is the last one added.
    EXPECT_EQ(zip.FileSpec(2), root + QStringLiteral("/fuori.bin"));
    zip.Zip();
    ASSERT_TRUE(zip.Success()) << ErrorLogText().toStdString();
    EXPECT_EQ(QDir::currentPath(), cwd);

    // With -Z1, unzip prints one entry name per line and nothing else. A stored folder path would
    // appear here, so the comparison also proves that fuori.bin went in without its absolute path.
    const Uscita list = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), root + QStringLiteral("/out/flussi.ZIP")}, root);
    ASSERT_EQ(list.code, 0) << list.out.toStdString();
    QStringList names = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("25121401.DAT"), QStringLiteral("25121402.dat"), QStringLiteral("fuori.bin")}));

    const Uscita test = run(QStringLiteral("unzip"), {QStringLiteral("-q"), root + QStringLiteral("/out/flussi.ZIP"), QStringLiteral("-d"), root + QStringLiteral("/x")}, root);
    ASSERT_EQ(test.code, 0) << test.out.toStdString();
    EXPECT_EQ(readFile(root + QStringLiteral("/x/25121401.DAT")), noise(300000, 1));
    EXPECT_EQ(readFile(root + QStringLiteral("/x/25121402.dat")), QByteArray("BC riga\r\n"));
    EXPECT_EQ(readFile(root + QStringLiteral("/x/fuori.bin")), noise(1000, 2));
}

// A request that cannot be met in full must fail as a whole: in the first case uno.DAT exists, yet
// no archive holding just that file may appear.
TEST_F(ZipTest, ZipThatCannotBeCompleteWritesNoArchive)
{
    writeFile(root + QStringLiteral("/a/uno.DAT"), QByteArray("1"));
    writeFile(root + QStringLiteral("/b/uno.DAT"), QByteArray("2"));
    struct Caso {
        const char* nome;
        QStringList specs;
        long result;
    };
    QStringList tooMany;
    // The <= makes one spec more than the maximum, for example 11 if the maximum were 10.
    for (int i = 0; i <= cZip::kMaxSpecs; ++i)
        tooMany.append(QStringLiteral("a/uno.DAT"));
    // A missing file named outright and a wildcard without matches give different results,
    // kCannotOpen and kNothingToDo. The second case has two different files that would both be
    // stored as uno.DAT, since entries carry bare names.
    const QList<Caso> casi = {
        {"a named file is missing", {QStringLiteral("a/uno.DAT"), QStringLiteral("a/manca.DAT")}, cZip::kCannotOpen},
        {"two files of one name", {QStringLiteral("a/uno.DAT"), QStringLiteral("b/uno.DAT")}, cZip::kBadArguments},
        {"nothing matches", {QStringLiteral("a/*.OLD")}, cZip::kNothingToDo},
        {"more names than the record holds", tooMany, cZip::kBadArguments},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString archive = root + QStringLiteral("/out/") + QString::fromLatin1(c.nome) + QStringLiteral(".ZIP");
        cZip zip;
        zip.setZipFile(archive);
        zip.setBasePath(root);
        for (const QString& s : c.specs)
            zip.AddFileSpec(s);
        // Counted after the specs are added, so the one expected entry has to come from the steps
        // that follow. For kNothingToDo the log is not checked.
        const int errors = ErrorLogCount();
        zip.Zip();
        EXPECT_FALSE(zip.Success());
        EXPECT_EQ(zip.Result(), c.result);
        EXPECT_FALSE(QFile::exists(archive));
        if (c.result != cZip::kNothingToDo) {
            EXPECT_EQ(ErrorLogCount(), errors + 1);
        }
    }
}

TEST_F(ZipTest, ANewArchiveReplacesAnOldOneUnlessAppendIsAllowed)
{
    writeFile(root + QStringLiteral("/uno.DAT"), QByteArray("1"));
    writeFile(root + QStringLiteral("/due.DAT"), QByteArray("2"));
    const QString archive = root + QStringLiteral("/out/a.ZIP");
    // Builds a new cZip per call, so nothing but the archive on disk carries over from one call to
    // the next.
    auto zipOne = [&](const QString& spec, bool append) {
        cZip zip;
        zip.setZipFile(archive);
        zip.setBasePath(root);
        zip.setAllowAppend(append);
        zip.AddFileSpec(spec);
        zip.Zip();
        return zip.Success();
    };
    // Returns names in archive order, unsorted, so the checks below also fix where an appended
    // entry goes. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    auto names = [&] {
        cUnzip u;
        u.setZipFile(archive);
        EXPECT_EQ(u.Directory(), 0);
        QStringList n;
        for (long i = 1; i <= u.FileCount(); ++i)
            n.append(u.Filename(i));
        return n;
    };
    ASSERT_TRUE(zipOne(QStringLiteral("uno.DAT"), false));
    // Without append the second run drops uno.DAT; the third, with append, keeps due.DAT and adds
    // uno.DAT after it.
    ASSERT_TRUE(zipOne(QStringLiteral("due.DAT"), false));
    EXPECT_EQ(names(), QStringList{QStringLiteral("due.DAT")});
    ASSERT_TRUE(zipOne(QStringLiteral("uno.DAT"), true));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("due.DAT"), QStringLiteral("uno.DAT")}));

    cZip del;
    del.setZipFile(archive);
    // Upper case on purpose: the pattern has to match the entry due.DAT whatever its case.
    del.AddFileSpec(QStringLiteral("DUE.*"));
    EXPECT_EQ(del.Delete(), 0);
    EXPECT_EQ(names(), QStringList{QStringLiteral("uno.DAT")});
}

TEST_F(ZipTest, ArchivesOfTheZipToolListAndExtractTheSelectedEntries)
{
    const QString src = root + QStringLiteral("/src");
    writeFile(src + QStringLiteral("/14121501.DAT"), noise(20000, 3));
    writeFile(src + QStringLiteral("/cartella/14121502.DAT"), QByteArray("in una cartella\r\n"));
    writeFile(src + QStringLiteral("/escluso.DAT"), QByteArray("non estratto"));
    const QString archive = root + QStringLiteral("/in.zip");
    // Runs inside src, so the zip tool stores relative names, and -r adds an entry for the folder
    // cartella itself.
    const Uscita made = run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), archive, QStringLiteral("14121501.DAT"),
                                                    QStringLiteral("cartella"), QStringLiteral("escluso.DAT")}, src);
    ASSERT_EQ(made.code, 0) << made.out.toStdString();

    cUnzip u;
    u.setZipFile(archive);
    ASSERT_EQ(u.Directory(), 0);
    // The folder entry "cartella/" has no file name and is left out.
    ASSERT_EQ(u.FileCount(), 3);
    // Entries are looked up by name because their index, counted from 1, depends on the order in
    // which the zip tool wrote them.
    QMap<QString, long> at;
    for (long i = 1; i <= u.FileCount(); ++i)
        at.insert(u.Filename(i), i);
    ASSERT_TRUE(at.contains(QStringLiteral("14121502.DAT")));
    const long inFolder = at.value(QStringLiteral("14121502.DAT"));
    EXPECT_EQ(u.FileDirectory(inFolder), QStringLiteral("cartella"));
    EXPECT_EQ(u.FileDirectory(at.value(QStringLiteral("14121501.DAT"))), QString());
    const long big = at.value(QStringLiteral("14121501.DAT"));
    EXPECT_EQ(u.fileSize(big), 20000);
    EXPECT_EQ(u.FileCompressionMethod(big), QStringLiteral("Stored"));  // noise does not shrink
    EXPECT_EQ(u.FileCRC(inFolder), crc32Of(src + QStringLiteral("/cartella/14121502.DAT")));
    EXPECT_FALSE(u.FileEncrypted(big));
    EXPECT_TRUE(u.FileSelected(big));
    // Comparing the day alone tolerates the two-second steps of a zip's DOS time.
    EXPECT_EQ(u.FileDate(big).date(), QFileInfo(src + QStringLiteral("/14121501.DAT")).lastModified().date());
    // The ratio is the packed size as a percentage of the full size, not the saving: this stored
    // entry needs 20000 * 100 / 100 = 20000.
    EXPECT_EQ(u.FilePackedSize(big), u.fileSize(big) * u.FileCompressionRatio(big) / 100);

    // Leaving an entry out by choice is not a failure, so Unzip() still returns true.
    u.setFileSelected(at.value(QStringLiteral("escluso.DAT")), false);
    const QString dest = root + QStringLiteral("/dest");
    ASSERT_TRUE(QDir().mkpath(dest));
    u.setUnzipFolder(dest);
    ASSERT_TRUE(u.Unzip()) << ErrorLogText().toStdString();
    EXPECT_EQ(filesUnder(dest), (QStringList{QStringLiteral("14121501.DAT"), QStringLiteral("cartella/14121502.DAT")}));
    EXPECT_EQ(readFile(dest + QStringLiteral("/14121501.DAT")), noise(20000, 3));
    EXPECT_EQ(readFile(dest + QStringLiteral("/cartella/14121502.DAT")), QByteArray("in una cartella\r\n"));

    // The list grows with each Directory; a new archive name empties it.
    EXPECT_EQ(u.Directory(), 0);
    // Three entries from the first call plus the same three again. Setting the name empties the
    // list even though the name is the same one.
    EXPECT_EQ(u.FileCount(), 6);
    u.setZipFile(archive);
    EXPECT_EQ(u.FileCount(), 0);

    const int errors = ErrorLogCount();
    // The list is empty now, so both 1 and 7 are out of range. The setter and the getter log one
    // entry each, and the getter answers false.
    u.setFileSelected(1, false);
    EXPECT_FALSE(u.FileSelected(7));
    EXPECT_EQ(ErrorLogCount(), errors + 2);
    EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Indice fuori"))) << ErrorLogLast().toStdString();
}

TEST_F(ZipTest, AnArchiveWithoutNameOrUnreadableFailsCleanly)
{
    const QString dest = root + QStringLiteral("/dest");
    ASSERT_TRUE(QDir().mkpath(dest));
    {
        cUnzip u;
        u.setUnzipFolder(dest);
        EXPECT_FALSE(u.Unzip());
    }
    // Not an archive; an archive cut short; an archive whose data were damaged after writing.
    writeFile(root + QStringLiteral("/rumore.zip"), noise(5000, 4));
    // The run of one letter shrinks to very little; the 1,000 noise bytes keep the deflated data
    // long enough for the damage below to hit it.
    writeFile(root + QStringLiteral("/big.DAT"), QByteArray(200000, 'A') + noise(1000, 5));
    cZip zip;
    zip.setZipFile(root + QStringLiteral("/buono.zip"));
    zip.AddFileSpec(root + QStringLiteral("/big.DAT"));
    zip.Zip();
    ASSERT_TRUE(zip.Success());
    const QByteArray good = readFile(root + QStringLiteral("/buono.zip"));
    // A zip keeps its directory at the end, so the first half has lost it and listing must fail.
    writeFile(root + QStringLiteral("/corto.zip"), good.left(good.size() / 2));
    QByteArray damaged = good;
    // The entry's header takes 30 fixed bytes plus 7 for the name big.DAT, so byte 60 lies beyond
    // both.
    damaged[60] = static_cast<char>(damaged[60] ^ 0x55);  // inside the deflated data
    writeFile(root + QStringLiteral("/danneggiato.zip"), damaged);

    for (const char* name : {"rumore.zip", "corto.zip", "danneggiato.zip", "manca.zip"}) {
        SCOPED_TRACE(name);
        cUnzip u;
        u.setZipFile(root + QLatin1Char('/') + QLatin1String(name));
        u.setUnzipFolder(dest);
        const long listed = u.Directory();
        if (QLatin1String(name) == QLatin1String("danneggiato.zip"))
            EXPECT_EQ(listed, 0);  // the directory is whole: only the data are wrong
        else
            EXPECT_NE(listed, 0);
        EXPECT_FALSE(u.Unzip());
        // Includes danneggiato.zip, where the fault shows only while unpacking: its partial output
        // must not remain.
        EXPECT_EQ(filesUnder(dest), QStringList());
    }
}

TEST_F(ZipTest, EntriesThatWouldLeaveTheFolderRefuseTheWholeArchive)
{
    const QString dest = root + QStringLiteral("/dest");
    ASSERT_TRUE(QDir().mkpath(dest));
    // The link inside dest leads to a sibling folder outside it. Because altrove exists, the link
    // counts as a folder, and filesUnder neither lists nor enters it.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/altrove"), dest + QStringLiteral("/via")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/altrove")));
    struct Caso {
        const char* nome;
        QString entry;
        bool link = false;
    };
    // The names escape in different ways: "sub/../../fuga.DAT" starts inside dest but resolves to
    // ../fuga.DAT, which is root/fuga.DAT. The backslash and drive forms are plain names on Linux
    // and must be refused all the same. "via/fuga.DAT" looks harmless as text and escapes only
    // through the link on disk.
    const QList<Caso> casi = {
        {"dot-dot", QStringLiteral("../fuga.DAT")},
        {"dot-dot inside", QStringLiteral("sub/../../fuga.DAT")},
        {"absolute", root + QStringLiteral("/fuga.DAT")},
        {"backslashes", QStringLiteral("..\\fuga.DAT")},
        {"drive", QStringLiteral("C:/fuga.DAT")},
        {"symbolic link", QStringLiteral("collegamento"), true},
        {"through a link in the folder", QStringLiteral("via/fuga.DAT")},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString archive = root + QStringLiteral("/") + QString::fromLatin1(c.nome) + QStringLiteral(".zip");
        if (c.link)
            pythonZip(archive, {{QStringLiteral("buono.DAT"), "ok"}}, c.entry, root + QStringLiteral("/fuga.DAT"));
        else
            pythonZip(archive, {{QStringLiteral("buono.DAT"), "ok"}, {c.entry, "fuga"}});
        cUnzip u;
        u.setZipFile(archive);
        ASSERT_EQ(u.Directory(), 0);
        u.setUnzipFolder(dest);
        const int errors = ErrorLogCount();
        EXPECT_FALSE(u.Unzip());
        EXPECT_EQ(u.Result(), cUnzip::kRefused);
        EXPECT_EQ(ErrorLogCount(), errors + 1);
        EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Voce rifiutata"))) << ErrorLogLast().toStdString();
        // Nothing written, not even the harmless entry, and nothing outside.
        EXPECT_EQ(filesUnder(dest), QStringList());
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/fuga.DAT")));
        EXPECT_EQ(filesUnder(root + QStringLiteral("/altrove")), QStringList());
    }
}

TEST_F(ZipTest, AnExistingFileIsKeptAndTheRunSaysSo)
{
    const QString dest = root + QStringLiteral("/dest");
    writeFile(dest + QStringLiteral("/14121501.DAT"), QByteArray("vecchio"));
    const QString archive = root + QStringLiteral("/a.zip");
    pythonZip(archive, {{QStringLiteral("14121501.DAT"), "nuovo"}, {QStringLiteral("14121502.DAT"), "altro"}});

    cUnzip u;
    u.setZipFile(archive);
    u.setUnzipFolder(dest);
    // Called without Directory() first, so Unzip() does not depend on the caller having listed the
    // archive.
    EXPECT_FALSE(u.Unzip());
    // One file that cannot be replaced makes the run report failure, but does not stop it: the
    // other entry is still written.
    EXPECT_EQ(u.Result(), cUnzip::kNotWritten);
    EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("14121501.DAT"))) << ErrorLogLast().toStdString();
    EXPECT_EQ(readFile(dest + QStringLiteral("/14121501.DAT")), QByteArray("vecchio"));
    EXPECT_EQ(readFile(dest + QStringLiteral("/14121502.DAT")), QByteArray("altro"));

    cUnzip replace;
    replace.setZipFile(archive);
    replace.setUnzipFolder(dest);
    replace.setOverwriteExisting(true);
    EXPECT_TRUE(replace.Unzip());
    EXPECT_EQ(readFile(dest + QStringLiteral("/14121501.DAT")), QByteArray("nuovo"));
}

TEST_F(ZipTest, AnArchiveThatExpandsBeyondItsLimitsIsRefusedAndLeavesNothing)
{
    const QString dest = root + QStringLiteral("/dest");
    ASSERT_TRUE(QDir().mkpath(dest));
    writeFile(root + QStringLiteral("/src/buono.DAT"), QByteArray("BC riga\r\n"));
    writeFile(root + QStringLiteral("/src/rumore.DAT"), noise(300 * 1024, 7));
    writeFile(root + QStringLiteral("/src/rumore2.DAT"), noise(200 * 1024, 8));
    writeFile(root + QStringLiteral("/src/zeri.DAT"), QByteArray(2 << 20, '\0'));
    writeFile(root + QStringLiteral("/src/lettere.DAT"), QByteArray(100000, 'A'));
    // Packs files from src by absolute path, in the given order, and returns the archive's path so
    // it can be used directly in the table of cases.
    auto archivio = [&](const QString& nome, const QStringList& file) {
        cZip zip;
        zip.setZipFile(root + QStringLiteral("/") + nome);
        for (const QString& f : file)
            zip.AddFileSpec(root + QStringLiteral("/src/") + f);
        zip.Zip();
        EXPECT_TRUE(zip.Success());
        return root + QStringLiteral("/") + nome;
    };
    // An archive whose directory says its entry is 1,000 bytes while its data give 100,000.
    const QString bugia = archivio(QStringLiteral("bugia.zip"), {QStringLiteral("buono.DAT"), QStringLiteral("lettere.DAT")});
    {
        QByteArray b = readFile(bugia);
        // 1,000 as four bytes, lowest first: 0x03E8 is 3 * 256 + 232.
        const QByteArray mille("\xe8\x03\x00\x00", 4);
        // The uncompressed size is stored twice per entry, at offset 22 of the local header and 24
        // of the directory header. Both are changed so that they agree with each other and only
        // the data contradict them.
        for (const auto& [firma, campo] : {std::pair{QByteArray("PK\x03\x04"), 22}, std::pair{QByteArray("PK\x01\x02"), 24}}) {
            const qsizetype seconda = b.indexOf(firma, b.indexOf(firma) + 4);  // the second entry's header
            ASSERT_GT(seconda, 0);
            b.replace(seconda + campo, 4, mille);
        }
        writeFile(bugia, b);
    }
    struct Caso {
        const char* nome;
        QString archivio;
        qint64 voce, totale;
        long result;
        QString motivo;
    };
    const qint64 mb = 1 << 20;
    // Each case trips one limit. The entry has 300 * 1024 = 307200 bytes, 0.29 MB against 0.25.
    // For the total, 9 + 204800 + 307200 = 512009 bytes exceed 409600, and the message quotes that
    // limit, 0.39 MB, not the sum. Noise keeps those two away from the ratio rule, while 2 MB of
    // zeros stay far below the size limits and break only the ratio. The false size passes as
    // 1,000 bytes, so the outcome is kBadArchive, not kRefused.
    const QList<Caso> casi = {
        {"an entry over its limit", archivio(QStringLiteral("grande.zip"), {QStringLiteral("buono.DAT"), QStringLiteral("rumore.DAT")}), 256 * 1024,
         mb, cUnzip::kRefused, QStringLiteral("Archivio rifiutato: la voce rumore.DAT espande a 0,29 MB, oltre il limite di 0,25 MB")},
        {"a total over its limit",
         archivio(QStringLiteral("totale.zip"), {QStringLiteral("buono.DAT"), QStringLiteral("rumore2.DAT"), QStringLiteral("rumore.DAT")}), mb,
         400 * 1024, cUnzip::kRefused, QStringLiteral("Archivio rifiutato: l'archivio espande a oltre 0,39 MB")},
        {"expanding over 200 times", archivio(QStringLiteral("zeri.zip"), {QStringLiteral("buono.DAT"), QStringLiteral("zeri.DAT")}), 512 * mb,
         1024 * mb, cUnzip::kRefused, QStringLiteral("Archivio rifiutato: la voce zeri.DAT espande oltre 200 volte la sua dimensione compressa")},
        {"data larger than the directory says", bugia, 512 * mb, 1024 * mb, cUnzip::kBadArchive,
         QStringLiteral("Archivio danneggiato o incompleto: voce lettere.DAT")},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        cUnzip u;
        u.setZipFile(c.archivio);
        ASSERT_EQ(u.Directory(), 0);
        u.setUnzipFolder(dest);
        u.setMaxEntrySize(c.voce);
        u.setMaxTotalSize(c.totale);
        const int errors = ErrorLogCount();
        EXPECT_FALSE(u.Unzip());
        EXPECT_EQ(u.Result(), c.result);
        EXPECT_EQ(u.Motivo(), c.motivo);
        EXPECT_EQ(ErrorLogCount(), errors + 1) << ErrorLogText().toStdString();
        // Not even the harmless entry before it stays.
        EXPECT_EQ(filesUnder(dest), QStringList());
    }
    // The limits of a new instance are the workstation's settings, 512 and 1,024 MB unless set.
    EXPECT_EQ(cUnzip().MaxEntrySize(), 512 * mb);
    EXPECT_EQ(cUnzip().MaxTotalSize(), 1024 * mb);
    // New instances see the file at once, so the settings are not fixed by the first cUnzip of the
    // process.
    writeFile(folder() + QStringLiteral("/Nevari.ini"), "[Archivi]\nMassimaVoceMB=64\nMassimaEspansioneMB=128\n");
    EXPECT_EQ(cUnzip().MaxEntrySize(), 64 * mb);
    EXPECT_EQ(cUnzip().MaxTotalSize(), 128 * mb);
}
