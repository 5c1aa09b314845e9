#pragma once

#include <QObject>
#include <QThread>
#include <functional>

// Runs the action inside the modal wait begun after the given loop level: a window's load may let
// pending events run before that wait has begun.
void inAttesa(QObject* contesto, std::function<void()> azione, int livello = QThread::currentThread()->loopLevel());
