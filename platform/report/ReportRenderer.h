#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/report/RecordSet.h"

class ReportPages;
class ReportTemplate;
struct Failure;

// Lays the data out on pages as the template says. Formula fields take the values given by
// their exact names; names the template does not have are ignored, and formulas not given keep
// the template's own text. Fails, drawing nothing, when the template reads a column the data lacks.
bool ReportRender(const ReportTemplate& tpl, const RecordSet& data, const QHash<QString, QVariant>& formulas,
                  ReportPages* pages, Failure* failure = nullptr);

// The first column the template reads that is not among the fields; empty when all are there.
QString ReportMissingColumn(const ReportTemplate& tpl, const QList<RecordSetField>& fields);

// A value as the reports print it: numbers in the Italian format ("1.234,50"), dates as dd/MM/yyyy,
// the empty date (1 January 1900) as nothing.
QString ReportFormatNumber(const QVariant& value, int decimals, bool grouping = true);
QString ReportFormatDate(const QVariant& value, bool withTime = false);
