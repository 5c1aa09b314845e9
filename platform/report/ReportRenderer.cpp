/*
 * Turns a template and a record set into pages, placing bands from top to bottom in millimetres
 * and handing finished pages to a sink. Renderer first ties column names to data indexes, then
 * sorts row numbers and runs the same layout twice, once to count pages and once to draw. In the
 * second pass each visible element becomes an Op with its text already made, and opsDraw() puts a
 * page's Ops on a device, at once or later when the sink keeps drawings. The sinks decide where a
 * page goes: kept pages, a PDF file or a printer.
 */
#include "platform/report/ReportRenderer.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <memory>

#include "platform/Clock.h"
#include "platform/Currency.h"
#include "platform/Failure.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportTemplate.h"

namespace {

// Stands for the page count in a text until the last page is known.
const QChar kPageCountMark(0xE000);

// 1 January 1900 counts as no date, like an invalid one: it prints as an empty text and makes a
// condition false.
bool isEmptyDate(const QDate& d)
{
    return !d.isValid() || d == QDate(1900, 1, 1);
}

QDateTime toDateTime(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default: {
        // Texts are tried as ISO first and then as day/month/year on the first ten characters:
        // "31/12/2024 10:30" becomes 31 December 2024 at midnight, its time dropped. A text that
        // fits neither gives an invalid result, which callers must test.
        const QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        return dt;
    }
    }
}

bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return id == qMetaTypeId<Currency>();
    }
}

// The value as a number, when it is one (a number, or a text that reads as one).
bool toNumber(const QVariant& v, Currency* out)
{
    if (v.isNull() || !v.isValid())
        return false;
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) {
        *out = Currency(v.toBool() ? 1 : 0);
        return true;
    }
    if (isNumberType(id)) {
        *out = Currency::fromVariant(v);
        return true;
    }
    // Turned away before the text attempt, so that compareValues() goes on to compare dates as
    // dates.
    if (id == QMetaType::QDate || id == QMetaType::QDateTime)
        return false;
    return Currency::parse(v.toString().trimmed(), out);
}

bool isDateType(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
}

bool truthy(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    // Dates come before numbers and texts because 1 January 1900 must be false, though as a text
    // it is not empty.
    if (isDateType(v))
        return !isEmptyDate(toDateTime(v).date());
    Currency c;
    if (toNumber(v, &c))
        return !c.isZero();
    return !v.toString().trimmed().isEmpty();
}

// Empty values first; numbers as numbers, dates as dates, texts without regard to case.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    Currency ca, cb;
    // Both must read as numbers; one that does not sends the pair on to dates or texts. "10" comes
    // after "9" here, while as texts it would come before.
    if (toNumber(a, &ca) && toNumber(b, &cb))
        return ca < cb ? -1 : (cb < ca ? 1 : 0);
    if (isDateType(a) || isDateType(b)) {
        const QDateTime da = toDateTime(a), db = toDateTime(b);
        if (da.isValid() && db.isValid())
            return da < db ? -1 : (db < da ? 1 : 0);
    }
    const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Chooses the format for an element left on Auto. A sum prints with decimals and a count without;
// a formula has no declared type, so the type of its value decides.
ReportElement::Format naturalFormat(const ReportRef& r, const RecordSet& data, const ReportTemplate& t,
                                    const QVariant& v)
{
    switch (r.kind) {
    case ReportRef::Column:
        switch (data.fields().at(r.index).type) {
        case FieldType::Intero:
            return ReportElement::AsInteger;
        case FieldType::Numero:
            return ReportElement::AsNumber;
        case FieldType::Data:
            return ReportElement::AsDate;
        case FieldType::DataOra:
            return ReportElement::AsDateTime;
        default:
            return ReportElement::AsText;
        }
    case ReportRef::Total:
        return t.totals.at(r.index).function == ReportTotal::Sum ? ReportElement::AsNumber : ReportElement::AsInteger;
    case ReportRef::Special:
        return r.index == ReportRef::PrintDate ? ReportElement::AsDate : ReportElement::AsInteger;
    case ReportRef::Formula:
        break;
    }
    const int id = v.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float || id == qMetaTypeId<Currency>())
        return ReportElement::AsNumber;
    return ReportElement::AsText;
}

QString formatAs(const QVariant& v, ReportElement::Format format, int decimals, bool blankZero)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (blankZero) {
        Currency c;
        if (toNumber(v, &c) && c.isZero())
            return QString();
    }
    switch (format) {
    case ReportElement::AsNumber:
    case ReportElement::AsInteger: {
        Currency c;
        if (!toNumber(v, &c))
            return v.toString();
        // 1234.5 gives "1.234,50" as a number and "1235" as an integer, which has no grouping.
        // Negative decimals mean two.
        return format == ReportElement::AsNumber ? ReportFormatNumber(c.toVariant(), decimals < 0 ? 2 : decimals)
                                                 : ReportFormatNumber(c.toVariant(), 0, false);
    }
    case ReportElement::AsDate:
        return ReportFormatDate(v, false);
    case ReportElement::AsDateTime:
        return ReportFormatDate(v, true);
    default:
        break;
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    if (isDateType(v))
        return ReportFormatDate(v, v.metaType().id() == QMetaType::QDateTime && v.toDateTime().time() != QTime(0, 0));
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return ReportFormatNumber(v, decimals < 0 ? 2 : decimals);
    return v.toString();
}

// One element placed on a page: left and top are the band's corner in millimetres, to which the
// element's own rectangle is added. el points into the template, so whoever keeps an Op must keep
// that template alive; text is a finished copy and needs nothing from the data.
struct Op {
    const ReportElement* el;
    double left;
    double top;
    QString text;
    bool pageCount;
};

// A font's metrics on the device, with the advances of its Latin-1 characters: their sum,
// with a margin for what shaping adds, tells without shaping that most texts fit.
struct Misura {
    Misura(const QFont& font, QPaintDevice* device) : metrics(font, device)
    {
        for (int c = 0; c < 256; ++c)
            avanzamenti[c] = metrics.horizontalAdvance(QChar(c));
    }
    // True is a promise that the text fits; false only means it has to be measured. Four
    // characters of 5 each with an average width of 5 make 20 * 1.03 + 5 = 25.6: a width of 30
    // passes, one of 25 goes on to measuring although the text may fit.
    bool entraDiSicuro(const QString& text, qreal larghezza) const
    {
        if (text.size() * metrics.maxWidth() <= larghezza)
            return true;
        qreal somma = 0;
        for (const QChar c : text) {
            if (c.unicode() < 32 || c.unicode() > 255)  // controls and the rest: measured
                return false;
            somma += avanzamenti[c.unicode()];
        }
        return somma * 1.03 + metrics.averageCharWidth() <= larghezza;
    }
    QFontMetricsF metrics;
    std::array<qreal, 256> avanzamenti;
};
// The metrics of a page's fonts on the device last drawn on.
struct MisureDispositivo {
    // Keyed by element address, so the entries hold only while the template lives and only for
    // this device.
    QHash<const ReportElement*, Misura> metrics;
    const QPaintDevice* device = nullptr;
};

// A page's elements drawn on the painter's device, in its own pixels: each text is shaped for
// the device it ends up on.
void opsDraw(QPainter* p, const QList<Op>& ops, int pageCount, MisureDispositivo& misure)
{
    // Device pixels per millimetre: at 1200 dpi it is 47.24, so an element 10 mm into a band with
    // a left of 15 mm starts at 25 * 47.24 = 1181.
    const double k = p->device()->logicalDpiX() / 25.4;
    if (misure.device != p->device()) {
        misure.metrics.clear();
        misure.device = p->device();
    }
    const QString count = QString::number(pageCount);
    const QFont* font = nullptr;
    QColor pen;
    for (const Op& op : ops) {
        const ReportElement& e = *op.el;
        switch (e.kind) {
        case ReportElement::Line: {
            p->setPen(QPen(e.color, e.penWidth * k, Qt::SolidLine, Qt::FlatCap));
            // The painter now has the line's pen; an invalid colour here makes the next text set
            // its own.
            pen = QColor();
            p->drawLine(QPointF((op.left + e.rect.left()) * k, (op.top + e.rect.top()) * k),
                        QPointF((op.left + e.rect.right()) * k, (op.top + e.rect.bottom()) * k));
            break;
        }
        case ReportElement::Box: {
            // A Qt pen of width 0 still draws a line one pixel wide, so a box without a border
            // needs NoPen.
            if (e.penWidth > 0)
                p->setPen(QPen(e.color, e.penWidth * k, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            else
                p->setPen(Qt::NoPen);
            pen = QColor();
            p->setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush(Qt::NoBrush));
            p->drawRect(QRectF((op.left + e.rect.x()) * k, (op.top + e.rect.y()) * k, e.rect.width() * k,
                               e.rect.height() * k));
            p->setBrush(Qt::NoBrush);
            break;
        }
        default: {
            if (op.text.isEmpty())
                break;
            if (font != &e.font) {
                p->setFont(e.font);
                font = &e.font;
            }
            if (pen != e.color) {
                p->setPen(e.color);
                pen = e.color;
            }
            const QRectF r((op.left + e.rect.x()) * k, (op.top + e.rect.y()) * k, e.rect.width() * k,
                           e.rect.height() * k);
            QString text = op.text;
            // The count goes in before the width is checked, so the fit is judged on the real
            // digits and not on the mark.
            if (op.pageCount)
                text.replace(kPageCountMark, count);
            int flags = e.flags;
            if (!(flags & Qt::TextWordWrap)) {
                auto m = misure.metrics.find(&e);
                if (m == misure.metrics.end())
                    m = misure.metrics.insert(&e, Misura(e.font, p->device()));
                // Measured only when it might not fit: measuring shapes the text a second time.
                if (!m->entraDiSicuro(text, r.width()) && m->metrics.horizontalAdvance(text) > r.width())
                    text = m->metrics.elidedText(text, Qt::ElideRight, r.width());
                flags |= Qt::TextDontClip;
            }
            p->drawText(r, flags, text);
        }
        }
    }
}

struct TotalState {
    Currency sum;
    qint64 count = 0;
};

// Lays out one print. resolve() must run, and return an empty name, before run(), because sorting
// and values go by the indexes it writes. The data is held by reference and must outlive the
// Renderer; kept pages do not need it, since their Ops carry finished texts.
class Renderer {
public:
    Renderer(const ReportTemplate& t, const RecordSet& d, const QHash<QString, QVariant>& formulas)
        : tp_(std::make_shared<ReportTemplate>(t)), t_(*tp_), d_(d), printDate_(Clock::today())
    {
        // Kept in the template's order, since value() finds a formula by index. A value given by
        // the caller replaces the template's own, and a given name the template lacks is ignored.
        for (const ReportFormula& f : t_.formulas)
            formulas_.append(formulas.contains(f.name) ? formulas.value(f.name) : QVariant(f.value));
        totals_.resize(t_.totals.size());
    }

    // Column names become the data's indexes; the first one the data lacks is returned.
    QString resolve()
    {
        QString missing;
        auto col = [&](ReportRef& r) {
            if (r.kind != ReportRef::Column)
                return;
            r.index = d_.fieldIndex(r.name);
            if (r.index < 0 && missing.isEmpty())
                missing = r.name;
        };
        auto cond = [&](ReportCondition& c) {
            if (c.op == ReportCondition::Always)
                return;
            col(c.left);
            if (c.rightIsRef)
                col(c.right);
        };
        auto band = [&](ReportBand& b) {
            for (ReportElement& e : b.elements) {
                cond(e.visible);
                if (e.kind == ReportElement::Field)
                    col(e.value);
                for (ReportTextPart& p : e.parts)
                    if (p.isRef)
                        col(p.ref);
            }
        };
        for (ReportSort& s : t_.sorts)
            col(s.field);
        for (ReportGroup& g : t_.groups) {
            col(g.field);
            band(g.header);
            band(g.footer);
        }
        for (ReportTotal& tot : t_.totals) {
            if (tot.hasField)
                col(tot.field);
            cond(tot.when);
        }
        for (ReportBand* b : {&t_.reportHeader, &t_.pageHeader, &t_.detail, &t_.pageFooter, &t_.reportFooter})
            band(*b);
        return missing;
    }

    // Lays the pages out twice: first only to count them (band heights alone decide where a page
    // ends), then handing each page to the sink as it is complete, with the page count known.
    bool run(ReportPageSink& sink, Failure* failure)
    {
        order_.resize(d_.rowCount());
        for (int i = 0; i < d_.rowCount(); ++i)
            order_[i] = i;
        sortRows();
        // A null sink makes this pass count only; emitAt() and endPage() check it.
        sink_ = nullptr;
        layout();
        // After the first pass page_ is the number of pages begun, which the second pass needs
        // from its first page on.
        pageCount_ = page_;
        sink_ = &sink;
        layout();
        if (failed_ && failure)
            *failure = failure_;
        return !failed_;
    }

private:
    void layout()
    {
        for (TotalState& s : totals_)
            s = TotalState();
        page_ = 0;
        lastRow_ = -1;
        y_ = bodyTop_ = 0;
        ops_.clear();
        // Without rows the row is -1 and the loop is skipped, but the headers, the report footer
        // and the page footer still come out.
        const int first = order_.isEmpty() ? -1 : order_.first();
        startPage(first, true);
        const int groups = int(t_.groups.size());
        int prev = -1;
        for (const int row : std::as_const(order_)) {
            // The outermost group whose value differs from the previous row; 0 opens all of them
            // at the first row, groups means none changed. With three groups and a change in group
            // 1, footers 2 and 1 print, then headers 1 and 2, while group 0 stays open.
            int changed = prev < 0 ? 0 : groups;
            for (int g = 0; prev >= 0 && g < groups; ++g) {
                if (compareColumn(t_.groups[g].field.index, row, prev) != 0) {
                    changed = g;
                    break;
                }
            }
            // Footers close from the inside out, with the previous row's values, and before the
            // totals are reset, so that they show the finished group.
            if (prev >= 0)
                for (int g = groups - 1; g >= changed; --g)
                    place(t_.groups[g].footer, prev);
            for (int g = changed; g < groups; ++g)
                resetTotals(g);
            // A group heading is never left alone at the foot of a page.
            for (int g = changed; g < groups; ++g) {
                // The height of this heading, those below it and one detail. With headings of 8
                // and 6 mm and a detail of 5, the outer asks for 19 and the inner for 11; with 15
                // mm free the outer one already moves to the next page.
                double needed = 0;
                for (int h = g; h < groups; ++h)
                    needed += t_.groups[h].header.present ? t_.groups[h].header.height : 0;
                needed += t_.detail.present ? t_.detail.height : 0;
                place(t_.groups[g].header, row, needed);
            }
            // Totals change what is printed, never where a page ends.
            if (sink_)
                accumulate(row);
            place(t_.detail, row);
            // Set only after the band is placed: if placing it broke the page, the footer of the
            // page left behind took its columns from the previous row.
            lastRow_ = row;
            prev = row;
        }
        if (prev >= 0)
            for (int g = groups - 1; g >= 0; --g)
                place(t_.groups[g].footer, prev);
        place(t_.reportFooter, prev);
        endPage();
    }

    void drawPage()
    {
        if (failed_)
            return;
        if (sink_->keepsDrawings()) {
            // The page keeps its elements, to be drawn once on whatever shows or prints it.
            // The pages of one print share their fonts' metrics, as they are drawn one after the other.
            std::shared_ptr<const ReportTemplate> tpl = tp_;
            if (!misureTenute_)
                misureTenute_ = std::make_shared<MisureDispositivo>();
            // The function owns copies of what it needs, with the template held by tpl because the
            // Ops point into it; it can therefore run after the Renderer is gone.
            sink_->keepPage(t_.pageSizeMm, [tpl, ops = ops_, count = pageCount_, misure = misureTenute_](QPainter* p) {
                opsDraw(p, ops, count, *misure);
            });
            return;
        }
        QPainter* p = nullptr;
        // The sinks get a failure that is never null here, and may write to it without a check. A
        // failure sets failed_, which keeps later pages from the sink while the layout runs on to
        // its end.
        if (!sink_->beginPage(t_.pageSizeMm, &p, &failure_)) {
            failed_ = true;
            return;
        }
        // A null painter means the sink leaves this page out; endPage() is called all the same.
        if (p)
            opsDraw(p, ops_, pageCount_, misure_);
        if (!sink_->endPage(&failure_))
            failed_ = true;
    }

    QVariant value(const ReportRef& r, int row) const
    {
        switch (r.kind) {
        case ReportRef::Column:
            return d_.value(row, r.index);
        case ReportRef::Formula:
            return formulas_.at(r.index);
        case ReportRef::Total: {
            const TotalState& s = totals_.at(r.index);
            if (t_.totals.at(r.index).function == ReportTotal::Sum)
                return QVariant::fromValue(s.sum);
            return QVariant(s.count);
        }
        case ReportRef::Special:
            if (r.index == ReportRef::PageNumber)
                return QVariant(page_);
            if (r.index == ReportRef::PrintDate)
                return QVariant(printDate_);
            return QVariant(QString(kPageCountMark));
        }
        return QVariant();
    }

    bool test(const ReportCondition& c, int row) const
    {
        if (c.op == ReportCondition::Always)
            return true;
        const QVariant left = value(c.left, row);
        if (c.op == ReportCondition::Truthy)
            return truthy(left);
        if (c.op == ReportCondition::Falsy)
            return !truthy(left);
        const int cmp = compareValues(left, c.rightIsRef ? value(c.right, row) : QVariant(c.literal));
        switch (c.op) {
        case ReportCondition::Eq:
            return cmp == 0;
        case ReportCondition::Ne:
            return cmp != 0;
        case ReportCondition::Lt:
            return cmp < 0;
        case ReportCondition::Le:
            return cmp <= 0;
        case ReportCondition::Gt:
            return cmp > 0;
        default:
            return cmp >= 0;
        }
    }

    QString text(const ReportElement& e, int row, bool* pageCount) const
    {
        auto one = [&](const ReportRef& r) {
            // The flag is only ever set here, so the caller starts it at false; opsDraw() looks
            // for the mark only in texts that have it set.
            if (r.kind == ReportRef::Special && r.index == ReportRef::PageCount) {
                *pageCount = true;
                return QString(kPageCountMark);
            }
            const QVariant v = value(r, row);
            const ReportElement::Format f = e.format == ReportElement::Auto ? naturalFormat(r, d_, t_, v) : e.format;
            return formatAs(v, f, e.decimals, e.blankZero);
        };
        if (e.kind == ReportElement::Field)
            return one(e.value);
        QString s;
        for (const ReportTextPart& p : e.parts)
            s += p.isRef ? one(p.ref) : p.literal;
        return s;
    }

    // Texts of a text column compare as texts even when they read as numbers.
    int compareColumn(int field, int a, int b) const
    {
        const QVariant& va = d_.value(a, field);
        const QVariant& vb = d_.value(b, field);
        // In a text column "10" sorts before "9", and "007" and "7" open two groups, where
        // compareValues() would take them for the same number. Empty values still go through it,
        // to come first.
        if (d_.fields().at(field).type != FieldType::Testo || va.isNull() || vb.isNull())
            return compareValues(va, vb);
        const int c = va.toString().compare(vb.toString(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    void sortRows()
    {
        QList<QPair<ReportRef, bool>> keys;
        // Groups come before the template's own sorts, so that rows with the same group value lie
        // together; layout() opens a new group wherever the value changes.
        for (const ReportGroup& g : t_.groups)
            keys.append({g.field, false});
        for (const ReportSort& s : t_.sorts)
            keys.append({s.field, s.descending});
        if (keys.isEmpty())
            return;
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            for (const auto& k : keys) {
                const int c = compareColumn(k.first.index, a, b);
                if (c != 0)
                    return k.second ? c > 0 : c < 0;
            }
            return false;
        });
    }

    void resetTotals(int group)
    {
        // A total is reset with its own group and with those outside it: one with resetGroup 1
        // starts again when group 0 or 1 changes and runs on when group 2 does. A negative
        // resetGroup runs through the whole print.
        for (int i = 0; i < t_.totals.size(); ++i)
            if (t_.totals[i].resetGroup >= group)
                totals_[i] = TotalState();
    }

    void accumulate(int row)
    {
        for (int i = 0; i < t_.totals.size(); ++i) {
            const ReportTotal& tot = t_.totals[i];
            if (!test(tot.when, row))
                continue;
            if (tot.function == ReportTotal::Sum) {
                totals_[i].sum += Currency::fromVariant(d_.value(row, tot.field.index));
            } else {
                // Without a field each row that passes the condition counts. With one, null and
                // empty texts do not: "A", "" and null make 1.
                const QVariant v = tot.hasField ? d_.value(row, tot.field.index) : QVariant(1);
                if (!v.isNull() && v.isValid() && !v.toString().isEmpty())
                    ++totals_[i].count;
            }
        }
    }

    double bottom() const
    {
        return t_.pageSizeMm.height() - t_.marginsMm.bottom() - (t_.pageFooter.present ? t_.pageFooter.height : 0);
    }

    void startPage(int row, bool first)
    {
        ++page_;
        ops_.clear();
        y_ = t_.marginsMm.top();
        if (first && t_.reportHeader.present)
            emitBand(t_.reportHeader, row);
        if (t_.pageHeader.present)
            emitBand(t_.pageHeader, row);
        // place() compares y_ with this to tell a page that has only headers.
        bodyTop_ = y_;
    }

    void endPage()
    {
        // Before the first row has printed, a page footer shows the first row's values.
        const int row = lastRow_ >= 0 ? lastRow_ : (order_.isEmpty() ? -1 : order_.first());
        // Placed from the paper's bottom edge, whatever y_ has reached; bottom() keeps this strip
        // out of the space it gives the body.
        if (t_.pageFooter.present)
            emitAt(t_.pageFooter, row, t_.pageSizeMm.height() - t_.marginsMm.bottom() - t_.pageFooter.height);
        if (sink_)
            drawPage();
    }

    // needed only raises the space asked for; y_ moves on by the band's own height. With bottom()
    // at 275 and y_ at 270 a band of 5 stays and one of 6 starts a new page; the 1e-6 keeps sums
    // of decimal heights from breaking one too early. A band is not split: one taller than an
    // empty page runs past its end.
    void place(const ReportBand& b, int row, double needed = 0)
    {
        if (!b.present)
            return;
        // A band taller than the free space goes to a new page, unless the page holds nothing else.
        if (y_ + qMax(needed, b.height) > bottom() + 1e-6 && y_ > bodyTop_ + 1e-6) {
            // The finished page goes out first, because startPage() empties ops_ and moves page_
            // on.
            endPage();
            startPage(row, false);
        }
        emitBand(b, row);
    }

    void emitBand(const ReportBand& b, int row)
    {
        emitAt(b, row, y_);
        // Moves on by the fixed height even when elements are hidden or pages only counted, so
        // both passes break pages at the same rows.
        y_ += b.height;
    }

    void emitAt(const ReportBand& b, int row, double top)
    {
        if (!sink_)
            return;  // counting the pages: nothing is drawn
        QList<Op>& ops = ops_;
        for (const ReportElement& e : b.elements) {
            if (!test(e.visible, row))
                continue;
            Op op{&e, t_.marginsMm.left(), top, QString(), false};
            // The text is made now and not when the page is drawn, because the totals and the page
            // number will have moved on by then.
            if (e.kind == ReportElement::Text || e.kind == ReportElement::Field)
                op.text = text(e, row, &op.pageCount);
            ops.append(std::move(op));
        }
    }

    // A copy whose columns are resolved against the data; the pages a sink keeps hold it.
    std::shared_ptr<ReportTemplate> tp_;
    // Refers to *tp_, so it must stay declared after it.
    ReportTemplate& t_;
    const RecordSet& d_;
    // Read once at the start, so that the pages of a print show the same date even across
    // midnight.
    QDate printDate_;
    QVariantList formulas_;
    QList<TotalState> totals_;
    QList<int> order_;
    QList<Op> ops_;  // the page being laid out
    MisureDispositivo misure_;
    std::shared_ptr<MisureDispositivo> misureTenute_;  // those of the pages a sink keeps
    int page_ = 0;   // pages begun
    int pageCount_ = 0;
    ReportPageSink* sink_ = nullptr;  // none while counting
    bool failed_ = false;
    Failure failure_;
    double y_ = 0;
    double bodyTop_ = 0;
    int lastRow_ = -1;
};

}  // namespace

// 1234567.891 with two decimals is rounded to "1234567.89" and comes out as "1.234.567,89", dot
// for thousands and comma for decimals. A value that is not a number is returned as its text.
QString ReportFormatNumber(const QVariant& value, int decimals, bool grouping)
{
    Currency c;
    if (!toNumber(value, &c))
        return value.toString();
    decimals = qBound(0, decimals, 4);
    QString s = c.roundedHalfUp(decimals).toString(decimals);
    // The sign is set aside so that grouping counts digits only: "-123" would otherwise become
    // "-.123".
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    const int dot = s.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? s : s.left(dot);
    const QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    // Works from the right, so that a dot put in does not shift the places still to come, and
    // stops before 0 so that "123456" does not begin with one.
    if (grouping)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    QString out = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        out += QLatin1Char(',') + fraction;
    return out;
}

QString ReportFormatDate(const QVariant& value, bool withTime)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.metaType().id() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return isEmptyDate(d) ? QString() : d.toString(withTime ? QStringLiteral("dd/MM/yyyy 00:00") : QStringLiteral("dd/MM/yyyy"));
    }
    const QDateTime dt = toDateTime(value);
    if (!dt.isValid())
        return value.toString();
    if (isEmptyDate(dt.date()))
        return QString();
    return dt.toString(withTime ? QStringLiteral("dd/MM/yyyy HH:mm") : QStringLiteral("dd/MM/yyyy"));
}

namespace {
class PicturesSink : public ReportPageSink {
public:
    explicit PicturesSink(ReportPages* pages) : pages_(pages) {}
    bool beginPage(const QSizeF& sizeMm, QPainter** painter, Failure*) override
    {
        if (!page_)
            pages_->clear();  // the pages of an earlier print, once this one has its first page
        page_ = &pages_->addPage(sizeMm);
        *painter = page_->painter();
        return true;
    }
    bool endPage(Failure*) override
    {
        page_->picture();  // ends the drawing: the page's painter is not kept
        return true;
    }
    bool keepsDrawings() const override { return true; }
    void keepPage(const QSizeF& sizeMm, std::function<void(QPainter*)> drawing) override
    {
        // Cleared only when the first page arrives, so a print stopped by a missing column leaves
        // the earlier pages in place.
        if (!page_)
            pages_->clear();
        page_ = &pages_->addPage(sizeMm);
        page_->setDrawing(std::move(drawing));
    }

private:
    ReportPages* pages_;
    ReportPage* page_ = nullptr;
};

// Writes pages straight into one PDF file with a single painter. finish() must be called after the
// last page to close the document; painter_ is declared after writer_ so that it is destroyed
// before the device it draws on.
class PdfSink : public ReportPageSink {
public:
    PdfSink(const QString& path, const QString& title) : path_(path), writer_(path)
    {
        writer_.setTitle(title);
        writer_.setCreator(QStringLiteral("Nevari"));
        writer_.setResolution(1200);
    }
    bool beginPage(const QSizeF& sizeMm, QPainter** painter, Failure* failure) override
    {
        writer_.setPageLayout(ReportPageLayout(sizeMm));
        if (pages_ == 0 ? !painter_.begin(&writer_) : !writer_.newPage()) {
            *failure = Failure(QStringLiteral("75"),
                               pages_ == 0 ? QStringLiteral("Impossibile scrivere il file PDF \"%1\"").arg(path_)
                                           : QStringLiteral("Impossibile scrivere la pagina %1 del file PDF \"%2\"").arg(pages_ + 1).arg(path_),
                               QStringLiteral("ReportRender"));
            return false;
        }
        ++pages_;
        *painter = &painter_;
        return true;
    }
    bool endPage(Failure*) override { return true; }
    bool finish(Failure* failure)
    {
        if (painter_.isActive() && !painter_.end()) {
            if (failure)
                *failure = Failure(QStringLiteral("75"), QStringLiteral("Impossibile completare il file PDF \"%1\"").arg(path_),
                                   QStringLiteral("ReportRender"));
            return false;
        }
        return true;
    }

private:
    QString path_;
    QPdfWriter writer_;
    QPainter painter_;
    int pages_ = 0;
};

// Prints the pages inside the printer's range as one job. page_ counts pages offered and printed_
// those sent: with a range of 2 to 3 in five pages, page 1 is passed over, page 2 begins the job,
// page 3 takes a new sheet and pages 4 and 5 are passed over.
class PrinterSink : public ReportPageSink {
public:
    explicit PrinterSink(QPrinter* printer) : printer_(printer) {}
    bool beginPage(const QSizeF& sizeMm, QPainter** painter, Failure* failure) override
    {
        ++page_;
        // A range chosen in the printer dialog; 0 and 0 is every page.
        if ((printer_->fromPage() > 0 && page_ < printer_->fromPage()) || (printer_->toPage() > 0 && page_ > printer_->toPage())) {
            *painter = nullptr;
            return true;
        }
        bool ok;
        if (printed_ == 0) {
            printer_->setFullPage(true);
            printer_->setPageLayout(ReportPageLayout(sizeMm));
            ok = painter_.begin(printer_);
            if (!ok)
                *failure = Failure(QStringLiteral("482"),
                                   QStringLiteral("Impossibile avviare la stampa sulla stampante \"%1\"")
                                       .arg(printer_->printerName().isEmpty() ? printer_->outputFileName() : printer_->printerName()),
                                   QStringLiteral("ReportRender"));
        } else {
            printer_->setPageLayout(ReportPageLayout(sizeMm));
            ok = printer_->newPage();
            if (!ok)
                *failure = Failure(QStringLiteral("482"),
                                   QStringLiteral("Errore durante la stampa della pagina %1: la stampa è stata interrotta").arg(page_),
                                   QStringLiteral("ReportRender"));
        }
        if (!ok)
            return false;
        ++printed_;
        *painter = &painter_;
        return true;
    }
    bool endPage(Failure*) override { return true; }
    bool finish(Failure* failure)
    {
        if ((painter_.isActive() && !painter_.end()) || printer_->printerState() == QPrinter::Error) {
            if (failure)
                *failure = Failure(QStringLiteral("482"), QStringLiteral("Errore durante la stampa: la stampa non è stata completata"),
                                   QStringLiteral("ReportRender"));
            return false;
        }
        return true;
    }

private:
    QPrinter* printer_;
    QPainter painter_;
    int page_ = 0;
    int printed_ = 0;
};
}  // namespace

bool ReportRenderTo(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                    ReportPageSink& sink, Failure* failure)
{
    Renderer r(tpl, data, formulas);
    const QString missing = r.resolve();
    if (!missing.isEmpty()) {
        if (failure)
            *failure = Failure(QStringLiteral("3265"),
                               QStringLiteral("Il campo \"%1\" del modello \"%2\" manca nei dati della stampa").arg(missing, tpl.name),
                               QStringLiteral("ReportRender"));
        return false;
    }
    return r.run(sink, failure);
}

bool ReportRender(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                  ReportPages* pages, Failure* failure)
{
    PicturesSink sink(pages);
    return ReportRenderTo(tpl, data, formulas, sink, failure);
}

bool ReportRenderPdf(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                     const QString& path, const QString& title, Failure* failure)
{
    PdfSink sink(path, title);
    const bool ok = ReportRenderTo(tpl, data, formulas, sink, failure);
    // finish() stands first because && would skip it after a failed print, and the painter has to
    // be closed either way. It gets a null failure then, so that the first message is not
    // overwritten.
    return sink.finish(ok ? failure : nullptr) && ok;
}

bool ReportRenderPrinter(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                         QPrinter* printer, Failure* failure)
{
    PrinterSink sink(printer);
    const bool ok = ReportRenderTo(tpl, data, formulas, sink, failure);
    return sink.finish(ok ? failure : nullptr) && ok;
}

// Compares without regard to case and needs only a list of fields, so it serves for the data's
// columns and for those of a field file. With columns A and B in the template and only "a" among
// the fields, it returns B.
QString ReportMissingColumn(const ReportTemplate& tpl, const QList<RecordSetField>& fields)
{
    for (const QString& name : tpl.columnNames()) {
        bool found = false;
        for (const RecordSetField& f : fields)
            found = found || f.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!found)
            return name;
    }
    return QString();
}
