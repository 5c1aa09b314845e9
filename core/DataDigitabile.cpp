#include "core/DataDigitabile.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

#include "core/Globals.h"
#include "platform/MsgBox.h"

namespace {

// The spin box's own parsing refuses a digit that makes the section, for a moment, a date outside
// the box's range (a day typed while the box shows its empty date 01/01/1900): so the digits are
// taken here, section by section, and the finished value is set as a whole date.
class Digitazione : public QObject {
public:
    explicit Digitazione(QDateTimeEdit* box) : QObject(box), box_(box), prima_(box->dateTime()) { box->installEventFilter(this); }

    // A day the month has not, typed and not yet refused: it is refused now, with its message.
    // False when it was so (the box holds its date from before again).
    bool Controlla()
    {
        if (!sforato_)
            return true;
        Rifiuta();
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While a day the month has not waits for its refusal, nothing may act on the date the box
        // shows instead (the month's last day): a key that saves or closes (a button's letter,
        // Enter, a function key) or a press on another control of the window refuses it first,
        // and goes no further.
        if (sforato_ && Agisce(watched, event)) {
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();  // the box takes the key: no shortcut runs
            Rifiuta();
            return true;
        }
        if (watched != box_)
            return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            cifre_.clear();
            if (event->type() == QEvent::FocusIn && !sforato_)
                prima_ = box_->dateTime();
            // A day the month has not (31/02) is refused, not moved to the month's last day.
            if (event->type() == QEvent::FocusOut && sforato_)
                QTimer::singleShot(0, this, [this] { Rifiuta(); });
            return false;
        }
        if (event->type() != QEvent::KeyPress || watched != box_ || box_->isReadOnly())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString t = key->text();
        if (t.size() != 1)
            return false;
        const QChar c = t.front();
        if (c.isDigit()) {
            Cifra(c.digitValue());
            return true;
        }
        if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(':') ||
            c == QLatin1Char(' ')) {
            // A separator ends a section begun; right after a full section it is the one typed.
            if (!cifre_.isEmpty())
                Avanti();
            return true;
        }
        return false;
    }

private:
    // What would act on the pending date: a key on the box that saves or closes, or a press of
    // the mouse on another control of the box's window.
    bool Agisce(QObject* watched, QEvent* event) const
    {
        const QEvent::Type tipo = event->type();
        if (watched == box_ && (tipo == QEvent::KeyPress || tipo == QEvent::ShortcutOverride)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) || k == Qt::Key_Return ||
                   k == Qt::Key_Enter || (k >= Qt::Key_F1 && k <= Qt::Key_F35);
        }
        if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonDblClick)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        return w && w->window() == box_->window() && w != box_ && !box_->isAncestorOf(w);
    }

    // The pending refusal, and while it waits the presses of the whole window are looked at.
    void Sforato(bool sforato)
    {
        if (sforato == sforato_)
            return;
        sforato_ = sforato;
        if (sforato_)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    void Cifra(int cifra)
    {
        const int indice = box_->currentSectionIndex();
        // A round of typing from the first section: what the box held is what a refusal gives back.
        if (indice == 0 && cifre_.isEmpty() && !sforato_)
            prima_ = box_->dateTime();
        if (indice != sezione_)
            cifre_.clear();
        sezione_ = indice;
        cifre_ += QString::number(cifra);
        const QDateTimeEdit::Section s = box_->currentSection();
        const int n = cifre_.toInt();
        const int lunghezza = s == QDateTimeEdit::YearSection ? 4 : 2;
        // A first digit that no second one can follow (a day from 4, a month from 2, an hour from 3) is the whole section.
        int primaMassima = 9;
        switch (s) {
        case QDateTimeEdit::DaySection: primaMassima = 3; break;
        case QDateTimeEdit::MonthSection: primaMassima = 1; break;
        case QDateTimeEdit::HourSection: primaMassima = 2; break;
        case QDateTimeEdit::MinuteSection:
        case QDateTimeEdit::SecondSection: primaMassima = 5; break;
        default: break;
        }
        const bool completa = cifre_.size() >= lunghezza || (cifre_.size() == 1 && lunghezza == 2 && n > primaMassima);
        if (s != QDateTimeEdit::YearSection || completa)
            Imposta(s, n);
        if (completa && sforato_ && s == QDateTimeEdit::YearSection) {
            Rifiuta();
            return;
        }
        if (completa)
            Avanti();
    }

    void Imposta(QDateTimeEdit::Section s, int n)
    {
        QDate d = box_->date();
        QTime o = box_->time();
        int giorno = giorno_ ? giorno_ : d.day();
        int mese = d.month();
        int anno = d.year();
        switch (s) {
        case QDateTimeEdit::DaySection:
            if (n < 1 || n > 31)
                return;
            giorno = giorno_ = n;
            break;
        case QDateTimeEdit::MonthSection:
            if (n < 1 || n > 12)
                return;
            mese = n;
            break;
        case QDateTimeEdit::YearSection: anno = n; break;
        case QDateTimeEdit::HourSection:
            if (n > 23)
                return;
            o = QTime(n, o.minute(), o.second());
            break;
        case QDateTimeEdit::MinuteSection:
            if (n > 59)
                return;
            o = QTime(o.hour(), n, o.second());
            break;
        case QDateTimeEdit::SecondSection:
            if (n > 59)
                return;
            o = QTime(o.hour(), o.minute(), n);
            break;
        default: return;
        }
        // The day typed is kept while the month or the year that follow would not have it.
        const QDate primo(anno, mese, 1);
        if (!primo.isValid())
            return;
        Sforato(giorno > primo.daysInMonth());
        if (sforato_)
            giornoSforato_ = QStringLiteral("%1/%2/%3").arg(giorno, 2, 10, QLatin1Char('0')).arg(mese, 2, 10, QLatin1Char('0')).arg(anno);
        d = QDate(anno, mese, qMin(giorno, primo.daysInMonth()));
        box_->setDateTime(QDateTime(d, o));
    }

    // The box goes back to the date it had before the impossible one was typed, and says why.
    void Rifiuta()
    {
        if (!sforato_)
            return;
        Sforato(false);
        giorno_ = 0;
        cifre_.clear();
        box_->setDateTime(prima_);
        box_->setFocus(Qt::OtherFocusReason);
        box_->setCurrentSectionIndex(0);
        sezione_ = 0;
        MsgBox(QStringLiteral("La data ") + giornoSforato_ + QStringLiteral(" non esiste."), vbExclamation, ProgramTitle());
    }

    void Avanti()
    {
        cifre_.clear();
        const int prossima = box_->currentSectionIndex() + 1;
        if (prossima < box_->sectionCount())
            box_->setCurrentSectionIndex(prossima);
        sezione_ = box_->currentSectionIndex();
        if (prossima >= box_->sectionCount())
            giorno_ = 0;
    }

    QDateTimeEdit* box_;
    QString cifre_;
    int sezione_ = -1;
    int giorno_ = 0;  // the day last typed, 0 when none
    bool sforato_ = false;  // the day typed is past the end of the month typed
    QString giornoSforato_;
    QDateTime prima_;  // the box's value before this round of typing
};

}  // namespace

bool DataDigitataControlla(QDateTimeEdit* box)
{
    if (!box)
        return true;
    for (QObject* figlio : box->children())
        if (auto* d = dynamic_cast<Digitazione*>(figlio))
            return d->Controlla();
    return true;
}

void DataDigitabile(QDateTimeEdit* box)
{
    if (!box || box->property("nevariDataDigitabile").toBool())
        return;
    box->setProperty("nevariDataDigitabile", true);
    new Digitazione(box);
}
