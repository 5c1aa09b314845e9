/*
 * Tests loading and saving of the XML configuration through real files in a temporary program
 * folder. Each test writes a file, calls the loader or one of the two save functions, then looks
 * at the globals, the bytes on disk or the error log. Loading fills globals, so tests that expect
 * no change set a known value first. The two saves differ in reach: one rewrites the database name
 * alone, the other the settings of the configuration screen.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/CNevari.h"
#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace {
// The five database elements a load needs. DBPassword is present but empty, which is accepted;
// leaving the element out is not.
const char* kDbElements =
    "<DBServerName>srv:5432</DBServerName><DBAdminUsername>amm</DBAdminUsername>"
    "<DBAdminPassword>segreto</DBAdminPassword><DBUsername>dati</DBUsername><DBPassword></DBPassword>";

// ASSERT_TRUE needs a function that returns void, and its failure leaves this helper only, not the
// calling test. The file is closed on return, so the code under test sees all the bytes.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so the comparison in the caller fails.
QByteArray read(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}  // namespace

class ConfigTest : public ProgramFolderTest {
protected:
    // The same path that ConfigFilePathGet gives when the command line names no file.
    QString path() const { return folder() + "/Nevari.XML"; }
};

TEST_F(ConfigTest, PathIsTheProgramFolderAndTheCommandLine)
{
    EXPECT_EQ(ConfigFilePathGet(), folder() + "/Nevari.XML");
    gCommandLine = "Cassa2.xml";
    EXPECT_EQ(ConfigFilePathGet(), folder() + "/Cassa2.xml");
    gCommandLine = "/etc/Nevari.XML";  // always relative to the program folder
    // The command line is appended after a slash of its own, hence the two slashes: an absolute
    // path cannot lead out of the folder by its leading slash.
    EXPECT_EQ(ConfigFilePathGet(), folder() + "//etc/Nevari.XML");
}

TEST_F(ConfigTest, LoadsEveryItemWithItsDefault)
{
    write(path(), QByteArray("<?xml version=\"1.0\"?><Nevari debug=\"01\" terminal=\"Banco\" inforivMaster=\"1\" toolbarShow=\"0\" "
                             "infoRivCompression=\"01\" infoRivBasePath=\"/altrove\" dataBaseName=\"NEVARI\">"
                             "<barcodeScannerCom port=\"2.6\" settings=\"9600,n,8,1\"/><bancobarcode code=\"999\"/>") +
                      kDbElements + "</Nevari>");
    ASSERT_TRUE(ConfigLoad(path()));
    EXPECT_TRUE(gDebug);                 // "01" is the number 1
    EXPECT_FALSE(gInfoRivCompression);   // compared as text
    EXPECT_TRUE(gInfoRivMaster);
    EXPECT_FALSE(gToolbarShow);
    EXPECT_EQ(gTerminal, "Banco");
    EXPECT_EQ(gDataBaseName, "NEVARI");
    EXPECT_EQ(gInfoRivBasePath, folder() + "/INFORIV");  // a local program folder ignores the attribute
    // "2.6" is rounded to the nearest whole number; cutting off the decimals would give 2.
    EXPECT_EQ(gBarcodeScannerPort, 3);
    EXPECT_EQ(gBarcodeScannerSettings, "9600,n,8,1");
    EXPECT_EQ(gBancoBarcode, "999");
    // The file has only the first bancobarcode element, so the numbered ones take their built-in
    // defaults.
    EXPECT_EQ(gBancoBarcode2, "2100022");
    EXPECT_EQ(gBancoBarcode4, "2100024");
    EXPECT_EQ(gDBServerName, "srv:5432");
    EXPECT_EQ(gDBAdminPassword, "segreto");
    EXPECT_EQ(gDBPassword, "");
    // Nothing secret reaches the log.
    EXPECT_FALSE(readLog(QString()).contains("segreto"));
}

TEST_F(ConfigTest, RequiredItemsAndBadValuesFailTheLoad)
{
    // root holds the attributes of the root element and children what goes before the database
    // elements, so a case fails for what it varies and not for a missing database item.
    struct Case { const char* name; const char* root; const char* children; bool ok; };
    const Case cases[] = {
        {"complete", "debug=\"0\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"1\"", "", true},
        {"no scanner element", "debug=\"0\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"1\"", "", true},
        {"debug letters", "debug=\"si\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"1\"", "", false},
        {"no terminal", "debug=\"0\" inforivMaster=\"0\" toolbarShow=\"1\"", "", false},
        {"no toolbarShow", "debug=\"0\" terminal=\"T\" inforivMaster=\"0\"", "", false},
        {"scanner without port", "debug=\"0\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"1\"",
         "<barcodeScannerCom settings=\"x\"/>", false},
        {"scanner port letters", "debug=\"0\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"1\"",
         "<barcodeScannerCom port=\"COM1\" settings=\"x\"/>", false},
        {"bancobarcode without code", "debug=\"0\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"1\"",
         "<bancobarcode3/>", false},
    };
    for (const Case& c : cases) {
        write(path(), QByteArray("<Nevari ") + c.root + ">" + c.children + kDbElements + "</Nevari>");
        EXPECT_EQ(ConfigLoad(path()), c.ok) << c.name;
    }
    const QByteArray good = QByteArray("<Nevari debug=\"0\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"1\">") + kDbElements + "</Nevari>";
    // replace() changes the array it is called on, so each variant starts from a copy of the good
    // file.
    write(path(), QByteArray(good).replace("<DBPassword></DBPassword>", ""));
    EXPECT_FALSE(ConfigLoad(path())) << "missing DBPassword";
    EXPECT_TRUE(ErrorLogText()
                    .contains(": manca o non è valido \"DBPassword\"\n"));
    // Renames the opening and the closing tag together: the XML stays well formed and the load
    // fails on the root's name alone.
    write(path(), QByteArray(good).replace("Nevari", "Altro"));
    EXPECT_FALSE(ConfigLoad(path())) << "no root";
}

TEST_F(ConfigTest, MalformedOrMissingFileChangesNothing)
{
    // A value set beforehand shows whether a failed load touched the globals.
    gTerminal = "prima";
    // The file breaks off inside the root tag, after a complete terminal attribute. Even that
    // readable value must not be taken.
    write(path(), "<Nevari debug=\"0\" terminal=\"dopo\"");
    EXPECT_FALSE(ConfigLoad(path()));
    EXPECT_FALSE(ConfigLoad(folder() + "/manca.xml"));
    EXPECT_EQ(gTerminal, "prima");
    // Each failure is one error line that names the file and what is wrong with it.
    const QString log = ErrorLogText();
    EXPECT_EQ(log.count("ERROR:\t"), 2);
    EXPECT_TRUE(log.contains("ERROR:\tImpossibile caricare " + path() + ": il file non si legge o non è XML valido\n"));
    EXPECT_TRUE(log.contains("ERROR:\tImpossibile caricare " + folder() + "/manca.xml: il file non esiste\n"));
}

TEST_F(ConfigTest, DatabaseNameSaveChangesOnlyThatAttribute)
{
    // Mixes what a rewrite could lose: a comment, CRLF line ends, uneven indentation, single
    // quotes, a tab between attributes and an escaped ampersand.
    const QByteArray original =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- postazione cassa -->\r\n"
        "<Nevari  toolbarShow='1' dataBaseName=\"VECCHIO\" debug=\"0\"\tterminal=\"Cassa &amp; bar\" inforivMaster=\"0\">\r\n"
        "    <DBServerName>srv</DBServerName>\r\n  <DBAdminUsername>a</DBAdminUsername><DBAdminPassword>p</DBAdminPassword>"
        "<DBUsername>u</DBUsername><DBPassword>q</DBPassword>\r\n</Nevari>\r\n";
    write(path(), original);
    gApp = new CNevari;
    // ConfigDataBaseNameSave takes no argument: the name to write comes from gApp, which must
    // exist before the call.
    gApp->Name = "NEVNUOVO";
    ConfigDataBaseNameSave();
    QByteArray expected = original;
    expected.replace("VECCHIO", "NEVNUOVO");
    const QByteArray saved = read(path());
    // pugixml normalises attribute quotes and spacing; everything else stays as it was.
    EXPECT_TRUE(saved.contains("<!-- postazione cassa -->"));
    EXPECT_TRUE(saved.contains("dataBaseName=\"NEVNUOVO\""));
    EXPECT_TRUE(saved.contains("terminal=\"Cassa &amp; bar\""));
    // The attribute keeps its place between toolbarShow and debug, so it is changed where it
    // stands and not removed and added at the end.
    EXPECT_LT(saved.indexOf("toolbarShow"), saved.indexOf("dataBaseName"));
    EXPECT_LT(saved.indexOf("dataBaseName"), saved.indexOf("debug"));
    EXPECT_TRUE(saved.contains("\r\n    <DBServerName>srv</DBServerName>\r\n  <DBAdminUsername>"));
    // The file holds passwords, so after a save the group and others may neither read nor write
    // it. The mask leaves the owner's bits out of the comparison.
    EXPECT_EQ(QFile::permissions(path()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // Loading the result shows that the escaped ampersand was neither escaped twice nor left bare:
    // the terminal reads "Cassa & bar" again.
    ASSERT_TRUE(ConfigLoad(path()));
    EXPECT_EQ(gDataBaseName, "NEVNUOVO");
    EXPECT_EQ(gTerminal, "Cassa & bar");
}

TEST_F(ConfigTest, DatabaseNameSaveWithoutTheAttributeWritesNothing)
{
    const QByteArray original = QByteArray("<Nevari debug=\"0\" terminal=\"T\" inforivMaster=\"0\" toolbarShow=\"1\">") + kDbElements + "</Nevari>";
    write(path(), original);
    gApp = new CNevari;
    gApp->Name = "NEVX";
    ConfigDataBaseNameSave();
    // The save does not add a missing attribute. It logs an error and leaves the file the same
    // byte for byte.
    EXPECT_EQ(read(path()), original);
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\t"));
}

TEST_F(ConfigTest, SaveWritesAllOrNothing)
{
    const QByteArray withScanner = QByteArray("<Nevari infoRivCompression=\"0\" debug=\"0\" terminal=\"T\" inforivMaster=\"0\" "
                                              "toolbarShow=\"1\" dataBaseName=\"NEV1\"><barcodeScannerCom port=\"0\" settings=\"\"/>"
                                              "<bancobarcode code=\"123\"/>") + kDbElements + "</Nevari>";
    write(path(), withScanner);
    ConfigSaveValues v;
    v.terminal = "Nuova";
    v.debug = true;
    v.scannerPort = "abc";  // saved as typed; the reload then fails
    v.dbServerName = "altro";
    v.dbPassword = "nuova";
    // Saving does not check the port, so it succeeds with "abc"; the check belongs to the load,
    // which refuses the file below.
    ASSERT_TRUE(ConfigSave(path(), v));
    const QByteArray saved = read(path());
    EXPECT_TRUE(saved.contains("terminal=\"Nuova\""));
    EXPECT_TRUE(saved.contains("debug=\"1\""));
    // The database name and the bancobarcode code are not among the values passed in, so they must
    // come through from the old file.
    EXPECT_TRUE(saved.contains("dataBaseName=\"NEV1\""));
    EXPECT_TRUE(saved.contains("<bancobarcode code=\"123\"/>"));
    EXPECT_TRUE(saved.contains("<DBPassword>nuova</DBPassword>"));
    EXPECT_FALSE(ConfigLoad(path()));

    // Removes the one element that holds the port and settings. The values are those just saved
    // with success, so the missing element alone makes the save fail.
    const QByteArray noScanner = QByteArray(withScanner).replace("<barcodeScannerCom port=\"0\" settings=\"\"/>", "");
    write(path(), noScanner);
    EXPECT_FALSE(ConfigSave(path(), v));
    // The terminal and the other values had a place to go, yet none of them is written: one
    // missing target leaves the whole file as it was.
    EXPECT_EQ(read(path()), noScanner);
}
