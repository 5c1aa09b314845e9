#pragma once

#include <QList>
#include <QString>

class QLineEdit;

// The widths of the text columns that have one. The database refuses a longer text, and an
// indexed text column has a width that its index always holds; a text box that writes a
// column takes no more characters than the column's width and is wide enough to show them.
struct LarghezzaColonna {
    const char* tabella;
    const char* colonna;
    int larghezza;  // characters
};

// Every column with a width, as the database scripts give them.
const QList<LarghezzaColonna>& ColonneLarghezze();
// The width of a column (table and column without regard to case); 0 when it has none.
int ColonnaLarghezza(const QString& tabella, const QString& colonna);

// The box of a column: at most the column's width of characters, and wide enough to show
// them (a long column shows a good part of itself, a column without width a usual name).
void CampoColonna(QLineEdit* box, const char* tabella, const char* colonna);
// A box of so many characters (0: no limit): its maximum length and its minimum width.
void CampoLarghezza(QLineEdit* box, int caratteri);
