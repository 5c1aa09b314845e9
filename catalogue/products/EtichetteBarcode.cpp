#include "catalogue/products/EtichetteBarcode.h"

#include <QFont>
#include <QPainter>
#include <cmath>

#include "catalogue/products/CBarcode.h"
#include "platform/report/ReportPages.h"

namespace {

struct Griglia {
    int larghezza = 0;  // of a label
    int altezza = 0;
    QSize pagina;
};

Griglia GrigliaDi(const ReportPage& p)
{
    Griglia g;
    g.pagina = p.sizePixels();
    g.altezza = int(std::nearbyint(g.pagina.height() / 10.0));  // halves to the even number
    g.larghezza = int(std::nearbyint(g.pagina.width() / 2.0));
    return g;
}

void GrigliaDisegna(QPainter* p, const Griglia& g)
{
    p->setPen(Qt::black);
    p->drawLine(g.larghezza, 0, g.larghezza, g.pagina.height());
    for (int k = 1; k <= 10; ++k)
        p->drawLine(0, k * g.altezza, g.pagina.width(), k * g.altezza);
}

void EtichettaDisegna(QPainter* p, const EtichettaBarcode& e, int x, int y)
{
    CBarcode b;
    b.setValue(e.BarCode);
    b.setCanvas(p);
    b.MyPrint(x, y);
    p->fillRect(QRect(x, y + 50, 200, 10), Qt::white);
    p->setPen(Qt::black);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    p->setFont(f);
    p->drawText(QPoint(x, y + 50 + p->fontMetrics().ascent()), e.BarCode);
    f.setPointSize(16);
    p->setFont(f);
    p->drawText(QPoint(x, y + 65 + p->fontMetrics().ascent()), e.Testo.trimmed());
}

}  // namespace

void EtichetteBarcodeDisegna(ReportPages& pagine, int& pagina, const QList<EtichettaBarcode>& etichette, int Xpos, int Ypos,
                             const std::function<void()>& nuovaPagina)
{
    Griglia g = GrigliaDi(pagine.page(pagina));
    QPainter* p = pagine.page(pagina).painter();
    p->setRenderHint(QPainter::Antialiasing, false);
    GrigliaDisegna(p, g);
    int c = 1, x = Xpos, y = Ypos;
    for (const EtichettaBarcode& e : etichette) {
        if (c == 21) {
            nuovaPagina();
            g = GrigliaDi(pagine.page(pagina));
            p = pagine.page(pagina).painter();
            p->setRenderHint(QPainter::Antialiasing, false);
            GrigliaDisegna(p, g);
            c = 1;
            x = Xpos;
            y = Ypos;
        } else if (c >= 2 && c <= 10) {
            x = Xpos;
            y += g.altezza;
        } else if (c == 11) {
            x += g.larghezza;
            y = Ypos;
        } else if (c >= 12) {
            y += g.altezza;
        }
        EtichettaDisegna(p, e, x, y);
        ++c;
    }
}
