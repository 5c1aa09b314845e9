#include "core/FinestraDialogo.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>

#include "core/DirittiFinestre.h"
#include "platform/MsgBox.h"

namespace {

bool campoDiInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

}  // namespace

FinestraDialogo::FinestraDialogo(QWidget* parent) : QDialog(parent) {}

QWidget* FinestraDialogo::PrimoCampo() const
{
    return PrimoCampoDi(this);
}

QWidget* FinestraDialogo::PrimoCampoDi(const QWidget* window)
{
    if (!window)
        return nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || !campoDiInput(w) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!w->isEnabled() || !w->isVisibleTo(const_cast<QWidget*>(window)))
            continue;
        // The edit part of a combo or a spin box stands for its control.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QWidget* parent = edit->parentWidget();
            if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))
                return parent;
            if (parent && qobject_cast<QAbstractItemView*>(parent->parentWidget()))
                continue;  // an editor open inside a list
        }
        return w;
    }
    return nullptr;
}

int FinestraDialogo::exec()
{
    if (!isVisible()) {
        if (!FinestraConsentita(this)) {
            setResult(QDialog::Rejected);
            return QDialog::Rejected;
        }
        mDirittoVisto = true;
    }
    return QDialog::exec();
}

void FinestraDialogo::setVisible(bool visible)
{
    // Shown without exec (open, show): the right is asked for here.
    if (visible && !isVisible() && !mDirittoVisto && !FinestraConsentita(this))
        return;
    // The size the constructor gave, before the first showing lays the window out.
    if (visible && mPrimaVolta) {
        mPrimaVolta = false;
        mDimensioneFissata = testAttribute(Qt::WA_Resized);
        mDimensioneIniziale = size();
    }
    const bool nascosta = !visible && isVisible();
    QDialog::setVisible(visible);
    // The showing has ended: the next one loads again, and asks for its right again.
    if (nascosta)
        mCaricata = false;
    if (!visible)
        mDirittoVisto = false;
}

void FinestraDialogo::CaricamentoAnticipa()
{
    if (mCaricata)
        return;
    mCaricata = true;
    mCaricamento = true;
    Caricamento();
    mCaricamento = false;
}

void FinestraDialogo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CaricamentoAnticipa();

    // Laid out for what this showing holds: a window sized by its constructor keeps its size
    // but never less than its contents need; any other comes up at the size its contents ask for.
    if (QLayout* l = layout()) {
        l->invalidate();
        l->activate();
    }
    if (mDimensioneFissata)
        resize(mDimensioneIniziale.expandedTo(minimumSizeHint()));
    else
        adjustSize();
    // Never narrower than its title: a cut title hides what the window is about.
    if (width() < LarghezzaTitolo(windowTitle()))
        resize(LarghezzaTitolo(windowTitle()), height());

    // The focus of the last use does not survive: the first field takes it.
    if (QWidget* campo = PrimoCampo())
        campo->setFocus(Qt::OtherFocusReason);
    DopoCaricamento();
}

void FinestraDialogo::done(int r)
{
    if (mCaricamento) {
        QTimer::singleShot(0, this, [this, r] { done(r); });
        return;
    }
    QDialog::done(r);
    Chiusura();
}
