#pragma once

#include <QString>
#include <cstdint>

#include "platform/Currency.h"

// Currency's reading of a number, for those who need its digits rather than an amount: a
// typed price kept with every decimal, a stored decimal rounded to a whole number.
struct Decimale {
    bool negativo = false;
    QString intera;    // digits before the decimal separator, without leading zeros (may be empty: ".5")
    QString frazione;  // digits after it, every one kept

    // Exact decimal text for SQL: no grouping, no leading or trailing zeros ("-12.5", "0").
    QString sql() const;
    // Rounded half to even at the given decimals, in units of 10^-decimals; false when that does
    // not fit in 64 bits. Every digit counts ("2.50001" at 0 decimals is 3).
    bool arrotondato(int decimali, int64_t* unita) const;
};

// The separators as Currency::parse reads them: with both kinds present the last one is the
// decimal separator; a comma alone is decimal; a single full stop is decimal, several are
// grouping. False when the text is not a number.
bool DecimaleLeggi(const QString& text, Decimale* out);

// The server's own form of a number ("-1234.5000": a minus, digits, a full stop and digits) read
// without the general reading's copies, rounded half to even at the given decimals (0..4) into
// units of 10^-decimali: what DecimaleLeggi and Decimale::arrotondato give for it. False for any
// other form, or more than 18 digits kept, which the general reading then takes.
bool DecimaleSempliceArrotondato(const QString& text, int decimali, int64_t* unita);

// a * b / divisore, exactly, rounded half away from zero at the given decimals (0..4): a rate
// in percent applied with one rounding only. An overflow as Currency's.
Currency ProdottoArrotondato(Currency a, Currency b, int64_t divisore, int decimali);
