/*
 * Keeps the quantity, the unit prices and the line totals of a row consistent, working purely on
 * their texts. Each rule starts from the box that changed and computes the others in a chain,
 * where a step reads what the step before it wrote, so the order of the calls is part of the
 * arithmetic. Formatting comes last, since it cuts the decimals that the chain still needs. Steps
 * that cannot be computed yield an empty optional, which scrivi ignores.
 */
#include "documents/PrezziRiga.h"

#include <cmath>
#include <optional>

#include "core/FormHelpers.h"
#include "core/lookups/NumeriTesto.h"

namespace PrezziRiga {

namespace {

std::optional<double> numero(const QString& testo)
{
    double v = 0;
    if (Numero(testo, &v))
        return v;
    return std::nullopt;
}

// Writes a result when it could be computed; otherwise the box keeps its text.
void scrivi(QString& box, std::optional<double> valore)
{
    if (valore && std::isfinite(*valore))
        box = TestoSemplice(*valore);
}

std::optional<double> per(const QString& a, const QString& b)
{
    const auto x = numero(a);
    const auto y = numero(b);
    if (!x || !y)
        return std::nullopt;
    return *x * *y;
}

std::optional<double> diviso(const QString& a, const QString& b)
{
    const auto x = numero(a);
    const auto y = numero(b);
    // A quantity of 0 yields no value rather than an infinity, and the unit price keeps its text.
    if (!x || !y || *y == 0)
        return std::nullopt;
    return *x / *y;
}

// Gross from net: v + v * R / 100.
std::optional<double> lordo(const QString& netto, double r)
{
    const auto v = numero(netto);
    if (!v)
        return std::nullopt;
    // A net of 10 at rate 22 gives 10 + 2.2 = 12.2.
    return *v + *v * r / 100;
}

// Net from gross: v - v * R / (R + 100).
std::optional<double> netto(const QString& lordo, double r)
{
    const auto v = numero(lordo);
    // A rate of -100 would make the divisor below 0.
    if (!v || r + 100 == 0)
        return std::nullopt;
    // The inverse of lordo: 12.2 at rate 22 gives 12.2 - 268.4 / 122 = 10.
    return *v - *v * r / (r + 100);
}

void formatta6(QString& box)
{
    if (const auto v = numero(box))
        box = FormatDecimali6(*v);
}

void formatta2(QString& box)
{
    if (const auto v = numero(box))
        box = FormatImporto(*v);
}

}  // namespace

bool Numero(const QString& testo, double* valore)
{
    QString sql;
    if (!NumeroLocaleLeggi(testo, &sql))
        return false;
    bool ok = false;
    const double v = sql.toDouble(&ok);
    if (ok && valore)
        *valore = v;
    return ok;
}

double Aliquota(const QString& testo)
{
    QString sql;
    // Reads just the leading number, so text after the rate does no harm; with no number there,
    // the rate is 0 and gross equals net.
    if (!NumeroInizialeSql(testo, &sql))
        return 0;
    return sql.toDouble();
}

QString TestoSemplice(double valore)
{
    // Infinities and NaN have no plain text and become "0", like zero itself.
    if (!std::isfinite(valore) || valore == 0)
        return QStringLiteral("0");
    // 15 significant digits: d.dddddddddddddd e exp
    const QString e = QString::number(std::fabs(valore), 'e', 14);
    const int ePos = int(e.indexOf(QLatin1Char('e')));
    QString cifre = e.left(ePos);
    cifre.remove(QLatin1Char('.'));
    // 1234.5 is 1.2345e+03, so prima is 4 and the digits split into 1234 and 5, giving "1234,5".
    // 0.05 has exponent -2, so prima is -1: one zero goes before the digits and the result is
    // "0,05".
    const int prima = e.mid(ePos + 1).toInt() + 1;  // digits before the decimal separator
    QString intera;
    QString decimali;
    if (prima <= 0) {
        intera = QStringLiteral("0");
        decimali = QString(-prima, QLatin1Char('0')) + cifre;
    } else if (prima >= cifre.size()) {
        // All 15 digits lie before the separator, and zeros fill the rest: 1e20 has prima 21 and
        // gets six of them.
        intera = cifre + QString(prima - cifre.size(), QLatin1Char('0'));
    } else {
        intera = cifre.left(prima);
        decimali = cifre.mid(prima);
    }
    // Only decimals lose their trailing zeros; those of the integer part carry value, as in 100.
    while (decimali.endsWith(QLatin1Char('0')))
        decimali.chop(1);
    if (intera == QLatin1String("0") && decimali.isEmpty())
        return QStringLiteral("0");
    QString s = decimali.isEmpty() ? intera : intera + QLatin1Char(',') + decimali;
    return valore < 0 ? QLatin1Char('-') + s : s;
}

void Formatta(PrezziRigaTesti& t)
{
    formatta6(t.N);
    formatta6(t.NT);
    formatta2(t.G);
    formatta2(t.GT);
}

bool QuantitaCambiata(PrezziRigaTesti& t)
{
    if (t.Q.isEmpty())
        return false;
    // The unit prices stay fixed and only the totals follow: 3 pieces at "2,5" make a net total of
    // 7,5 before formatting.
    scrivi(t.NT, per(t.Q, t.N));
    scrivi(t.GT, per(t.Q, t.G));
    Formatta(t);
    return true;
}

bool NettoCambiato(PrezziRigaTesti& t)
{
    if (t.N.isEmpty())
        return false;
    // Emptiness was refused above, so this is text that is no number. The gross boxes stay as they
    // are and nothing is formatted, yet the rule counts as applied.
    if (!numero(t.N)) {
        // The total keeps its value, as plain text.
        scrivi(t.NT, numero(t.NT));
        return true;
    }
    const double r = Aliquota(t.R);
    // With quantity 2, net 10 and rate 22: the net total is 20, the gross price 12,2 and, from
    // that, the gross total 24,4.
    scrivi(t.NT, per(t.Q, t.N));
    scrivi(t.G, lordo(t.N, r));
    scrivi(t.GT, per(t.Q, t.G));
    Formatta(t);
    return true;
}

bool IvatoCambiato(PrezziRigaTesti& t)
{
    // Stricter than the net rules: text that is not a number is refused here and changes nothing.
    if (t.G.isEmpty() || !numero(t.G))
        return false;
    const double r = Aliquota(t.R);
    // The net price has to be derived before the net total, which multiplies it by the quantity.
    scrivi(t.GT, per(t.Q, t.G));
    scrivi(t.N, netto(t.G, r));
    scrivi(t.NT, per(t.Q, t.N));
    Formatta(t);
    return true;
}

bool NettoTotaleCambiato(PrezziRigaTesti& t)
{
    if (t.NT.isEmpty())
        return false;
    if (!numero(t.NT)) {
        scrivi(t.N, numero(t.N));
        return true;
    }
    const double r = Aliquota(t.R);
    // A net total of 30 over 4 pieces gives 7,5 each; at rate 22 the gross price is then 9,15 and
    // the gross total 36,6.
    scrivi(t.N, diviso(t.NT, t.Q));
    scrivi(t.G, lordo(t.N, r));
    scrivi(t.GT, per(t.Q, t.G));
    Formatta(t);
    return true;
}

bool IvatoTotaleCambiato(PrezziRigaTesti& t)
{
    if (t.GT.isEmpty() || !numero(t.GT))
        return false;
    const double r = Aliquota(t.R);
    // The same chain from the gross side: 36,6 over 4 gives 9,15, whose net at rate 22 is 7,5, for
    // a net total of 30.
    scrivi(t.G, diviso(t.GT, t.Q));
    scrivi(t.N, netto(t.G, r));
    scrivi(t.NT, per(t.Q, t.N));
    Formatta(t);
    return true;
}

bool AliquotaScelta(PrezziRigaTesti& t)
{
    // The whole text must be a number here, whereas Aliquota alone would settle for a leading one.
    if (!numero(t.R))
        return false;
    const double r = Aliquota(t.R);
    scrivi(t.G, lordo(t.N, r));
    // Taken from the net total and not from quantity times gross price, so it works even when the
    // quantity box holds no number.
    scrivi(t.GT, lordo(t.NT, r));
    // Gross prices are money: shown to the cent, as the row's load shows them, never as a
    // six-decimal net times the rate (1,5999995 for a 1,60 product).
    formatta2(t.G);
    formatta2(t.GT);
    return true;
}

QString QuantitaLasciata(const QString& testo)
{
    const auto v = numero(testo);
    // For example, "1.234,50" becomes "1234,5".
    return v ? TestoSemplice(*v) : QStringLiteral("0");
}

QString PrezzoLasciato(const QString& testo)
{
    const auto v = numero(testo);
    return v ? FormatDecimali3(*v) : testo;
}

}  // namespace PrezziRiga
