#pragma once

#include <QList>
#include <QStringList>

#include "platform/MsgBox.h"

// The message boxes of a window's run: the answers of the next ones, with none shown yet, and
// what was shown, each as "title: text".
inline void risposte(const QList<MsgBoxResult>& r = {})
{
    MsgBoxScript::install(r);
    MsgBoxScript::clearShown();
}

inline QStringList messaggi()
{
    QStringList r;
    for (const MsgBoxShown& m : MsgBoxScript::shown())
        r << m.title + QStringLiteral(": ") + m.text;
    return r;
}
