#include "platform/report/ReportPreview.h"

#include <QGraphicsView>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>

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
