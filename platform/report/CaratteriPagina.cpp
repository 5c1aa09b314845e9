#include "platform/report/CaratteriPagina.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/report/ReportPages.h"

void Caratteri::Testo(QPainter* p, int x, int y, const QString& testo, int punti, bool grassetto)
{
    // By size and by device: the preview's picture and the PDF file draw the same run.
    const qint64 chiave = (qint64(p->device()->logicalDpiY()) << 16) + punti * 2 + (grassetto ? 1 : 0);
    auto it = mFont.find(chiave);
    if (it == mFont.end()) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(ReportPage::punti(p, punti));
        f.setBold(grassetto);
        it = mFont.insert(chiave, {f, QFontMetrics(f, p->device()).ascent()});
    }
    p->setFont(it->first);
    p->setPen(Qt::black);
    p->drawText(QPoint(x, y + it->second), testo);
}
