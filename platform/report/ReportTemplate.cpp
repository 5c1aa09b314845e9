/*
 * Reads the XML text of a print template into a ReportTemplate. The work goes in two steps: one
 * forward pass over the elements fills pages, fonts, formulas, totals, sorts, groups and bands,
 * then a second step turns the names used in references into indexes, because a reference may come
 * before its declaration. A fault in either step is thrown as a SyntaxError, which ends the
 * parsing at once and is turned into a Failure for the caller. The caller's template is replaced
 * after both steps have succeeded, so a failed load leaves it as it was. The finished template can
 * then list the data columns it reads and find a formula by name.
 */
#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QXmlStreamReader>

#include <cmath>

#include "platform/Failure.h"

namespace {

// Bounds of a template's numbers: positions and sizes in millimetres (ten metres either way),
// font sizes in points, line widths in millimetres.
constexpr double kMaxMm = 10000;
constexpr double kMaxPoints = 1000;
constexpr double kMaxPen = 100;

// A fault of the template's text: the line and what is wrong.
struct SyntaxError {
    // The whole message, in Italian. Faults met while reading start with the line; those found by
    // resolve(), when the reader is already past the elements, name the total, band or group
    // instead.
    QString text;
};

struct SpecialName {
    const char* name;
    ReportRef::SpecialValue value;
};

// The names allowed after "$", compared with their exact case. The set is fixed, so ref() gives
// them their index at once instead of leaving them to resolve().
constexpr SpecialName kSpecials[] = {
    {"PageNumber", ReportRef::PageNumber},
    {"PageCount", ReportRef::PageCount},
    {"PrintDate", ReportRef::PrintDate},
};

// Good for one run: the reader moves forward only, and the output is filled as it goes, so after a
// throw the output is half written and must be dropped.
class Parser {
public:
    Parser(const QByteArray& xml, ReportTemplate* out) : xml_(xml), t_(out) {}

    void run()
    {
        // An empty text, or one broken before its first element, also ends here, because no start
        // element is found.
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("report"))
            fail(QStringLiteral("manca l'elemento <report>"));
        readReport();
        // The reading loops stop in the same way at a closing tag and at broken XML. This check is
        // what tells a truncated file from a complete one, so it must come before resolve().
        if (xml_.hasError())
            fail(xml_.errorString());
        resolve();
    }

    int line() const { return int(xml_.lineNumber()); }

private:
    // The text goes in with the last arg(), so a "%1" quoted from the template is not taken for a
    // place marker. Being noreturn lets flag() and format() end on a call to it without returning
    // a value.
    [[noreturn]] void fail(const QString& text) { throw SyntaxError{QStringLiteral("riga %1: %2").arg(line()).arg(text)}; }

    // Empty both when the attribute is missing and when it is written empty; has() tells the two
    // apart. Attributes belong to the current start tag, so they must be read before the reader
    // moves on to the element's content.
    QString attr(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }

    // Every number of a template lies in its range: "inf", "nan" and 1e308 are numbers to
    // toDouble, and a drawing or a conversion to int would go wrong with them.
    double number(const char* name, double fallback, double min = -kMaxMm, double max = kMaxMm)
    {
        // The fallback is returned as it is, without the range check.
        if (!has(name))
            return fallback;
        bool ok = false;
        const double v = attr(name).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("l'attributo %1=\"%2\" non è un numero").arg(QLatin1String(name), attr(name)));
        // Written as a negated "inside the range" because comparisons with NaN are false: "v < min
        // || v > max" would let NaN through.
        if (!(v >= min && v <= max))
            fail(QStringLiteral("l'attributo %1=\"%2\" è fuori dall'intervallo da %3 a %4")
                     .arg(QLatin1String(name), attr(name), QString::number(min), QString::number(max)));
        return v;
    }

    // "2" and "2.0" both give 2, while "2.5" fails. The range is checked by number() first, so the
    // conversion to int cannot overflow as long as the bounds are ints.
    int whole(const char* name, int fallback, int min, int max)
    {
        const double v = number(name, fallback, min, max);
        if (v != std::floor(v))
            fail(QStringLiteral("l'attributo %1=\"%2\" non è un numero intero").arg(QLatin1String(name), attr(name)));
        return int(v);
    }

    // The fallback is for a missing attribute; one written empty matches neither list and fails.
    bool flag(const char* name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString v = attr(name).trimmed().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("si"))
            return true;
        if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no"))
            return false;
        fail(QStringLiteral("l'attributo %1=\"%2\" vale 1 o 0").arg(QLatin1String(name), attr(name)));
    }

    // The fallback may be an invalid QColor, which is how a box without a fill is recorded; a
    // colour that is written must be valid.
    QColor color(const char* name, const QColor& fallback)
    {
        if (!has(name))
            return fallback;
        const QColor c = QColor::fromString(attr(name).trimmed());
        if (!c.isValid())
            fail(QStringLiteral("colore non valido: \"%1\"").arg(attr(name)));
        return c;
    }

    // Starts from the base font and changes just what the element's attributes give, so bold set
    // on the base stays on unless the element says bold="0". When both "font" and "family" are
    // given, "family" wins because it is applied last.
    QFont font(const QFont& base)
    {
        QFont f = base;
        if (has("font"))
            f.setFamily(attr("font"));
        if (has("family"))
            f.setFamily(attr("family"));
        if (has("size")) {
            // The range lets 0 through, so the next check is needed: a QFont point size must be
            // greater than zero.
            const double size = number("size", 9, 0, kMaxPoints);
            if (size <= 0)
                fail(QStringLiteral("dimensione del carattere non valida"));
            f.setPointSizeF(size);
        }
        f.setBold(flag("bold", f.bold()));
        f.setItalic(flag("italic", f.italic()));
        f.setUnderline(flag("underline", f.underline()));
        return f;
    }

    // Reads one reference: "@Name" is a formula, "#Name" a total, "$Name" a print value, and a
    // bare name a data column. Formulas and totals leave here with their name alone, and their
    // index is filled in by resolveRef().
    ReportRef ref(const QString& text)
    {
        ReportRef r;
        QString s = text.trimmed();
        if (s.isEmpty())
            fail(QStringLiteral("riferimento vuoto"));
        const QChar sign = s.at(0);
        if (sign == QLatin1Char('@'))
            r.kind = ReportRef::Formula;
        else if (sign == QLatin1Char('#'))
            r.kind = ReportRef::Total;
        else if (sign == QLatin1Char('$'))
            r.kind = ReportRef::Special;
        // A column name has no sign to cut; cutting here anyway would eat its first letter.
        if (r.kind != ReportRef::Column)
            s = s.mid(1);
        if (s.isEmpty())
            fail(QStringLiteral("riferimento senza nome: \"%1\"").arg(text));
        // Letters of any alphabet, digits and underscores pass. Blanks inside the name do not, so
        // "@ Net" fails although blanks around the whole reference were trimmed.
        for (const QChar c : s)
            if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                fail(QStringLiteral("riferimento non valido: \"%1\"").arg(text));
        r.name = s;
        if (r.kind == ReportRef::Special) {
            for (const SpecialName& sp : kSpecials)
                if (s == QLatin1String(sp.name))
                    r.index = sp.value;
            // Relies on a new reference having a negative index, which is what marks a name not
            // found in the table.
            if (r.index < 0)
                fail(QStringLiteral("valore di stampa sconosciuto: \"$%1\"").arg(s));
        }
        return r;
    }

    // Takes "Name", "!Name" or "Name op value". For example "!Paid" becomes Falsy on Paid,
    // "Qty>=10" becomes Ge with the literal "10", and "A <> B" becomes Ne between two columns. An
    // empty text gives the condition that is always true.
    ReportCondition condition(const QString& text)
    {
        ReportCondition c;
        const QString s = text.trimmed();
        if (s.isEmpty())
            return c;
        int i = 0;
        auto skipBlanks = [&] {
            while (i < s.size() && s.at(i).isSpace())
                ++i;
        };
        bool negate = false;
        if (s.at(0) == QLatin1Char('!')) {
            negate = true;
            ++i;
        }
        skipBlanks();
        const int start = i;
        // The name ends at a blank or at an operator character, so blanks around the operator are
        // optional.
        while (i < s.size() && !s.at(i).isSpace() && !QStringLiteral("=<>!").contains(s.at(i)))
            ++i;
        c.left = ref(s.mid(start, i - start));
        skipBlanks();
        if (i == s.size()) {
            c.op = negate ? ReportCondition::Falsy : ReportCondition::Truthy;
            return c;
        }
        // "!" negates a lone reference; "!A = 1" is refused rather than given a meaning.
        if (negate)
            fail(QStringLiteral("condizione non valida: \"%1\"").arg(s));
        const int opStart = i;
        // Takes the whole run of operator characters as one, so "<=" is not cut to "<", and a run
        // such as ">>" matches nothing in the list and fails.
        while (i < s.size() && QStringLiteral("=<>!").contains(s.at(i)))
            ++i;
        const QString op = s.mid(opStart, i - opStart);
        static const QList<QPair<QString, ReportCondition::Op>> ops = {
            {QStringLiteral("="), ReportCondition::Eq},  {QStringLiteral("=="), ReportCondition::Eq},
            {QStringLiteral("<>"), ReportCondition::Ne}, {QStringLiteral("!="), ReportCondition::Ne},
            {QStringLiteral("<"), ReportCondition::Lt},  {QStringLiteral("<="), ReportCondition::Le},
            {QStringLiteral(">"), ReportCondition::Gt},  {QStringLiteral(">="), ReportCondition::Ge},
        };
        for (const auto& o : ops)
            if (o.first == op)
                c.op = o.second;
        // Always doubles as "no operator matched", since none of the listed operators stands for
        // it.
        if (c.op == ReportCondition::Always)
            fail(QStringLiteral("operatore non valido in \"%1\"").arg(s));
        skipBlanks();
        const QString right = s.mid(i).trimmed();
        if (right.isEmpty())
            fail(QStringLiteral("condizione incompleta: \"%1\"").arg(s));
        const QChar q = right.at(0);
        bool isNumber = false;
        right.toDouble(&isNumber);
        // A quoted text needs the same quote at both ends. A lone quote has fewer than two
        // characters, falls through to ref() and fails there as an invalid name.
        if ((q == QLatin1Char('\'') || q == QLatin1Char('"')) && right.size() >= 2 && right.endsWith(q)) {
            c.literal = right.mid(1, right.size() - 2);
        } else if (isNumber) {
            // Numbers are kept as text, so 10 and '10' give the same literal. A word that reads as
            // a number is a literal here, so a column named 2024 can stand on the left of a
            // condition but not on the right.
            c.literal = right;
        } else {
            c.rightIsRef = true;
            c.right = ref(right);
        }
        return c;
    }

    // Splits a text into plain pieces and references in braces, in order. "Pag. {$PageNumber} di
    // {$PageCount}" gives four parts: "Pag. ", the page number, " di " and the page count. An
    // empty text gives no parts.
    QList<ReportTextPart> textParts(const QString& text)
    {
        QList<ReportTextPart> parts;
        int i = 0;
        while (i < text.size()) {
            const int open = text.indexOf(QLatin1Char('{'), i);
            if (open < 0) {
                parts.append({text.mid(i), false, {}});
                break;
            }
            if (open > i)
                parts.append({text.mid(i, open - i), false, {}});
            const int close = text.indexOf(QLatin1Char('}'), open);
            // An open brace must be closed, and there is no way to write a plain "{". A "}"
            // outside a reference is ordinary text.
            if (close < 0)
                fail(QStringLiteral("manca la \"}\" in \"%1\"").arg(text));
            ReportTextPart p;
            p.isRef = true;
            p.ref = ref(text.mid(open + 1, close - open - 1));
            parts.append(p);
            i = close + 1;
        }
        return parts;
    }

    // Combines one horizontal flag, one vertical flag and optionally word wrap in a single int.
    // Left and top are the defaults.
    int alignment()
    {
        int flags = 0;
        const QString h = attr("align").trimmed().toLower();
        if (h.isEmpty() || h == QLatin1String("left"))
            flags |= Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            flags |= Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            flags |= Qt::AlignRight;
        else
            fail(QStringLiteral("allineamento non valido: \"%1\"").arg(h));
        const QString v = attr("valign").trimmed().toLower();
        if (v.isEmpty() || v == QLatin1String("top"))
            flags |= Qt::AlignTop;
        else if (v == QLatin1String("middle"))
            flags |= Qt::AlignVCenter;
        else if (v == QLatin1String("bottom"))
            flags |= Qt::AlignBottom;
        else
            fail(QStringLiteral("allineamento verticale non valido: \"%1\"").arg(v));
        if (flag("wrap", false))
            flags |= Qt::TextWordWrap;
        return flags;
    }

    ReportElement::Format format()
    {
        static const QList<QPair<QString, ReportElement::Format>> formats = {
            {QStringLiteral("text"), ReportElement::AsText},       {QStringLiteral("number"), ReportElement::AsNumber},
            {QStringLiteral("integer"), ReportElement::AsInteger}, {QStringLiteral("date"), ReportElement::AsDate},
            {QStringLiteral("datetime"), ReportElement::AsDateTime},
        };
        const QString f = attr("format").trimmed().toLower();
        // No format leaves the choice to Auto; a name that is written must be in the list.
        if (f.isEmpty())
            return ReportElement::Auto;
        for (const auto& p : formats)
            if (p.first == f)
                return p.second;
        fail(QStringLiteral("formato sconosciuto: \"%1\"").arg(f));
    }

    // The four attributes are checked first, so the zero fallbacks below are not used. A width or
    // height of zero is allowed, and x and y may be negative.
    QRectF box()
    {
        for (const char* a : {"x", "y", "w", "h"})
            if (!has(a))
                fail(QStringLiteral("<%1> senza l'attributo %2").arg(xml_.name().toString(), QLatin1String(a)));
        const QRectF r(number("x", 0), number("y", 0), number("w", 0), number("h", 0));
        if (r.width() < 0 || r.height() < 0)
            fail(QStringLiteral("dimensioni negative"));
        return r;
    }

    // Reads one drawing element, attributes first and content last. Each branch that returns must
    // leave the reader on the element's closing tag, or the loop in band() would take the wrong
    // element as the next one.
    ReportElement element()
    {
        ReportElement e;
        // A view into the reader's own data, to be used only until the reader moves on.
        const auto name = xml_.name();
        e.visible = condition(attr("visible"));
        e.color = color("color", Qt::black);
        if (name == QLatin1String("text") || name == QLatin1String("field")) {
            e.kind = name == QLatin1String("text") ? ReportElement::Text : ReportElement::Field;
            e.rect = box();
            // Uses the report's font as it stands now: a <font> element has no effect on the bands
            // written before it.
            e.font = font(t_->font);
            e.flags = alignment();
            e.format = format();
            // -1 means that the number of decimals is not given.
            e.decimals = whole("decimals", -1, -1, 4);
            e.blankZero = flag("blankzero", false);
            if (e.kind == ReportElement::Field) {
                if (!has("value"))
                    fail(QStringLiteral("<field> senza l'attributo value"));
                e.value = ref(attr("value"));
                xml_.skipCurrentElement();
            } else {
                // A child element inside <text> sets an error in the reader rather than throwing,
                // and run() reports it after the reading loops have stopped.
                e.parts = textParts(xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
            }
            return e;
        }
        if (name == QLatin1String("line")) {
            e.kind = ReportElement::Line;
            // The rectangle carries the two ends and must not be normalised. A line from (10, 5)
            // to (2, 5) has width -8, and its topLeft and bottomRight are still the start and the
            // end.
            e.rect = QRectF(QPointF(number("x1", 0), number("y1", 0)), QPointF(number("x2", 0), number("y2", 0)));
            e.penWidth = number("width", 0.2, 0, kMaxPen);
        } else if (name == QLatin1String("box")) {
            e.kind = ReportElement::Box;
            e.rect = box();
            e.penWidth = number("width", 0.2, 0, kMaxPen);
            e.fill = color("fill", QColor());
        } else {
            fail(QStringLiteral("elemento sconosciuto: <%1>").arg(name.toString()));
        }
        if (e.penWidth < 0)
            fail(QStringLiteral("spessore negativo"));
        xml_.skipCurrentElement();
        return e;
    }

    // Reads a band with its elements in file order and stops on its closing tag. A height of zero
    // is accepted, but the attribute must be there.
    ReportBand band()
    {
        ReportBand b;
        b.present = true;
        if (!has("height"))
            fail(QStringLiteral("<%1> senza l'attributo height").arg(xml_.name().toString()));
        b.height = number("height", 0);
        if (b.height < 0)
            fail(QStringLiteral("altezza negativa"));
        while (xml_.readNextStartElement())
            b.elements.append(element());
        return b;
    }

    // For the report's own bands, which may appear once each; "present", set by band(), is what
    // shows the repetition.
    void setBand(ReportBand& b)
    {
        if (b.present)
            fail(QStringLiteral("<%1> ripetuto").arg(xml_.name().toString()));
        b = band();
    }

    // The order matters: the named size comes first, then width and height replace either side of
    // it, then the orientation may swap the sides, and the margins are checked against the final
    // size.
    void readPage()
    {
        if (has("page")) {
            static const QList<QPair<QString, QPageSize::PageSizeId>> sizes = {
                {QStringLiteral("A3"), QPageSize::A3}, {QStringLiteral("A4"), QPageSize::A4},
                {QStringLiteral("A5"), QPageSize::A5}, {QStringLiteral("Letter"), QPageSize::Letter},
                {QStringLiteral("Legal"), QPageSize::Legal},
            };
            bool found = false;
            for (const auto& s : sizes) {
                if (s.first.compare(attr("page"), Qt::CaseInsensitive) == 0) {
                    t_->pageSizeMm = QPageSize(s.second).size(QPageSize::Millimeter);
                    found = true;
                }
            }
            if (!found)
                fail(QStringLiteral("formato di pagina sconosciuto: \"%1\"").arg(attr("page")));
        }
        // A side that is not given keeps its value from the named size, or from the template's
        // default when no size is named.
        t_->pageSizeMm = QSizeF(number("width", t_->pageSizeMm.width()), number("height", t_->pageSizeMm.height()));
        const QString o = attr("orientation").trimmed().toLower();
        const bool landscape = o == QLatin1String("landscape");
        if (!o.isEmpty() && !landscape && o != QLatin1String("portrait"))
            fail(QStringLiteral("orientamento sconosciuto: \"%1\"").arg(o));
        const QSizeF s = t_->pageSizeMm;
        // No orientation counts as portrait. A page of width 200 and height 100 without the
        // attribute becomes 100 by 200; to keep it wide the template must say "landscape".
        if (landscape != (s.width() > s.height()))
            t_->pageSizeMm = s.transposed();
        if (has("margins")) {
            const QStringList m = attr("margins").split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QList<double> v;
            for (const QString& x : m) {
                bool ok = false;
                v.append(x.toDouble(&ok));
                if (!ok || !(v.last() >= 0 && v.last() <= kMaxMm))
                    fail(QStringLiteral("margini non validi: \"%1\"").arg(attr("margins")));
            }
            if (v.size() == 1)
                t_->marginsMm = QMarginsF(v[0], v[0], v[0], v[0]);
            else if (v.size() == 4)
                t_->marginsMm = QMarginsF(v[0], v[1], v[2], v[3]);
            else
                fail(QStringLiteral("i margini sono uno o quattro numeri (sinistro, alto, destro, basso)"));
        }
        // Some printable area must be left. A4 is 210 mm wide, so left and right margins of 100
        // and 110 fail.
        if (t_->pageSizeMm.width() <= t_->marginsMm.left() + t_->marginsMm.right() ||
            t_->pageSizeMm.height() <= t_->marginsMm.top() + t_->marginsMm.bottom())
            fail(QStringLiteral("la pagina è più piccola dei margini"));
    }

    void readReport()
    {
        // The default font is set before any element is read, because each font() call builds on
        // it.
        t_->font = QFont(QStringLiteral("DejaVu Sans"));
        t_->font.setPointSizeF(9);
        // Page attributes sit on <report> itself, so they are read before the loop moves the
        // reader to the first child.
        readPage();
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == QLatin1String("font")) {
                // Builds on the current font, so a second <font> changes just the attributes it
                // gives.
                t_->font = font(t_->font);
                xml_.skipCurrentElement();
            } else if (name == QLatin1String("formula")) {
                ReportFormula f;
                f.name = attr("name");
                if (f.name.isEmpty())
                    fail(QStringLiteral("<formula> senza nome"));
                // Names are compared with their exact case, so "Net" and "NET" are two formulas.
                if (t_->formulaIndex(f.name) >= 0)
                    fail(QStringLiteral("formula \"%1\" ripetuta").arg(f.name));
                // The text is stored as written; braces and references in it are not interpreted
                // here.
                f.value = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                t_->formulas.append(f);
            } else if (name == QLatin1String("total")) {
                readTotal();
            } else if (name == QLatin1String("sort")) {
                ReportSort s;
                s.field = ref(attr("field"));
                if (s.field.kind != ReportRef::Column)
                    fail(QStringLiteral("<sort> ordina per una colonna dei dati"));
                s.descending = flag("descending", false);
                t_->sorts.append(s);
                xml_.skipCurrentElement();
            } else if (name == QLatin1String("group")) {
                readGroup();
            } else if (name == QLatin1String("reportheader")) {
                setBand(t_->reportHeader);
            } else if (name == QLatin1String("pageheader")) {
                setBand(t_->pageHeader);
            } else if (name == QLatin1String("detail")) {
                setBand(t_->detail);
            } else if (name == QLatin1String("pagefooter")) {
                setBand(t_->pageFooter);
            } else if (name == QLatin1String("reportfooter")) {
                setBand(t_->reportFooter);
            } else {
                fail(QStringLiteral("elemento sconosciuto: <%1>").arg(name.toString()));
            }
        }
    }

    // The function is a sum unless "count" is given. A sum needs a column, while a count may go
    // without one.
    void readTotal()
    {
        ReportTotal t;
        t.name = attr("name");
        if (t.name.isEmpty())
            fail(QStringLiteral("<total> senza nome"));
        for (const ReportTotal& o : t_->totals)
            if (o.name == t.name)
                fail(QStringLiteral("totale \"%1\" ripetuto").arg(t.name));
        const QString fn = attr("function").trimmed().toLower();
        if (fn == QLatin1String("count"))
            t.function = ReportTotal::Count;
        else if (fn.isEmpty() || fn == QLatin1String("sum"))
            t.function = ReportTotal::Sum;
        else
            fail(QStringLiteral("funzione sconosciuta: \"%1\" (sum o count)").arg(fn));
        t.hasField = has("field");
        if (t.hasField) {
            t.field = ref(attr("field"));
            if (t.field.kind != ReportRef::Column)
                fail(QStringLiteral("un totale conta o somma una colonna dei dati"));
        } else if (t.function == ReportTotal::Sum) {
            fail(QStringLiteral("il totale \"%1\" non dice quale colonna sommare").arg(t.name));
        }
        t.when = condition(attr("when"));
        // Kept by name for now because the group may be declared further down. The list runs
        // parallel to the totals, so both must grow together: entry i belongs to total i.
        resetNames_.append(attr("reset").trimmed());
        t_->totals.append(t);
        xml_.skipCurrentElement();
    }

    // Reads the grouping column from the tag, then the header and footer, which are both optional.
    // The group joins the list after its bands are read, and its place there is the index that
    // totals use to reset.
    void readGroup()
    {
        ReportGroup g;
        g.name = attr("name");
        if (g.name.isEmpty())
            fail(QStringLiteral("<group> senza nome"));
        for (const ReportGroup& o : t_->groups)
            if (o.name == g.name)
                fail(QStringLiteral("gruppo \"%1\" ripetuto").arg(g.name));
        g.field = ref(attr("field"));
        if (g.field.kind != ReportRef::Column)
            fail(QStringLiteral("un gruppo raggruppa per una colonna dei dati"));
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("header"))
                g.header = band();
            else if (xml_.name() == QLatin1String("footer"))
                g.footer = band();
            else
                fail(QStringLiteral("in <group> solo <header> e <footer>"));
        }
        t_->groups.append(g);
    }

    // Formula and total names become indexes once the whole file is read.
    void resolveRef(ReportRef& r, const QString& where)
    {
        // Columns and print values pass through untouched: the first are known by name, the second
        // already have their index.
        if (r.kind == ReportRef::Formula) {
            r.index = t_->formulaIndex(r.name);
            // Thrown without fail(), since the reader has finished and its line would not point at
            // the reference.
            if (r.index < 0)
                throw SyntaxError{QStringLiteral("%1: la formula \"@%2\" non è dichiarata").arg(where, r.name)};
        } else if (r.kind == ReportRef::Total) {
            r.index = -1;
            for (int i = 0; i < t_->totals.size(); ++i)
                if (t_->totals[i].name == r.name)
                    r.index = i;
            if (r.index < 0)
                throw SyntaxError{QStringLiteral("%1: il totale \"#%2\" non è dichiarato").arg(where, r.name)};
        }
    }

    void resolveCondition(ReportCondition& c, const QString& where)
    {
        // This condition has no reference on either side, so there is nothing to look up.
        if (c.op == ReportCondition::Always)
            return;
        resolveRef(c.left, where);
        if (c.rightIsRef)
            resolveRef(c.right, where);
    }

    void resolveBand(ReportBand& b, const QString& where)
    {
        for (ReportElement& e : b.elements) {
            resolveCondition(e.visible, where);
            if (e.kind == ReportElement::Field)
                resolveRef(e.value, where);
            // Parts are filled for text elements alone; for the other kinds the list is empty.
            for (ReportTextPart& p : e.parts)
                if (p.isRef)
                    resolveRef(p.ref, where);
        }
    }

    void resolve()
    {
        for (int i = 0; i < t_->totals.size(); ++i) {
            ReportTotal& t = t_->totals[i];
            resolveCondition(t.when, QStringLiteral("totale \"%1\"").arg(t.name));
            // Same position as in readTotal(), so the totals must not be reordered before this
            // point.
            const QString reset = resetNames_.value(i);
            // No name, or the word "report", means that no group resets the total. A group called
            // "report" therefore cannot be chosen for a reset.
            if (reset.isEmpty() || reset == QLatin1String("report"))
                continue;
            for (int g = 0; g < t_->groups.size(); ++g)
                if (t_->groups[g].name == reset)
                    t.resetGroup = g;
            // Relies on resetGroup being negative until a group is found.
            if (t.resetGroup < 0)
                throw SyntaxError{QStringLiteral("totale \"%1\": il gruppo \"%2\" non esiste").arg(t.name, reset)};
        }
        resolveBand(t_->reportHeader, QStringLiteral("<reportheader>"));
        resolveBand(t_->pageHeader, QStringLiteral("<pageheader>"));
        resolveBand(t_->detail, QStringLiteral("<detail>"));
        resolveBand(t_->pageFooter, QStringLiteral("<pagefooter>"));
        resolveBand(t_->reportFooter, QStringLiteral("<reportfooter>"));
        for (ReportGroup& g : t_->groups) {
            resolveBand(g.header, QStringLiteral("gruppo \"%1\"").arg(g.name));
            resolveBand(g.footer, QStringLiteral("gruppo \"%1\"").arg(g.name));
        }
    }

    QXmlStreamReader xml_;
    // Not owned; it must outlive the parser.
    ReportTemplate* t_;
    QStringList resetNames_;
};

// Formulas, totals and print values are skipped. Names are compared ignoring case and the first
// spelling is kept, so "Qty" followed by "QTY" gives just "Qty".
void addColumn(QStringList& names, const ReportRef& r)
{
    if (r.kind == ReportRef::Column && !names.contains(r.name, Qt::CaseInsensitive))
        names.append(r.name);
}

// The right side is a reference only when rightIsRef is set; otherwise the value is in the
// literal.
void addColumns(QStringList& names, const ReportCondition& c)
{
    if (c.op == ReportCondition::Always)
        return;
    addColumn(names, c.left);
    if (c.rightIsRef)
        addColumn(names, c.right);
}

void addColumns(QStringList& names, const ReportBand& b)
{
    for (const ReportElement& e : b.elements) {
        addColumns(names, e.visible);
        if (e.kind == ReportElement::Field)
            addColumn(names, e.value);
        // Both sources are needed: a field has a single value, while a text can hold several
        // references among its parts.
        for (const ReportTextPart& p : e.parts)
            if (p.isRef)
                addColumn(names, p.ref);
    }
}

}  // namespace

// Tells a missing file from one that cannot be opened, with a different code for each. The failure
// may be null, and on any error the output is left alone.
bool ReportTemplate::load(const QString& path, ReportTemplate* out, Failure* failure)
{
    QFile f(path);
    if (!f.exists()) {
        if (failure)
            *failure = Failure(QStringLiteral("53"), QStringLiteral("Modello di stampa non trovato: \"%1\"").arg(path),
                               QStringLiteral("ReportTemplate"));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = Failure(QStringLiteral("75"),
                               QStringLiteral("Impossibile leggere il modello di stampa \"%1\": %2").arg(path, f.errorString()),
                               QStringLiteral("ReportTemplate"));
        return false;
    }
    // From here on messages carry the file name without its folder.
    return parse(f.readAll(), QFileInfo(path).fileName(), out, failure);
}

// Works on a local template and moves it out at the end, so the output keeps its old content when
// the text is not valid. The failure may be null, but the output may not.
bool ReportTemplate::parse(const QByteArray& xml, const QString& name, ReportTemplate* out, Failure* failure)
{
    ReportTemplate t;
    t.name = name;
    try {
        Parser(xml, &t).run();
    } catch (const SyntaxError& e) {
        if (failure)
            *failure = Failure(QStringLiteral("5"), QStringLiteral("Modello di stampa \"%1\" non valido, %2").arg(name, e.text),
                               QStringLiteral("ReportTemplate"));
        return false;
    }
    *out = std::move(t);
    return true;
}

// Collects the names from sorts, groups, totals and bands, including those used just in
// conditions. Each column is listed once, in the order of first use in this walk rather than in
// file order.
QStringList ReportTemplate::columnNames() const
{
    QStringList names;
    for (const ReportSort& s : sorts)
        addColumn(names, s.field);
    for (const ReportGroup& g : groups)
        addColumn(names, g.field);
    for (const ReportTotal& t : totals) {
        // A count without a column has an empty field, which must not end up among the names.
        if (t.hasField)
            addColumn(names, t.field);
        addColumns(names, t.when);
    }
    for (const ReportBand* b : {&reportHeader, &pageHeader, &detail, &pageFooter, &reportFooter})
        addColumns(names, *b);
    for (const ReportGroup& g : groups) {
        addColumns(names, g.header);
        addColumns(names, g.footer);
    }
    return names;
}

// Exact match, with -1 when there is none. The parser also calls it on the half-built template to
// refuse repeated names, so a name found here is unique.
int ReportTemplate::formulaIndex(const QString& formulaName) const
{
    for (int i = 0; i < formulas.size(); ++i)
        if (formulas[i].name == formulaName)
            return i;
    return -1;
}
