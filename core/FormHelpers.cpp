/*
 * Gives windows shared behaviour for their input controls, along with the formatting of amounts
 * and dates, access to grid cells and the opening of files, web addresses and a calculator. The
 * install functions hang named event filters on a control as its children, and a second call finds
 * the filter by that name. The filters route key and focus events to the public functions, where a
 * character code set to 0 means that the key is consumed. Amounts, from double or Currency, pass
 * through one digit buffer before the Italian separators go in. Failures that are logged go
 * through reportFailure, and the caller gets an empty text or false.
 */
#include "core/FormHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include "core/CCommandParameter.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "platform/Confine.h"
#include "platform/Currency.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {

const QColor kHighlight(0xFF, 0xFF, 0xC0);

void reportFailure(const QString& procedure, const QString& description)
{
    ErrorReport(procedure, QString(), Fallimento(description, procedure));
}

// The helpers' event filters live as named children of the control they serve, so they go with it.
template <class Filter>
Filter* filterOf(QObject* control, const QString& name)
{
    // The cast is unchecked, so a name must belong to one filter class. Looking at direct children
    // keeps a combo from finding a filter that hangs on its edit part.
    return static_cast<Filter*>(control->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

// ---- focus highlight ----

// A combo without an edit box paints its face with the button colour, the others with the base.
bool paintsWithButton(const QWidget* w)
{
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && !combo->isEditable();
}

// The highlight touches only the background roles and leaves the rest of the control's palette
// alone. Switching it off writes the application's colours for that kind of control, not the ones
// it had before the focus, so a background that a window sets by itself does not outlast the first
// visit.
void backgroundSet(QWidget* w, bool highlight)
{
    const QPalette system = QApplication::palette(w);
    QPalette p = w->palette();
    QList<QPalette::ColorRole> roles{QPalette::Base};
    if (paintsWithButton(w))
        roles.append(QPalette::Button);
    // The inactive group needs the colour too, because a box stays lit while its window is not the
    // active one.
    for (QPalette::ColorRole role : roles)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, role, highlight ? kHighlight : system.color(group, role));
    w->setPalette(p);
}

const QString kFocusFilterName = QStringLiteral("nevariFocusHighlight");

// Qt moves the focus out of a box when a drop-down list opens, when a message or another window
// comes up and when the user switches program; for the window the box keeps the focus, so the
// highlight stays and the text is not selected again on the way back.
class FocusHighlightFilter : public QObject {
public:
    explicit FocusHighlightFilter(QWidget* control) : QObject(control), control_(control)
    {
        setObjectName(kFocusFilterName);
    }
    ~FocusHighlightFilter() override { lit().removeAll(this); }
    bool alsoOnClick = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // For an editable combo the same filter also watches the edit part, so focus events count
        // just when they come from the control itself, while a click is taken from either.
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == control_)
                focusIn(static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::FocusOut:
            if (watched == control_)
                focusOut(static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::MouseButtonRelease:
            if (alsoOnClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                TextBoxGotFocus(control_);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QList<FocusHighlightFilter*>& lit()
    {
        static QList<FocusHighlightFilter*> filters;
        return filters;
    }

    bool isLit() const { return lit().contains(this); }

    void focusIn(Qt::FocusReason reason)
    {
        // Coming back from a drop-down list or from another window finds the box still lit;
        // selecting again would make the next key overwrite the text the user was editing.
        if (isLit() && (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason))
            return;
        // A box that lost the focus while its window was inactive was told nothing.
        const QList<FocusHighlightFilter*> others = lit();
        // Goes over a copy because unlight removes entries from the shared list.
        for (FocusHighlightFilter* other : others)
            if (other != this && other->control_->window() == control_->window())
                other->unlight();
        TextBoxGotFocus(control_);
        if (!isLit())
            lit().append(this);
    }

    void focusOut(Qt::FocusReason reason)
    {
        if (reason == Qt::PopupFocusReason || QApplication::activePopupWidget())
            return;
        if (reason == Qt::ActiveWindowFocusReason) {
            // The window is told before it is hidden: look once the hiding is over.
            QTimer::singleShot(0, this, [this] {
                if (!control_->window()->isVisible())
                    unlight();
            });
            return;
        }
        unlight();
    }

    void unlight()
    {
        TextBoxLostFocus(control_);
        lit().removeAll(this);
    }

    QWidget* control_;
};

// A line edit that is the edit part of a combo or a spin box belongs to that control.
bool isPartOfAnotherControl(const QLineEdit* edit)
{
    const QWidget* parent = edit->parentWidget();
    return qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent);
}

// ---- numbers as text ----

// Plain text of a number as the box shows it: "5", "5,7", "-12".
QString plainNumberText(const Currency& value)
{
    // Zeros are cut only when there is a decimal point, so "100" stays whole. With "5.7000" the
    // loop leaves "5.7", which becomes "5,7"; with "5.0000" it leaves "5.", and the second cut
    // drops the point.
    QString s = value.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A whole number as the classic conversion gives it: rounded half to even, 32 bits.
bool wholeNumberParse(const QString& text, qint64* out)
{
    Currency c;
    if (!Currency::parse(text, &c))
        return false;
    const int64_t n = c.toIntegerEven();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return false;
    *out = n;
    return true;
}

// ---- the numeric box filter ----

const QString kNumericFilterName = QStringLiteral("nevariNumericBox");

// One filter per box, so that the key-down step always comes before the key filter,
// whatever order a window installs them in.
class NumericBoxFilter : public QObject {
public:
    explicit NumericBoxFilter(QLineEdit* box) : QObject(box), box_(box) { setObjectName(kNumericFilterName); }

    // The install functions switch on the three behaviours one by one, and each has its own
    // settings: massimo limits the arrow step, validateMassimo the check on leaving.
    bool keyFilter = false;
    bool decimali = false;
    bool virgola = false;
    bool keyDown = false;
    int massimo = 0;
    bool validate = false;
    int minimo = 0;
    int validateMassimo = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_)
            return false;
        if (event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut && validate)
            focusOut();
        return false;
    }

private:
    bool keyPress(QKeyEvent* event)
    {
        if (keyDown)
            KeyDownNumericTextBox(box_, event->key(), massimo);
        if (!keyFilter)
            return false;
        const QString text = event->text();
        if (text.isEmpty())
            return false;
        // Keys that type no character go to the box and the window as they are.
        if (text.size() == 1 && text.at(0).unicode() != 8 && !text.at(0).isPrint())
            return false;
        // Several characters in one event are accepted or refused as a whole. A full stop that
        // would have to become a comma counts as a change, so such a text is refused, not
        // rewritten.
        if (text.size() > 1) {
            for (QChar c : text) {
                int code = c.unicode();
                InputSoloNumerico(code, decimali, virgola);
                if (code != c.unicode())
                    return true;
            }
            return false;
        }
        int code = text.at(0).unicode();
        InputSoloNumerico(code, decimali, virgola);
        if (code == text.at(0).unicode())
            return false;
        if (code != 0) {
            // Only a decimal separator is ever changed, into a comma.
            QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, event->modifiers(), QString(QChar(code)),
                            event->isAutoRepeat(), event->count());
            // The new event comes back through this filter with a comma, which InputSoloNumerico
            // leaves as it is when decimals are allowed, so it reaches the box and does not loop.
            // The original full stop is then swallowed.
            QCoreApplication::sendEvent(box_, &comma);
        }
        return true;
    }

    // Validation runs only when the focus moves to another control of the same window.
    void focusOut()
    {
        // Qt has already moved focusWidget when the old control receives FocusOut, so this is
        // where the focus is going. It is null when the program loses the focus, and no message
        // comes up then.
        QWidget* next = QApplication::focusWidget();
        if (!next || next == box_ || next->window() != box_->window())
            return;
        bool cancel = false;
        ValorePositivoCheck(box_, cancel, minimo, validateMassimo);
        if (cancel) {
            // Back once the focus change under way has ended.
            QPointer<QLineEdit> box = box_;
            // The timer belongs to the box and the QPointer is checked again, so nothing happens
            // if the box is gone by then. OtherFocusReason makes the highlight filter treat the
            // return as a fresh entry and select the text.
            QTimer::singleShot(0, box_, [box] {
                if (box)
                    box->setFocus(Qt::OtherFocusReason);
            });
        }
    }

    QLineEdit* box_;
};

NumericBoxFilter* numericFilterGet(QLineEdit* box)
{
    NumericBoxFilter* f = filterOf<NumericBoxFilter>(box, kNumericFilterName);
    if (!f) {
        f = new NumericBoxFilter(box);
        box->installEventFilter(f);
    }
    return f;
}

// ---- formats ----

// Digits of a number as the formats build it: the absolute value scaled by 10^decimals, most
// significant first, in a buffer of the call's own (a double's largest needs 309 digits and six
// decimals). Written plainly: the grids format thousands of amounts a load.
struct Cifre {
    char c[340];
    int n = 0;
};

// Divides from the right, so the digits come out reversed and are then copied back in order: 405
// is stored as 5, 0, 4 and appended as "405". The loop runs once even for 0, which gives "0".
// Twenty places hold the largest 64-bit value.
void cifreDi(uint64_t value, Cifre& d)
{
    char rovescio[20];
    int k = 0;
    do {
        rovescio[k++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (k > 0)
        d.c[d.n++] = rovescio[--k];
}

// "1.234,50": full stops between groups of three, a decimal comma, a minus only when a digit
// other than 0 is shown.
QString italianNumber(bool negative, const Cifre& cifre, int decimals)
{
    // Leading zeros are added until one digit stands before the comma. For 0.05 with two decimals
    // the buffer holds "5", pad is 2, n is 3, and the digits read "005", shown as "0,05".
    const int pad = qMax(0, decimals + 1 - cifre.n);
    const int n = cifre.n + pad;
    bool zero = true;
    for (int i = 0; i < cifre.n && zero; ++i)
        zero = cifre.c[i] == '0';
    const int intDigits = n - decimals;
    const bool sign = negative && !zero;
    // The length must be exact, because the string starts uninitialised and is filled through a
    // raw pointer. For "1.234,50" it is 0 for the sign, 4 digits, 1 full stop and 3 for the comma
    // with two decimals: 8.
    QString s(int(sign) + intDigits + (intDigits - 1) / 3 + (decimals > 0 ? decimals + 1 : 0), Qt::Uninitialized);
    QChar* out = s.data();
    if (sign)
        *out++ = QLatin1Char('-');
    const auto cifra = [&](int i) { return QLatin1Char(i < pad ? '0' : cifre.c[i - pad]); };
    for (int i = 0; i < intDigits; ++i) {
        // A full stop goes in when the digits still to write are a multiple of three: 1234567 gets
        // them before the 2 and the 5.
        if (i > 0 && (intDigits - i) % 3 == 0)
            *out++ = QLatin1Char('.');
        *out++ = cifra(i);
    }
    if (decimals > 0) {
        *out++ = QLatin1Char(',');
        for (int i = intDigits; i < n; ++i)
            *out++ = cifra(i);
    }
    return s;
}

uint64_t pow10(int n)
{
    uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Rounds an integer of digits at the given power of ten, half away from zero.
void roundedDigits(uint64_t value, int drop, Cifre& d)
{
    // Nothing to drop: the missing places are filled with zeros, up to the end of the buffer. The
    // raw amount 12345 with drop -2 gives "1234500", which six decimals show as "1,234500".
    if (drop <= 0) {
        cifreDi(value, d);
        for (int i = 0; i < -drop && d.n < int(sizeof d.c); ++i)
            d.c[d.n++] = '0';
        return;
    }
    if (drop > 18) {
        d.c[d.n++] = '0';
        return;
    }
    const uint64_t unit = pow10(drop);
    uint64_t q = value / unit;
    // Doubling the remainder compares it with half a unit without fractions, and with unit at most
    // 10^18 it cannot overflow. 12350 with drop 2 leaves 50, doubled 100, so 123 becomes 124.
    if ((value % unit) * 2 >= unit)
        ++q;
    cifreDi(q, d);
}

// The number as the format shows a double: its 15 significant digits, then rounded half away from zero.
QString formatDouble(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    // d.dddddddddddddde+XX, correctly rounded, whatever the locale.
    char e[32];
    // Going through 15 digits removes the binary error before the decimal rounding. 1.005 is
    // stored slightly below that, but prints as 1.00500000000000e+00; the mantissa is
    // 100500000000000, the drop for two decimals is 12, and the result is "1,01" where rounding
    // the stored value would give "1,00".
    const auto fine = std::to_chars(e, e + sizeof e, std::fabs(value), std::chars_format::scientific, 14).ptr;
    uint64_t mantissa = 0;
    const char* p = e;
    for (; p < fine && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + uint64_t(*p - '0');
    int exponent = 0;
    std::from_chars(p + 1 + (p + 1 < fine && p[1] == '+'), fine, exponent);
    // value = mantissa * 10^(exponent - 14)
    Cifre d;
    // The mantissa is in units of 10^(exponent - 14) and the text wants units of 10^-decimals, so
    // the difference is what has to go. For 1234.5 with two decimals that is 14 - 3 - 2 = 9
    // digits, leaving 123450.
    roundedDigits(mantissa, 14 - exponent - decimals, d);
    return italianNumber(value < 0, d, decimals);
}

QString formatCurrency(const Currency& value, int decimals)
{
    // raw counts ten-thousandths, hence the 4 in the drop, and no double is involved.
    const int64_t raw = value.raw();
    // Negating as unsigned gives the right size even for the smallest 64-bit value, whose opposite
    // does not fit the signed type.
    const uint64_t a = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    Cifre d;
    roundedDigits(a, 4 - decimals, d);
    return italianNumber(raw < 0, d, decimals);
}

// ---- combo type-ahead ----

const QString kComboFilterName = QStringLiteral("nevariComboAutoComplete");

class ComboAutoCompleteFilter : public QObject {
public:
    explicit ComboAutoCompleteFilter(QComboBox* combo) : QObject(combo), combo_(combo)
    {
        setObjectName(kComboFilterName);
    }

    // Set on the combo and on its edit part. Keys that type nothing visible pass, so Backspace and
    // Delete remove text without being completed again. A code of 0 after the call says the
    // character is already in the box, so the event is consumed.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() != 1 || !text.at(0).isPrint())
            return false;
        int code = text.at(0).unicode();
        ComboAutoComplete(combo_, code);
        return code == 0;
    }

private:
    QComboBox* combo_;
};

// ---- file dialog filter ----

// "Immagini (*.bmp)\0*.bmp\0Tutti i File (*.*)\0*.*\0" gives "Immagini (*.bmp)" and "Tutti i File (*)".
QStringList qtNameFilters(const QString& filter)
{
    if (!filter.contains(QChar(0)))
        return filter.isEmpty() ? QStringList() : filter.split(QStringLiteral(";;"));
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QChar(0));
    QStringList out;
    // Reads description and pattern list in pairs; a last part without a partner is ignored and a
    // pair of empty parts ends the list. "Foto (x)" with "*.bmp;*.jpg" loses its own parentheses
    // and becomes "Foto (*.bmp *.jpg)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty() && parts.at(i + 1).isEmpty())
            break;
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // "*.*" is every file there; here it would need a dot in the name.
            patterns.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        QString description = parts.at(i);
        description.remove(trailingPatterns);
        out.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return out;
}

// ---- system ----

// The address as a web URL, or an invalid URL when it is not an http(s) address.
QUrl webUrl(const QString& address)
{
    QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

bool looksLikeWebAddress(const QString& file)
{
    const QString f = file.trimmed();
    return f.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           f.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           f.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

bool isProgram(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    // Files on some mounts are all marked executable: only real programs are run.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    for (const char* type : {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
                             "application/x-shellscript"})
        if (mime.inherits(QLatin1String(type)))
            return true;
    return false;
}

struct Calcolatrice {
    const char* programma;
    bool prendeValore;  // "-e VALUE" shows the value at start
};

const Calcolatrice kCalcolatrici[] = {
    {"gnome-calculator", true}, {"kcalc", false}, {"galculator", false}, {"mate-calc", false}, {"xcalc", false},
};

}  // namespace

// ---- focus highlight ----

QPushButton* PulsanteNominato(QWidget* owner, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    // In a QDialog a button is auto-default unless told otherwise, and Enter in a field could then
    // press it.
    b->setAutoDefault(false);
    return b;
}

QLabel* EtichettaNominata(QWidget* owner, const char* nome, const QString& testo)
{
    auto* l = new QLabel(testo, owner);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

void TextBoxGotFocus(QWidget* control)
{
    if (!control)
        return;
    backgroundSet(control, true);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    } else if (auto* text = qobject_cast<QTextEdit*>(control))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
}

void TextBoxLostFocus(QWidget* control)
{
    if (control)
        backgroundSet(control, false);
}

void FocusHighlightAttach(QWidget* control, bool alsoOnClick)
{
    if (!control)
        return;
    // A second call keeps the filter and changes only alsoOnClick. The combo has to be editable
    // already at the first call, or its edit part gets no filter and clicks there are not seen.
    FocusHighlightFilter* f = filterOf<FocusHighlightFilter>(control, kFocusFilterName);
    if (!f) {
        f = new FocusHighlightFilter(control);
        control->installEventFilter(f);
        // The edit part of a combo gets the clicks.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(f);
    }
    f->alsoOnClick = alsoOnClick;
}

void FocusHighlightDetach(QWidget* control)
{
    if (control)
        delete filterOf<FocusHighlightFilter>(control, kFocusFilterName);
}

void FocusHighlightInstall(QWidget* window)
{
    if (!window)
        return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const auto* edit = qobject_cast<QLineEdit*>(w);
        const bool box = qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                         qobject_cast<QPlainTextEdit*>(w) || (edit && !isPartOfAnotherControl(edit));
        if (box && !filterOf<FocusHighlightFilter>(w, kFocusFilterName))
            FocusHighlightAttach(w);
    }
}

// ---- numeric boxes ----

void InputSoloNumerico(int& keyAscii, bool decimali, bool virgola)
{
    // The code is judged alone, without the box's text, so a second minus in the same number is
    // also let through. 8 is Backspace.
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '-' || keyAscii == 8)
        return;
    // decimali decides last: without it both separators end as 0, even if virgola has just made a
    // comma. With decimali alone a full stop stays a full stop.
    if (keyAscii == '.' || keyAscii == ',') {
        if (virgola)
            keyAscii = ',';
        if (!decimali)
            keyAscii = 0;
        return;
    }
    keyAscii = 0;
}

void InputSoloNumericoInstall(QLineEdit* box, bool decimali, bool virgola)
{
    if (!box)
        return;
    NumericBoxFilter* f = numericFilterGet(box);
    f->keyFilter = true;
    f->decimali = decimali;
    f->virgola = virgola;
}

void KeyDownNumericTextBox(QLineEdit* box, int keyCode, int massimo)
{
    if (!box)
        return;
    Currency value;
    if (box->text().isEmpty() || !Currency::parse(box->text(), &value))
        return;
    // A massimo of 0 means no upper limit. The limit is applied before the key is looked at, so
    // with massimo 10 a box holding 12 goes back to 10 at the next key of whatever kind.
    if (massimo != 0 && value >= Currency(massimo)) {
        box->setText(QString::number(massimo));
        return;
    }
    if (keyCode == Qt::Key_Up)
        value += Currency(1);
    else if (keyCode == Qt::Key_Down && value > Currency(0))
        value -= Currency(1);
    else
        return;
    box->setText(plainNumberText(value));
}

void KeyDownNumericTextBoxInstall(QLineEdit* box, int massimo)
{
    if (!box)
        return;
    NumericBoxFilter* f = numericFilterGet(box);
    f->keyDown = true;
    f->massimo = massimo;
}

// cancel is set to true on a bad value but not cleared, so the caller starts it as false. A
// negative number is made positive after a message, a whole number is stored and shown, and a text
// that is not a number is replaced with the last valid value.
void ValorePositivoCheck(QLineEdit* box, bool& cancel, int minimo, int massimo)
{
    if (!box)
        return;
    const QString text = box->text();
    if (text.startsWith(QLatin1Char('-'))) {
        MsgBox(QStringLiteral(" Inserire un valore Positivo"), vbOKOnly, ProgramTitle());
        Currency value;
        if (Currency::parse(text, &value)) {
            box->setText(plainNumberText(value < Currency(0) ? -value : value));
            return;
        }
    } else {
        qint64 value = 0;
        if (wholeNumberParse(text, &value)) {
            // The bounds count only when minimo is below massimo; equal values, such as 0 and 0,
            // mean no limit. With 1 and 10, a 12 becomes 10.
            if (minimo < massimo)
                value = qBound(qint64(minimo), value, qint64(massimo));
            box->setText(QString::number(value));
            // Tag is what a later bad entry is replaced with, so it has to be written together
            // with the text.
            box->setProperty("Tag", QString::number(value));
            return;
        }
    }
    // An empty box that never held a valid value has nothing to go back to: keeping the focus
    // there would trap it for good, so it leaves, and the window's save asks for the number.
    if (text.trimmed().isEmpty() && box->property("Tag").toString().isEmpty())
        return;
    // Not a number: the box keeps the focus and gets its last valid value back.
    cancel = true;
    MsgBox(QStringLiteral("Il valore inserito non è valido"), vbInformation, ProgramTitle());
    box->setText(box->property("Tag").toString());
    TextBoxGotFocus(box);
}

bool NumeroCasellaValore(const QString& testo, bool decimali, Currency* valore)
{
    QString t = testo.trimmed();
    // An empty box counts as 0 here; a window that needs a number has to check for that itself.
    if (t.isEmpty()) {
        *valore = Currency(0);
        return true;
    }
    // Full stop and comma are equal as decimal separators and grouping is not understood. With
    // decimals allowed, "1.5" becomes "1,5" and passes, while "1.234,50" becomes "1,234,50" and
    // fails; "1.234" is read as one and 234 thousandths.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    static const QRegularExpression intero(QStringLiteral("^[+-]?[0-9]+$"));
    // At most four decimals, which the amount keeps: more would be rounded away in silence.
    static const QRegularExpression decimale(QStringLiteral("^[+-]?([0-9]+(,[0-9]{0,4})?|,[0-9]{1,4})$"));
    if (!(decimali ? decimale : intero).match(t).hasMatch())
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    Currency c;
    if (!Currency::parse(t, &c))
        return false;
    *valore = c;
    return true;
}

bool NumeroCasellaLeggi(QLineEdit* box, bool decimali, Currency* valore, const QString& titolo)
{
    if (!box)
        return false;
    if (NumeroCasellaValore(box->text(), decimali, valore))
        return true;
    MsgBox(QStringLiteral("Il valore inserito non è valido: \"%1\".\nScrivere solo cifre%2.")
               .arg(box->text(), decimali ? QStringLiteral(", con la virgola per i decimali (al massimo quattro)") : QString()),
           vbExclamation, titolo.isEmpty() ? ProgramTitle() : titolo);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

void RicercaNonCompletata(const QString& titolo)
{
    MsgBox(QStringLiteral("Errore nella lettura dei dati: la ricerca non è stata completata. Riprovare o chiudere la finestra."),
           vbExclamation, titolo);
}

void ValorePositivoCheckInstall(QLineEdit* box, int minimo, int massimo)
{
    if (!box)
        return;
    NumericBoxFilter* f = numericFilterGet(box);
    f->validate = true;
    f->minimo = minimo;
    f->validateMassimo = massimo;
}

// ---- formats ----

QString FormatImporto(double value)
{
    return formatDouble(value, 2);
}

QString FormatDecimali3(double value)
{
    return formatDouble(value, 3);
}

QString FormatDecimali6(double value)
{
    return formatDouble(value, 6);
}

QString FormatImporto(const Currency& value)
{
    return formatCurrency(value, 2);
}

QString FormatDecimali3(const Currency& value)
{
    return formatCurrency(value, 3);
}

QString FormatDecimali6(const Currency& value)
{
    return formatCurrency(value, 6);
}

QString DataSQLFormat(const QDate& data)
{
    if (!data.isValid()) {
        reportFailure(QStringLiteral("DataSQLFormat"), QStringLiteral("Data non valida"));
        return QString();
    }
    // Month and day are not padded: 5 March 2024 gives "2024-3-5".
    return QStringLiteral("%1-%2-%3").arg(data.year()).arg(data.month()).arg(data.day());
}

QString DataSQLFormat(const QString& data)
{
    const QString text = data.trimmed();
    const QString datePart = text.section(QLatin1Char(' '), 0, 0);
    // Day first is tried before ISO, so "3/4/2024" is 3 April and gives "2024-4-3". The last
    // attempt takes the whole text as an ISO date and time.
    QDate d = QDate::fromString(datePart, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(datePart, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(text, Qt::ISODate).date();
    if (!d.isValid()) {
        reportFailure(QStringLiteral("DataSQLFormat"), QStringLiteral("Data non valida: ") + data);
        return QString();
    }
    return DataSQLFormat(d);
}

// ---- texts ----

void SplitString(const QString& text, const QString& separator, QStringList& parts, int& count)
{
    parts.clear();
    count = 0;
    // An empty separator would match at every position without moving i, and the loop would not
    // end.
    if (separator.isEmpty())
        return;
    const QStringView all(text);
    QString piece;
    for (qsizetype i = 0; i < all.size();) {
        // A part is stored when the separator after it is met, so the text has to end with one:
        // "a;b;" with ";" gives "a" and "b" and a count of 2. Two separators in a row give an
        // empty part.
        if (all.mid(i).startsWith(separator)) {
            parts.append(piece);
            piece.clear();
            i += separator.size();
        } else {
            piece += all.at(i);
            ++i;
        }
    }
    count = int(parts.size());
}

bool ParametriSplit(const QString& text, CCommandParameters& collection)
{
    collection.Clear();
    if (text.isEmpty())
        return true;
    // Words are separated by exactly one space, since a double one yields an empty word that has
    // no colon and fails the whole text. The name ends at the first colon, so a value may contain
    // more of them: "F:a:b" gives "F" and "a:b".
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const qsizetype colon = word.indexOf(QLatin1Char(':'));
        QString problem;
        if (colon < 0)
            problem = QStringLiteral("parola senza \":\"");
        else if (!collection.Add({word.left(colon), word.mid(colon + 1)}))
            problem = QStringLiteral("nome ripetuto");
        if (!problem.isEmpty()) {
            // One bad word empties the collection, so the caller never gets half of the
            // parameters.
            collection.Clear();
            reportFailure(QStringLiteral("ParametriSplit"), QStringLiteral("Parametri non validi (") + problem +
                                                                QStringLiteral("): ") + text);
            return false;
        }
    }
    return true;
}

// ---- grid cells ----

int columnByCaption(const QAbstractItemModel* model, const QString& caption)
{
    for (int c = 0; c < model->columnCount(); ++c) {
        QString header = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        header.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        header.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (header.compare(caption, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QString ItemGetProperty(const QAbstractItemView* grid, int row, const QString& caption)
{
    return ItemGetProperty(grid ? grid->model() : nullptr, row, caption);
}

QString ItemGetProperty(const QAbstractItemModel* model, int row, const QString& caption)
{
    if (!model) {
        reportFailure(QStringLiteral("ItemGetProperty"), QStringLiteral("Griglia mancante"));
        return QString();
    }
    const int column = columnByCaption(model, caption);
    if (column < 0)
        return QString();
    // Row 0 is the header and data rows count from 1, so row 1 reads model row 0 and the last
    // valid row equals rowCount().
    if (row == 0)
        return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (row < 0 || row > model->rowCount()) {
        reportFailure(QStringLiteral("ItemGetProperty"), QStringLiteral("Riga non valida: ") + QString::number(row));
        return QString();
    }
    return model->index(row - 1, column).data(Qt::DisplayRole).toString();
}

QString ItemSetProperty(QAbstractItemView* grid, int row, const QString& caption, const QString& value)
{
    return ItemSetProperty(grid ? grid->model() : nullptr, row, caption, value);
}

// Rows count as in ItemGetProperty. The answer is the text "True" or, after a logged failure, an
// empty one; an unknown caption writes nothing and still answers "True".
QString ItemSetProperty(QAbstractItemModel* model, int row, const QString& caption, const QString& value)
{
    const QString procedure = QStringLiteral("ItemSetProperty");
    if (!model) {
        reportFailure(procedure, QStringLiteral("Griglia mancante"));
        return QString();
    }
    const int column = columnByCaption(model, caption);
    if (column < 0)
        return QStringLiteral("True");
    bool written = false;
    if (row == 0)
        written = model->setHeaderData(column, Qt::Horizontal, value, Qt::EditRole);
    else if (row > 0 && row <= model->rowCount())
        written = model->setData(model->index(row - 1, column), value, Qt::EditRole);
    if (!written) {
        reportFailure(procedure, QStringLiteral("Cella non scrivibile: riga ") + QString::number(row) +
                                     QStringLiteral(", colonna ") + caption);
        return QString();
    }
    return QStringLiteral("True");
}

// ---- combo boxes ----

void ComboDropDown(QComboBox* combo, bool show)
{
    if (!combo)
        return;
    if (show)
        combo->showPopup();
    else
        combo->hidePopup();
}

void ComboAutoComplete(QComboBox* combo, int& keyAscii)
{
    if (!combo || !combo->lineEdit() || keyAscii <= 0)
        return;
    QLineEdit* edit = combo->lineEdit();
    // With a selection the cursor is where the selection starts.
    const int cursor = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // The new character takes the place of what stands right of the cursor. With "Milano" in the
    // box and "ilano" selected, typing "i" takes cursor 1 and gives "Mi".
    const QString typed = edit->text().left(cursor) + QChar(keyAscii);
    const int index = combo->findText(typed, Qt::MatchStartsWith);
    if (index < 0)
        return;
    combo->setCurrentIndex(index);
    const QString entry = combo->itemText(index);
    edit->setText(entry);
    // Has to follow the calls that set the text, since they clear the selection. In the example it
    // starts at 2 and covers 4 characters, "lano", so the next key overwrites them.
    edit->setSelection(int(typed.size()), int(entry.size() - typed.size()));
    keyAscii = 0;
}

void ComboAutoCompleteInstall(QComboBox* combo)
{
    if (!combo || filterOf<ComboAutoCompleteFilter>(combo, kComboFilterName))
        return;
    auto* f = new ComboAutoCompleteFilter(combo);
    combo->installEventFilter(f);
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(f);
}

// ---- dialogs ----

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(owner, title, startFolder, QFileDialog::ShowDirsOnly);
}

QString FileOpenDialog(const QString& title, const QString& initialFolder, const QString& filter, QWidget* owner)
{
    const QStringList filters = qtNameFilters(filter);
    QString selected = filters.value(0);
    return QFileDialog::getOpenFileName(owner, title, initialFolder, filters.join(QStringLiteral(";;")), &selected);
}

// ---- system ----

QString ComputerNameGet()
{
    return QSysInfo::machineHostName();
}

QString WindowsDirGet()
{
    return ProgramFolder();
}

namespace {
// The failure of a system helper: written to the log, and its reason for the user.
bool failed(const QString& procedure, const QString& detail, const QString& reason, QString* motivo)
{
    // The false result lets callers log and leave in one statement. motivo may be nullptr, and it
    // is written just on failure, so a caller reads it only after a false.
    reportFailure(procedure, detail);
    if (motivo)
        *motivo = reason;
    return false;
}
}  // namespace

bool CalcolatriceShow(double value, QString* motivo)
{
    const QString procedure = QStringLiteral("CalcolatriceShow");
    // The value as the regional format writes it, without grouping: "1234,5".
    const QString valore = QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    for (const Calcolatrice& c : kCalcolatrici) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(c.programma));
        if (program.isEmpty())
            continue;
        const QStringList args = c.prendeValore ? QStringList{QStringLiteral("-e"), valore} : QStringList();
        if (!QProcess::startDetached(program, args))
            return failed(procedure, QStringLiteral("Impossibile avviare ") + program,
                          QStringLiteral("Impossibile avviare la calcolatrice ") + program + QLatin1Char('.'), motivo);
        return true;
    }
    return failed(procedure, QStringLiteral("Nessuna calcolatrice installata"),
                  QStringLiteral("Su questo computer non è installata nessuna calcolatrice."), motivo);
}

bool ShellExecuteOpen(const QString& file, const QString& operation, const QString& parameters, const QString& folder,
                      int windowMode, QString* motivo)
{
    const QString procedure = QStringLiteral("ShellExecuteOpen");
    const QString op = operation.trimmed().toLower();
    // An empty verb, "open" and "explore" are accepted and treated alike from here on; another
    // one, "print" for example, is refused and not silently opened.
    if (!op.isEmpty() && op != QLatin1String("open") && op != QLatin1String("explore"))
        return failed(procedure, QStringLiteral("Operazione non disponibile: ") + operation,
                      QStringLiteral("Operazione non disponibile: ") + operation, motivo);
    // Has to come before the local file test, which refuses texts with a scheme. That test looks
    // for a scheme longer than one letter, so a drive letter such as "C:" is not taken for one.
    if (looksLikeWebAddress(file))
        return Web(file, QString(), motivo);
    // Only local files are handed to the desktop.
    if (file.startsWith(QLatin1String("//")) || file.startsWith(QLatin1String("\\\\")) ||
        (QUrl(file).isValid() && QUrl(file).scheme().size() > 1))
        return failed(procedure, QStringLiteral("Non è un file locale: ") + file,
                      QStringLiteral("Si aprono solo i file di questo computer: ") + file, motivo);
    QString path = file;
    if (QDir::isRelativePath(path) && !folder.isEmpty())
        path = QDir(folder).filePath(path);
    const QFileInfo info(path);
    // The empty name is tested by itself, because joined to a folder it would give the folder,
    // which may well exist.
    if (file.isEmpty() || !info.exists())
        return failed(procedure, QStringLiteral("Impossibile trovare il file: ") + path,
                      QStringLiteral("Il file non esiste: ") + path, motivo);
    // A program is started directly, with its parameters split at spaces, quotes respected and no
    // shell between. For other files, and for folders, the desktop picks the program and the
    // parameters are not passed on.
    if (isProgram(info)) {
        const QString workDir = folder.isEmpty() ? info.absolutePath() : folder;
        if (!QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters), workDir))
            return failed(procedure, QStringLiteral("Impossibile avviare ") + info.absoluteFilePath(),
                          QStringLiteral("Impossibile avviare il programma ") + info.absoluteFilePath(), motivo);
        return true;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        return failed(procedure, QStringLiteral("Nessun programma per aprire ") + info.absoluteFilePath(),
                      QStringLiteral("Su questo computer nessun programma apre il file ") + info.absoluteFilePath(), motivo);
    return true;
}

bool Web(const QString& address, const QString& windowName, QString* motivo)
{
    const QString procedure = QStringLiteral("Web");
    if (address.trimmed().isEmpty())
        return failed(procedure, QStringLiteral("Indirizzo non impostato"), QStringLiteral("L'indirizzo non è impostato."), motivo);
    const QUrl url = webUrl(address);
    if (!url.isValid())
        return failed(procedure, QStringLiteral("Indirizzo non valido: ") + address,
                      QStringLiteral("L'indirizzo non è un indirizzo web (http o https): ") + address, motivo);
    // True says that the desktop accepted the address, not that the page was loaded.
    if (!QDesktopServices::openUrl(url))
        return failed(procedure, QStringLiteral("Impossibile aprire ") + url.toString(),
                      QStringLiteral("Su questo computer nessun browser apre l'indirizzo ") + url.toString(), motivo);
    return true;
}
