#pragma once

class QLineEdit;

// A box's length limit that stops typing only: a longer text that is stored is shown and kept
// whole (a plain maximum length would cut it when the box is filled).
void LimiteDigitazioneSet(QLineEdit* box, int limite);
