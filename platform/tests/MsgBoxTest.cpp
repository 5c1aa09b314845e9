/*
 * Tests message and input boxes in two ways: with a script that answers in place of the user, and
 * with a real modal box that gets a key press. The scripted tests go through static calls on
 * MsgBoxScript, so the fixture uninstalls the script when a test ends. The key tests install no
 * script: MsgBox blocks its caller, and timers started beforehand act on the box from inside the
 * event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/MsgBox.h"

class MsgBoxScriptTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so its unused answers can't reach a later
    // test.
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
    // The one style number comes back in two parts: vbYesNo | vbQuestion is recorded as buttons
    // and icon.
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

namespace {
// The key pressed in the box once it is shown; false when no box showed within five seconds.
MsgBoxResult Risposta(int stile, Qt::Key tasto, bool* mostrata)
{
    *mostrata = false;
    // Started before MsgBox, which doesn't return until the box closes; the timer looks for the
    // box every 10 ms.
    auto* attesa = new QTimer;
    QObject::connect(attesa, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the key is sent, so the box gets one key press.
        attesa->stop();
        *mostrata = true;
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box), tasto);
    });
    attesa->start(10);
    QTimer guardia;
    guardia.setSingleShot(true);
    // Closes a box the key didn't answer, so the test fails instead of hanging.
    QObject::connect(&guardia, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    guardia.start(5000);
    const MsgBoxResult r = MsgBox(QStringLiteral("Vuoi stampare lo scontrino?"), stile, QStringLiteral("SCONTRINO?"));
    delete attesa;
    return r;
}
}  // namespace

TEST(MsgBoxTasti, YesAndNoAnswerToTheirLettersAsWellAsToEnterAndEscape)
{
    struct Caso { int stile; Qt::Key tasto; MsgBoxResult risposta; };
    // Return follows the default button: Yes for plain vbYesNo, No with vbDefaultButton2. Escape
    // gives vbCancel where there is a Cancel button and vbNo where there is none.
    const QList<Caso> casi = {
        {vbYesNo, Qt::Key_N, vbNo},     {vbYesNo, Qt::Key_S, vbYes},      {vbYesNo, Qt::Key_Escape, vbNo},
        {vbYesNo, Qt::Key_Return, vbYes}, {vbYesNo | vbDefaultButton2, Qt::Key_Return, vbNo},
        {vbYesNoCancel, Qt::Key_N, vbNo}, {vbYesNoCancel, Qt::Key_S, vbYes}, {vbYesNoCancel, Qt::Key_Escape, vbCancel},
    };
    for (const Caso& c : casi) {
        bool mostrata = false;
        EXPECT_EQ(Risposta(c.stile, c.tasto, &mostrata), c.risposta) << c.stile << " " << c.tasto;
        EXPECT_TRUE(mostrata);
    }
}
