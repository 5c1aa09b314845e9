#include "platform/report/ReportPreview.h"

#include <QGraphicsView>
#include <QLayout>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <algorithm>

#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportPages.h"

ReportPreview::ReportPreview(const ReportPages* pages, const QString& title, QWidget* parent)
    : QPrintPreviewDialog(parent), pages_(pages)
{
    setWindowTitle(title);
    printer()->setDocName(title);
    printer()->setFullPage(true);
    if (!pages_->isEmpty())
        printer()->setPageLayout(ReportPageLayout(pages_->page(0).sizeMm()));
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);
    // The pages take the keys from the start: Page Down turns them.
    if (auto* vista = findChild<QGraphicsView*>())
        vista->setFocus(Qt::OtherFocusReason);
}

void ReportPreview::showEvent(QShowEvent* event)
{
    // Wide enough for the whole toolbar: at the size the dialog takes for its pages, its last
    // commands, print among them, are in the toolbar's overflow menu. Never wider than the
    // screen leaves room for with the frame's borders; widened before the dialog centres itself.
    auto* barra = findChild<QToolBar*>();
    if (!event->spontaneous() && barra) {
        constexpr int kBordi = 8;
        const QMargins margini = layout() ? layout()->contentsMargins() : QMargins();
        int serve = barra->sizeHint().width() + margini.left() + margini.right();
        if (const QScreen* schermo = screen())
            serve = std::min(serve, schermo->availableGeometry().width() - kBordi);
        if (width() < serve)
            resize(serve, height());
    }
    QPrintPreviewDialog::showEvent(event);
}

int ReportPreview::pageCount() const
{
    const auto* w = findChild<QPrintPreviewWidget*>();
    return w ? w->pageCount() : 0;
}

void ReportPreview::paintPages(QPrinter* printer)
{
    if (painting_)
        return;
    painting_ = true;
    Failure f;
    // The same request draws the preview and, after the printer dialog, the real print:
    // a page that does not reach the printer is told to the user.
    if (!pages_->paintOn(printer, &f))
        MsgBox(f.descrizione, vbCritical, windowTitle());
    painting_ = false;
}
