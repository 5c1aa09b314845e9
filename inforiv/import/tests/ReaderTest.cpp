/*
 * Runs the flow file reader on small files written to the test's own folder. Initialize takes the
 * path and builds one empty table per registered type; ReaderOpen then has FileTestChar replace
 * NUL bytes in the file and counts its lines, leaving in each table the index of its first line
 * and its number of lines. OpenTable relies on those figures, so it comes after the other two. The
 * later tests cover what happens to a flow file afterwards, renaming or removal, and the message
 * boxes behind the standard questions. Failures are checked by the return value together with the
 * error log.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ReaderProva.h"
#include "core/Globals.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/CInfoRivReader.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace ReaderProva;

namespace {

class ReaderTest : public ProgramFolderTest {
protected:
    QString percorso(const QString& nome) const { return folder() + QLatin1Char('/') + nome; }

    // Offset and count of every table, for the codes that have lines.
    static QHash<QString, std::pair<int, int>> conteggi(const CInfoRivReader& r)
    {
        QHash<QString, std::pair<int, int>> out;
        // A table is left out only when both figures are at their initial values. One with an
        // offset but no lines, or lines but no offset, is kept and makes the comparison fail.
        for (const auto& t : r.Tables())
            if (t->RecordCount() != 0 || t->Offset() != -1)
                out.insert(t->Key(), {t->Offset(), t->RecordCount()});
        return out;
    }
};

// Fixes the list of types and its order, which the tables follow, and the state they have before a
// file is read.
TEST_F(ReaderTest, TheTablesAreTheRegisteredTypesInTheirOrder)
{
    const QStringList attesi = {"AP", "@AP", "FO", "@FO", "FB", "BC", "FU", "ME", "RR", "RD", "RI",
                                "TR", "TD", "RL", "RC", "RA", "RF", "FR", "VA", "FC", "TE", "XD",
                                "XC", "SA", "SP", "VE", "VP", "PA", "MB", "MR", "ER", "ED", "FS"};
    EXPECT_EQ(CInfoRivReader::TipiRegistrati(), attesi);

    CInfoRivReader r;
    EXPECT_TRUE(r.Initialize(percorso("flusso.DAT")));
    QStringList chiavi;
    for (const auto& t : r.Tables()) {
        chiavi.append(t->Key());
        // -1 means that no line was found. Zero would not do, since it is the index of the file's
        // first line.
        EXPECT_EQ(t->Offset(), -1);
        EXPECT_EQ(t->RecordCount(), 0);
    }
    EXPECT_EQ(chiavi, attesi);
    EXPECT_EQ(r.FilePathName(), percorso("flusso.DAT"));

    // Codes are compared exactly: lower case, a trailing blank or a lone "@" is not accepted, and
    // "@AP" is a type of its own beside "AP".
    const std::pair<const char*, bool> codici[] = {{"AP", true}, {"@AP", true}, {"FS", true}, {"", false},
                                                   {"ap", false}, {"@", false}, {"ZZ", false}, {"AP ", false}};
    for (const auto& [codice, valido] : codici) {
        EXPECT_EQ(r.TipoRecordIsValid(codice), valido) << codice;
        EXPECT_EQ(r.Table(codice) != nullptr, valido) << codice;
    }
    // Table returns null for an unknown code, whereas OpenTable throws.
    EXPECT_THROW(r.OpenTable("ZZ"), Failure);

    // A second Initialize starts again from new tables, counts cleared.
    scrivi(percorso("flusso.DAT"), righe("FO", 2)[1].bytes);
    // The file holds a single line without a line end, and it is still counted.
    ASSERT_TRUE(r.ReaderOpen(1));
    EXPECT_EQ(r.Table("FO")->RecordCount(), 1);
    r.Initialize(percorso("altro.DAT"));
    EXPECT_EQ(r.Tables().size(), size_t(33));
    EXPECT_EQ(r.FilePathName(), percorso("altro.DAT"));
    EXPECT_EQ(r.Table("FO")->RecordCount(), 0);
}

// The cleaning works byte by byte, so the length, the line ends and the bytes above 127 must come
// out as they went in. A change of length or encoding would shift the fixed positions of the
// fields.
TEST_F(ReaderTest, NulBytesBecomeBlanksAndNothingElseChanges)
{
    // Single-byte text: an accented letter of the file, CR, LF and CR LF ends, a NUL at the start,
    // inside and at the end of records.
    QByteArray fo = righe("FO", 1)[0].bytes;
    QByteArray bc = righe("BC", 1)[0].bytes;
    fo[10] = '\0';
    bc[0] = '\0';
    QByteArray dati = fo + "\r\n" + bc + "\n\xe8 caff\xe8";
    // NULs are appended as single characters because a string literal would end at the first one.
    dati += '\0';
    dati += '\r';
    dati += '\0';
    dati += "\r\n\xff\x80";
    const QString f = scrivi(percorso("nul.DAT"), dati);
    // Rights unlike the usual defaults, so that a file recreated during cleaning would give itself
    // away. The check masks with 0x7077, leaving out Qt's user bits, which depend on the account
    // running the test.
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    CInfoRivReader r;
    ASSERT_TRUE(r.FileTestChar(f));
    const QByteArray pulito = leggi(f);
    // Fatal, because the loop below indexes both arrays by the same position.
    ASSERT_EQ(pulito.size(), dati.size());
    for (qsizetype i = 0; i < dati.size(); ++i)
        EXPECT_EQ(pulito[i], dati[i] == '\0' ? ' ' : dati[i]) << "byte " << i;
    EXPECT_FALSE(pulito.contains('\0'));
    // The file keeps its owner's, group's and others' rights.
    EXPECT_EQ(int(QFile::permissions(f) & QFileDevice::Permissions(0x7077)),
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    // Without NULs: the same bytes, the file not written again. No temporary copy is left
    // beside the file.
    struct stat prima {};
    ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &prima), 0);
    ASSERT_TRUE(r.FileTestChar(f));
    EXPECT_EQ(leggi(f), pulito);
    struct stat dopo {};
    ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &dopo), 0);
    // A file replaced by a copy would have another inode number, even with the same bytes.
    EXPECT_EQ(dopo.st_ino, prima.st_ino);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"nul.DAT"});
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

TEST_F(ReaderTest, NulBytesFarIntoALargeFileAreFoundAndCleaned)
{
    // Read a piece at a time: NULs on either side of a piece's end and in the last byte.
    QByteArray dati(3 * (1 << 20) + 17, 'A');
    // The positions are 1048575 and 1048576, the two sides of the first mebibyte's end, then
    // 2097157 inside the third one, and 3145744, the last byte of the short tail.
    for (qsizetype at : {qsizetype(1 << 20) - 1, qsizetype(1 << 20), qsizetype(2 * (1 << 20) + 5), dati.size() - 1})
        dati[at] = '\0';
    const QString f = scrivi(percorso("grande.DAT"), dati);
    CInfoRivReader r;
    ASSERT_TRUE(r.FileTestChar(f));
    QByteArray atteso = dati;
    atteso.replace('\0', ' ');
    // Compared inside EXPECT_TRUE so that a failure doesn't print two arrays of three megabytes.
    EXPECT_TRUE(leggi(f) == atteso);
}

TEST_F(ReaderTest, OffsetsAreLineIndexesOfTheWholeFileAndCountsAreLinesOfTheType)
{
    // Blank lines and lines of no registered type advance the index of later lines.
    const QList<InfoRivGen::Riga> fo = righe("FO", 3);
    const QList<InfoRivGen::Riga> bc = righe("BC", 2);
    const QList<InfoRivGen::Riga> ap = righe("AP", 1);
    const QList<InfoRivGen::Riga> apx = righe("@AP", 2);
    // The numbers beside the entries are the indexes expected below. Adding or moving a line
    // changes the offsets of the types that start after it.
    const QList<InfoRivGen::Riga> linee = {
        fo[0],                                          // 0
        vuota(),                                        // 1
        righe("ZZ", 1)[0],                              // 2
        fo[1],                                          // 3
        bc[0],                                          // 4
        apx[0],                                         // 5
        righe("@XY", 1)[0],                             // 6: "@" and two letters of no code
        ap[0],                                          // 7
        vuota(),                                        // 8
        apx[1],                                         // 9
        fo[2],                                          // 10
        bc[1],                                          // 11
        righe("ME", 1)[0],                              // 12
    };
    // The same lines with uniform and with mixed line ends must give the same figures, so CR LF
    // has to count as one end and a lone CR or LF as one too.
    for (const bool misto : {false, true}) {
        SCOPED_TRACE(misto ? "CR, LF and CR LF" : "CR LF");
        const QString f = scrivi(percorso("conta.DAT"), InfoRivGen::Unisci(linee, misto));
        CInfoRivReader r;
        r.Initialize(f);
        ASSERT_TRUE(r.ReaderOpen(7));
        EXPECT_EQ(r.IDDL(), 7);
        // "@AP" and "AP" are counted apart, and the lines of "ZZ" and "@XY" show up nowhere except
        // in the indexes of those that follow.
        const QHash<QString, std::pair<int, int>> attesi = {
            {"FO", {0, 3}}, {"BC", {4, 2}}, {"@AP", {5, 2}}, {"AP", {7, 1}}, {"ME", {12, 1}},
        };
        EXPECT_EQ(conteggi(r), attesi);
        EXPECT_EQ(r.Table("TD")->Offset(), -1);
        EXPECT_EQ(r.Table("TD")->RecordCount(), 0);
    }
}

// Checks the reader against an independent count made from the generator's own list of lines.
TEST_F(ReaderTest, TheCountsOfAMixedFileAreTheLinesTheGeneratorWrote)
{
    InfoRivGen::Parametri p;
    p.titoli = 4;
    p.righe = 3;
    const QList<InfoRivGen::Riga> linee = InfoRivGen::Misto(p);
    QHash<QString, std::pair<int, int>> attesi;
    for (int i = 0; i < linee.size(); ++i) {
        const QString codice = linee[i].tipo;
        // The line is skipped but i still advances, as the reader's index does for lines of no
        // registered type.
        if (!CInfoRivReader::TipiRegistrati().contains(codice))
            continue;
        // The first line of a type fixes its offset; later ones raise only the count.
        auto it = attesi.find(codice);
        if (it == attesi.end())
            attesi.insert(codice, {i, 1});
        else
            ++it->second;
    }
    // Guards the comparison: if the generator produced few types, equal results would prove
    // little.
    ASSERT_GT(attesi.size(), 20);
    const QString f = scrivi(percorso("misto.DAT"), InfoRivGen::Unisci(linee, true));
    CInfoRivReader r;
    r.Initialize(f);
    ASSERT_TRUE(r.ReaderOpen(3));
    EXPECT_EQ(conteggi(r), attesi);

    // Every table reads its first record where the count put it.
    for (const char* codice : {"BC", "FO", "TD", "ER"}) {
        CInfoRivTable* t = r.OpenTable(codice);
        ASSERT_NE(t, nullptr) << codice;
        // The first record must be the generator's line byte for byte, without its line end. An
        // offset wrong by one would bring up a neighbouring line.
        EXPECT_EQ(t->TableBufferBytes(), linee[attesi.value(codice).first].bytes) << codice;
        t->TableClose();
    }
}

// Counting has to read the file after the NULs are replaced. The damaged FO line becomes one of no
// type: it is not counted, but it keeps index 1, so the intact FO line is found at 2.
TEST_F(ReaderTest, TheCleanedFileIsTheOneThatIsCounted)
{
    // The last check looks for a debug line in the application log.
    gDebug = true;
    QByteArray fo = righe("FO", 1)[0].bytes;
    fo[0] = '\0';  // no code until it is cleaned: " O" is none
    const QString f = scrivi(percorso("pulito.DAT"), righe("BC", 1)[0].bytes + "\r\n" + fo + "\r\n" + righe("FO", 1, 2)[0].bytes);
    CInfoRivReader r;
    r.Initialize(f);
    ASSERT_TRUE(r.ReaderOpen(1));
    EXPECT_EQ(r.Table("BC")->RecordCount(), 1);
    EXPECT_EQ(r.Table("FO")->RecordCount(), 1);
    EXPECT_EQ(r.Table("FO")->Offset(), 2);
    EXPECT_FALSE(leggi(f).contains('\0'));
    const QString debug = QStringLiteral("DEBUG:\t**File : ") + f + QStringLiteral(" Controllato con esito positivo (libero da caratteri nulli)");
    // Exactly one such line, so the file is checked once for each opening.
    EXPECT_TRUE(righeLog(LogAppPathGet()).filter(debug).size() == 1) << righeLog(LogAppPathGet()).join('\n').toStdString();
}

// ReaderOpen calls FileTestChar itself and stops when it fails, so one missing file leaves two
// reports there, first the inner step's and then its own.
TEST_F(ReaderTest, AMissingFileFailsBothStepsWithTheirReports)
{
    const QString f = percorso("manca.DAT");
    CInfoRivReader r;
    r.Initialize(f);
    EXPECT_FALSE(r.FileTestChar(f));
    ASSERT_EQ(ErrorLogLines().size(), 1);
    EXPECT_TRUE(ErrorLogLines()[0].contains("Sorgente:FileTestChar")) << ErrorLogLines()[0].toStdString();

    EXPECT_FALSE(r.ReaderOpen(4));
    const QStringList errori = ErrorLogLines();
    // One report from the direct call above plus the two of ReaderOpen.
    ASSERT_EQ(errori.size(), 3);
    EXPECT_TRUE(errori[1].contains("Sorgente:FileTestChar"));
    EXPECT_TRUE(errori[2].contains("Sorgente:ReaderOpen"));
    EXPECT_FALSE(QFileInfo::exists(f)) << "nothing is created in its place";
    for (const auto& t : r.Tables())
        EXPECT_EQ(t->RecordCount(), 0) << t->Key().toStdString();

    // A folder in place of the file: nothing is written over it either.
    QDir(folder()).mkdir("cartella.DAT");
    EXPECT_FALSE(r.FileTestChar(percorso("cartella.DAT")));
    EXPECT_TRUE(QFileInfo(percorso("cartella.DAT")).isDir());
}

// The extension is replaced whatever it was, and an older file of the new name gives way to the
// new one.
TEST_F(ReaderTest, RenamingGivesTheFileItsErrName)
{
    struct Caso {
        const char* nome;
        const char* nuovo;
        bool erroreVecchio;  // an older file of the new name is there
    };
    const Caso casi[] = {
        {"A1.DAT", "A1.ERR", false},
        {"B2.DAT", "B2.ERR", true},
        {"C3.ZIP", "C3.ERR", true},
        {"D4.txt", "D4.ERR", false},
    };
    CInfoRivReader r;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        scrivi(percorso(c.nome), QByteArray("nuovo ") + c.nome);
        if (c.erroreVecchio)
            scrivi(percorso(c.nuovo), "vecchio");
        EXPECT_TRUE(r.InfoRivFlussoRename(percorso(c.nome)));
        EXPECT_FALSE(QFileInfo::exists(percorso(c.nome)));
        // The content tells the two files apart: "vecchio" here would mean that the older file had
        // survived.
        EXPECT_EQ(leggi(percorso(c.nuovo)), QByteArray("nuovo ") + c.nome);
    }
    EXPECT_TRUE(ErrorLogLines().isEmpty());
}

// A failed rename must not cost the older ".ERR" file, so the source has to be checked before the
// target is removed. Each failure adds one report.
TEST_F(ReaderTest, ARenameThatCannotBeDoneReportsAndLosesNothing)
{
    CInfoRivReader r;
    // A missing file: the older ".ERR" file stays.
    scrivi(percorso("E5.ERR"), "vecchio");
    EXPECT_FALSE(r.InfoRivFlussoRename(percorso("E5.DAT")));
    EXPECT_EQ(leggi(percorso("E5.ERR")), "vecchio");
    ASSERT_EQ(ErrorLogLines().size(), 1);
    EXPECT_TRUE(ErrorLogLines()[0].contains("Sorgente:InfoRivFlussoRename"));

    // Too short to have an extension.
    EXPECT_FALSE(r.InfoRivFlussoRename("ab"));
    EXPECT_EQ(ErrorLogLines().size(), 2);

    // A file that already has its ".ERR" name keeps it, and its content.
    EXPECT_TRUE(r.InfoRivFlussoRename(percorso("E5.ERR")));
    EXPECT_EQ(leggi(percorso("E5.ERR")), "vecchio");
    // Source and target names are equal here as well, but the file does not exist, so this is
    // reported and not taken as already done.
    EXPECT_FALSE(r.InfoRivFlussoRename(percorso("F6.ERR")));
    EXPECT_EQ(ErrorLogLines().size(), 3);
}

// The return value says whether a file was removed. False alone is therefore not an error; the log
// tells a missing file from one that could not be removed.
TEST_F(ReaderTest, RemovingAFlowFile)
{
    CInfoRivReader r;
    const QString f = scrivi(percorso("G7.DAT"), "x");
    EXPECT_TRUE(r.InfoRivFlussoRemove(f));
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_FALSE(r.InfoRivFlussoRemove(f));
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << "a missing file is no error";

    // Something that exists but cannot be removed as a file is not reported as removed.
    QDir(folder()).mkpath("H8.DAT/dentro");
    // The folder is not empty and stays in place, and unlike the missing file this case is
    // reported.
    EXPECT_FALSE(r.InfoRivFlussoRemove(percorso("H8.DAT")));
    EXPECT_TRUE(QFileInfo(percorso("H8.DAT")).isDir());
    ASSERT_EQ(ErrorLogLines().size(), 1);
    EXPECT_TRUE(ErrorLogLines()[0].contains("Sorgente:InfoRivFlussoRemove"));
}

// Ties the two callbacks to the message boxes: sino asks with Yes and No and returns true for Yes,
// while avviso shows a notice with the icon it was given.
TEST_F(ReaderTest, TheStandardQuestionsGoThroughTheMessageBoxes)
{
    const CInfoRivDomande d = InfoRivDomandeStandard();
    // The answers are used in order, Yes for the first question and No for the second.
    MsgBoxScript::install({vbYes, vbNo});
    EXPECT_TRUE(d.sino("Bolla <b>mancante</b>?", "Titolo"));
    EXPECT_FALSE(d.sino("Ancora?", "Titolo"));
    d.avviso("Riga errata", vbExclamation, "Avviso");
    const QList<MsgBoxShown>& mostrati = MsgBoxScript::shown();
    ASSERT_EQ(mostrati.size(), 3);
    // The text reaches the box with its tags as written, neither escaped nor stripped.
    EXPECT_EQ(mostrati[0].text, "Bolla <b>mancante</b>?");
    EXPECT_EQ(mostrati[0].buttons, vbYesNo);
    EXPECT_EQ(mostrati[0].icon, vbQuestion);
    EXPECT_EQ(mostrati[2].title, "Avviso");
    EXPECT_EQ(mostrati[2].buttons, vbOKOnly);
    EXPECT_EQ(mostrati[2].icon, vbExclamation);
}

}  // namespace
