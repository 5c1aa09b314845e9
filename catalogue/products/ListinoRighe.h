#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// What the reader of a tobacco workbook hands back, and the simple bounded text in which the
// reader's own process writes it to the program: a first line "LISTINO 1"; then either one
// "R" line per record (its six cells after a tab each, with "\\", tab, line feed and carriage
// return written "\\\\", "\\t", "\\n" and "\\r"), or "FOGLI 0" for a workbook without
// worksheets, or "ERRORE" and a tab and why the workbook cannot be read; last "FINE" and a tab
// and the number of records, so that a cut answer shows. UTF-8, lines ended by a line feed.

namespace TabacchiListino {

using Record = std::array<QString, 6>;  // columns A to F as text

struct Lettura {
    bool letta = false;
    bool senzaFogli = false;  // the workbook opened and has no worksheet
    // The file itself is at fault (it cannot be read, or it made the reader fail): set it aside.
    bool difettoso = false;
    QString errore;  // why it could not be read, for the user
    QList<Record> righe;
};

// Bounds of an answer: more records, a longer cell or a longer answer is no price list.
inline constexpr qsizetype kRecordMassimi = 100000;
inline constexpr qsizetype kCellaMassima = 4096;
inline constexpr qsizetype kRispostaMassima = 32 * 1024 * 1024;

QByteArray ListinoRigheScrivi(const Lettura& l);
// The answer read back; an answer that breaks the format or its bounds is a reading failed
// with the file at fault.
Lettura ListinoRigheLeggi(const QByteArray& testo);

}  // namespace TabacchiListino
