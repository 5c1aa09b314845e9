/*
 * Recomputes four linked prices that live as texts. Each rule parses the texts it needs, works in
 * double and formats the result back, so the texts are the only state carried from one step to the
 * next. In several rules a figure just written is parsed again, so that what follows agrees with
 * the rounded figure shown. The agio flag decides whether S is an amount or a percentage.
 */
#include "catalogue/products/PrezziProdotto.h"

#include <cmath>
#include <optional>

#include "core/FormHelpers.h"
#include "core/lookups/NumeriTesto.h"

namespace PrezziProdotto {

namespace {

std::optional<double> numero(const QString& testo)
{
    double v = 0;
    if (Numero(testo, &v))
        return v;
    return std::nullopt;
}

double nettoDaIvato(double g, int r)
{
    // Dividing by 100.0 avoids integer division: 122 at a rate of 22 gives 100.
    return g / (1 + r / 100.0);
}

// S from A and N by the mode's formula; nothing for a percentage over a net price of 0.
std::optional<double> aggio(const PrezziProdottoTesti& t)
{
    const auto a = numero(t.A);
    const auto n = numero(t.N);
    if (!a || !n)
        return std::nullopt;
    if (t.agio)
        return *n - *a;
    if (*n == 0)
        return std::nullopt;
    // With A 8 and N 10 the result is 20, a share of the net price; margin mode gives 2 for the
    // same boxes.
    return 100 - *a * 100 / *n;
}

}  // namespace

double PrezzoIvatoCalcolate(double prezzo, int aliquota)
{
    return prezzo + aliquota * prezzo / 100;
}

bool Numero(const QString& testo, double* valore)
{
    QString sql;
    if (!NumeroLocaleLeggi(testo, &sql))
        return false;
    bool ok = false;
    const double v = sql.toDouble(&ok);
    if (ok && valore)
        *valore = v;
    return ok && std::isfinite(v);
}

void AliquotaScelta(PrezziProdottoTesti& t)
{
    if (const auto g = numero(t.G))
        t.N = FormatDecimali6(nettoDaIvato(*g, t.r));
}

bool ModoCambiato(PrezziProdottoTesti& t)
{
    const auto s = numero(t.S);
    if (!s)
        return false;
    // Written before the recomputation, so S keeps this plain form if RicalcolaAggio then answers
    // false.
    t.S = NumeroTestoRegionale(*s);
    AcquistoLasciato(t);
    return RicalcolaAggio(t);
}

bool RicalcolaAggio(PrezziProdottoTesti& t)
{
    const auto s = aggio(t);
    if (!s)
        return false;
    t.S = FormatImporto(*s);
    return true;
}

bool RicalcolaDaIvato(PrezziProdottoTesti& t)
{
    const auto g0 = numero(t.G);
    if (!g0)
        return false;
    t.G = FormatImporto(*g0);
    // The dereference relies on numero being able to read what FormatImporto writes.
    const double g = *numero(t.G);
    t.N = FormatDecimali6(nettoDaIvato(g, t.r));
    const double n = *numero(t.N);
    auto s = numero(t.S);
    if (!s) {
        s = 0.0;
        t.S = FormatImporto(0.0);
    }
    double a = 0;
    // With N 50 and S 20, A is 30 in margin mode and 40 in percentage mode.
    if (*s != 0)
        a = t.agio ? n - *s : n - *s * n / 100;
    t.A = FormatDecimali6(a);
    return true;
}

bool RicalcolaImponibile(PrezziProdottoTesti& t)
{
    const auto a = numero(t.A);
    const auto s = numero(t.S);
    if (!a || !s)
        return false;
    // With A 10 and S 20, N is 30 in margin mode and 12 in percentage mode, where the percentage
    // is taken on A.
    t.N = FormatDecimali6(t.agio ? *a + *s : *a + *a * *s / 100);
    const double n = *numero(t.N);
    t.G = FormatImporto(n + n * t.r / 100.0);
    return true;
}

bool ImponibileInserito(PrezziProdottoTesti& t, const QString& valore)
{
    const auto g = numero(valore);
    if (!g)
        return false;
    t.G = FormatImporto(*g);
    t.N = FormatDecimali6(nettoDaIvato(*g, t.r));
    return true;
}

int NettoLasciato(PrezziProdottoTesti& t)
{
    int messaggi = 0;
    if (const auto n = numero(t.N))
        t.N = FormatDecimali6(*n);
    else
        ++messaggi;
    // An unreadable N is counted a second time here, which is how the answer reaches 2; margin
    // mode gives at most 1.
    if (!t.agio) {
        const auto g = numero(t.G);
        const auto n = numero(t.N);
        if (g && n)
            t.G = FormatImporto(PrezzoIvatoCalcolate(*n, t.r));
        else
            ++messaggi;
    }
    return messaggi;
}

void AcquistoLasciato(PrezziProdottoTesti& t)
{
    if (const auto a = numero(t.A))
        t.A = FormatDecimali6(*a);
}

void ScontoLasciato(PrezziProdottoTesti& t)
{
    if (const auto s = numero(t.S))
        t.S = FormatImporto(*s);
    else
        t.S = QStringLiteral("0");
}

}  // namespace PrezziProdotto
