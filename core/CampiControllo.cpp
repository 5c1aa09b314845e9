/*
 * Holds text boxes to the width of the column they write, in two stages. While the user types, an
 * event filter swallows the keys that would pass the limit; at save time, CampiControlla walks the
 * window's boxes and stops at the first bad one. The two stages meet in two dynamic properties on
 * the box, its width and its caption, so a box must be registered before the save check looks at
 * it.
 */
#include "core/CampiControllo.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "core/Colonne.h"
#include "core/DataDigitabile.h"
#include "platform/MsgBox.h"

namespace {

const char* const kLarghezza = "nevariCampoLarghezza";
const char* const kNome = "nevariCampoNome";

class Limite : public QObject {
public:
    Limite(QLineEdit* box, int limite) : QObject(box), mLimite(limite) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* box = static_cast<QLineEdit*>(watched);
        // Only printable keys count, so Backspace, Enter and shortcuts pass. Selected text is
        // about to be replaced and is subtracted: with limit 5 and 5 characters, a key makes 6 and
        // is swallowed, but with 2 of them selected it makes 4 and passes.
        return !key->text().isEmpty() && key->text().at(0).isPrint()
               && box->text().size() - box->selectedText().size() + key->text().size() > mLimite;
    }

private:
    int mLimite;
};

// The page of every tab control above the box is shown, then the box takes the focus.
void mostra(QWidget* finestra, QWidget* box)
{
    for (QWidget* w = box->parentWidget(); w && w != finestra; w = w->parentWidget())
        if (auto* schede = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < schede->count(); ++i)
                if (schede->widget(i)->isAncestorOf(box))
                    schede->setCurrentIndex(i);
    box->setFocus(Qt::OtherFocusReason);
    if (auto* t = qobject_cast<QLineEdit*>(box))
        t->selectAll();
}

}  // namespace

void LimiteDigitazioneSet(QLineEdit* box, int limite)
{
    // The filter is a child of the box and is deleted with it.
    box->installEventFilter(new Limite(box, limite));
}

void CampoColonnaControllato(QLineEdit* box, const char* tabella, const char* colonna, const QString& nome)
{
    const int larghezza = ColonnaLarghezza(QLatin1String(tabella), QLatin1String(colonna));
    // A width of 0 means the column has none: the box gets neither filter nor properties, and the
    // save check skips it.
    if (!box || larghezza <= 0)
        return;
    LimiteDigitazioneSet(box, larghezza);
    box->setProperty(kLarghezza, larghezza);
    box->setProperty(kNome, nome);
}

bool CampiControlla(QWidget* finestra)
{
    if (!finestra)
        return true;
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        if (auto* data = qobject_cast<QDateTimeEdit*>(w)) {
            if (!DataDigitataControlla(data))
                return false;
            // A date box's inner line edit is also among the children found, but carries no width
            // property and is skipped below.
            continue;
        }
        auto* box = qobject_cast<QLineEdit*>(w);
        // A property never set reads as 0, which leaves out unregistered boxes.
        const int larghezza = box ? box->property(kLarghezza).toInt() : 0;
        if (larghezza <= 0 || box->text().size() <= larghezza)
            continue;
        mostra(finestra, box);
        MsgBox(CampoTroppoLungo(box->property(kNome).toString(), larghezza), vbExclamation, finestra->windowTitle());
        return false;
    }
    return true;
}

QString CampoNome(const QString& etichetta)
{
    QString n = etichetta.trimmed();
    if (n.endsWith(QLatin1Char(':')))
        n.chop(1);
    return n.trimmed();
}

QString CampoNonNumerico(const QString& nome)
{
    return QStringLiteral("Il campo \"%1\" deve contenere un numero.").arg(nome);
}

QString CampoNegativo(const QString& nome)
{
    return QStringLiteral("Il campo \"%1\" non può essere negativo.").arg(nome);
}

QString CampoObbligatorio(const QString& nome)
{
    return QStringLiteral("Il campo \"%1\" è obbligatorio.").arg(nome);
}

QString CampoTroppoLungo(const QString& nome, int caratteri)
{
    return QStringLiteral("Il campo \"%1\" può contenere al massimo %2 caratteri.").arg(nome).arg(caratteri);
}
