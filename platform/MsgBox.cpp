/*
 * Shows message and input boxes with the classic numeric flags, or answers them from an installed
 * script without opening a window. MsgBox and InputBox first look at the one shared Script: while
 * it is active they record the call and take the next queued answer, otherwise they build a Qt
 * dialog and run it modally. The MsgBoxScript functions only change or read that shared state, so
 * a script has to be installed before the calls it answers and its records read before it is
 * uninstalled.
 */
#include "platform/MsgBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include "platform/RecordInUso.h"

namespace {
// Answers and inputs are queues consumed from the front; shown and inputsShown grow at the end, in
// call order. The single active flag switches both MsgBox and InputBox to scripted mode.
struct Script {
    bool active = false;
    QList<MsgBoxResult> answers;
    QStringList inputs;
    QList<MsgBoxShown> shown;
    QList<MsgBoxShown> inputsShown;
};

Script& script()
{
    static Script s;
    return s;
}

QPointer<QWidget>& owner()
{
    // QPointer turns null when the widget is destroyed, so parentWidget() then falls back to the
    // active window instead of using a dangling pointer.
    static QPointer<QWidget> w;
    return w;
}

QString appTitle(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// Picks the result the default button would give. For vbYesNo | vbDefaultButton2 (4 + 256 = 260),
// buttons is 4 and def is 1, so the answer is vbNo. A default position beyond the set gives its
// first button, and an unlisted set counts as a lone OK.
MsgBoxResult defaultAnswer(int style)
{
    const int buttons = style & 7;
    const int def = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    static const QList<QList<MsgBoxResult>> order = {
        {vbOK}, {vbOK, vbCancel}, {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel}, {vbYes, vbNo}, {vbRetry, vbCancel}};
    const auto& list = order.value(buttons, {vbOK});
    return list.value(def, list.first());
}

QWidget* parentWidget()
{
    if (owner())
        return owner();
    return QApplication::activeWindow();
}
}  // namespace

MsgBoxResult MsgBox(const QString& shownText, int style, const QString& title)
{
    // A generic failure whose cause was a record held at another workstation says so.
    const QString text = RecordInUsoTesto(shownText);
    // The text is already final here, so a script records the record-in-use message when it
    // replaces the generic one.
    Script& s = script();
    if (s.active) {
        s.shown.append({text, appTitle(title), style & 7, style & 0x70});
        if (!s.answers.isEmpty())
            return s.answers.takeFirst();
        return defaultAnswer(style);
    }

    QMessageBox box(parentWidget());
    box.setWindowTitle(appTitle(title));
    box.setTextFormat(Qt::PlainText);  // texts may come from received files: never markup
    box.setText(text);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { QMessageBox::StandardButton std; MsgBoxResult res; QString caption; };
    QList<B> buttons;
    switch (style & 7) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK, "OK"}, {QMessageBox::Cancel, vbCancel, "Annulla"}}; break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort, "Interrompi"}, {QMessageBox::Retry, vbRetry, "Riprova"},
                   {QMessageBox::Ignore, vbIgnore, "Ignora"}};
        break;
    // S and N answer as well as Enter and Escape: the box takes a button's letter without Alt.
    case vbYesNoCancel:
        buttons = {{QMessageBox::Yes, vbYes, "&Sì"}, {QMessageBox::No, vbNo, "&No"}, {QMessageBox::Cancel, vbCancel, "Annulla"}};
        break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes, "&Sì"}, {QMessageBox::No, vbNo, "&No"}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry, "Riprova"}, {QMessageBox::Cancel, vbCancel, "Annulla"}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK, "OK"}}; break;
    }
    // Buttons must be added through setStandardButtons before box.button() can find them, hence
    // the two passes over the list.
    QMessageBox::StandardButtons all;
    for (const B& b : buttons)
        all |= b.std;
    box.setStandardButtons(all);
    for (const B& b : buttons)
        box.button(b.std)->setText(b.caption);
    // Same choice as defaultAnswer(), so a scripted run without answers and a real box agree on
    // the default.
    const int def = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    box.setDefaultButton(buttons.value(def, buttons.first()).std);
    // In these sets the last button is Cancel, or the only one there is, so Escape and closing the
    // window give its result.
    if (buttons.size() == 1 || (style & 7) == vbYesNoCancel || (style & 7) == vbOKCancel || (style & 7) == vbRetryCancel)
        box.setEscapeButton(buttons.last().std);
    // A box is never narrower than its title: a cut title hides what the box is about.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(LarghezzaTitolo(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // With standard buttons exec() returns the StandardButton value, which the loop translates
    // back to the MsgBoxResult paired with it.
    const int r = box.exec();
    for (const B& b : buttons)
        if (b.std == r)
            return b.res;
    return buttons.size() == 1 ? vbOK : vbCancel;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    Script& s = script();
    if (s.active) {
        s.inputsShown.append({prompt, appTitle(title), 0, 0});
        // A script that has run out of inputs answers like a cancelled dialog; defaultText is not
        // used here.
        return s.inputs.isEmpty() ? QString() : s.inputs.takeFirst();
    }
    QInputDialog dialog(parentWidget());
    dialog.setWindowTitle(appTitle(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setMinimumWidth(LarghezzaTitolo(dialog.windowTitle()));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

int LarghezzaTitolo(const QString& title)
{
    // Measured in bold with 140 pixels added: a title 200 pixels wide asks for 340.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 140;
}

void MsgBoxSetOwner(QWidget* w)
{
    owner() = w;
}

namespace MsgBoxScript {
void install(const QList<MsgBoxResult>& answers)
{
    // Replaces the queued answers but keeps queued inputs and what was recorded so far.
    Script& s = script();
    s.active = true;
    s.answers = answers;
}

void installInput(const QStringList& answers)
{
    Script& s = script();
    // Also puts MsgBox in scripted mode: with no answers installed, it gives the default button.
    s.active = true;
    s.inputs = answers;
}

void uninstall()
{
    // Assigning a fresh Script drops the queues and both records along with the active flag.
    script() = Script();
}

bool installed()
{
    return script().active;
}

const QList<MsgBoxShown>& shown()
{
    // A reference to the live list: later calls extend it, and clearShown() or uninstall() empties
    // it.
    return script().shown;
}

const QList<MsgBoxShown>& inputsShown()
{
    return script().inputsShown;
}

void clearShown()
{
    script().shown.clear();
    script().inputsShown.clear();
}
}  // namespace MsgBoxScript
