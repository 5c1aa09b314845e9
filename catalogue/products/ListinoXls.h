#pragma once

#include <QString>

#include "catalogue/products/ListinoRighe.h"

namespace TabacchiListino {

// The records of the workbook's first worksheet from row 5 on, read with FreeXL: each row's
// columns A to F as text (numbers in the workstation's format, "4,5"), trimmed; after each row,
// the read stops when the next one has A, B and C empty (blanks only). Row 5 is always read.
// FreeXL is not safe on a damaged file: only the reader's own process calls this.
Lettura ListinoXlsLeggi(const QString& file);

}  // namespace TabacchiListino
