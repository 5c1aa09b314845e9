#include "core/Schermo.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

namespace {

// The frame that the window manager will put around the window: that of the window it comes
// from once that one has its frame, else the most a frame takes.
QMargins Cornice(const QWidget* sopra)
{
    if (sopra) {
        const QRect esterno = sopra->frameGeometry();
        const QRect interno = sopra->geometry();
        if (esterno != interno)
            return {interno.left() - esterno.left(), interno.top() - esterno.top(), esterno.right() - interno.right(),
                    esterno.bottom() - interno.bottom()};
    }
    return {kCorniceBordo, kCorniceTitolo, kCorniceBordo, kCorniceBordo};
}

}  // namespace

void FinestraColloca(QWidget* finestra, const QWidget* sopra)
{
    if (!finestra || !finestra->isWindow() || qobject_cast<QDialog*>(finestra) || finestra->testAttribute(Qt::WA_Moved))
        return;
    if (!sopra)
        sopra = finestra->parentWidget() ? finestra->parentWidget()->window() : QApplication::activeWindow();
    if (sopra == finestra || (sopra && !sopra->isVisible()))
        sopra = nullptr;
    QScreen* schermo = sopra ? sopra->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    const QRect area = schermo->availableGeometry();
    const QMargins cornice = Cornice(sopra);

    // The size its showing would give it, within what the screen holds. Sized as the showing
    // sizes it, the window is sized again at each showing as before.
    if (!finestra->testAttribute(Qt::WA_Resized)) {
        finestra->adjustSize();
        finestra->setAttribute(Qt::WA_Resized, false);
    }
    const QSize massima = area.size().shrunkBy(cornice);
    if (finestra->width() > massima.width() || finestra->height() > massima.height())
        finestra->resize(finestra->size().boundedTo(massima).expandedTo(finestra->minimumSize()));

    QRect telaio(QPoint(), finestra->size().grownBy(cornice));
    telaio.moveCenter(sopra ? sopra->frameGeometry().center() : area.center());
    // The right and bottom edges inside first, then the left and top: the title bar stays in view
    // even when the window could not be made small enough.
    if (telaio.right() > area.right())
        telaio.moveRight(area.right());
    if (telaio.bottom() > area.bottom())
        telaio.moveBottom(area.bottom());
    if (telaio.left() < area.left())
        telaio.moveLeft(area.left());
    if (telaio.top() < area.top())
        telaio.moveTop(area.top());
    // A window's position is that of its frame.
    finestra->move(telaio.topLeft());
}
