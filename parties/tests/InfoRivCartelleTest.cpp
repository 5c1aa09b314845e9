/*
 * Covers the folder names used for the exchange with distributors, which come from two sources.
 * The local paths are built from the global base folder and a distributor's trade code, with fixed
 * INPUT and OUTPUT below it. The server folder names are instead kept in the CartelleInforiv
 * table, one row per direction, and are read and saved there.
 */
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "parties/InfoRivCartelle.h"
#include "parties/tests/PartiesTest.h"
#include "tests/support/ErrorLog.h"

namespace {

class InfoRivCartelleTest : public PartiesTest {};

TEST_F(InfoRivCartelleTest, PathsJoinTheBaseFolderAndThePlainTradeCode)
{
    struct Caso {
        const char* base;
        const char* codice;
        const char* distributore;
        const char* input;
        const char* output;
    };
    // Base, code and subfolder are joined with "/" and nothing is tidied: "/srv/Flussi/" and "007"
    // give a double slash. A refused code empties all three paths, so a caller never receives the
    // base folder in its place. Accented letters are refused as well.
    const Caso casi[] = {
        {"/opt/Shop/INFORIV", "123", "/opt/Shop/INFORIV/123", "/opt/Shop/INFORIV/123/INPUT", "/opt/Shop/INFORIV/123/OUTPUT"},
        {"/srv/Flussi", "123", "/srv/Flussi/123", "/srv/Flussi/123/INPUT", "/srv/Flussi/123/OUTPUT"},
        // A base folder ending with a separator is not corrected; an empty one is kept empty.
        {"/srv/Flussi/", "007", "/srv/Flussi//007", "/srv/Flussi//007/INPUT", "/srv/Flussi//007/OUTPUT"},
        {"", "123", "/123", "/123/INPUT", "/123/OUTPUT"},
        // A code that is no plain name names no folder.
        {"/srv/Flussi", "../etc", "", "", ""},
        {"/srv/Flussi", "12/3", "", "", ""},
        {"/srv/Flussi", "12\\3", "", "", ""},
        {"/srv/Flussi", "", "", "", ""},
        // Only letters, digits, "-" and "_" make a folder name.
        {"/srv/Flussi", "DL-01_a", "/srv/Flussi/DL-01_a", "/srv/Flussi/DL-01_a/INPUT", "/srv/Flussi/DL-01_a/OUTPUT"},
        {"/srv/Flussi", "12 3", "", "", ""},
        {"/srv/Flussi", " 123", "", "", ""},
        {"/srv/Flussi", "12\n3", "", "", ""},
        {"/srv/Flussi", "*", "", "", ""},
        {"/srv/Flussi", "$(id)", "", "", ""},
        {"/srv/Flussi", "`id`", "", "", ""},
        {"/srv/Flussi", "..", "", "", ""},
        {"/srv/Flussi", "città", "", "", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.base) + " " + c.codice);
        gInfoRivBasePath = c.base;
        EXPECT_EQ(InfoRivBasePathGet(), c.base);
        EXPECT_EQ(DLInfoRivPathGet(c.codice), c.distributore);
        EXPECT_EQ(DLInfoRivPathInputGet(c.codice), c.input);
        EXPECT_EQ(DLInfoRivPathOutputGet(c.codice), c.output);
    }
    // The log collects the whole loop, so these lines only ask that a refusal names the procedure
    // and the code it turned down.
    EXPECT_TRUE(ErrorLogText().contains("DLInfoRivPathInputGet"));
    EXPECT_TRUE(ErrorLogText().contains("../etc"));
}

TEST_F(InfoRivCartelleTest, TheServerFolderNamesAreReadAndWrittenInTheirRows)
{
    EXPECT_EQ(InputFolderGet(), "INPUT");
    EXPECT_EQ(OutputFolderGet(), "OUTPUT");
    EXPECT_TRUE(FolderSave("da_edicola", "per_edicola"));
    EXPECT_EQ(InputFolderGet(), "da_edicola");
    EXPECT_EQ(OutputFolderGet(), "per_edicola");
    // Still two rows: saving overwrites the names in place and adds none.
    EXPECT_EQ(conta("SELECT count(*) FROM CartelleInforiv"), 2);
}

TEST_F(InfoRivCartelleTest, AMissingDirectionIsSkippedAndOnlyTheFirstRowIsUsed)
{
    // Leaves no output row and two input rows, the added one with the higher key 9.
    esegui("DELETE FROM CartelleInforiv WHERE Direzione = 'O'");
    esegui("INSERT INTO CartelleInforiv (IDCartellaInforiv, Direzione, Descrizione) VALUES (9, 'I', 'seconda')");
    EXPECT_EQ(OutputFolderGet(), QString());
    EXPECT_EQ(InputFolderGet(), "INPUT");
    // Succeeds although "uscita" has no row to go to; that name is dropped and no row is created
    // for it.
    EXPECT_TRUE(FolderSave("nuova", "uscita"));
    EXPECT_EQ(InputFolderGet(), "nuova");
    EXPECT_EQ(scalare("SELECT Descrizione FROM CartelleInforiv WHERE IDCartellaInforiv = 9").toString(), "seconda");
    EXPECT_EQ(conta("SELECT count(*) FROM CartelleInforiv WHERE Direzione = 'O'"), 0);
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(InfoRivCartelleTest, FailuresAreReportedUnderEachProceduresName)
{
    // Renaming the table makes every query on it fail, which reaches the error path of each
    // procedure.
    esegui("ALTER TABLE CartelleInforiv RENAME TO CartelleInforiv_guasta");
    // The result is the same empty string as for a missing row; only the error log tells a failure
    // from an absent folder name.
    EXPECT_EQ(InputFolderGet(), QString());
    EXPECT_EQ(OutputFolderGet(), QString());
    EXPECT_FALSE(FolderSave("a", "b"));
    for (const char* nome : {"Sorgente:InputFolderGet", "Sorgente:OutputFolderGet", "Sorgente:FolderSave"})
        EXPECT_TRUE(ErrorLogText().contains(nome)) << nome;
}

}  // namespace
