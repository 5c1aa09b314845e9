#pragma once

#include <optional>

class QLineEdit;
class QWidget;
struct VariazioneUscita;

// The issue of the barcode typed in box, for the entry windows. A code of the wrong length gives
// "Barcode Errato", an unknown one "Barcode non assegnato", and the box is emptied; a code of
// several issues opens the chooser over owner, and *scelta gets its issue (0 when it was closed
// without a choice). Nothing when no issue was found or chosen; a failure is reported under
// "CercaTitoliBarcode".
std::optional<VariazioneUscita> UscitaBarcodeCerca(QWidget* owner, QLineEdit* box, int* scelta);
