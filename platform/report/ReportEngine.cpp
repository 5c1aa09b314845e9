#include "platform/report/ReportEngine.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "platform/report/ReportPreview.h"

namespace {
// Closes the preview when the window it belongs to is closed.
class ChiusuraConProprietario : public QObject {
public:
    ChiusuraConProprietario(QWidget* owner, ReportPreview* preview) : QObject(preview), preview_(preview)
    {
        owner->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && preview_)
            preview_->close();
        return false;
    }

private:
    QPointer<ReportPreview> preview_;
};
}  // namespace

ReportEngine::ReportEngine() = default;

ReportEngine::~ReportEngine()
{
    delete preview_.data();
}

ReportPreview* ReportEngine::preview() const
{
    return preview_.data();
}

void ReportEngine::showPreview(const QString& title, QWidget* owner)
{
    delete preview_.data();
    if (!owner)
        owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    if (owner)
        owner = owner->window();
    // A window of its own over its owner: a modal owner does not block its own children.
    preview_ = new ReportPreview(&pages_, title, owner);
    preview_->setWindowModality(Qt::NonModal);
    if (owner)
        new ChiusuraConProprietario(owner, preview_);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
    // A window system may drop an activation asked for before the window is on the screen: ask
    // again once it is there.
    QTimer::singleShot(0, preview_, [p = preview_] {
        if (p && p->isVisible()) {
            p->raise();
            p->activateWindow();
        }
    });
}
