#pragma once

#include <QPicture>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPageLayout;
class QPainter;
class QPrinter;
class QRectF;
class QWidget;
struct Failure;

// One page of a print: a paper size and what is drawn on it, kept as the renderer's drawing or as
// a picture, so that the preview, the printer and the PDF file all draw the same page at their
// own resolution.
// Drawing is in the page's pixels (pixelsPerMm() to the millimetre) from its top-left corner.
class ReportPage {
public:
    explicit ReportPage(const QSizeF& sizeMm);
    ~ReportPage();
    ReportPage(const ReportPage&) = delete;
    ReportPage& operator=(const ReportPage&) = delete;

    QSizeF sizeMm() const { return sizeMm_; }
    void setSizeMm(const QSizeF& sizeMm) { sizeMm_ = sizeMm; }
    QSize sizePixels() const;
    static double pixelsPerMm();

    // A painter on the page, open until the page is next read; later drawing adds to what is there.
    QPainter* painter();
    // What the page draws, kept instead of a picture: drawn straight on the device that prints
    // or shows the page (in that device's own pixels), so that a page is drawn once where it
    // ends up. The picture is made from it only when asked for.
    void setDrawing(std::function<void(QPainter*)> drawing);
    // Adds to what the page draws, in the page's pixels as painter() draws: kept, not recorded
    // into a picture, and drawn straight on the device that prints or shows the page (the
    // painter it gets is scaled from the page's pixels to the device's). A font's size in points
    // goes through punti(), so that a text comes out as on the page's own painter. After drawing
    // through painter(), what is added goes on the picture.
    void addDrawing(std::function<void(QPainter*)> drawing);
    // The point size to give a font on p for it to show punti points of the page.
    static double punti(const QPainter* p, double punti);
    // Forgets everything drawn.
    void clear();

    const QPicture& picture() const;
    // The page at its own size, its top-left corner at the painter's origin.
    void paint(QPainter& painter) const;
    // The page stretched over target, on white.
    void paint(QPainter& painter, const QRectF& target) const;
    // The page as a bitmap on white, scale 1 being the page's own pixels.
    QImage toImage(double scale = 1.0) const;

private:
    void finish() const;

    QSizeF sizeMm_;
    mutable QPicture picture_;
    mutable std::unique_ptr<QPainter> painter_;
    mutable std::function<void(QPainter*)> drawing_;
    std::shared_ptr<std::vector<std::function<void(QPainter*)>>> drawings_;  // what addDrawing kept
};

// The pages of a print, in order.
class ReportPages {
public:
    ReportPages();
    ~ReportPages();
    ReportPages(ReportPages&&) noexcept;
    ReportPages& operator=(ReportPages&&) noexcept;

    int count() const { return int(pages_.size()); }
    bool isEmpty() const { return pages_.empty(); }
    ReportPage& page(int index) { return *pages_.at(size_t(index)); }
    const ReportPage& page(int index) const { return *pages_.at(size_t(index)); }
    ReportPage& addPage(const QSizeF& sizeMm);
    // Keeps the first n pages.
    void truncate(int n);
    void clear() { pages_.clear(); }

    // Every page, at its size, to a PDF file.
    bool writePdf(const QString& path, const QString& title, Failure* failure = nullptr) const;
    // Every page on the printer, one sheet each, at its own size from the paper's corner. A page
    // that cannot be printed ends the job there.
    bool print(QPrinter* printer, Failure* failure = nullptr) const;
    // The same on a printer already set up (the preview's), in the printer's page range.
    bool paintOn(QPrinter* printer, Failure* failure = nullptr) const;
    // The printer dialog, then the print; a failure is shown to the user. False when cancelled or failed.
    bool printWithDialog(QWidget* parent, const QString& title) const;

private:
    std::vector<std::unique_ptr<ReportPage>> pages_;
};

// The paper of a page of that size, without margins.
QPageLayout ReportPageLayout(const QSizeF& sizeMm);
