/*
 * Runs a given function when a widget is double-clicked, through an event filter that the widget
 * owns and that is deleted with it.
 */
#include "goods/requests/DoppioClic.h"

#include <QEvent>
#include <QWidget>

namespace {

class DoppioClic : public QObject {
public:
    DoppioClic(QObject* owner, std::function<void()> azione) : QObject(owner), mAzione(std::move(azione)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        mAzione();
        // Consumes the double click, so the box does not also select a word.
        return true;
    }

private:
    std::function<void()> mAzione;
};

}  // namespace

void DoppioClicAttach(QWidget* casella, std::function<void()> azione)
{
    casella->installEventFilter(new DoppioClic(casella, std::move(azione)));
}
