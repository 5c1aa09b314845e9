// The floor of the label sheets: the same codes' bars drawn straight into a PDF file, as the
// file of the sheet is written (A4 pages at 1200 dpi), with no labels, texts or grid.
#pragma once

#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <functional>

#include "catalogue/products/CBarcode.h"
#include "platform/report/ReportPages.h"

// perPagina codes a page, code i at posto(i) in the page's pixels. False when the file is not
// written.
inline bool BarreInPdf(const QString& pdf, const QStringList& codici, int perPagina, const std::function<QPoint(int)>& posto)
{
    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    writer.setPageLayout(ReportPageLayout(QSizeF(210, 297)));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    const double scala = 1200 / (ReportPage::pixelsPerMm() * 25.4);
    for (int i = 0; i < codici.size(); ++i) {
        if (i > 0 && i % perPagina == 0 && !writer.newPage())
            return false;
        p.save();
        p.scale(scala, scala);
        CBarcode b;
        b.setValue(codici.at(i));
        b.setCanvas(&p);
        const QPoint q = posto(i);
        b.MyPrint(q.x(), q.y());
        p.restore();
    }
    return p.end();
}
