#include "core/DataFiltro.h"

#include <QDateTimeEdit>
#include <QFocusEvent>

namespace {

class DataFiltro : public QDateTimeEdit {
public:
    explicit DataFiltro(QWidget* parent) : QDateTimeEdit(parent)
    {
        setDisplayFormat(QStringLiteral("dd/MM/yyyy HH.mm.ss"));
        setCalendarPopup(true);
    }

protected:
    // Only the text shown changes: the format, the value and the typing are the box's own.
    QString textFromDateTime(const QDateTime& dateTime) const override
    {
        if (!inModifica_ && dateTime.time() == QTime(0, 0))
            return dateTime.toString(QStringLiteral("dd/MM/yyyy"));
        return QDateTimeEdit::textFromDateTime(dateTime);
    }
    // The time's sections are there to type in from the first key.
    void focusInEvent(QFocusEvent* event) override
    {
        inModifica_ = true;
        Mostra();
        QDateTimeEdit::focusInEvent(event);
    }
    // What was typed is taken first, as it was typed.
    void focusOutEvent(QFocusEvent* event) override
    {
        QDateTimeEdit::focusOutEvent(event);
        inModifica_ = false;
        Mostra();
    }

private:
    // The same value set again writes the box's text afresh.
    void Mostra() { setDateTime(dateTime()); }

    bool inModifica_ = false;
};

}  // namespace

QDateTimeEdit* DataFiltroCrea(QWidget* owner, const char* nome)
{
    auto* d = new DataFiltro(owner);
    d->setObjectName(QString::fromLatin1(nome));
    return d;
}
