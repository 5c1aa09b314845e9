#pragma once

#include <QObject>
#include <QThread>
#include <QWidget>
#include <functional>
#include <memory>

// Runs the action inside the modal wait begun after the given loop level: a window's load may let
// pending events run before that wait has begun. An action whose test ends first (its modal
// never came) is dropped, never run inside a later test.
void inAttesa(QObject* contesto, std::function<void()> azione, int livello = QThread::currentThread()->loopLevel());

// The same for a dialog that may open after another one: the action waits until the dialog itself
// is shown, and does nothing once attesa has been set false (it never opened).
void quandoVisibile(QWidget* dialogo, std::function<void()> azione, std::shared_ptr<bool> attesa = std::make_shared<bool>(true),
                    int livello = QThread::currentThread()->loopLevel());

// Called when each test ends (the test programs' main does it): drops the actions still waiting.
void ModalDriverFineTest();

// Lets events run until the condition holds, for two minutes at most (a limit that only a test
// that never gets there meets); whether it holds.
bool aspetta(const std::function<bool()>& condizione);
