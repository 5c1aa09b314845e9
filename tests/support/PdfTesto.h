#pragma once

#include <QString>

// The text of a PDF file as pdftotext lays it out; empty when the file cannot be read.
QString PdfTesto(const QString& file);
