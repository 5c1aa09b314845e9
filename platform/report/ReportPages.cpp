/*
 * Holds the drawn pages of a print and sends them to a PDF file, a printer, a bitmap or a painter.
 * What a page shows sits either in drawing_, replayed straight on the target device, or in
 * picture_, recorded through painter_. painter() turns the first form into the second, while
 * picture() records a kept drawing on demand and leaves it in place. An open painter_ has to be
 * ended before picture_ is read, which picture() does through finish(). writePdf() and paintOn()
 * walk the pages in order and stop at the first failure.
 */
#include "platform/report/ReportPages.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/Failure.h"
#include "platform/MsgBox.h"

// A QPageSize is given upright and the orientation turns it, so a wide page is swapped first: 297
// x 210 becomes 210 x 297 with Landscape. A square page counts as portrait.
QPageLayout ReportPageLayout(const QSizeF& sizeMm)
{
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

bool fail(Failure* failure, const QString& number, const QString& text)
{
    if (failure)
        *failure = Failure(number, text, QStringLiteral("ReportPages"));
    return false;
}
}  // namespace

ReportPage::ReportPage(const QSizeF& sizeMm) : sizeMm_(sizeMm) {}

ReportPage::~ReportPage()
{
    finish();
}

double ReportPage::pixelsPerMm()
{
    // Taken from QPicture, whose resolution the page's pixels follow, and worked out once. At 96
    // dpi it is 96 / 25.4 = 3.78, so a width of 210 mm is 794 pixels.
    static const double ppm = QPicture().logicalDpiX() / 25.4;
    return ppm;
}

QSize ReportPage::sizePixels() const
{
    return QSize(qRound(sizeMm_.width() * pixelsPerMm()), qRound(sizeMm_.height() * pixelsPerMm()));
}

QPainter* ReportPage::painter()
{
    // Drawing added to a kept drawing goes on its picture.
    if (drawing_) {
        // The kept drawing is recorded into picture_ before it is dropped; the other way round
        // picture() would have nothing to draw and the content would be lost.
        picture();
        drawing_ = nullptr;
        drawings_.reset();
    }
    if (!painter_) {
        // A painter opened on a picture starts it afresh: what was drawn before is replayed first.
        const QPicture before = picture_;
        picture_ = QPicture();
        painter_ = std::make_unique<QPainter>(&picture_);
        if (!before.isNull())
            painter_->drawPicture(0, 0, before);
    }
    return painter_.get();
}

void ReportPage::setDrawing(std::function<void(QPainter*)> drawing)
{
    clear();
    drawing_ = std::move(drawing);
}

void ReportPage::addDrawing(std::function<void(QPainter*)> drawing)
{
    // What was drawn so far is a picture: this goes on it.
    if (painter_ || (!drawing_ && !picture_.isNull())) {
        drawing(painter());
        return;
    }
    if (!drawings_) {
        drawings_ = std::make_shared<std::vector<std::function<void(QPainter*)>>>();
        // The list is captured as a shared pointer, so drawings pushed later are seen by this same
        // function without building it again. save and restore around each one keep its pen, font
        // or transform from reaching the next.
        drawing_ = [disegni = drawings_](QPainter* p) {
            const double dpi = pixelsPerMm() * 25.4;
            p->scale(p->device()->logicalDpiX() / dpi, p->device()->logicalDpiY() / dpi);
            for (const std::function<void(QPainter*)>& d : *disegni) {
                p->save();
                d(p);
                p->restore();
            }
        };
    }
    drawings_->push_back(std::move(drawing));
    picture_ = QPicture();  // one made from the earlier drawings is out of date
}

double ReportPage::punti(const QPainter* p, double punti)
{
    // Undoes the device's own resolution, since the painter is already scaled: 10 points from a 96
    // dpi page on a 1200 dpi device give 0.8, which the scale of 12.5 brings back to 10.
    return punti * pixelsPerMm() * 25.4 / p->device()->logicalDpiY();
}

void ReportPage::clear()
{
    // The painter goes first: it is still recording into picture_, which the next line replaces.
    painter_.reset();
    picture_ = QPicture();
    drawing_ = nullptr;
    drawings_.reset();
}

void ReportPage::finish() const
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

const QPicture& ReportPage::picture() const
{
    finish();
    if (drawing_ && picture_.isNull()) {
        QPainter p(&picture_);
        drawing_(&p);
    }
    return picture_;
}

void ReportPage::paint(QPainter& painter) const
{
    if (drawing_) {
        painter.save();
        drawing_(&painter);
        painter.restore();
        return;
    }
    // The picture scales itself from its own resolution to the device's.
    painter.drawPicture(0, 0, picture());
}

void ReportPage::paint(QPainter& painter, const QRectF& target) const
{
    const QSize px = sizePixels();
    if (px.isEmpty())
        return;
    painter.save();
    painter.fillRect(target, Qt::white);
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    // drawPicture() already enlarges by device over page resolution, so that factor is divided
    // out. On a 192 dpi device with a 96 dpi page it is 2: a target twice the page's pixels gets a
    // scale of 1, and the picture doubles itself.
    const double deviceScale = painter.device()->logicalDpiX() / (pixelsPerMm() * 25.4);
    painter.scale(target.width() / px.width() / deviceScale, target.height() / px.height() / deviceScale);
    painter.drawPicture(0, 0, picture());
    painter.restore();
}

QImage ReportPage::toImage(double scale) const
{
    const QSize px = sizePixels();
    QImage image(qMax(1, qRound(px.width() * scale)), qMax(1, qRound(px.height() * scale)), QImage::Format_RGB32);
    // The image keeps the page's resolution whatever the scale, so paint() finds a device factor
    // of about 1 and the enlargement comes from the target rectangle alone.
    const int dpm = qRound(pixelsPerMm() * 1000);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, QRectF(0, 0, image.width(), image.height()));
    return image;
}

ReportPages::ReportPages() = default;
ReportPages::~ReportPages() = default;
ReportPages::ReportPages(ReportPages&&) noexcept = default;
ReportPages& ReportPages::operator=(ReportPages&&) noexcept = default;

ReportPage& ReportPages::addPage(const QSizeF& sizeMm)
{
    pages_.push_back(std::make_unique<ReportPage>(sizeMm));
    return *pages_.back();
}

void ReportPages::truncate(int n)
{
    // Only ever shortens: growing the vector would add null pointers. A negative n or one past the
    // end changes nothing.
    if (n >= 0 && size_t(n) < pages_.size())
        pages_.resize(size_t(n));
}

bool ReportPages::writePdf(const QString& path, const QString& title, Failure* failure) const
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Nevari"));
    writer.setResolution(1200);
    if (!pages_.empty())
        writer.setPageLayout(ReportPageLayout(pages_.front()->sizeMm()));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(failure, QStringLiteral("75"), QStringLiteral("Impossibile scrivere il file PDF \"%1\"").arg(path));
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (i > 0) {
            // The layout counts from the next page on, so it is set before newPage(); the first
            // page's was set before the painter began.
            writer.setPageLayout(ReportPageLayout(pages_[i]->sizeMm()));
            if (!writer.newPage()) {
                painter.end();
                return fail(failure, QStringLiteral("75"),
                            QStringLiteral("Impossibile scrivere la pagina %1 del file PDF \"%2\"").arg(i + 1).arg(path));
            }
        }
        pages_[i]->paint(painter);
    }
    if (!painter.end())
        return fail(failure, QStringLiteral("75"), QStringLiteral("Impossibile completare il file PDF \"%1\"").arg(path));
    return true;
}

bool ReportPages::print(QPrinter* printer, Failure* failure) const
{
    printer->setFullPage(true);
    if (!pages_.empty())
        printer->setPageLayout(ReportPageLayout(pages_.front()->sizeMm()));
    return paintOn(printer, failure);
}

bool ReportPages::paintOn(QPrinter* printer, Failure* failure) const
{
    QPainter painter;
    if (!painter.begin(printer))
        return fail(failure, QStringLiteral("482"), QStringLiteral("Impossibile avviare la stampa sulla stampante \"%1\"")
                                                        .arg(printer->printerName().isEmpty() ? printer->outputFileName()
                                                                                              : printer->printerName()));
    // A range chosen in the printer dialog; 0 and 0 is every page.
    const int last = int(pages_.size());
    // With 5 pages, 2 to 9 prints 2 to 5, and a start of 8 becomes page 5. An end before the start
    // is raised to it, so 4 to 2 prints page 4 alone.
    const int from = printer->fromPage() > 0 ? qMin(printer->fromPage(), last) : 1;
    const int to = printer->toPage() > 0 ? qBound(from, printer->toPage(), last) : last;
    for (int n = from; n <= to; ++n) {
        if (n > from && !printer->newPage()) {
            painter.end();
            return fail(failure, QStringLiteral("482"),
                        QStringLiteral("Errore durante la stampa della pagina %1 di %2: la stampa è stata interrotta")
                            .arg(n)
                            .arg(last));
        }
        pages_[size_t(n - 1)]->paint(painter);
    }
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        return fail(failure, QStringLiteral("482"), QStringLiteral("Errore durante la stampa: la stampa non è stata completata"));
    return true;
}

bool ReportPages::printWithDialog(QWidget* parent, const QString& title) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    if (!pages_.empty())
        printer.setPageLayout(ReportPageLayout(pages_.front()->sizeMm()));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    dialog.setMinMax(1, qMax(1, count()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Failure f;
    // paintOn() and not print(), which would put the first page's layout back over the paper
    // chosen in the dialog.
    if (!paintOn(&printer, &f)) {
        MsgBox(f.descrizione, vbCritical, title);
        return false;
    }
    return true;
}
