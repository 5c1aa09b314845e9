#include "tests/support/ModalDriver.h"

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
