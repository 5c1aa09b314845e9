#pragma once

#include <QString>
#include <functional>

#include "catalogue/products/ListinoRighe.h"

namespace TabacchiListino {

// The reader program beside the running program ("NevariListino").
QString LettorePercorso();

// Reads the workbook in the reader's own process: a workbook that makes the reader crash, run
// past attesaMs or answer outside its bounds is a workbook that cannot be read, with the file
// at fault; the program itself goes on. While the reader works, attesa runs on every piece of
// its answer and the caller's events are processed.
Lettura LeggiSeparato(const QString& lettore, const QString& file, int attesaMs, const std::function<void()>& attesa = {});

}  // namespace TabacchiListino
