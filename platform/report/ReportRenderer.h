#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/report/RecordSet.h"

class QPainter;
class QPrinter;
class QSizeF;
class ReportPages;
class ReportTemplate;
struct Failure;

// Where the pages of a print go, one at a time, as they are laid out: nothing of a page is kept
// once it is handed over, so memory does not grow with the number of pages.
class ReportPageSink {
public:
    virtual ~ReportPageSink() = default;
    // The painter of the next page, drawing in its device's own pixels from the page's top-left
    // corner; a null painter skips the page. False ends the print with the failure.
    virtual bool beginPage(const QSizeF& sizeMm, QPainter** painter, Failure* failure) = 0;
    virtual bool endPage(Failure* failure) = 0;
    // A sink that keeps its pages takes each one's drawing instead (drawing on a painter in its
    // device's own pixels), and is not given a painter.
    virtual bool keepsDrawings() const { return false; }
    virtual void keepPage(const QSizeF&, std::function<void(QPainter*)>) {}
};

// Lays the data out on pages as the template says. Formula fields take the values given by
// their exact names; names the template does not have are ignored, and formulas not given keep
// the template's own text. Fails, drawing nothing, when the template reads a column the data lacks.
bool ReportRender(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                  ReportPages* pages, Failure* failure = nullptr);

// The same, each page handed to the sink as soon as it is laid out.
bool ReportRenderTo(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                    ReportPageSink& sink, Failure* failure = nullptr);
// Straight to a PDF file, and straight to a printer (in the printer's page range), a page at a time.
bool ReportRenderPdf(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                     const QString& path, const QString& title, Failure* failure = nullptr);
bool ReportRenderPrinter(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                         QPrinter* printer, Failure* failure = nullptr);

// The first column the template reads that is not among the fields; empty when all are there.
QString ReportMissingColumn(const ReportTemplate& tpl, const QList<RecordSetField>& fields);

// A value as the reports print it: numbers in the Italian format ("1.234,50"), dates as dd/MM/yyyy,
// the empty date (1 January 1900) as nothing.
QString ReportFormatNumber(const QVariant& value, int decimals, bool grouping = true);
QString ReportFormatDate(const QVariant& value, bool withTime = false);
