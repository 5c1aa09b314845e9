/*
 * Strips control characters from what the user enters in text boxes. One filter on the application
 * waits for each box's Polish event, which comes before it is first shown, and connects a cleaning
 * handler suited to its kind. Single-line boxes are rewritten whole, while multi-line ones are
 * edited in place so that their undo history survives. Both rest on the same per-character test,
 * daTogliere.
 */
#include "core/CaratteriControllo.h"

#include <memory>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

bool daTogliere(QChar c, bool righe)
{
    if (c.category() != QChar::Other_Control)
        return false;
    return !(righe && (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r')));
}

const char* const kFiltrata = "nevariCaratteriControllo";

void lineaFiltra(QLineEdit* e)
{
    // textEdited is not emitted by setText, so text loaded by the program is left alone and the
    // rewrite below does not call this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& testo) {
        const QString pulito = CaratteriControlloTogli(testo, false);
        if (pulito == testo)
            return;
        const int cursore = e->cursorPosition();
        // The cursor moves back by the characters removed before it: at position 4 after three
        // letters and an escape, it lands on 3.
        const int prima = int(CaratteriControlloTogli(testo.left(cursore), false).size());
        e->setText(pulito);
        e->setCursorPosition(prima);
    });
}

// A box of several lines: what the user changes, never what the program loads into it.
template <class Box>
void righeFiltra(Box* e)
{
    // Removing characters emits textChanged again; this flag, shared with the handler, stops it
    // from re-entering itself.
    auto inCorso = std::make_shared<bool>(false);
    QObject::connect(e, &Box::textChanged, e, [e, inCorso] {
        if (*inCorso || !e->hasFocus() || e->isReadOnly())
            return;
        const QString testo = e->toPlainText();
        if (CaratteriControlloTogli(testo, true) == testo)
            return;
        // Removed where they stand, last first, in one step: the rest of the text stays, and
        // one undo takes the change back.
        *inCorso = true;
        QTextCursor c(e->document());
        c.beginEditBlock();
        for (int i = int(testo.size()) - 1; i >= 0; --i) {
            if (!daTogliere(testo.at(i), true))
                continue;
            c.setPosition(i);
            c.setPosition(i + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        c.endEditBlock();
        *inCorso = false;
    });
}

class FiltroCaselle : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The property marks a box already connected, so a repeated Polish does not connect it
        // twice.
        if (e->type() != QEvent::Polish || o->property(kFiltrata).toBool())
            return false;
        if (auto* linea = qobject_cast<QLineEdit*>(o)) {
            o->setProperty(kFiltrata, true);
            lineaFiltra(linea);
        } else if (auto* testo = qobject_cast<QPlainTextEdit*>(o)) {
            o->setProperty(kFiltrata, true);
            righeFiltra(testo);
        } else if (auto* ricco = qobject_cast<QTextEdit*>(o)) {
            o->setProperty(kFiltrata, true);
            righeFiltra(ricco);
        }
        // The event is only observed: the box must still receive its own Polish.
        return false;
    }
};

}  // namespace

QString CaratteriControlloTogli(const QString& testo, bool righe)
{
    QString r;
    r.reserve(testo.size());
    for (QChar c : testo)
        if (!daTogliere(c, righe))
            r += c;
    return r;
}

void CaratteriControlloInstalla()
{
    static FiltroCaselle* filtro = nullptr;
    // A second call does nothing; a call before the application exists leaves the pointer null, so
    // a later one can still install.
    if (filtro || !qApp)
        return;
    filtro = new FiltroCaselle(qApp);
    qApp->installEventFilter(filtro);
}
