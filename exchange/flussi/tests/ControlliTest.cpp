/*
 * Checks the controls on the flow files waiting in a distributor's input folder: the rewrite that
 * drops lines, the code that decides whose file it is, the search for doubles, and the setting
 * aside as .ERR. The tests write real files, run a control and then compare the content, the names
 * left in the folder, the activity lines and the error log. The log grows through a whole test, so
 * its count is taken before a call or the log is removed between steps. The limits on lines are
 * asked of the code under test, so the test data follows them.
 */
#include <QDir>
#include <QFile>

#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "FlussiProva.h"
#include "core/Logs.h"
#include "exchange/flussi/ControlliFlussi.h"
#include "platform/Failure.h"
#include "tests/support/ErrorLog.h"

namespace {

// The start of an error line up to the dropped text; the tests add that text and the closing
// quote. They compare with endsWith, which leaves open what the log puts in front.
QString prefisso(const QString& path)
{
    return QStringLiteral("ERROR:\tPresenza caratteri particolari non ammessi ") + path + QStringLiteral(" record ");
}

}  // namespace

TEST_F(FlussiTest, TheRewriteDropsBlankAndRepeatedLinesAndLogsEach)
{
    struct Caso {
        const char* nome;
        QByteArray prima;
        QByteArray dopo;
        QStringList scartate;  // trimmed, as the error lines name them
    };
    // Lines are compared trimmed, but the first one is kept as written: "  A" stays with its
    // blanks and "A  " drops as its repeat. A NUL counts as a blank, so three NULs make a blank
    // line and X, NUL, Y becomes "X Y". That content is given with its length, 10, because a plain
    // C string would end at the first NUL. Whatever ended a line before, CR LF ends it afterwards.
    const QList<Caso> casi = {
        {"repeat and blank", "A\r\nB\r\nA\r\n\r\nC\r\n", "A\r\nB\r\nC\r\n", {"A", ""}},
        {"NULs", QByteArray("\0\0\0\r\nX\0Y\r\n", 10), "X Y\r\n", {""}},
        {"blanks around", "  A\r\nA  \r\n B \r\nB\r\n", "  A\r\n B \r\n", {"A", "B"}},
        {"letter case", "a\r\nA\r\n", "a\r\nA\r\n", {}},
        {"no final CR LF", "A\r\nB", "A\r\nB\r\n", {}},
        {"lines ended by LF or CR", "A\nB\rC\r\nD", "A\r\nB\r\nC\r\nD\r\n", {}},
        {"repeat far apart", "A\r\nB\r\nC\r\nA\r\nB\r\n", "A\r\nB\r\nC\r\n", {"A", "B"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString path = input() + "/14121501.DAT";
        scrivi(path, c.prima);
        const int errori = ErrorLogCount();
        FlussoCaratteriCheck(path);
        EXPECT_EQ(leggi(path), c.dopo);
        // Only the lines added by this case, since the log still holds those of the cases before.
        const QStringList righe = ErrorLogLines().mid(errori);
        ASSERT_EQ(righe.size(), c.scartate.size()) << righe.join('\n').toStdString();
        for (int i = 0; i < righe.size(); ++i)
            EXPECT_TRUE(righe.at(i).endsWith(prefisso(path) + c.scartate.at(i) + "'")) << righe.at(i).toStdString();
        // The rewrite must leave no second file behind in the folder.
        EXPECT_EQ(nomi(input()), QStringList{"14121501.DAT"});
    }
}

TEST_F(FlussiTest, ARewriteThatFailsLeavesTheFileWhole)
{
    const QString path = input() + "/14121501.DAT";
    QByteArray contenuto;
    // About 32 KB in all, so the new file is sure to hit the limit of 4096 bytes set below.
    for (int i = 0; i < 2000; ++i)
        contenuto += "BC123 riga " + QByteArray::number(i) + "\r\n";
    contenuto += "BC123 riga 1\r\n";  // a line to drop, so that the rewrite differs
    scrivi(path, contenuto);
    ErrorLogCount();  // today's log exists before the limit

    // The disk "fills up" after 4 KB of the new file.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it makes
    // the write fail with an error the code can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // Only the soft limit goes down. The hard one stays, so the old value can be set again without
    // privileges.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool fallito = false;
    // Caught by hand, so that the limit and the signal handler are put back before any check runs.
    try {
        FlussoCaratteriCheck(path);
    } catch (const Failure&) {
        fallito = true;
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(fallito);
    EXPECT_EQ(leggi(path), contenuto);
    // The new file cut short by the limit must be gone too.
    EXPECT_EQ(nomi(input()), QStringList{"14121501.DAT"});

    // A file that cannot be read fails the same way.
    EXPECT_THROW(FlussoCaratteriCheck(input() + "/manca.DAT"), Failure);
}

// The steps share one folder, one activity list and one error log, so their order matters: each
// one counts on the files left by those before it.
TEST_F(FlussiTest, TheCodeOfTheFirstLineDecidesWhereTheFileBelongs)
{
    QStringList attivita;
    int aggiornamenti = 0;
    auto msgAdd = [&](const QString& t) { attivita.append(t); };
    auto aggiorna = [&] { ++aggiornamenti; };

    // Our own code stays, whatever later lines carry.
    scrivi(input() + "/14121501.DAT", "BC1230456 testata\r\nBC987 altra\r\n");
    // The code is read after the two letters of the type, and the digits that follow do not spoil
    // it: "BC1230456" is still 123, the code of kDL.
    FlussoCodiceFIEGCheck(kDL, input() + "/14121501.DAT", "14121501.DAT", msgAdd, aggiorna);
    EXPECT_EQ(nomi(input()), QStringList{"14121501.DAT"});
    EXPECT_TRUE(attivita.isEmpty());

    // A code of no distributor: ".ERR", replacing an older one.
    scrivi(input() + "/14121503.DAT", "BC555 ignoto\r\n");
    scrivi(input() + "/14121503.ERR", "vecchio");
    EXPECT_TRUE(FlussoCodiceFIEGCheck(kDL, input() + "/14121503.DAT", "14121503.DAT", msgAdd, aggiorna));
    EXPECT_EQ(leggi(input() + "/14121503.ERR"), "BC555 ignoto\r\n");
    EXPECT_FALSE(QFile::exists(input() + "/14121503.DAT"));
    // Setting aside for an unknown code adds two activity lines, a general one and one with the
    // file and the code found.
    EXPECT_EQ(attivita, (QStringList{"Flusso Rinominato in .ERR CodiceFieg Errato",
                                     "Flusso 14121503.DAT rinominato in .ERR: nessun distributore ha il codice \"555\""}));
    ASSERT_EQ(ErrorLogCount(), 1);
    EXPECT_TRUE(ErrorLogLast().contains("Flusso 14121503.DAT rinominato in .ERR")) << ErrorLogLast().toStdString();
    QFile::remove(LogErrorPathGet());  // the later steps count from none

    // Another distributor's file moves into its folder.
    attivita.clear();
    scrivi(input() + "/14121504.DAT", "BC987 suo\r\n");
    FlussoCodiceFIEGCheck(kDL, input() + "/14121504.DAT", "14121504.DAT", msgAdd, aggiorna);
    EXPECT_FALSE(QFile::exists(input() + "/14121504.DAT"));
    EXPECT_EQ(leggi(input("987") + "/14121504.DAT"), "BC987 suo\r\n");
    EXPECT_EQ(nomi(input("987")), QStringList{"14121504.DAT"});
    EXPECT_EQ(attivita, QStringList{"Flusso spostato nella cartella distributore"});
    // Counted from the start of the test: neither the file that stayed nor the one renamed to .ERR
    // asked for a refresh, only the move did.
    EXPECT_EQ(aggiornamenti, 1);

    // A name taken there is never replaced: the file is set aside.
    attivita.clear();
    scrivi(input() + "/14121504.DAT", "BC987 altro con lo stesso nome\r\n");
    FlussoCodiceFIEGCheck(kDL, input() + "/14121504.DAT", "14121504.DAT", msgAdd, aggiorna);
    // The file already there keeps its content; the newcomer becomes .ERR in the folder it came
    // from.
    EXPECT_EQ(leggi(input("987") + "/14121504.DAT"), "BC987 suo\r\n");
    EXPECT_EQ(leggi(input() + "/14121504.ERR"), "BC987 altro con lo stesso nome\r\n");
    ASSERT_EQ(attivita.size(), 1);
    EXPECT_TRUE(attivita.at(0).startsWith("Flusso Rinominato in .ERR")) << attivita.at(0).toStdString();
    // The log was removed above, so this shows that neither the move nor the clash of names writes
    // an error line.
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogText().toStdString();

    // An empty file stays where it is, reported; so does one whose new folder is missing.
    attivita.clear();
    scrivi(input() + "/14121505.DAT", "");
    FlussoCodiceFIEGCheck(kDL, input() + "/14121505.DAT", "14121505.DAT", msgAdd, aggiorna);
    EXPECT_TRUE(QFile::exists(input() + "/14121505.DAT"));
    EXPECT_EQ(ErrorLogCount(), 1);
    // With its folder gone the file cannot be moved. It must then keep its name and content, not
    // turn into .ERR.
    QDir(input("987")).removeRecursively();
    scrivi(input() + "/14121506.DAT", "BC987 suo\r\n");
    FlussoCodiceFIEGCheck(kDL, input() + "/14121506.DAT", "14121506.DAT", msgAdd, aggiorna);
    EXPECT_EQ(leggi(input() + "/14121506.DAT"), "BC987 suo\r\n");
    EXPECT_EQ(ErrorLogCount(), 2);
    // Both cases are told in the error log only.
    EXPECT_TRUE(attivita.isEmpty());
}

TEST_F(FlussiTest, AWaitingFileEqualToAnEarlierOneIsSetAside)
{
    // The two pairs are interleaved, 03 like 01 and 04 like 02, so comparing neighbours would not
    // be enough. In each pair the earlier name stays. The lower-case .dat counts as a waiting
    // file, while the .OLD one, though equal to 01, does not cause 01 to be set aside.
    scrivi(input() + "/14121501.DAT", "BC123 bolla uno\r\n");
    scrivi(input() + "/14121502.dat", "BC123 bolla due\r\n");
    scrivi(input() + "/14121503.DAT", "BC123 bolla uno\r\n");
    scrivi(input() + "/14121504.DAT", "BC123 bolla due\r\n");
    scrivi(input() + "/14121400.OLD", "BC123 bolla uno\r\n");  // already imported: not a waiting file
    QStringList attivita;
    EliminaBollaDoppia(kDL, input(), kFlussoDat, [&](const QString& t) { attivita.append(t); });
    EXPECT_EQ(nomi(input()), (QStringList{"14121400.OLD", "14121501.DAT", "14121502.dat", "14121503.ERR", "14121504.ERR"}));
    EXPECT_EQ(attivita, (QStringList{"Flusso 14121503.DAT uguale al flusso 14121501.DAT: rinominato in .ERR",
                                     "Flusso 14121504.DAT uguale al flusso 14121502.dat: rinominato in .ERR"}));
    // Doubles are told as activity, not as errors.
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

// 200 blocks of 10000 equal lines make 2000000, about 58 MB. The first is kept, so the log must
// say 1999999, in one line rather than one for each.
TEST_F(FlussiTest, MillionsOfRepeatedLinesGiveOneLineWithTheCount)
{
    const QString path = input() + "/14121501.DAT";
    {
        // The file lives in an inner block, so it is closed and its buffer written out before the
        // check reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray blocco;
        for (int i = 0; i < 10000; ++i)
            blocco += "BC123 sempre la stessa riga\r\n";
        ASSERT_TRUE(f.write("BC123 prima\r\n") > 0);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(f.write(blocco), blocco.size());
        ASSERT_TRUE(f.write("\r\n\r\nBC123 ultima\r\n") > 0);
    }
    const int errori = ErrorLogCount();
    ASSERT_TRUE(FlussoCaratteriCheck(path));
    EXPECT_EQ(leggi(path), "BC123 prima\r\nBC123 sempre la stessa riga\r\nBC123 ultima\r\n");
    const QStringList righe = ErrorLogLines().mid(errori);
    ASSERT_EQ(righe.size(), 2) << righe.join('\n').toStdString();
    EXPECT_TRUE(righe.at(0).endsWith(prefisso(path) + "BC123 sempre la stessa riga' (1999999 volte)")) << righe.at(0).toStdString();
    // The two blank lines count as repeats of an empty text, so the closing quote follows the
    // prefix at once.
    EXPECT_TRUE(righe.at(1).endsWith(prefisso(path) + "' (2 volte)")) << righe.at(1).toStdString();
}

TEST_F(FlussiTest, TheLinesRememberedAreBoundedAndWhatWasNotComparedIsTold)
{
    struct Caso {
        const char* nome;
        // A function rather than the bytes, so each large content is built only when its case
        // runs.
        std::function<QByteArray()> contenuto;
        std::function<QByteArray(const QByteArray&)> atteso;  // the file rewritten, from its content
        qsizetype righeLog;                                     // new error lines
        QStringList fine;                                       // how the first and the last end
    };
    const QString path = input() + "/14121501.DAT";
    auto diverse = [](qsizetype n, const char* prefisso) {
        QByteArray b;
        for (qsizetype i = 0; i < n; ++i)
            b += prefisso + QByteArray::number(qlonglong(i)) + "\r\n";
        return b;
    };
    const qsizetype massime = FlussoRigheDiverseMassime();
    const qsizetype scarti = FlussoScartiMassimi();
    // In the second case PRIMA and massime - 1 other lines fill the table. The two X come too late
    // to be remembered, so both stay and are reported as 2 lines not compared; the last PRIMA is
    // still known and drops, which takes 7 bytes off the end. In the third, scarti + 1 different
    // lines are each repeated once and D0 once more: D0 is logged with "(2 volte)", the first
    // scarti texts get a line each, and the one left over goes into the closing line, so the log
    // grows by scarti + 1.
    const QList<Caso> casi = {
        // The table grows between the repeats of a line: still one line, counted whole.
        {"a repeat before and after the table grows", [&] { return "A\r\nA\r\n" + diverse(5000, "R") + "A\r\n"; },
         [&](const QByteArray&) { return "A\r\n" + diverse(5000, "R"); }, 1, {prefisso(path) + "A' (2 volte)"}},
        // Full: the lines after it are kept, their repeats too; the lines it holds still drop.
        {"the table full",
         [&] { return "PRIMA\r\n" + diverse(massime - 1, "R") + "X\r\nX\r\nPRIMA\r\n"; },
         [&](const QByteArray& c) { return c.chopped(7); }, 2,
         {prefisso(path) + "PRIMA'",
          QStringLiteral(": 2 righe dopo le prime %1 diverse non sono state confrontate tra loro").arg(massime)}},
        {"more dropped lines than are told one by one", [&] { return diverse(scarti + 1, "D") + diverse(scarti + 1, "D") + "D0\r\n"; },
         [&](const QByteArray&) { return diverse(scarti + 1, "D"); }, scarti + 1,
         {prefisso(path) + "D0' (2 volte)", QStringLiteral(": altre 1 righe scartate (1 diverse)")}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QByteArray prima = c.contenuto();
        scrivi(path, prima);
        const int errori = ErrorLogCount();
        ASSERT_TRUE(FlussoCaratteriCheck(path));
        // A plain comparison inside EXPECT_TRUE, so a failure does not print the whole of a large
        // file.
        EXPECT_TRUE(leggi(path) == c.atteso(prima));
        const QStringList righe = ErrorLogLines().mid(errori);
        // ASSERT, because first() and last() below need a list that is not empty.
        ASSERT_EQ(righe.size(), c.righeLog);
        EXPECT_TRUE(righe.first().endsWith(c.fine.first())) << righe.first().toStdString();
        EXPECT_TRUE(righe.last().endsWith(c.fine.last())) << righe.last().toStdString();
    }
}

TEST_F(FlussiTest, ALineLongerThanAnyRecordRefusesTheFileAsItIs)
{
    struct Caso {
        const char* nome;
        QByteArray contenuto;
    };
    // 8 MiB with no line end, so a reader that waited for one would take in the whole file.
    QByteArray senzaFine(8 << 20, 'A');
    // One byte over the limit, between good lines: the whole file is refused, not just that line.
    QByteArray lunga = "BC123 buona\r\n" + QByteArray(FlussoRigaMassima() + 1, 'B') + "\r\nBC123 dopo\r\n";
    QByteArray giusta = "BC123 buona\r\n" + QByteArray(FlussoRigaMassima(), 'B') + "\r\n";
    const QList<Caso> casi = {{"no line end at all", senzaFine}, {"one line too long", lunga}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString path = input() + "/14121501.DAT";
        scrivi(path, c.contenuto);
        const int errori = ErrorLogCount();
        QString perche;
        EXPECT_FALSE(FlussoCaratteriCheck(path, &perche));
        EXPECT_TRUE(perche.contains(QString::number(FlussoRigaMassima()))) << perche.toStdString();
        // A refusal changes neither the content nor the name; setting the file aside is a separate
        // call.
        EXPECT_EQ(leggi(path), c.contenuto);
        EXPECT_EQ(nomi(input()), QStringList{"14121501.DAT"});
        EXPECT_EQ(ErrorLogCount(), errori + 1);
    }
    // The longest line allowed passes.
    const QString path = input() + "/14121502.DAT";
    // Exactly at the limit, which is still allowed. With nothing to drop and CR LF already in
    // place, the content must come back the same.
    scrivi(path, giusta);
    EXPECT_TRUE(FlussoCaratteriCheck(path));
    EXPECT_EQ(leggi(path), giusta);
    // The longest layout is well within it.
    EXPECT_GE(FlussoRigaMassima(), 512);
    EXPECT_LE(FlussoRigaMassima(), 4096);
}

TEST_F(FlussiTest, ARefusedFileIsSetAsideAndSaysSo)
{
    const QString path = input() + "/14121501.DAT";
    scrivi(path, "nuovo");
    scrivi(input() + "/14121501.ERR", "vecchio");
    QStringList attivita;
    const int errori = ErrorLogCount();
    EXPECT_TRUE(FlussoMettiDaParte(path, "non è un flusso InfoRiv", "FlussoCaratteriCheck", [&](const QString& t) { attivita << t; }));
    // The new .ERR takes the place of the older one with the same name.
    EXPECT_EQ(nomi(input()), QStringList{"14121501.ERR"});
    EXPECT_EQ(leggi(input() + "/14121501.ERR"), "nuovo");
    EXPECT_EQ(attivita, QStringList{"Flusso 14121501.DAT rinominato in .ERR: non è un flusso InfoRiv"});
    ASSERT_EQ(ErrorLogCount(), errori + 1);
    // The error line adds the full path in brackets, while the activity line names only the file.
    EXPECT_TRUE(ErrorLogLast().contains("Flusso 14121501.DAT rinominato in .ERR: non è un flusso InfoRiv (" + path + ")")) << ErrorLogLast().toStdString();
    // A file that is gone: false, reported.
    EXPECT_FALSE(FlussoMettiDaParte(path, "x", "FlussoCaratteriCheck", {}));
    EXPECT_EQ(ErrorLogCount(), errori + 2);
}
