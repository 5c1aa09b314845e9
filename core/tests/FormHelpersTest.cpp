/*
 * Tests the helpers shared by the program's forms: key filters, counting boxes, number and date
 * formats, text splitting, grid cells found by caption, combo completion, focus colours, dialogs,
 * and the opening of files and addresses. Table tests call the functions directly; the others
 * build small windows, send key, mouse and focus events and compare what the widgets then show.
 * Message boxes and opened addresses are recorded so that they can be counted, and failures are
 * looked up in the error log. An action on a file dialog must be scheduled before the call that
 * opens the dialog, because that call returns only when the dialog is closed.
 */
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/CCommandParameter.h"
#include "core/FormHelpers.h"
#include "core/NumeriDigitati.h"
#include "core/Logs.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TestServer.h"
#include "tests/support/Tubo.h"

namespace {

// The colour expected both on a box that has the focus and on one whose value was refused.
const QColor kYellow(0xFF, 0xFF, 0xC0);

class FormHelpersTest : public ProgramFolderTest {};

// The Active group is named on purpose: the answer then stays the same when the window is not the
// active one.
QColor baseOf(const QWidget* w)
{
    return w->palette().color(QPalette::Active, QPalette::Base);
}

// The application's palette for this kind of widget, without what was set on the widget itself.
// Comparing it with baseOf shows whether a highlight was really taken back, whatever the desktop's
// colours are.
QColor systemBaseOf(const QWidget* w)
{
    return QApplication::palette(w).color(QPalette::Active, QPalette::Base);
}

// Qt gives the keyboard focus only inside an active window, so the focus tests assert this result
// before they move the focus.
bool showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Runs the action on the file dialog as soon as it is up.
void onFileDialog(std::function<void(QFileDialog*)> action)
{
    // The dialog runs its own event loop inside the call under test, so the test can act only from
    // an event. The timer looks every 10 ms until the active modal widget is a file dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, so that events handled during the action cannot
            // start it again. The timer is inside its own signal at this point, hence deleteLater
            // and not delete.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// Writes an executable shell script that takes the place of a real program. It returns void
// because ASSERT_TRUE can only be used in such a function.
void writeScript(const QString& path, const QString& body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body).toUtf8());
    // Closed before anyone runs it: Linux refuses to execute a file that is still open for
    // writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// Receives the addresses that would otherwise go to the desktop. QDesktopServices calls the slot
// by its name, so "open" with a single QUrl must stay as it is, and the class needs the moc file
// included further down.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // In the order of opening, which the tests rely on when they index it.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// ---- key filter ----

TEST(InputSoloNumerico, KeyTable)
{
    // The filter changes the key code in place, and 0 means that the key is dropped. With decimals
    // allowed, virgola turns a point into a comma; without virgola both signs pass as typed;
    // without decimals both become 0. Backspace, code 8, passes as the digits do.
    struct Case {
        char typed;
        bool decimali;
        bool virgola;
        int expected;
    };
    const Case cases[] = {
        {'0', false, false, '0'}, {'9', false, false, '9'}, {'-', false, false, '-'}, {'\b', false, false, 8},
        {'a', true, true, 0},     {' ', true, true, 0},     {'+', true, true, 0},     {'\r', true, true, 0},
        {'.', true, true, ','},   {',', true, true, ','},   {'.', true, false, '.'},  {',', true, false, ','},
        {'.', false, true, 0},    {',', false, true, 0},    {'.', false, false, 0},   {',', false, false, 0},
    };
    for (const Case& c : cases) {
        // A copy, because the call overwrites it with the result.
        int code = c.typed;
        InputSoloNumerico(code, c.decimali, c.virgola);
        EXPECT_EQ(code, c.expected) << "typed " << int(c.typed) << " decimali " << c.decimali << " virgola " << c.virgola;
    }
}

TEST_F(FormHelpersTest, NumericBoxTypesOnlyWhatTheFilterLetsThrough)
{
    struct Case {
        bool decimali;
        bool virgola;
        const char* typed;
        const char* shown;
    };
    // The filter judges one key at a time and not the text as a whole. So "12.5a-" loses only the
    // letter and keeps the minus at its end, and "1.5,2" keeps both separators.
    const Case cases[] = {
        {true, true, "12.5a-", "12,5-"},
        {false, false, "1.2,3x4", "1234"},
        {true, false, "1.5,2", "1.5,2"},
    };
    for (const Case& c : cases) {
        QLineEdit box;
        InputSoloNumericoInstall(&box, c.decimali, c.virgola);
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.text(), c.shown) << c.typed;
    }
}

TEST_F(FormHelpersTest, NumericBoxLeavesEditingKeysAndEnterToTheBox)
{
    QLineEdit box;
    InputSoloNumericoInstall(&box, true, true);
    int returns = 0;
    QObject::connect(&box, &QLineEdit::returnPressed, [&] { ++returns; });
    QTest::keyClicks(&box, "123");
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_Return);
    // "123" becomes "12" with Backspace, Home puts the caret before the 1, and Delete removes it.
    // Return still reaches the box although the key table drops its code.
    EXPECT_EQ(box.text(), "2");
    EXPECT_EQ(returns, 1);
}

// ---- counting boxes ----

TEST(KeyDownNumericTextBox, StepTable)
{
    struct Case {
        const char* text;
        int key;
        // Zero means no maximum. With one, a value at or above it becomes the maximum whatever the
        // key: "12" with Key_Down and a maximum of 10 gives 10, not 11.
        int massimo;
        // Down stops at zero but does not raise what is already below it: "0" stays "0" and "-3"
        // stays "-3", while Up takes "-3" to "-2". A text that is no number is left alone.
        const char* after;
    };
    const Case cases[] = {
        {"10", Qt::Key_Up, 10, "10"},   {"12", Qt::Key_A, 10, "10"},    {"12", Qt::Key_Down, 10, "10"},
        {"9", Qt::Key_Up, 10, "10"},    {"0", Qt::Key_Down, 0, "0"},    {"5", Qt::Key_Up, 0, "6"},
        {"5", Qt::Key_Down, 0, "4"},    {"5", Qt::Key_A, 0, "5"},       {"", Qt::Key_Up, 0, ""},
        {"abc", Qt::Key_Up, 10, "abc"}, {"-3", Qt::Key_Down, 0, "-3"},  {"-3", Qt::Key_Up, 0, "-2"},
        {"9999", Qt::Key_Up, 0, "10000"},
    };
    for (const Case& c : cases) {
        QLineEdit box(c.text);
        KeyDownNumericTextBox(&box, c.key, c.massimo);
        EXPECT_EQ(box.text(), c.after) << c.text << " key " << c.key << " max " << c.massimo;
    }
}

TEST_F(FormHelpersTest, ArrowKeysStepAnInstalledBoxAlsoWithTheKeyFilter)
{
    QLineEdit box("3");
    // The key filter first: the step must still see keys that the filter drops.
    InputSoloNumericoInstall(&box, false, false);
    KeyDownNumericTextBoxInstall(&box, 5);
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.text(), "5");
    // setText is not a key, so 7 stands above the maximum of 5 until the next key arrives. The
    // filter drops the X as a character, yet the step handler still sees it and brings the value
    // down.
    box.setText("7");
    QTest::keyClick(&box, Qt::Key_X);
    EXPECT_EQ(box.text(), "5");
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.text(), "5");  // at the maximum every key gives the maximum
}

TEST_F(FormHelpersTest, ValorePositivoCheckTable)
{
    // The blank at the start belongs to the expected message.
    const QString positivo = " Inserire un valore Positivo";
    const QString nonValido = "Il valore inserito non è valido";
    struct Case {
        const char* text;
        int minimo;
        int massimo;
        const char* shown;
        // The Tag property holds the value to go back to, 7 in every case. A valid text without a
        // minus replaces it with the value shown; a refused text is replaced by it. After "-5" the
        // box shows 5 but Tag stays 7.
        const char* tag;
        bool cancel;
        // In the order shown. A leading minus brings the first message; if the rest is no number
        // either, as in "-abc", the second follows and the old value returns.
        QStringList messages;
    };
    const Case cases[] = {
        {"-5", 0, 9999, "5", "7", false, {positivo}},
        {"-12000", 0, 9999, "12000", "7", false, {positivo}},  // no clamping on a negative text
        {"12000", 0, 9999, "9999", "9999", false, {}},
        {"42", 0, 9999, "42", "42", false, {}},
        {"2,5", 0, 9999, "2", "2", false, {}},  // half to even
        {"3,5", 0, 9999, "4", "4", false, {}},
        {"12000", 5, 5, "12000", "12000", false, {}},  // no range when the minimum is not below the maximum
        {"abc", 0, 9999, "7", "7", true, {nonValido}},
        {"", 0, 9999, "7", "7", true, {nonValido}},
        {"-abc", 0, 9999, "7", "7", true, {positivo, nonValido}},
        {"-", 0, 9999, "7", "7", true, {positivo, nonValido}},
    };
    for (const Case& c : cases) {
        // The record of message boxes is shared, so each case starts from an empty one.
        MsgBoxScript::clearShown();
        QLineEdit box(c.text);
        box.setProperty("Tag", "7");
        bool cancel = false;
        ValorePositivoCheck(&box, cancel, c.minimo, c.massimo);
        EXPECT_EQ(box.text(), c.shown) << c.text;
        EXPECT_EQ(box.property("Tag").toString(), c.tag) << c.text;
        EXPECT_EQ(cancel, c.cancel) << c.text;
        QStringList texts;
        for (const MsgBoxShown& m : MsgBoxScript::shown()) {
            texts << m.text;
            EXPECT_EQ(m.title, "Nevari");
            EXPECT_EQ(m.buttons, vbOKOnly);
            // Only the message about an invalid value carries the information icon.
            EXPECT_EQ(m.icon, m.text == nonValido ? vbInformation : 0);
        }
        EXPECT_EQ(texts, c.messages) << c.text;
        if (c.cancel) {
            EXPECT_EQ(baseOf(&box), kYellow) << c.text;
        }
    }
    // Empty, and never a valid value to go back to: nothing to restore, the focus may leave.
    for (const char* testo : {"", "  "}) {
        MsgBoxScript::clearShown();
        // No Tag is set here, unlike in the table above. That is the whole difference: with a Tag
        // of 7 an empty text is refused and becomes 7, without one it is let through.
        QLineEdit box(testo);
        bool cancel = false;
        ValorePositivoCheck(&box, cancel, 0, 9999);
        EXPECT_FALSE(cancel);
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    }
}

TEST_F(FormHelpersTest, InvalidCountKeepsTheFocusAndValidCountLetsItGo)
{
    QWidget window;
    auto* copie = new QLineEdit(&window);
    auto* altro = new QLineEdit(&window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(copie);
    layout->addWidget(altro);
    // Installed this way, the check runs when the box loses the focus, and a refusal brings the
    // focus back.
    ValorePositivoCheckInstall(copie, 0, 9999);
    ASSERT_TRUE(showActive(&window));

    copie->setFocus(Qt::TabFocusReason);
    copie->setText("abc");
    altro->setFocus(Qt::TabFocusReason);
    // Waits for the focus to come back, since it need not have returned by the time setFocus ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == copie; }));
    EXPECT_EQ(copie->text(), "");  // no value accepted yet
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Il valore inserito non è valido");
    // Left empty now, the box lets the focus go: nothing it could go back to.
    altro->setFocus(Qt::TabFocusReason);
    // Lets pending events run, so that a late return of the focus would show in the next line.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), altro);
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    copie->setFocus(Qt::TabFocusReason);

    // Too large is not an error: 12000 is cut to 9999 without a message, so the count of message
    // boxes stays at 1.
    copie->setText("12000");
    altro->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), altro);
    EXPECT_EQ(copie->text(), "9999");
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
}

// ---- formats ----

TEST(Formats, DoubleTable)
{
    // Each column is rounded from the value itself, not from another column: 1.2345 gives 1,235
    // with three decimals but 1,23 with two, where rounding twice would give 1,24. A result that
    // rounds to zero loses its minus, so -0.001 shows 0,00 but also -0,001. A point groups the
    // thousands and a comma starts the decimals.
    struct Case {
        double value;
        const char* importo;
        const char* decimali3;
        const char* decimali6;
    };
    const Case cases[] = {
        {1234.5, "1.234,50", "1.234,500", "1.234,500000"},
        {0, "0,00", "0,000", "0,000000"},
        {0.125, "0,13", "0,125", "0,125000"},  // half away from zero
        {-0.125, "-0,13", "-0,125", "-0,125000"},
        {2.675, "2,68", "2,675", "2,675000"},  // as written, not as stored in binary
        {999.995, "1.000,00", "999,995", "999,995000"},
        {1234567.891, "1.234.567,89", "1.234.567,891", "1.234.567,891000"},
        {-0.001, "0,00", "-0,001", "-0,001000"},
        {0.1234567, "0,12", "0,123", "0,123457"},
        {123456789012.34, "123.456.789.012,34", "123.456.789.012,340", "123.456.789.012,340000"},
        {1e-7, "0,00", "0,000", "0,000000"},
        {100, "100,00", "100,000", "100,000000"},
        {-0.0, "0,00", "0,000", "0,000000"},
        {1000000, "1.000.000,00", "1.000.000,000", "1.000.000,000000"},
        {-1000000, "-1.000.000,00", "-1.000.000,000", "-1.000.000,000000"},
        {999999.999, "1.000.000,00", "999.999,999", "999.999,999000"},
        {1.2345, "1,23", "1,235", "1,234500"},  // four decimals,
        {-1.2345, "-1,23", "-1,235", "-1,234500"},
        {0.005, "0,01", "0,005", "0,005000"},
        {-0.005, "-0,01", "-0,005", "-0,005000"},
        {0.0049999, "0,00", "0,005", "0,005000"},
        {12.3456789, "12,35", "12,346", "12,345679"},
        {1e15, "1.000.000.000.000.000,00", "1.000.000.000.000.000,000", "1.000.000.000.000.000,000000"},
        {-123.4, "-123,40", "-123,400", "-123,400000"},
        {999.9999995, "1.000,00", "1.000,000", "1.000,000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatImporto(c.value), c.importo) << c.value;
        EXPECT_EQ(FormatDecimali3(c.value), c.decimali3) << c.value;
        EXPECT_EQ(FormatDecimali6(c.value), c.decimali6) << c.value;
    }
}

TEST(Formats, CurrencyTable)
{
    struct Case {
        // The amount in ten-thousandths: 12345000 is 1.234,50 and 49 is 0,0049. That is why the
        // six-decimal texts end in two zeros.
        int64_t raw;
        const char* importo;
        const char* decimali3;
        const char* decimali6;
    };
    // The last rows reach the largest amount in both signs, where adding something in order to
    // round could overflow.
    const Case cases[] = {
        {12345000, "1.234,50", "1.234,500", "1.234,500000"},
        {1250, "0,13", "0,125", "0,125000"},
        {12345, "1,23", "1,235", "1,234500"},
        {-12345000, "-1.234,50", "-1.234,500", "-1.234,500000"},
        {-10, "0,00", "-0,001", "-0,001000"},
        {99999950, "10.000,00", "9.999,995", "9.999,995000"},
        {0, "0,00", "0,000", "0,000000"},
        {10000000000, "1.000.000,00", "1.000.000,000", "1.000.000,000000"},
        {-10000000000, "-1.000.000,00", "-1.000.000,000", "-1.000.000,000000"},
        {12345678, "1.234,57", "1.234,568", "1.234,567800"},  // four decimals,
        {-12345678, "-1.234,57", "-1.234,568", "-1.234,567800"},
        {50, "0,01", "0,005", "0,005000"},
        {-50, "-0,01", "-0,005", "-0,005000"},
        {49, "0,00", "0,005", "0,004900"},
        {5, "0,00", "0,001", "0,000500"},
        {-5, "0,00", "-0,001", "-0,000500"},
        {9999999999995000, "999.999.999.999,50", "999.999.999.999,500", "999.999.999.999,500000"},
        {INT64_MAX, "922.337.203.685.477,58", "922.337.203.685.477,581", "922.337.203.685.477,580700"},
        {-INT64_MAX, "-922.337.203.685.477,58", "-922.337.203.685.477,581", "-922.337.203.685.477,580700"},
    };
    for (const Case& c : cases) {
        const Currency v = Currency::fromRaw(c.raw);
        EXPECT_EQ(FormatImporto(v), c.importo) << c.raw;
        EXPECT_EQ(FormatDecimali3(v), c.decimali3) << c.raw;
        EXPECT_EQ(FormatDecimali6(v), c.decimali6) << c.raw;
    }
}

TEST_F(FormHelpersTest, DataSQLFormatTable)
{
    // Year, month and day, without leading zeros.
    EXPECT_EQ(DataSQLFormat(QDate(2024, 3, 5)), "2024-3-5");
    // Slashed dates are read day first and dashed ones year first; a time of day is dropped. The
    // 31st of February is no date and gives an empty text instead of moving into March.
    const std::pair<const char*, const char*> cases[] = {
        {"05/03/2024", "2024-3-5"},
        {"5/3/2024", "2024-3-5"},
        {"05/03/2024 10:30:00", "2024-3-5"},
        {"31/12/1999", "1999-12-31"},
        {"2024-03-05", "2024-3-5"},
        {"2024-03-05T10:30:00", "2024-3-5"},
        {"31/02/2024", ""},
        {"ieri", ""},
        {"", ""},
    };
    for (const auto& [text, sql] : cases)
        EXPECT_EQ(DataSQLFormat(QString(text)), sql) << text;
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:DataSQLFormat"));
}

// ---- texts ----

TEST(SplitString, PiecesTable)
{
    struct Case {
        const char* text;
        const char* separator;
        QStringList parts;
    };
    // The separator ends a piece rather than standing between two, so whatever follows the last
    // one is lost: "10,20" gives only "10", and "senza" gives nothing. Empty pieces are kept, as
    // ",," shows, and an empty separator yields no pieces.
    const Case cases[] = {
        {"10,20", ",", {"10"}},
        {"10,20,", ",", {"10", "20"}},
        {"3,4,", ",", {"3", "4"}},
        {"", ",", {}},
        {"senza", ",", {}},
        {",,", ",", {"", ""}},
        {"1|2|3|", "|", {"1", "2", "3"}},
        {"a;;b;;", ";;", {"a", "b"}},
        {"a,b,", "", {}},
    };
    for (const Case& c : cases) {
        // Old contents and a wrong count, to show that both results are replaced even when there
        // are no pieces.
        QStringList parts{"vecchio", "contenuto", "da", "sostituire"};
        int count = 99;
        SplitString(c.text, c.separator, parts, count);
        EXPECT_EQ(parts, c.parts) << c.text;
        EXPECT_EQ(count, c.parts.size()) << c.text;
    }
}

TEST_F(FormHelpersTest, ParametriSplitReadsNamesAndValues)
{
    CCommandParameters params;
    // An entry from before, which the split must remove.
    params.Add({"vecchio", "x"});
    // Single blanks separate the parameters, and the first colon of each ends its name, so the
    // colon after the drive letter stays in the value. "v:" is a parameter with an empty value,
    // which is not the same as a missing one.
    ASSERT_TRUE(ParametriSplit("d:30 t:RR n:C:\\backup\\negozio.bak v:", params));
    ASSERT_EQ(params.Count(), 4);
    EXPECT_EQ(params.at(0).Name, "d");
    EXPECT_EQ(params.at(0).Value, "30");
    EXPECT_EQ(params.Value("T"), "RR");  // names are keys without regard to case
    EXPECT_EQ(params.Value("n"), "C:\\backup\\negozio.bak");
    EXPECT_TRUE(params.Exists("v"));
    EXPECT_EQ(params.Value("v"), "");
    EXPECT_FALSE(params.Exists("vecchio"));
    EXPECT_EQ(params.Item("r"), nullptr);

    // An empty text is valid and means no parameters; it clears the list as well.
    ASSERT_TRUE(ParametriSplit("", params));
    EXPECT_EQ(params.Count(), 0);
}

TEST_F(FormHelpersTest, ParametriSplitRefusesTextsItCannotSplit)
{
    // In turn: a piece without a colon, two blanks in a row, a blank at the end, and a name given
    // twice, since d and D are the same key.
    for (const char* text : {"d:30 RR", "d:30  t:RR", "d:30 ", "d:1 D:2"}) {
        CCommandParameters params;
        EXPECT_FALSE(ParametriSplit(text, params)) << text;
        // Nothing of a refused text is kept, not even the good "d:30" in front.
        EXPECT_EQ(params.Count(), 0) << text;
    }
    EXPECT_EQ(ErrorLogText().count("Sorgente:ParametriSplit"), 4);
}

// ---- grid cells ----

namespace {

// The captions include both kinds of line break, a character outside ASCII, and one name twice in
// different case, so that the order of the search matters.
const QStringList kHeaders{"Mod", "N°Riga", "PREZZO\r\nNETTO", "Copie\nDL", "Barcode", "barcode"};

// One way of building the same grid, so that the helpers are tried on several kinds of model. The
// helpers count data rows from 1 and take row 0 as the captions, while the model's own index
// starts from 0.
struct GridKind {
    const char* name;
    std::function<QAbstractItemModel*(QObject*)> make;  // two rows, cells "r<row>c<column>"; (2,4) left empty
};

const GridKind kGrids[] = {
    {"table",
     [](QObject*) -> QAbstractItemModel* {
         // Created without a parent and reachable only through its model, so the test has to
         // delete the widget.
         auto* t = new QTableWidget(2, int(kHeaders.size()));
         t->setHorizontalHeaderLabels(kHeaders);
         for (int r = 0; r < 2; ++r)
             for (int c = 0; c < kHeaders.size(); ++c)
                 if (!(r == 1 && c == 4))
                     t->setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r + 1).arg(c)));
         return t->model();
     }},
    {"tree",
     [](QObject*) -> QAbstractItemModel* {
         auto* t = new QTreeWidget;
         t->setHeaderLabels(kHeaders);
         for (int r = 0; r < 2; ++r) {
             auto* item = new QTreeWidgetItem(t);
             for (int c = 0; c < kHeaders.size(); ++c)
                 if (!(r == 1 && c == 4))
                     item->setText(c, QStringLiteral("r%1c%2").arg(r + 1).arg(c));
         }
         return t->model();
     }},
    {"model",
     [](QObject* parent) -> QAbstractItemModel* {
         // This model belongs to the parent passed in, unlike the two that belong to their
         // widgets.
         auto* m = new QStandardItemModel(2, int(kHeaders.size()), parent);
         m->setHorizontalHeaderLabels(kHeaders);
         for (int r = 0; r < 2; ++r)
             for (int c = 0; c < kHeaders.size(); ++c)
                 if (!(r == 1 && c == 4))
                     m->setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r + 1).arg(c)));
         return m;
     }},
};

}  // namespace

TEST_F(FormHelpersTest, GridCellsAreFoundByCaption)
{
    for (const GridKind& kind : kGrids) {
        QObject owner;
        QAbstractItemModel* grid = kind.make(&owner);
        // For the table and the tree the model's parent is the widget, and deleting the widget
        // deletes the model too. For the plain model the parent is owner, which lives on the stack
        // and must not be deleted here.
        std::unique_ptr<QObject> view(grid->parent() == &owner ? nullptr : grid->parent());
        SCOPED_TRACE(kind.name);

        // Case is ignored and a line break in a caption matches one blank, whether it is written
        // \r\n or \n.
        EXPECT_EQ(ItemGetProperty(grid, 1, "prezzo netto"), "r1c2");
        EXPECT_EQ(ItemGetProperty(grid, 2, "copie dl"), "r2c3");
        EXPECT_EQ(ItemGetProperty(grid, 2, "BARCODE"), "");  // the first of two matching columns, empty there
        EXPECT_EQ(ItemGetProperty(grid, 1, "N°Riga"), "r1c1");
        // Row 0 returns the caption as it stands, line break included.
        EXPECT_EQ(ItemGetProperty(grid, 0, "prezzo netto"), "PREZZO\r\nNETTO");
        // The whole caption has to match; its beginning is not enough.
        EXPECT_EQ(ItemGetProperty(grid, 1, "Prezzo"), "");

        // Of the two matching columns only the first, index 4, is written; index 5 keeps its text.
        EXPECT_EQ(ItemSetProperty(grid, 2, "Barcode", "977123"), "True");
        EXPECT_EQ(ItemGetProperty(grid, 2, "barcode"), "977123");
        EXPECT_EQ(grid->index(1, 5).data().toString(), "r2c5");
        // A caption that does not exist counts as success and changes no cell, unlike a row that
        // does not exist, which gives an empty answer.
        EXPECT_EQ(ItemSetProperty(grid, 1, "Nessuna", "x"), "True");
        for (int c = 0; c < kHeaders.size(); ++c)
            EXPECT_EQ(grid->index(0, c).data().toString(), QStringLiteral("r1c%1").arg(c));
        // Writing to row 0 renames the column, and the next search already goes by the new name.
        EXPECT_EQ(ItemSetProperty(grid, 0, "mod", "Modificata"), "True");
        EXPECT_EQ(ItemGetProperty(grid, 1, "modificata"), "r1c0");

        EXPECT_EQ(ItemSetProperty(grid, 3, "Barcode", "x"), "");
        EXPECT_EQ(ItemGetProperty(grid, 3, "Barcode"), "");
        EXPECT_EQ(ItemGetProperty(grid, -1, "Barcode"), "");
    }
    // For each of the three grids, one write and two reads used a row out of range. Unknown
    // captions add nothing to the log.
    EXPECT_EQ(ErrorLogText().count("Sorgente:ItemSetProperty"), 3);
    EXPECT_EQ(ErrorLogText().count("Sorgente:ItemGetProperty"), 6);
}

TEST_F(FormHelpersTest, GridCellsThroughTheView)
{
    QTableWidget grid(1, 2);
    grid.setHorizontalHeaderLabels({"IDDocumento", "Cliente"});
    // The table has no items yet, so the write also has to create the cell.
    EXPECT_EQ(ItemSetProperty(&grid, 1, "iddocumento", "42"), "True");
    EXPECT_EQ(grid.item(0, 0)->text(), "42");
    EXPECT_EQ(ItemGetProperty(&grid, 1, "IDDOCUMENTO"), "42");
    // The cast selects the overload for views; a null view gives an empty answer.
    EXPECT_EQ(ItemSetProperty(static_cast<QAbstractItemView*>(nullptr), 1, "Cliente", "x"), "");
}

// ---- combo boxes ----

TEST_F(FormHelpersTest, ComboAutoCompleteSelectsTheFirstEntryBeginningWithTheTypedText)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Mario", "Milano", "Roma"});
    // Adding entries to an empty combo selects the first one, so the selection and the text are
    // cleared before typing.
    combo.setCurrentIndex(-1);
    combo.lineEdit()->clear();
    ComboAutoCompleteInstall(&combo);

    // After "m" the box completes to "Mario" with "ario" selected. The "i" replaces that
    // selection, the typed part becomes "Mi", and the first entry that begins so is "Milano".
    QTest::keyClicks(&combo, "mi");
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.currentText(), "Milano");
    EXPECT_EQ(combo.lineEdit()->selectionStart(), 2);
    EXPECT_EQ(combo.lineEdit()->selectedText(), "lano");

    // No entry begins with "Miz": the key goes through as typed.
    QTest::keyClicks(&combo, "z");
    // The "z" replaced the selected "lano". The capital M comes from the list entry, not from the
    // keys typed.
    EXPECT_EQ(combo.lineEdit()->text(), "Miz");
}

TEST_F(FormHelpersTest, ComboAutoCompleteWorksFromTheTypedPartWhenCalledDirectly)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Bianchi", "Bisio"});
    combo.lineEdit()->setText("B");
    // The typed part is what stands before the caret, so the caret goes behind the B.
    combo.lineEdit()->setCursorPosition(1);
    int key = 'i';
    ComboAutoComplete(&combo, key);
    // A key of 0 tells the caller that the completion has used it up; otherwise the box must still
    // insert it.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(combo.lineEdit()->text(), "Bianchi");
    // "Bi" is now the typed part and "anchi" only the selected rest, so the search is for "Bis".
    key = 's';
    ComboAutoComplete(&combo, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.lineEdit()->selectedText(), "io");
    key = 'x';
    ComboAutoComplete(&combo, key);
    // Nothing begins with "Bisx", so the key comes back unchanged.
    EXPECT_EQ(key, 'x');
}

TEST_F(FormHelpersTest, ComboDropDownOpensAndClosesTheList)
{
    QComboBox combo;
    combo.addItems({"(tutti)", "Rossi"});
    ASSERT_TRUE(showActive(&combo));
    ComboDropDown(&combo, true);
    EXPECT_TRUE(combo.view()->isVisible());
    ComboDropDown(&combo, false);
    // The list may disappear a little after the call returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !combo.view()->isVisible(); }));
}

// ---- focus highlight ----

TEST_F(FormHelpersTest, FocusHighlightColoursAndSelectsWhileTheBoxHasTheFocus)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* edit = new QLineEdit("Rossi Mario", &window);
    auto* editable = new QComboBox(&window);
    editable->setEditable(true);
    editable->addItem("Milano");
    auto* list = new QComboBox(&window);
    list->addItem("Tutti");
    auto* note = new QPlainTextEdit("due\nrighe", &window);
    for (QWidget* w : QList<QWidget*>{edit, editable, list, note})
        layout->addWidget(w);
    FocusHighlightInstall(&window);
    FocusHighlightInstall(&window);  // twice is harmless
    ASSERT_TRUE(showActive(&window));

    edit->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(baseOf(edit), kYellow);
    EXPECT_EQ(edit->selectedText(), "Rossi Mario");

    editable->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(baseOf(edit), systemBaseOf(edit));
    EXPECT_EQ(baseOf(editable), kYellow);
    // The colour goes on the combo, but the selection is made in the line edit inside it.
    EXPECT_EQ(editable->lineEdit()->selectedText(), "Milano");

    list->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(baseOf(editable), systemBaseOf(editable));
    // A combo that cannot be typed in is coloured through its button role, not its base.
    EXPECT_EQ(list->palette().color(QPalette::Button), kYellow);

    note->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(list->palette().color(QPalette::Button), QApplication::palette(list).color(QPalette::Button));
    EXPECT_EQ(baseOf(note), kYellow);
    // Qt returns a line break in selected text as a paragraph separator, so the lengths are
    // compared instead of the texts.
    EXPECT_EQ(note->textCursor().selectedText().size(), QString("due\nrighe").size());
}

TEST_F(FormHelpersTest, FocusHighlightOnClickSelectsTheWholeTextAgain)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* edit = new QLineEdit("12345", &window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    // The second argument makes a click select the whole text too, not only the arrival of the
    // focus.
    FocusHighlightAttach(edit, true);
    ASSERT_TRUE(showActive(&window));
    edit->setFocus(Qt::OtherFocusReason);
    // Clears the selection made on entry, so that the one found later can only come from the
    // click.
    edit->setCursorPosition(2);
    ASSERT_FALSE(edit->hasSelectedText());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), "12345");

    // Detached, leaving the box no longer restores its colour.
    FocusHighlightDetach(edit);
    other->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(baseOf(edit), kYellow);
}

TEST_F(FormHelpersTest, FocusHighlightStaysWhileAListOrAnotherWindowHasTheFocusForAWhile)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->addItems({"Rossi", "Verdi"});
    auto* edit = new QLineEdit("Bianchi", &window);
    auto* other = new QLineEdit(&window);
    for (QWidget* w : QList<QWidget*>{combo, edit, other})
        layout->addWidget(w);
    FocusHighlightInstall(&window);
    ASSERT_TRUE(showActive(&window));

    combo->setFocus(Qt::OtherFocusReason);
    ComboDropDown(combo, true);
    ASSERT_TRUE(combo->view()->isVisible());
    // The opened list takes over the keyboard for a while, but the user is still in this combo, so
    // it keeps its colour.
    EXPECT_EQ(baseOf(combo), kYellow);
    ComboDropDown(combo, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == combo && !combo->view()->isVisible(); }));
    EXPECT_EQ(baseOf(combo), kYellow);

    // Another window for a while: back in the box, the caret is where the user left it.
    edit->setFocus(Qt::OtherFocusReason);
    // Moving the caret removes the selection made on entry. Coming back from another window must
    // not select everything again, or the next key would wipe out the text.
    edit->setCursorPosition(3);
    {
        QWidget message;
        ASSERT_TRUE(showActive(&message));
        EXPECT_EQ(baseOf(edit), kYellow);
    }
    ASSERT_TRUE(showActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(baseOf(edit), kYellow);
    EXPECT_FALSE(edit->hasSelectedText());

    // The focus moved while the window was inactive: the box that had it is not left highlighted.
    QWidget message;
    ASSERT_TRUE(showActive(&message));
    // The window is inactive, so this only decides who gets the focus on its return. The highlight
    // on edit has to be removed then, when other receives the focus.
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(showActive(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == other; }));
    EXPECT_EQ(baseOf(other), kYellow);
    EXPECT_EQ(baseOf(edit), systemBaseOf(edit));

    // Hiding the window takes the highlight away.
    window.hide();
    // Waits, because the colour may be reset only after hide has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return baseOf(other) == systemBaseOf(other); }));
}

// ---- dialogs ----

TEST_F(FormHelpersTest, BrowseForFolderReturnsTheChosenFolderOrEmpty)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Inforiv/INPUT");
    const QString chosen = dir.path() + "/Inforiv/INPUT";
    QString title, start;
    onFileDialog([&](QFileDialog* d) {
        title = d->windowTitle();
        start = d->directory().absolutePath();
        d->setDirectory(chosen);
        // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so
        // the file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    });
    // Both sides are compared as absolute paths, so a difference in how the dialog writes the
    // folder does not matter.
    EXPECT_EQ(QDir(BrowseForFolder(nullptr, "Selezionare una cartella", dir.path() + "/Inforiv")).absolutePath(), chosen);
    EXPECT_EQ(title, "Selezionare una cartella");
    EXPECT_EQ(start, dir.path() + "/Inforiv");

    // Cancelling gives an empty text, not the starting folder.
    onFileDialog([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(BrowseForFolder(nullptr, "Selezionare una cartella", dir.path()), "");
}

TEST_F(FormHelpersTest, FileOpenDialogTakesClassicFiltersAndReturnsThePath)
{
    QTemporaryDir dir;
    // Opening it for writing creates the empty file that the dialog is to pick.
    QFile(dir.path() + "/copertina.bmp").open(QIODevice::WriteOnly);
    QStringList filters;
    QString selectedFilter, title, start;
    onFileDialog([&](QFileDialog* d) {
        filters = d->nameFilters();
        selectedFilter = d->selectedNameFilter();
        title = d->windowTitle();
        start = d->directory().absolutePath();
        // The dialog leaves its name box alone while that box has the focus.
        if (QWidget* focus = d->focusWidget())
            focus->clearFocus();
        d->selectFile(dir.path() + "/copertina.bmp");
        static_cast<QDialog*>(d)->accept();
    });
    // Descriptions and patterns alternate, each closed by a null character. Qt wants one text for
    // each pair, and "*.*" has to become "*", since in Qt it would leave out names without a dot.
    const QString filter = QStringLiteral("Immagini (*.bmp)") + QChar(0) + "*.bmp" + QChar(0) + "Tutti i File (*.*)" +
                           QChar(0) + "*.*" + QChar(0);
    EXPECT_EQ(FileOpenDialog("Immagine", dir.path(), filter, nullptr), dir.path() + "/copertina.bmp");
    EXPECT_EQ(filters, QStringList({"Immagini (*.bmp)", "Tutti i File (*)"}));
    EXPECT_EQ(selectedFilter, "Immagini (*.bmp)");
    EXPECT_EQ(title, "Immagine");
    EXPECT_EQ(start, dir.path());

    onFileDialog([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(FileOpenDialog("Immagine", dir.path(), filter, nullptr), "");
}

// ---- system ----

class FormHelpersShellTest : public FormHelpersTest {
protected:
    // From here on, these three kinds of address go to the recorder and start no browser or file
    // manager. The slot is given by name.
    void SetUp() override
    {
        FormHelpersTest::SetUp();
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, &opened, "open");
    }
    // The handlers are global to the process and point at a member of this fixture, so they must
    // be removed before it is destroyed.
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
        FormHelpersTest::TearDown();
    }
    UrlRecorder opened;
};

TEST_F(FormHelpersShellTest, WebOpensOnlyWebAddresses)
{
    Web("https://www.esempio.it/supporto", "");
    // Without a scheme the address is taken as http. The ftp address and the plain path are
    // refused, one log entry each.
    Web("www.esempio.it");
    Web("ftp://server/file.exe");
    Web("/etc/passwd");
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0], QUrl("https://www.esempio.it/supporto"));
    EXPECT_EQ(opened.urls[1], QUrl("http://www.esempio.it"));
    EXPECT_EQ(ErrorLogText().count("Sorgente:Web"), 2);
}

TEST_F(FormHelpersShellTest, ShellExecuteOpenHandsLocalFilesAndFoldersToTheDesktop)
{
    QDir(folder()).mkpath("Inforiv/DL1/INPUT");
    const QString doc = folder() + "/leggimi.txt";
    QFile(doc).open(QIODevice::WriteOnly);
    ShellExecuteOpen(folder() + "/Inforiv/DL1/INPUT", "open", "", "", 1);
    // A relative name is looked up in the folder given as the fourth argument.
    ShellExecuteOpen("leggimi.txt", "", "", folder(), 1);
    ShellExecuteOpen("http://www.esempio.it", "open", "", "", 4);
    ASSERT_EQ(opened.urls.size(), 3);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(folder() + "/Inforiv/DL1/INPUT"));
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(doc));
    EXPECT_EQ(opened.urls[2], QUrl("http://www.esempio.it"));

    // Four refusals, each logged and none opened: a verb other than open, a file that does not
    // exist, and a network path in two spellings.
    ShellExecuteOpen(doc, "print", "", "", 1);
    ShellExecuteOpen(folder() + "/manca.txt", "open", "", "", 1);
    ShellExecuteOpen("//server/condivisa/file.txt", "open", "", "", 1);
    ShellExecuteOpen("smb://server/condivisa/file.txt", "open", "", "", 1);
    EXPECT_EQ(opened.urls.size(), 3);
    EXPECT_EQ(ErrorLogText().count("Sorgente:ShellExecuteOpen"), 4);
}

TEST_F(FormHelpersShellTest, ShellExecuteOpenRunsAProgramWithItsParametersInTheFolder)
{
    QTemporaryDir work;
    const QString out = folder() + "/out.txt";
    ASSERT_TRUE(TuboCrea(out));
    // The script prints its working folder and then one parameter to a line, so the output shows
    // exactly how the parameters were divided.
    writeScript(folder() + "/programma", QString("{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '%1'\n").arg(out));
    // Quotes keep "due tre" together and are removed. No shell reads the parameters, so $HOME;x
    // arrives letter by letter and nothing is expanded or run.
    ASSERT_TRUE(ShellExecuteOpen(folder() + "/programma", "open", "uno \"due tre\" $HOME;x", work.path(), 1));
    EXPECT_EQ(QString::fromUtf8(TuboLeggi(out)), work.path() + "\nuno\ndue tre\n$HOME;x\n");
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(FormHelpersTest, CalcolatriceShowStartsTheCalculatorWithTheValue)
{
    // The search path belongs to the whole process, so it is kept here and put back below.
    const QByteArray path = qgetenv("PATH");
    const QString out = folder() + "/calc.txt";
    ASSERT_TRUE(TuboCrea(out));
    writeScript(folder() + "/gnome-calculator", QString("{ for a in \"$@\"; do echo \"$a\"; done; } > '%1'\n").arg(out));
    // Only the test's folder is searched now. It finds the scripted calculator and, once that is
    // removed, no calculator at all, whatever the machine has installed.
    qputenv("PATH", folder().toUtf8());
    const bool started = CalcolatriceShow(1234.5);
    // Read only after a successful start; otherwise nobody writes to it.
    const QString scritto = started ? QString::fromUtf8(TuboLeggi(out)) : QString();
    QFile::remove(folder() + "/gnome-calculator");
    QString motivo;
    const bool senza = CalcolatriceShow(0, &motivo);
    // Put back before the assertions, since a failing ASSERT leaves the function at once and the
    // later tests would run with the wrong path.
    qputenv("PATH", path);
    ASSERT_TRUE(started);
    // The value is a separate argument after -e and is written with a decimal comma.
    EXPECT_EQ(scritto, "-e\n1234,5\n");
    EXPECT_TRUE(ErrorLogText().contains("Nessuna calcolatrice installata"));
    // Without a calculator the caller learns why, to tell the user.
    EXPECT_FALSE(senza);
    EXPECT_EQ(motivo, "Su questo computer non è installata nessuna calcolatrice.");
}

TEST_F(FormHelpersShellTest, TheSystemHelpersSayWhyTheyCouldNotOpen)
{
    struct Caso {
        const char* nome;
        std::function<bool(QString*)> azione;
        const char* motivo;
    };
    const QString manca = folder() + "/manca.txt";
    const Caso casi[] = {
        {"indirizzo vuoto", [](QString* m) { return Web("", "", m); }, "L'indirizzo non è impostato."},
        {"non web", [](QString* m) { return Web("ftp://server/file.exe", "", m); },
         "L'indirizzo non è un indirizzo web (http o https): ftp://server/file.exe"},
        {"file mancante", [&](QString* m) { return ShellExecuteOpen(manca, "open", "", "", 1, m); },
         "Il file non esiste: "},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QString motivo;
        EXPECT_FALSE(c.azione(&motivo));
        // The expected text is only a beginning; for the missing file the message goes on after
        // the colon.
        EXPECT_TRUE(motivo.startsWith(QString::fromUtf8(c.motivo))) << motivo.toStdString();
    }
    QString motivo = "x";
    EXPECT_TRUE(Web("https://www.esempio.it", "", &motivo));
    // On success the reason is not touched, so callers must look at the result first.
    EXPECT_EQ(motivo, "x");
}

TEST(NumeroCasellaTest, ABoxIsReadAsTypedOrNotAtAll)
{
    struct Caso {
        const char* testo;
        bool decimali;
        bool letto;
        const char* valore;  // as SQL text
    };
    // Point and comma both start the decimals, but not together, so "1.234,5" is refused. Up to
    // four decimals are taken and a fifth is refused rather than rounded. An empty box counts as
    // zero. Exponents, digits other than 0 to 9, and numbers too large for Currency are refused.
    const Caso casi[] = {
        {"4,5", true, true, "4.5"},      {"4.5", true, true, "4.5"},     {" 22 ", true, true, "22"},
        {"", true, true, "0"},           {"-1,25", true, true, "-1.25"}, {",5", true, true, "0.5"},
        {"10,1234", true, true, "10.1234"}, {"10,12345", true, false, ""}, {"9x0", false, false, ""},
        {"90", false, true, "90"},       {"4,5", false, false, ""},      {"1.234,5", true, false, ""},
        {"1e9", true, false, ""},        {"abc", true, false, ""},       {"12345678901234567", true, false, ""},
        {"٣", false, false, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        // A value that no case produces, so that a refused text can be seen to leave it unchanged.
        Currency v(77);
        EXPECT_EQ(NumeroCasellaValore(QString::fromUtf8(c.testo), c.decimali, &v), c.letto);
        if (c.letto)
            EXPECT_EQ(v, Currency::fromString(QString::fromLatin1(c.valore)));
        else
            EXPECT_EQ(v, Currency(77));
    }
}

TEST_F(FormHelpersTest, ABoxThatHoldsNoNumberIsRefusedWithAMessage)
{
    QWidget w;
    auto* box = new QLineEdit(&w);
    auto* altro = new QLineEdit(&w);
    ASSERT_TRUE(showActive(&w));
    altro->setFocus();
    MsgBoxScript::install();
    box->setText("9x0");
    Currency v;
    EXPECT_FALSE(NumeroCasellaLeggi(box, false, &v, "Salva"));
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Il valore inserito non è valido: \"9x0\".\nScrivere solo cifre.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Salva");
    // The focus moves from altro to the box with its text selected, so that typing replaces it.
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), "9x0");
    box->setText("4,5");
    EXPECT_TRUE(NumeroCasellaLeggi(box, true, &v));
    EXPECT_EQ(v, Currency::fromString("4.5"));
    // Still 1: a valid number shows no message.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    MsgBoxScript::uninstall();
}

#include "FormHelpersTest.moc"

// Quantities and prices typed by hand: a number within its bound, or a message saying why not.
TEST(NumeriDigitatiTest, AQuantityOrPriceIsReadWithinItsBoundOrRefusedWithTheReason)
{
    const QString nonNumero = "Inserire solo cifre, con la virgola per i decimali.";
    const QString oltre = "Il valore non può superare 99.999.";
    struct Caso { const char* testo; bool letto; const char* sql; QString motivo; };
    // The bound counts in both directions and is itself allowed: 99999 passes, 99999,5 does not.
    // Unlike NumeroCasellaValore, this reading refuses an empty text and accepts points between
    // the thousands. Digits beyond any amount are reported as too large, not as something that is
    // no number.
    const QList<Caso> casi = {
        {"12", true, "12.0000", ""},
        {"-3", true, "-3.0000", ""},
        {"2,5", true, "2.5000", ""},
        {"99999", true, "99999.0000", ""},
        {"-99.999,00", true, "-99999.0000", ""},
        {"99999,5", false, "", oltre},
        {"100000", false, "", oltre},
        {"-100000", false, "", oltre},
        {"8012345678901", false, "", oltre},          // a barcode scanned into the box
        {"12345678901234567890", false, "", oltre},   // beyond any amount
        {"1e9", false, "", nonNumero},
        {"", false, "", nonNumero},
        {"12abc", false, "", nonNumero},
        {"1,2,3", false, "", nonNumero},
    };
    for (const Caso& c : casi) {
        // Starts at 7 so that a refused text can be told from one read as zero.
        Currency v = Currency(7);
        QString messaggio;
        EXPECT_EQ(QuantitaDigitataLeggi(QString::fromUtf8(c.testo), &v, &messaggio), c.letto) << c.testo;
        if (c.letto) {
            EXPECT_EQ(v.toSql(), c.sql) << c.testo;
            EXPECT_TRUE(messaggio.isEmpty());
        } else {
            EXPECT_EQ(v.toSql(), "7.0000") << c.testo;  // nothing of it is read
            // The message quotes what was typed and then gives the reason on a line of its own.
            EXPECT_TRUE(messaggio.startsWith("Valore della quantità non valido: \"")) << messaggio.toStdString();
            EXPECT_TRUE(messaggio.endsWith("\n" + c.motivo)) << messaggio.toStdString();
        }
    }
    QString messaggio;
    Currency v;
    // The last argument replaces the usual bound of 99.999, and the message names the bound in
    // use.
    EXPECT_TRUE(QuantitaDigitataLeggi("9999", &v, &messaggio, 9999));
    EXPECT_FALSE(QuantitaDigitataLeggi("10000", &v, &messaggio, 9999));
    EXPECT_EQ(messaggio, "Valore della quantità non valido: \"10000\".\nIl valore non può superare 9.999.");
    EXPECT_TRUE(PrezzoDigitatoLeggi("1.234,56", &v, &messaggio));
    EXPECT_EQ(v.toSql(), "1234.5600");
    EXPECT_FALSE(PrezzoDigitatoLeggi("123456789012345", &v, &messaggio));
    // Prices have a higher bound of their own, 999.999.
    EXPECT_EQ(messaggio, "Valore del prezzo non valido: \"123456789012345\".\nIl valore non può superare 999.999.");
}

// One rounding to the cent: an amount written with the money format and read back, whether it
// comes as an exact amount or as a double that cannot hold it exactly. Halves go away from zero;
// the even neighbour is taken only by the roundings that say so.
TEST(Formats, CentsAsTheMoneyFormatRounds)
{
    // The same number as text and as a double. 1.115 has no exact double, yet both ways must give
    // 1.1200; centesimi is written with the four decimals of SQL text.
    struct Case {
        const char* testo;
        double numero;
        const char* centesimi;
        const char* mostrato;
    };
    const Case cases[] = {
        {"1.125", 1.125, "1.1300", "1,13"},       {"-1.125", -1.125, "-1.1300", "-1,13"},
        {"2.675", 2.675, "2.6800", "2,68"},       {"-2.675", -2.675, "-2.6800", "-2,68"},
        {"0.005", 0.005, "0.0100", "0,01"},       {"-0.005", -0.005, "-0.0100", "-0,01"},
        {"1.115", 1.115, "1.1200", "1,12"},       {"0.285", 0.285, "0.2900", "0,29"},
        {"1.0049", 1.0049, "1.0000", "1,00"},     {"1234.565", 1234.565, "1234.5700", "1.234,57"},
        {"0.1", 0.1, "0.1000", "0,10"},           {"-1.0051", -1.0051, "-1.0100", "-1,01"},
    };
    for (const Case& c : cases) {
        const Currency esatto = Currency::fromString(QString::fromLatin1(c.testo));
        EXPECT_EQ(esatto.centesimi().toSql(), c.centesimi) << c.testo;
        EXPECT_EQ(Currency::fromDouble(c.numero).centesimi().toSql(), c.centesimi) << c.testo;
        EXPECT_EQ(FormatImporto(esatto), c.mostrato) << c.testo;
        EXPECT_EQ(FormatImporto(c.numero), c.mostrato) << c.testo;
        // The cents are what the money format shows, read back.
        Currency letto;
        // Also checks that the parser undoes the format: "1.234,57" is read back as 1234.57.
        ASSERT_TRUE(Currency::parse(FormatImporto(esatto), &letto)) << c.testo;
        EXPECT_EQ(letto, esatto.centesimi()) << c.testo;
    }
    // Whole numbers, and the roundings said to go to the even neighbour, keep doing so.
    const std::pair<const char*, int64_t> interi[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"-3.5", -4}, {"0.5", 0}};
    for (const auto& [testo, atteso] : interi)
        EXPECT_EQ(Currency::fromString(QString::fromLatin1(testo)).toIntegerEven(), atteso) << testo;
    // The contrast with the table above: centesimi takes 1.125 to 1.13, this rounding to 1.12. For
    // 2.675 both agree on 2.68, because 8 is already the even neighbour.
    EXPECT_EQ(Currency::fromString("1.125").roundedEven(2).toSql(), "1.1200");
    EXPECT_EQ(Currency::fromString("-1.125").roundedEven(2).toSql(), "-1.1200");
    EXPECT_EQ(Currency::fromString("2.675").roundedEven(2).toSql(), "2.6800");
}
