#pragma once

#include <QString>
#include <QStringList>
#include <QList>

class QWidget;

// Message boxes with the classic button and icon flags. A test installs a script of
// answers: nothing is shown, every call is recorded and answered from the script.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

struct MsgBoxShown {
    QString text;
    QString title;
    int buttons = 0;  // style & 7
    int icon = 0;     // style & 0x70
};

MsgBoxResult MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

// The text typed, or an empty text when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

namespace MsgBoxScript {
// Installs a script: every later MsgBox is recorded and answered with the next answer
// (the default button when the answers run out).
void install(const QList<MsgBoxResult>& answers = {});
void installInput(const QStringList& answers);
void uninstall();
bool installed();
const QList<MsgBoxShown>& shown();
const QList<MsgBoxShown>& inputsShown();
void clearShown();
}

// The width a window needs for its whole title in the title bar (the text as title bars draw
// it, with room for the bar's own buttons): no window of the program is narrower.
int LarghezzaTitolo(const QString& title);

// The window that owns message boxes (the active window when not set).
void MsgBoxSetOwner(QWidget* owner);
