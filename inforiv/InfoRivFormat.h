#pragma once

#include <QString>

// The readings of InfoRiv values that other parts share with the record table: the import,
// the catalogue load. Texts here are the characters of a line already read.

// The record-type code of a line: its first 3 characters when it begins with "@", else its first 2.
QString TipoRecordPrefixGet(const QString& line);

// 8 characters as day-month-year or, when that gives a year below 1500, as year-month-day:
// the date as "d/m/yyyy" text; "01/01/1900" when they are no date. The flag has no effect.
QString DataInputFormat(const QString& text, bool flag = false);

// An amount with implied decimals from the 1-based position start; the sign character follows
// the decimals when segno. Characters that are no number give 0 and an "ERROR:" line.
double NumberInputFormat(const QString& line, int start, int intDigits, int decDigits, bool segno);

// Every "|" becomes CR LF, then leading and trailing blanks are removed.
QString NoteInputFormat(const QString& text);

// The last 9 characters of nine zeros followed by the text.
QString ZeriPad(const QString& text);
