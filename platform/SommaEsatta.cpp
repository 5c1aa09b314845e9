/*
 * Adds decimal amounts exactly as 128-bit integers in units of 10^-12. DaTesto and Testo convert
 * between that integer and decimal text, and Centesimi is the one step that rounds.
 * SommaEsattaServer feeds query values through the same conversion into a running total and turns
 * invalid when a value or the total does not fit.
 */
#include "platform/SommaEsatta.h"

#include <cstdint>

#include "platform/Currency.h"

namespace {
__extension__ typedef unsigned __int128 Naturale128;

constexpr int64_t kCentesimo = 10000000000LL;  // 10^-2 in units of 10^-12
constexpr int kDecimali = 12;                  // of a unit
constexpr int kIntere = 22;                    // integer digits read from a text
}  // namespace

Currency SommaEsatta::Centesimi() const
{
    const bool negativo = unita < 0;
    // Rounding the magnitude and restoring the sign afterwards gives half away from zero. For
    // 12.345 the quotient is 1234 and the remainder 5000000000; doubled it reaches kCentesimo, so
    // c becomes 1235 and 123500 is passed on.
    Intero128 a = negativo ? -unita : unita;
    Intero128 c = a / kCentesimo;
    if ((a % kCentesimo) * 2 >= kCentesimo)
        ++c;
    return Currency::fromRaw(int64_t(negativo ? -c : c) * 100);
}

QString SommaEsatta::Testo() const
{
    const bool negativo = unita < 0;
    // Negated as unsigned, because the most negative 128-bit value has no positive signed
    // counterpart.
    Naturale128 a = negativo ? -static_cast<Naturale128>(unita) : static_cast<Naturale128>(unita);
    QString cifre;
    do {
        cifre.prepend(QChar(u'0' + int(a % 10)));
        a /= 10;
    } while (a != 0);
    // Pads to at least 13 digits so an integer digit remains: 0.5 is 500000000000, twelve digits,
    // and gets a leading zero.
    while (cifre.size() <= kDecimali)
        cifre.prepend(QLatin1Char('0'));
    QString intera = cifre.left(cifre.size() - kDecimali);
    QString frazione = cifre.right(kDecimali);
    while (frazione.endsWith(QLatin1Char('0')))
        frazione.chop(1);
    QString t = intera;
    if (!frazione.isEmpty())
        t += QLatin1Char('.') + frazione;
    if (negativo && t != QLatin1String("0"))
        t.prepend(QLatin1Char('-'));
    return t;
}

bool SommaEsatta::DaTesto(const QString& t, SommaEsatta* out)
{
    qsizetype i = 0;
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        ++i;
    Intero128 n = 0;
    // decimali is -1 until the full stop is met, then counts the digits after it; a second full
    // stop fails the digit test.
    int intere = 0, decimali = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && decimali < 0) {
            decimali = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        if (decimali >= 0) {
            if (++decimali > kDecimali)
                return false;
        } else if (++intere > kIntere) {
            return false;
        }
        n = n * 10 + (c.unicode() - '0');
    }
    if (intere == 0 && decimali <= 0)
        return false;
    // Scales to twelve decimals: "12.345" gives n = 12345 with 3 decimals, so nine more zeros
    // follow. At most 34 digits result, well within 128 bits.
    for (int d = decimali > 0 ? decimali : 0; d < kDecimali; ++d)
        n *= 10;
    out->unita = negativo ? -n : n;
    return true;
}

void SommaEsattaServer::aggiungi(const QVariant& v)
{
    if (v.isNull() || !valida_)
        return;
    valori_ = true;
    SommaEsatta n;
    if (v.metaType().id() != QMetaType::QString) {
        // toLongLong also converts other types, such as doubles, so the type is checked besides
        // ok.
        bool ok = false;
        n.unita = Intero128(v.toLongLong(&ok)) * SommaEsatta::kUnita;
        valida_ = ok && (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong);
    } else {
        valida_ = SommaEsatta::DaTesto(*static_cast<const QString*>(v.constData()), &n);
    }
    totale_ += n;
    // Checked after each addition: the total stays near 10^36 at most, so the next value cannot
    // overflow 128 bits.
    if (totale_.unita > kMassimo || totale_.unita < -kMassimo)
        valida_ = false;
}

QVariant SommaEsattaServer::valore() const
{
    // Tells "no values" from a total of zero. valida_ is not consulted, so callers check valida()
    // first.
    if (!valori_)
        return {};
    return totale_.Testo();
}
