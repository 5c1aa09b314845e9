#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/CaratteriControllo.h"

namespace {

const QString kSporco = QStringLiteral("97711") + QChar(u'\0') + QStringLiteral("2") + QChar(0x1b) + QStringLiteral("3\t4") +
                        QChar(0x7f) + QStringLiteral("5") + QChar(0x85) + QStringLiteral("\n6");

class CaratteriControlloTest : public ::testing::Test {
protected:
    void SetUp() override { CaratteriControlloInstalla(); }
};

}  // namespace

TEST_F(CaratteriControlloTest, BoxesDropControlCharactersTypedOrPastedAndKeysKeepTheirMeaning)
{
    EXPECT_EQ(CaratteriControlloTogli(kSporco, false), QStringLiteral("9771123456"));
    EXPECT_EQ(CaratteriControlloTogli(kSporco, true), QStringLiteral("9771123\t45\n6"));

    QWidget finestra;
    auto* casella = new QLineEdit(&finestra);
    auto* note = new QPlainTextEdit(&finestra);
    finestra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
    finestra.activateWindow();
    casella->setFocus();

    // Pasted: the text without them, the cursor after what was pasted.
    casella->setText(QStringLiteral("AB"));
    casella->setCursorPosition(1);
    QApplication::clipboard()->setText(kSporco);
    casella->paste();
    EXPECT_EQ(casella->text(), QStringLiteral("A9771123456B"));
    EXPECT_EQ(casella->cursorPosition(), 11);
    // Typed: a control key's character never joins the text; Enter still confirms, as a scanner's.
    int confermato = 0;
    QObject::connect(casella, &QLineEdit::returnPressed, [&] { ++confermato; });
    casella->clear();
    QTest::keyClicks(casella, QStringLiteral("12"));
    QTest::keyClick(casella, Qt::Key_Escape);
    QTest::keyClick(casella, Qt::Key_Return);
    EXPECT_EQ(casella->text(), QStringLiteral("12"));
    EXPECT_EQ(confermato, 1);
    // A value the program sets is its own business: no user typed it.
    casella->setText(QStringLiteral("a") + QChar(0x1b));
    EXPECT_EQ(casella->text().size(), 2);

    // A box of several lines keeps its line breaks and tabs.
    note->setFocus();
    QApplication::clipboard()->setText(kSporco);
    note->paste();
    EXPECT_EQ(note->toPlainText(), QStringLiteral("9771123\t45\n6"));
}
