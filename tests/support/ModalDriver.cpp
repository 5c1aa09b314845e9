#include "tests/support/ModalDriver.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

void inAttesa(QObject* contesto, std::function<void()> azione, int livello)
{
    QTimer::singleShot(0, contesto, [=] {
        if (QThread::currentThread()->loopLevel() <= livello)
            inAttesa(contesto, azione, livello);
        else
            azione();
    });
}

void quandoVisibile(QWidget* dialogo, std::function<void()> azione, std::shared_ptr<bool> attesa, int livello)
{
    inAttesa(dialogo, [=] {
        if (!*attesa)
            return;
        if (!dialogo->isVisible())
            quandoVisibile(dialogo, azione, attesa, livello);
        else
            azione();
    }, livello);
}

namespace {
constexpr qint64 kAspettaMs = 120000;
}

bool aspetta(const std::function<bool()>& condizione)
{
    // The limit only keeps a broken test from hanging: a busy machine takes seconds, not minutes.
    QElapsedTimer t;
    t.start();
    while (!condizione() && t.elapsed() < kAspettaMs)
        QTest::qWait(10);
    return condizione();
}
