/*
 * Builds a fixed window in code and draws in it a scaled copy of another label's picture. The
 * constructor only lays out the controls; zooms does the drawing from the current Zoom, which must
 * therefore be set before the call.
 */
#include "catalogue/products/FrmFotoAnteprima.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace {
// The window's design is in twips, 15 to a pixel on the screen.
QRect Twip(int sinistra, int alto, int larghezza, int altezza)
{
    // Whole-number division drops any remainder: 9615 twips become 641 pixels.
    return QRect(sinistra / 15, alto / 15, larghezza / 15, altezza / 15);
}
}  // namespace

FrmFotoAnteprima::FrmFotoAnteprima(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("FrmFotoAnteprima"));
    setWindowTitle(QStringLiteral("FotoAnteprima"));
    PicAnteprima = new QLabel(this);
    PicAnteprima->setObjectName(QStringLiteral("PicAnteprima"));
    PicAnteprima->setGeometry(Twip(120, 120, 9615, 9015));
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(Twip(5040, 8040, 3615, 255));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(Twip(8880, 5640, 255, 2655));
    for (QScrollBar* s : {HScroll1, VScroll1}) {
        s->setMaximum(10000);
        s->setSingleStep(10);
    }
    resize(9840 / 15, 9600 / 15);
}

void FrmFotoAnteprima::zooms(const QLabel* sorgente)
{
    // The scale applies to the label's size, not its picture's: Zoom 0.5 on a 400 by 300 label
    // gives 200 by 150, and the picture is stretched to fill it.
    const float w = Zoom * float(sorgente->width());
    const float h = Zoom * float(sorgente->height());
    // A negative factor draws nothing, as a zero one does.
    const QSize dimensione(std::max(0, int(w)), std::max(0, int(h)));
    PicAnteprima->resize(dimensione);
    // Cleared before the early return, so an earlier picture does not remain.
    PicAnteprima->clear();
    const QPixmap origine = sorgente->pixmap();
    if (dimensione.isEmpty() || origine.isNull())
        return;
    QPixmap disegno(dimensione);
    disegno.fill(Qt::transparent);
    QPainter p(&disegno);
    p.drawPixmap(QRect(QPoint(0, 0), dimensione), origine);
    // Painting must end before the pixmap is handed on.
    p.end();
    PicAnteprima->setPixmap(disegno);
}
