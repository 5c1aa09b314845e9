/*
 * Turns typed text into a Currency within a bound that is the same above and below zero, or into a
 * message for the user. Both public readers go through leggi and differ only in their default
 * bound and in the words that open the message. The caller's value is written only on success, so
 * after a refusal it still holds what it held before.
 */
#include "core/NumeriDigitati.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString migliaia(int n)
{
    // The bound is shown with Italian grouping: 99999 becomes "99.999".
    return QLocale(QLocale::Italian).toString(n);
}

// What is shown of the text: enough to recognise it, never a page of digits.
QString mostrato(const QString& testo)
{
    const QString t = testo.trimmed();
    return t.size() > 24 ? t.left(24) + QStringLiteral("...") : t;
}

bool leggi(const QString& testo, int massimo, Currency* valore, QString* messaggio, const QString& cosa)
{
    Currency c;
    const bool letto = Currency::parse(testo, &c);
    // Digits that Currency cannot hold are a number all the same, only too large.
    static const QRegularExpression cifre(QStringLiteral("^\\s*[+-]?[0-9][0-9.,]*\\s*$"));
    // Chooses between the two messages: a long run of digits that parse refused is reported as too
    // large, not as something that is no number.
    const bool numero =
        letto || (cifre.match(testo).hasMatch() && testo.count(QRegularExpression(QStringLiteral("[0-9]"))) > Currency::MaxIntegerDigits);
    // The bound itself is accepted: with massimo 99999, 99999 and -99999 pass and 100000 does not.
    if (letto && c <= Currency(massimo) && c >= Currency(-massimo)) {
        if (valore)
            *valore = c;
        return true;
    }
    if (messaggio)
        *messaggio = cosa + QStringLiteral(" non valido: \"") + mostrato(testo) + QStringLiteral("\".\n") +
                     (numero ? QStringLiteral("Il valore non può superare ") + migliaia(massimo) + QStringLiteral(".")
                             : QStringLiteral("Inserire solo cifre, con la virgola per i decimali."));
    return false;
}

}  // namespace

bool QuantitaDigitataLeggi(const QString& testo, Currency* valore, QString* messaggio, int massimo)
{
    return leggi(testo, massimo, valore, messaggio, QStringLiteral("Valore della quantità"));
}

bool PrezzoDigitatoLeggi(const QString& testo, Currency* valore, QString* messaggio, int massimo)
{
    return leggi(testo, massimo, valore, messaggio, QStringLiteral("Valore del prezzo"));
}
