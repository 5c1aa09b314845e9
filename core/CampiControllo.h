#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// What a window's boxes may hold, checked before any save whichever key or button saves, and the
// reasons of a refusal as the user reads them: each names its box by the caption the window shows.

// Typing stops at limite characters; a longer text (stored before, pasted) is shown and kept whole,
// where a plain maximum length would cut it in silence.
void LimiteDigitazioneSet(QLineEdit* box, int limite);

// A box that writes a column with a width (Colonne): typing stops at the width, and a longer text
// that arrives otherwise (pasted) stays whole until the save, which refuses it naming the box
// (CampiControlla) instead of leaving it to the server's check. nome: the box's caption.
void CampoColonnaControllato(QLineEdit* box, const char* tabella, const char* colonna, const QString& nome);

// Runs the checks of the window's boxes: a date box with a day that its month has not, typed and
// not yet refused (DataDigitabile), a box whose text is longer than its column. The first box
// that fails tells why naming itself, is brought into view with the focus, and the answer is
// false; true when every box holds what it may.
bool CampiControlla(QWidget* finestra);

// A caption as the reasons name it: without its colon and the blanks around it.
QString CampoNome(const QString& etichetta);
// The reasons, for the box named.
QString CampoNonNumerico(const QString& nome);
QString CampoNegativo(const QString& nome);
QString CampoObbligatorio(const QString& nome);
QString CampoTroppoLungo(const QString& nome, int caratteri);
