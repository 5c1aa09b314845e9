#pragma once

#include <QList>
#include <memory>

class ReportEngine;

// Prints a document: the template its type names, over the rows of vDocumentoStampa, into a
// preview that the calling window keeps through its engine variable.
void DocumentoPrint(int idDocumento, std::unique_ptr<ReportEngine>& engine);

// The five VAT formulas of the invoice template: the smallest distinct rates, -1 for the rest.
QList<int> AliquoteIvaFormule(const QList<QVariant>& aliquote);
