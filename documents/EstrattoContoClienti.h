#pragma once

#include <QDate>
#include <memory>

class ReportEngine;

// A customer's statement for a period: the rows of his documents dated from the first to the last
// day (both included, as the dates are given), into a preview that the calling window keeps
// through its engine variable. A failure is reported and opens nothing; nothing is logged.
void EstrattoContoClientiPrint(const QDate& dal, const QDate& al, int IDSoggetto, std::unique_ptr<ReportEngine>& engine);
