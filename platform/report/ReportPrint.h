#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class RecordSet;
class ReportEngine;
struct Failure;

// What differs between the prints of the program; everything else is ReportPrint.
struct ReportPrintJob {
    QString templateName;   // a file name in the program folder's Rpt folder ("ReportFattura.rpt")
    QString fieldFileName;  // the field file written there from the data ("Fattura.ttx")
    QHash<QString, QVariant> formulas;  // formula fields, by their exact names
    QString title;          // the preview's title
    // The operations-log entry of the print, written once the preview is open; none when
    // logTipo is empty. logAdd is the operations log's writer (OperazioneLogAdd).
    QString logTipo;
    QString logMessaggio;
    std::function<int(const QString& tipo, const QString& messaggio)> logAdd;
};

// The program folder's "Rpt" folder, where templates and field files live.
QString ReportFolder();

// Every print of the program: puts a new engine into the caller's variable (releasing the old
// one and its preview), writes the field file from the data, opens the template, checks that
// every column it reads is described and present, lays the pages out with the formula values,
// opens the preview with the title and writes the operations-log entry. The names must be plain
// file names of the Rpt folder. On failure: false, the failure's description says why in
// Italian, and no log entry is written.
bool ReportPrint(std::unique_ptr<ReportEngine>& engine, const RecordSet& data, const ReportPrintJob& job,
                 Failure* failure = nullptr);
