#include "tests/support/ModalDriver.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {
// Which test is running: an action still waiting when its test ends never runs in a later one,
// whose windows and fixture it does not know.
int gTurno = 0;

void inAttesaDelTurno(QObject* contesto, std::function<void()> azione, int livello, int turno)
{
    QTimer::singleShot(0, contesto, [=] {
        if (turno != gTurno)
            return;
        if (QThread::currentThread()->loopLevel() <= livello)
            inAttesaDelTurno(contesto, azione, livello, turno);
        else
            azione();
    });
}
}  // namespace

void ModalDriverFineTest()
{
    ++gTurno;
}

void inAttesa(QObject* contesto, std::function<void()> azione, int livello)
{
    inAttesaDelTurno(contesto, std::move(azione), livello, gTurno);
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
