/*
 * Swallows key presses that would make a line edit's text longer than its limit.
 * LimiteDigitazioneSet installs the filter.
 */
#include "catalogue/LimiteDigitazione.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class Limite : public QObject {
public:
    // The box is the filter's parent and deletes it.
    Limite(QLineEdit* box, int limite) : QObject(box), mLimite(limite) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* box = static_cast<QLineEdit*>(watched);
        // Selected text counts as replaced: at limit 5, "12345" refuses another digit unless
        // something is selected. Backspace is not printable and passes.
        return !key->text().isEmpty() && key->text().at(0).isPrint()
               && box->text().size() - box->selectedText().size() + key->text().size() > mLimite;
    }

private:
    int mLimite;
};

}  // namespace

void LimiteDigitazioneSet(QLineEdit* box, int limite)
{
    box->installEventFilter(new Limite(box, limite));
}
