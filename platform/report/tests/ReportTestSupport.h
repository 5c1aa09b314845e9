#pragma once

#include <QString>
#include <QStringList>

class RecordSet;

// Copies the shipped templates and the test templates into folder/Rpt.
void InstallTemplates(const QString& programFolder);
// Rows of one invoice, shaped like vDocumentoStampa: four rows at VAT 22, 4, 10 and 4.
RecordSet DocumentRows();
// The text of each page of a PDF file, as pdftotext lays it out.
QStringList PdfPages(const QString& path);
