/*
 * Writes page text with y as its top edge, keeping each size and weight's font and ascent in
 * mFont.
 */
#include "reports/labels/CaratteriPagina.h"

#include <QFontMetrics>
#include <QPainter>

void Caratteri::Testo(QPainter* p, int x, int y, const QString& testo, int punti, bool grassetto)
{
    // Plain sizes get even keys and bold ones odd: 8 gives 16 or 17.
    const int chiave = punti * 2 + (grassetto ? 1 : 0);
    auto it = mFont.find(chiave);
    if (it == mFont.end()) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(punti);
        f.setBold(grassetto);
        it = mFont.insert(chiave, {f, QFontMetrics(f, p->device()).ascent()});
    }
    p->setFont(it->first);
    p->setPen(Qt::black);
    p->drawText(QPoint(x, y + it->second), testo);
}
