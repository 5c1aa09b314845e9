/*
 * Paints four 16 by 16 icons in code. Each public function passes its strokes to disegna, which
 * prepares the pixmap and the painter, and keeps the result in a static, so the painting happens
 * once, at the first call. That call needs a running GUI application, because QPixmap does.
 */
#include "goods/ControlloImmagini.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

QIcon disegna(const std::function<void(QPainter&)>& f)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    f(g);
    return QIcon(p);
}

}  // namespace

namespace ControlloImmagini {

QIcon Chiusa()
{
    static const QIcon i = disegna([](QPainter& g) {
        g.setPen(QPen(QColor(90, 90, 90), 1.6));
        // Angles are in sixteenths of a degree: 180 * 16 is the upper half of the ellipse. It ends
        // at height 5.5, where the two lines below begin.
        g.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        g.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
        g.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
        // The body comes last and without an outline, so that it covers the lower ends of the
        // lines.
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(200, 150, 20));
        g.drawRoundedRect(QRectF(2.5, 7, 11, 8), 1.5, 1.5);
    });
    return i;
}

QIcon Modify()
{
    static const QIcon i = disegna([](QPainter& g) {
        g.setPen(QPen(QColor(0, 140, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath p;
        p.moveTo(2.5, 8.5);
        p.lineTo(6.5, 12.5);
        p.lineTo(13.5, 3.5);
        g.drawPath(p);
    });
    return i;
}

QIcon NotEgual()
{
    static const QIcon i = disegna([](QPainter& g) {
        g.setPen(QPen(QColor(210, 0, 0), 2.0, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(2.5, 6), QPointF(13.5, 6));
        g.drawLine(QPointF(2.5, 10.5), QPointF(13.5, 10.5));
        g.drawLine(QPointF(11, 2), QPointF(5, 14.5));
    });
    return i;
}

QIcon Allegato()
{
    static const QIcon i = disegna([](QPainter& g) {
        g.setPen(QPen(QColor(30, 70, 180), 1.6, Qt::SolidLine, Qt::RoundCap));
        g.setBrush(Qt::NoBrush);
        g.drawRoundedRect(QRectF(5, 1.5, 6, 13), 3, 3);
        g.drawLine(QPointF(8, 4.5), QPointF(8, 11));
    });
    return i;
}

}  // namespace ControlloImmagini
