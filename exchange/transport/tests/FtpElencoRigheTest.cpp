/*
 * Checks the parsing of FTP listings into names and sizes, with no server involved. A table-driven
 * helper feeds single lines to the MLSD or the LIST reader. Whole listings then go through Leggi,
 * where the order, breaks inside names and the list of rejected entries matter. The last test
 * covers the wildcard match on names.
 */
#include <gtest/gtest.h>

#include "exchange/transport/FtpElencoRighe.h"

using namespace FtpElencoRighe;

namespace {

// name and size count only when entry is true; a rejected line has no result to compare.
struct LineCase {
    const char* line;
    bool entry;
    const char* name;
    double size;
};

void expectLines(const std::vector<LineCase>& cases, bool mlsd)
{
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const auto v = mlsd ? DaMlsd(QByteArray(c.line)) : DaList(QByteArray(c.line));
        // Must be an ASSERT, because v is dereferenced below. A mismatch leaves the helper, so the
        // remaining lines of that table are not tried.
        ASSERT_EQ(v.has_value(), c.entry);
        if (!c.entry)
            continue;
        EXPECT_EQ(v->nome, QString::fromUtf8(c.name));
        EXPECT_EQ(v->dimensione, c.size);
    }
}

}  // namespace

TEST(FtpElencoRighe, MlsdLinesGiveNameAndSizeAndSkipTheFolderItself)
{
    // Fact names are matched without regard to case, and an absent size reads as 0. The name
    // starts after the first semicolon and space, so later semicolons belong to it, and of two
    // spaces the second is kept. The folder itself, its parent and a line without a name give no
    // entry.
    expectLines({
                    {"modify=20261216212039;perm=radfwMT;size=6;type=file;unique=fe00g; 14121501.DAT", true, "14121501.DAT", 6},
                    {"Type=file;Size=5368709127; huge.zip", true, "huge.zip", 5368709127.0},
                    {"type=dir;sizd=4096; cartella con spazi", true, "cartella con spazi", 0},
                    {"type=file;size=3; nome;con;punti e virgola", true, "nome;con;punti e virgola", 3},
                    {"type=file;size=1;  due spazi", true, " due spazi", 1},
                    {"type=file;size=4; caff\xc3\xa8.txt", true, "caff\xc3\xa8.txt", 4},
                    {"type=cdir;size=4096; .", false, "", 0},
                    {"type=pdir;size=4096; ..", false, "", 0},
                    {"type=file;size=4;", false, "", 0},
                },
                true);
}

TEST(FtpElencoRighe, ListLinesOfUnixAndDosServers)
{
    // The Unix form may lack the group column, carry a "+" after the mode, and show a time or a
    // year; a link keeps only the part before the arrow. The DOS form takes two or four digit
    // years and 12 or 24 hour times, and a folder there has size 0.
    expectLines({
                    {"-rw-r--r--   1 root     root            6 Dec 16 21:20 a.txt", true, "a.txt", 6},
                    {"drwxr-xr-x   2 ftp      ftp          4096 Jan  3  2024 IN", true, "IN", 4096},
                    {"-rw-r--r--   1 1000     1000   5368709127 Mar 07 09:30 BACKUP_050307_093005.ZIP", true, "BACKUP_050307_093005.ZIP", 5368709127.0},
                    {"-rw-------   1 ftp          12 Feb 29  2024 senza gruppo.dat", true, "senza gruppo.dat", 12},
                    {"lrwxrwxrwx   1 ftp      ftp            9 Dec 16 21:20 ultimo -> 14121501.DAT", true, "ultimo", 9},
                    {"-rw-r--r--+  1 ftp      ftp           10 Dec 16 21:20 acl.dat", true, "acl.dat", 10},
                    {"12-16-26  09:20PM       <DIR>          Aggiornamenti", true, "Aggiornamenti", 0},
                    {"12-16-2026  09:20PM              1234 14121501.DAT", true, "14121501.DAT", 1234},
                    {"03-07-05  21:05                  77 NOTE.TXT", true, "NOTE.TXT", 77},
                    {"total 12", false, "", 0},
                    {"drwxr-xr-x   2 ftp      ftp          4096 Dec 16 21:20 .", false, "", 0},
                    {"drwxr-xr-x   2 ftp      ftp          4096 Dec 16 21:20 ..", false, "", 0},
                    {"qualcosa che non e' un elenco", false, "", 0},
                },
                false);
}

TEST(FtpElencoRighe, AWholeListingKeepsTheServersOrder)
{
    // Neither the cdir line nor the blank one yields an entry, and B before A shows that nothing
    // is sorted.
    const QByteArray mlsd = "type=cdir; .\r\ntype=file;size=2; B.DAT\r\ntype=file;size=1; A.DAT\r\n\r\n";
    const auto voci = Leggi(mlsd, true);
    ASSERT_EQ(voci.size(), 2);
    EXPECT_EQ(voci[0].nome, "B.DAT");
    EXPECT_EQ(voci[1].nome, "A.DAT");
}

// A name that holds CR, LF or NUL would be read as another name: it is skipped and kept aside.
TEST(FtpElencoRighe, NamesWithLineBreaksOrNulAreSkippedNotCut)
{
    // The NUL is appended as a single character, since a plain literal would be read only up to
    // it.
    const QByteArray nul = QByteArray("type=file;size=3; evil") + '\0' + QByteArray("name\r\n");
    struct Caso { QByteArray elenco; bool mlsd; QStringList nomi; int scartate; };
    // With CR LF line ends, a lone CR or LF is seen to be inside the name. With bare LF, the sign
    // is a following line that is no entry: "evil" then "name" goes as one rejection, while
    // "evil", "na", "me" count as two. The "total 2" line is not counted.
    const QList<Caso> casi = {
        {"type=file;size=1; A.DAT\r\ntype=file;size=2; evil\nname\r\ntype=file;size=3; B.DAT\r\n", true, {"A.DAT", "B.DAT"}, 1},
        {"type=file;size=2; evil\rname\r\n", true, {}, 1},
        {nul + "type=file;size=1; A.DAT\r\n", true, {"A.DAT"}, 1},
        {"-rw-r--r--   1 ftp ftp 5 Dec 16 21:20 evil\nname\r\n-rw-r--r--   1 ftp ftp 5 Dec 16 21:20 ok.dat\r\n", false, {"ok.dat"}, 1},
        // A listing whose CR LF became LF on the way, as libcurl delivers it: the entry cut
        // short by the break goes, with the rest of its name.
        {"type=file;size=1; A.DAT\ntype=file;size=2; evil\nname\ntype=file;size=3; B.DAT\n", true, {"A.DAT", "B.DAT"}, 1},
        {"type=cdir; .\ntype=file;size=2; evil\nna\nme\n", true, {}, 2},
        {"total 2\n-rw-r--r--   1 ftp ftp 5 Dec 16 21:20 evil\nname\n-rw-r--r--   1 ftp ftp 5 Dec 16 21:20 ok.dat\n", false,
         {"ok.dat"}, 1},
        {"12-16-26  09:20PM   1234 evil\nname\n12-16-26  09:20PM   12 ok.dat\n", false, {"ok.dat"}, 1},
        {"type=file;size=1; A.DAT\ntype=file;size=1; B.DAT\n", true, {"A.DAT", "B.DAT"}, 0},
    };
    for (const Caso& c : casi) {
        QList<QByteArray> scartate;
        QStringList nomi;
        for (const auto& v : Leggi(c.elenco, c.mlsd, &scartate))
            nomi << v.nome;
        EXPECT_EQ(nomi, c.nomi) << c.elenco.constData();
        EXPECT_EQ(scartate.size(), c.scartate) << c.elenco.constData();
    }
    // Without its final CR LF this is a single line, so the line reader itself must refuse the
    // NUL.
    EXPECT_FALSE(DaMlsd(nul.left(nul.size() - 2)).has_value());
    // Breaks are written as \x0a and \x0d, which keeps a log entry on one line.
    EXPECT_EQ(RigaPerLog("type=file; evil\nname\r"), "type=file; evil\\x0aname\\x0d");
    QList<QByteArray> scartate;
    Leggi("type=file;size=2; evil\nname\n", true, &scartate);
    // The rejected entry is kept together with the rest of its name, without the final line end.
    EXPECT_EQ(scartate, QList<QByteArray>{"type=file;size=2; evil\nname"});
}

TEST(FtpElencoRighe, SearchPatterns)
{
    // The pattern must cover the whole name, ignoring case. "*" may stand for nothing, so ".DAT"
    // fits "*.DAT", but "DAT" lacks the dot. "?" takes exactly one character, so UPD10.ZIP fails.
    // "*.*" also accepts names without a dot.
    struct Case {
        const char* name;
        const char* filter;
        bool match;
    } cases[] = {
        {"14121501.DAT", "*.DAT", true},   {"14121501.dat", "*.DAT", true},  {"14121501.OLD", "*.DAT", false},
        {"14121501.DAT.OLD", "*.DAT", false}, {"DAT", "*.DAT", false},        {".DAT", "*.DAT", true},
        {"LEGGIMI", "*.*", true},          {"LEGGIMI", "*", true},           {"a.b.c", "*.*", true},
        {"UPD1.ZIP", "UPD?.ZIP", true},    {"UPD10.ZIP", "UPD?.ZIP", false}, {"x-a-b-c.zip", "*a*c.zip", true},
        {"x-a-b-d.zip", "*a*c.zip", false}, {"", "*.DAT", false},             {"esatto.txt", "ESATTO.TXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.filter);
        EXPECT_EQ(FiltroCorrisponde(QString::fromUtf8(c.name), QString::fromUtf8(c.filter)), c.match);
    }
}
