#include "catalogue/products/EtichetteBarcode.h"

#include <QPainter>
#include <cmath>
#include <memory>

#include "catalogue/products/CBarcode.h"
#include "platform/report/ReportPages.h"
#include "platform/report/CaratteriPagina.h"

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

void EtichettaDisegna(QPainter* p, Caratteri& caratteri, const EtichettaBarcode& e, int x, int y)
{
    CBarcode b;
    b.setValue(e.BarCode);
    b.setCanvas(p);
    b.MyPrint(x, y);
    p->fillRect(QRect(x, y + 50, 200, 10), Qt::white);
    caratteri.Testo(p, x, y + 50, e.BarCode, 10);
    caratteri.Testo(p, x, y + 65, e.Testo.trimmed(), 16);
}

}  // namespace

void EtichetteBarcodeDisegna(ReportPages& pagine, int& pagina, const QList<EtichettaBarcode>& etichette, int Xpos, int Ypos,
                             const std::function<void()>& nuovaPagina)
{
    // Each page keeps its grid and its labels to be drawn where it ends up, once: in the PDF file
    // or on the printer straight, in the preview from its picture.
    struct Posta {
        EtichettaBarcode etichetta;
        int x, y;
    };
    Griglia g = GrigliaDi(pagine.page(pagina));
    QList<Posta> poste;
    // The two fonts made and measured once a run for each device the pages are drawn on.
    const auto caratteri = std::make_shared<Caratteri>();
    auto chiudi = [&] {
        pagine.page(pagina).addDrawing([g, poste, caratteri](QPainter* p) {
            p->setRenderHint(QPainter::Antialiasing, false);
            GrigliaDisegna(p, g);
            for (const Posta& e : poste)
                EtichettaDisegna(p, *caratteri, e.etichetta, e.x, e.y);
        });
        poste.clear();
    };
    int c = 1, x = Xpos, y = Ypos;
    for (const EtichettaBarcode& e : etichette) {
        if (c == 21) {
            chiudi();
            nuovaPagina();
            g = GrigliaDi(pagine.page(pagina));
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
        poste.append({e, x, y});
        ++c;
    }
    chiudi();
}
