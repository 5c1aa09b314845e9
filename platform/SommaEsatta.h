#pragma once

#include <QString>
#include <QVariant>

class Currency;

// 128 bits: a year of sums at 10^-12 stays far from its limit.
__extension__ typedef __int128 Intero128;

// An exact amount in units of 10^-12: a price with up to 8 decimals times a quantity with up to
// 4, or the server's numbers with up to 12 decimals, add up without rounding.
struct SommaEsatta {
    static constexpr Intero128 kUnita = 1000000000000LL;  // 10^12: the units of 1

    Intero128 unita = 0;
    SommaEsatta& operator+=(const SommaEsatta& o)
    {
        unita += o.unita;
        return *this;
    }
    SommaEsatta operator-(const SommaEsatta& o) const { return {unita - o.unita}; }
    // Rounded to the cent, half away from zero, as the money format rounds.
    Currency Centesimi() const;
    // Exact decimal text ("12.345", "-0.5", "0"): no leading or trailing zeros.
    QString Testo() const;

    // The server's own text of a number ("-12.345": a minus, digits, a full stop, digits; ".5"
    // and "5." too), exactly. False, *out untouched, for any other form (no plus, no spaces, no
    // comma, no exponent), for more than 12 decimals or more than 22 integer digits (leading
    // zeros counted): nothing is rounded.
    static bool DaTesto(const QString& t, SommaEsatta* out);
};

// What the server's SUM gives over the values added, kept exact, without a second reading of the
// rows. Invalid, for good, once a value is neither a null, an Int, a LongLong nor a text that
// SommaEsatta::DaTesto reads, or once the total goes beyond 10^36 either way: the server's own
// sum is then to be read.
class SommaEsattaServer {
public:
    static constexpr Intero128 kMassimo = SommaEsatta::kUnita * SommaEsatta::kUnita * SommaEsatta::kUnita;  // 10^36 units

    // A null is skipped, as SUM skips it.
    void aggiungi(const QVariant& v);
    bool valida() const { return valida_; }
    // Null when no value was added, as SUM over no rows; else the total's exact text.
    QVariant valore() const;

private:
    SommaEsatta totale_;
    bool valori_ = false;
    bool valida_ = true;
};
