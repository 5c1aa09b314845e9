#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

struct Failure;

// A value a template reads: a column of the data ("Testata"), a formula field ("@AL_IVA_1"),
// a total ("#TotaleCopie") or a value of the print itself ("$PageNumber", "$PageCount", "$PrintDate").
struct ReportRef {
    enum Kind { Column, Formula, Total, Special };
    enum SpecialValue { PageNumber, PageCount, PrintDate };
    Kind kind = Column;
    QString name;   // without its sign
    int index = -1; // formula, total or special value; columns are resolved against the data
};

// "ref", "!ref" (empty, zero or false), or "ref op value" with op one of = <> < <= > >= and
// value a number, a quoted text or another reference. Numbers compare as numbers, texts ignore case.
struct ReportCondition {
    enum Op { Always, Truthy, Falsy, Eq, Ne, Lt, Le, Gt, Ge };
    Op op = Always;
    ReportRef left;
    bool rightIsRef = false;
    ReportRef right;
    QString literal;
};

// A piece of a text element: literal text, or a reference written in braces ("{$PageNumber}").
struct ReportTextPart {
    QString literal;
    bool isRef = false;
    ReportRef ref;
};

struct ReportElement {
    enum Kind { Text, Field, Line, Box };
    enum Format { Auto, AsText, AsNumber, AsInteger, AsDate, AsDateTime };
    Kind kind = Text;
    QRectF rect;      // millimetres from the band's top-left corner; a line runs from topLeft to bottomRight
    QList<ReportTextPart> parts;  // Text
    ReportRef value;              // Field
    Format format = Auto;
    int decimals = -1;            // numbers: -1 is 2
    bool blankZero = false;       // a zero number prints nothing
    QFont font;
    int flags = 0;                // alignment and word wrap
    QColor color = Qt::black;
    QColor fill;                  // Box: no fill when not valid
    double penWidth = 0.2;        // millimetres; a box with 0 has no border
    ReportCondition visible;
};

struct ReportBand {
    bool present = false;
    double height = 0;  // millimetres
    QList<ReportElement> elements;
};

struct ReportGroup {
    QString name;
    ReportRef field;
    ReportBand header;
    ReportBand footer;
};

// A running sum or count over the detail rows, restarted at the start of a group (or never).
struct ReportTotal {
    enum Function { Sum, Count };
    QString name;
    Function function = Sum;
    bool hasField = false;
    ReportRef field;          // Sum: the column summed; Count: rows with a value in it
    ReportCondition when;     // only rows that meet it count
    int resetGroup = -1;      // -1: the whole report
};

struct ReportSort {
    ReportRef field;
    bool descending = false;
};

struct ReportFormula {
    QString name;
    QString value;  // the template's own text, used when the print sets none
};

// A report template: an XML file of the program folder's Rpt folder (see Rpt/README.md).
class ReportTemplate {
public:
    QString name;                     // file name, for messages
    QSizeF pageSizeMm{210, 297};      // as the page stands (landscape: wider than tall)
    QMarginsF marginsMm{15, 15, 15, 15};
    QFont font;
    QList<ReportFormula> formulas;
    QList<ReportTotal> totals;
    QList<ReportSort> sorts;
    QList<ReportGroup> groups;        // outermost first
    ReportBand reportHeader;
    ReportBand pageHeader;
    ReportBand detail;
    ReportBand pageFooter;
    ReportBand reportFooter;

    static bool load(const QString& path, ReportTemplate* out, Failure* failure = nullptr);
    static bool parse(const QByteArray& xml, const QString& name, ReportTemplate* out, Failure* failure = nullptr);

    // Every column the template reads, once each, in order of first use.
    QStringList columnNames() const;
    // The formula field of that exact name; -1 when the template has none.
    int formulaIndex(const QString& name) const;
};
