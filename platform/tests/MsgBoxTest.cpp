#include <gtest/gtest.h>

#include "platform/MsgBox.h"

class MsgBoxScriptTest : public ::testing::Test {
protected:
    void TearDown() override { MsgBoxScript::uninstall(); }
};

TEST_F(MsgBoxScriptTest, RecordsWhatWasShownAndAnswersInOrder)
{
    MsgBoxScript::install({vbNo, vbYes});
    EXPECT_EQ(MsgBox("Prima?", vbYesNo | vbQuestion, "Titolo"), vbNo);
    EXPECT_EQ(MsgBox("Seconda?", vbYesNo | vbQuestion), vbYes);
    // Answers run out: the default button answers.
    EXPECT_EQ(MsgBox("Terza?", vbYesNo | vbDefaultButton2), vbNo);
    EXPECT_EQ(MsgBox("Avviso", vbExclamation), vbOK);

    const auto& shown = MsgBoxScript::shown();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].text, "Prima?");
    EXPECT_EQ(shown[0].title, "Titolo");
    EXPECT_EQ(shown[0].buttons, vbYesNo);
    EXPECT_EQ(shown[0].icon, vbQuestion);
    EXPECT_EQ(shown[1].title, QCoreApplication::applicationName());
    EXPECT_EQ(shown[3].icon, vbExclamation);
    EXPECT_EQ(shown[3].buttons, vbOKOnly);
}

TEST_F(MsgBoxScriptTest, InputBoxAnswersFromTheScriptAndCancelsWhenEmpty)
{
    MsgBoxScript::installInput({"42"});
    EXPECT_EQ(InputBox("Importo:", "Ricarica"), "42");
    EXPECT_EQ(InputBox("Importo:", "Ricarica"), "");
    ASSERT_EQ(MsgBoxScript::inputsShown().size(), 2);
    EXPECT_EQ(MsgBoxScript::inputsShown()[0].title, "Ricarica");
}
