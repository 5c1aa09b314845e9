#pragma once

#include <QString>
#include <QVariant>

class Currency;

// How typed numbers are read and how numbers are given back as text.
//
// Two readings of a typed number exist in the windows: the leading number of a text (counters,
// copies, days, rates: "12abc" is 12, "10,5" is 10, letters alone are 0), and a number in the
// workstation's format (prices: "1.234,56" or "1234.56"), which must be a number as a whole.

// The number at the start of the text, with the full stop as decimal separator; blanks are
// skipped; 0 when the text does not start with a number. Exact to four decimals; false only
// when the number is too large to hold.
bool NumeroIniziale(const QString& text, Currency* out);
Currency NumeroIniziale(const QString& text);
// The same as exact decimal text for SQL ("12.5", "0"), every decimal kept; false when too large.
bool NumeroInizialeSql(const QString& text, QString* sqlText);
// The same rounded to a whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
// False when the text starts with a number that does not fit in 32 bits.
bool NumeroInizialeIntero(const QString& text, int* out);

// A number typed in the workstation's format (Italian "1.234,56" or "1234.56", as Currency::parse
// reads them), as exact decimal text for SQL ("1234.56"), keeping every decimal typed.
// False when the text is not a number.
bool NumeroLocaleLeggi(const QString& text, QString* sqlText);
// Exact decimal text ("-12.50") rounded to a whole number, halves to even; false when it is not
// such a text or does not fit in 32 bits.
bool DecimaleArrotondaIntero(const QString& sqlText, int* out);

// A number from the database as the regional number format gives it in general form: comma as
// decimal separator, no grouping, no trailing zeros ("22.5000" gives "22,5", "4.00" gives "4").
QString NumeroTestoRegionale(const QVariant& value);
