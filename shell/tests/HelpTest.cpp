/*
 * Follows the way from a window to its help page: the window's context number, the topic with that
 * number in summary.xml, the page path built from the topic's ancestors, and the URL opened in the
 * end. SetUp writes a small HELP folder whose index is full of edge cases; the last test replaces
 * it with the shipped folder. UrlAperti gathers the URLs opened while it lives, so one is created
 * just before the calls it must observe. Error lines are counted before and after a call, since
 * the log keeps growing through a test.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QXmlStreamReader>

#include "core/Help.h"
#include "core/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "shell/frmAbout.h"
#include "shell/frmLogin.h"
#include "shell/frmNevariMain.h"
#include "shell/modNevari.h"
#include "shell/tests/Sostituti.h"
#include "maintenance/MaintenanceWindows.h"
#include "platform/MsgBox.h"
#include "sales/SalesWindows.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"
#include "tests/support/Percorsi.h"

namespace {
// Number 4 appears nowhere in this index; the tests use it as the topic that does not exist.
const char* const kIndice = R"(<?xml version="1.0" encoding="UTF-8"?>
<summary>
  <capitolo path="uno">
    <sezione path="due">
      <topic idtopic="5" path="tre" filename="cinque.htm"/>
    </sezione>
    <senzapath>
      <topic idtopic="6" path="sei" filename="sei.htm"/>
    </senzapath>
    <topic idtopic="7" path="sette" filename="primo.htm"/>
    <topic idtopic="7" path="sette" filename="secondo.htm"/>
    <topic idtopic="8" path="otto"/>
    <topic idtopic="9" path="../.." filename="Nevari.XML"/>
    <topic idtopic="10" path="dieci" filename="manca.htm"/>
  </capitolo>
  <topic idtopic="11" path="." filename="radice.htm"/>
</summary>
)";

// The parent folders are made first, since QFile does not create them. An existing file is
// replaced, and the destructor of f closes it, so the content can be read as soon as the call
// returns.
void scrivi(const QString& path, const QByteArray& dati)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(dati);
}
}  // namespace

class HelpTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        help = folder() + "/HELP";
        scrivi(help + "/summary.xml", kIndice);
        // Both pages of topic 7 exist, so the choice between them rests on the order of the index
        // alone. The page of topic 10, manca.htm, is not written.
        for (const char* page : {"main.htm", "uno/due/tre/cinque.htm", "sei/sei.htm", "uno/sette/primo.htm",
                                 "uno/sette/secondo.htm", "radice.htm"})
            scrivi(help + "/" + page, "<html></html>");
        // A real file just outside the help folder. Topic 9 resolves to HELP/uno/../../Nevari.XML,
        // which is this file, so its refusal cannot be put down to a missing page.
        scrivi(folder() + "/Nevari.XML", "<Nevari/>");
    }
    void TearDown() override
    {
        WindowRegistry::clear();
        // The menu's openers are static like the registry, so what one test registers would reach
        // the next.
        MainMenu::openersClear();
        ProgramFolderTest::TearDown();
    }
    QString help;
};

TEST_F(HelpTest, TopicPagesFollowThePathsOfTheirAncestors)
{
    struct Caso { int topic; const char* pagina; bool erroreAtteso; };
    // For topic 5 the chain is uno, due, then its own path tre, which gives
    // uno/due/tre/cinque.htm. Topic 6 also lies under uno, but the element between them has no
    // path, so uno is left out.
    const Caso casi[] = {
        {5, "uno/due/tre/cinque.htm", false},   // two ancestors with a path, outermost first
        {6, "sei/sei.htm", false},              // the parent has no path: the chain stops there
        {7, "uno/sette/primo.htm", false},      // the first of two with the same number
        {11, "./radice.htm", false},
        {4, "", false},                         // not in the index
        {8, "", true},                          // a topic without a file name
    };
    for (const Caso& c : casi) {
        // Comparing the counts shows whether this call wrote a line: an unknown number is silent,
        // while a topic found without a file name is an error.
        const int prima = ErrorLogText().count("HelpTopicFilePathGet");
        EXPECT_EQ(HelpTopicFilePathGet(c.topic), c.pagina) << c.topic;
        EXPECT_EQ(ErrorLogText().count("HelpTopicFilePathGet") > prima, c.erroreAtteso) << c.topic;
    }
}

TEST_F(HelpTest, AnIndexThatCannotBeReadGivesNoPage)
{
    struct Caso { const char* nome; const char* indice; };
    // The second index lacks its closing summary tag. Topic 5 stands complete before the break,
    // and still no page may come from an index that is broken further on.
    const Caso casi[] = {{"missing", nullptr}, {"not XML", "<summary><topic idtopic=\"5\" path=\"a\" filename=\"b.htm\"/>"}};
    for (const Caso& c : casi) {
        // Removed in both cases, so that a null indice leaves no index at all.
        QFile::remove(help + "/summary.xml");
        if (c.indice)
            scrivi(help + "/summary.xml", c.indice);
        const int prima = ErrorLogText().count("HelpTopicFilePathGet");
        EXPECT_EQ(HelpTopicFilePathGet(5), "") << c.nome;
        EXPECT_GT(ErrorLogText().count("HelpTopicFilePathGet"), prima) << c.nome;
        // The main page needs no index.
        UrlAperti aperti;
        HelpTopic(0);
        ASSERT_EQ(aperti.urls.size(), 1) << c.nome;
        EXPECT_EQ(aperti.urls[0].toLocalFile(), help + "/main.htm");
    }
}

TEST_F(HelpTest, HelpTopicOpensOnlyPagesOfTheHelpFolder)
{
    struct Caso { int topic; const char* aperto; };
    const Caso casi[] = {
        {0, "main.htm"},
        {5, "uno/due/tre/cinque.htm"},
        {4, nullptr},   // not in the index: nothing opens and nothing is said
        {9, nullptr},   // a name that leads out of the folder
        {10, nullptr},  // a page that is not there
    };
    for (const Caso& c : casi) {
        UrlAperti aperti;
        HelpTopic(c.topic);
        if (!c.aperto) {
            EXPECT_TRUE(aperti.urls.isEmpty()) << c.topic;
            continue;
        }
        ASSERT_EQ(aperti.urls.size(), 1) << c.topic;
        EXPECT_EQ(aperti.urls[0].toLocalFile(), help + "/" + c.aperto) << c.topic;
    }
    // No message box in any case, the refused pages included.
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());

    // A link inside the folder that points out of it is not followed.
    QFile::remove(help + "/uno/due/tre/cinque.htm");
    // A link is not created over an existing file, hence the removal first. The path for topic 5
    // still lies inside HELP by its text; only following the link shows that it ends at
    // Nevari.XML.
    ASSERT_TRUE(QFile::link(folder() + "/Nevari.XML", help + "/uno/due/tre/cinque.htm"));
    UrlAperti aperti;
    HelpTopic(5);
    EXPECT_TRUE(aperti.urls.isEmpty());
}

TEST_F(HelpTest, F1InAnyWindowOpensThatWindowsTopic)
{
    HelpF1Install();
    HelpF1Install();  // once is enough: a second install changes nothing
    QDialog nested;
    HelpContextSet(&nested, 5);
    auto* box = new QLineEdit(&nested);
    QDialog senza;
    auto* other = new QLineEdit(&senza);
    nested.show();
    senza.show();
    struct Caso { QWidget* dove; const char* aperto; };
    // The key goes once to a field and once to its dialog, and both lead to the topic set on the
    // dialog. The dialog without a context number falls back on the main page.
    const Caso casi[] = {{box, "uno/due/tre/cinque.htm"}, {&nested, "uno/due/tre/cinque.htm"}, {other, "main.htm"}};
    for (const Caso& c : casi) {
        UrlAperti aperti;
        QTest::keyClick(c.dove, Qt::Key_F1);
        ASSERT_EQ(aperti.urls.size(), 1);
        EXPECT_EQ(aperti.urls[0].toLocalFile(), help + "/" + c.aperto);
    }
    // Other keys are left to the window.
    UrlAperti aperti;
    QTest::keyClick(box, Qt::Key_F2);
    // F1 with Shift counts as another key.
    QTest::keyClick(box, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(aperti.urls.isEmpty());
}

TEST_F(HelpTest, ShippedIndexHasAPageForEveryWindowBuilt)
{
    // The program's own help folder, as the build copies it beside the programs.
    QDir(help).removeRecursively();
    const QString sorgente = Sorgente(QStringLiteral("HELP"));
    QDirIterator it(sorgente, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        f.open(QIODevice::ReadOnly);
        // The path relative to the source is kept, so subfolders end up where the index expects
        // them.
        scrivi(help + "/" + QDir(sorgente).relativeFilePath(it.filePath()), f.readAll());
    }
    MaintenanceWindowsRegister();
    SalesWindowsRegister();
    modNevari::ShellWindowsRegister();
    struct Caso { const char* finestra; const char* pagina; };
    const Caso casi[] = {
        {"frmNevariMain", "main.htm"},
        {"frmLogin", "programma/finestre/frmLogin.htm"},
        {"frmAbout", "programma/finestre/frmAbout.htm"},
    };
    for (const Caso& c : casi) {
        QWidget* w = WindowRegistry::get(c.finestra);
        ASSERT_NE(w, nullptr) << c.finestra;
        UrlAperti aperti;
        HelpTopic(HelpContextGet(w));
        ASSERT_EQ(aperti.urls.size(), 1) << c.finestra;
        EXPECT_EQ(aperti.urls[0].toLocalFile(), help + "/" + c.pagina) << c.finestra;
    }
    // The main window's "Help" entry opens the main page.
    auto* main = WindowRegistry::get<frmNevariMain>("frmNevariMain");
    UrlAperti aperti;
    main->actions.value("mnuHlpHelp")->trigger();
    ASSERT_EQ(aperti.urls.size(), 1);
    EXPECT_EQ(aperti.urls[0].toLocalFile(), help + "/main.htm");
    EXPECT_EQ(main->actions.value("mnuHlpHelp")->shortcut(), QKeySequence(Qt::Key_F1));
    // Every topic of the shipped index leads to a page that is there.
    QFile index(help + "/summary.xml");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&index);
    int topics = 0;
    // The index is read here directly, not through the lookup under test, and each number found is
    // then passed to that lookup.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("topic")) {
            ++topics;
            const int id = xml.attributes().value("idtopic").toInt();
            EXPECT_TRUE(QFileInfo(help + "/" + HelpTopicFilePathGet(id)).isFile()) << id;
        }
    EXPECT_FALSE(xml.hasError());
    // Without a floor an index with no topics would pass, since the loop would check nothing.
    EXPECT_GE(topics, 3);
    // Also catches a topic without a file name, which leaves an error line when it is looked up.
    EXPECT_TRUE(ErrorLogText().isEmpty()) << ErrorLogText().toStdString();
}
