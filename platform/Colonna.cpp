/*
 * Converts database values to typed ones, with NULL handled in one place per kind. The overloads
 * taking a Query fetch the column by name and pass it to the QVariant overloads. Those taking a
 * column and a source first go through ColonnaRichiesta, which throws on NULL.
 */
#include "platform/Colonna.h"

#include <limits>

#include "platform/Decimale.h"
#include "platform/Confine.h"

QString ColonnaTesto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

int ColonnaIntero(const QVariant& v, bool* ok)
{
    // NULL counts as read: ok becomes true and the result stays 0.
    bool letto = v.isNull();
    int n = 0;
    if (!v.isNull()) {
        // A numeric column comes back as exact text. QVariant's own toInt() would cut a number
        // too large for 32 bits down to its low bits.
        int64_t semplice = 0;
        qlonglong intero = 0;
        // The type check must come first: the cast reads the QString inside the variant in place,
        // which is valid only for that type.
        if (v.metaType().id() == QMetaType::QString && DecimaleSempliceArrotondato(*static_cast<const QString*>(v.constData()), 0, &semplice)) {
            letto = true;
            intero = semplice;
        } else {
            intero = v.toLongLong(&letto);
        }
        if (!letto) {
            // Last attempt, when the readings above failed: letto turns true only if the text both
            // parses and rounds.
            Decimale d;
            int64_t arrotondato = 0;
            letto = DecimaleLeggi(v.toString(), &d) && d.arrotondato(0, &arrotondato);
            intero = arrotondato;
        }
        // The range is checked while the number is still 64 bits wide: 2147483648 gives false and
        // 0 instead of wrapping to a negative int.
        letto = letto && intero >= std::numeric_limits<int>::min() && intero <= std::numeric_limits<int>::max();
        n = letto ? int(intero) : 0;
    }
    if (ok)
        *ok = letto;
    return n;
}

bool ColonnaFlag(const QVariant& v)
{
    return !v.isNull() && v.toBool();
}

Currency ColonnaImporto(const QVariant& v)
{
    return Currency::fromVariant(v);
}

QDateTime ColonnaData(const QVariant& v)
{
    return v.isNull() ? QDateTime() : v.toDateTime();
}

std::optional<int> ColonnaChiave(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

QVariant ColonnaRichiesta(const QVariant& v, const QString& colonna, const QString& sorgente)
{
    if (v.isNull())
        throw Fallimento(QStringLiteral("Valore Null nella colonna ") + colonna, sorgente);
    return v;
}

QString ColonnaTesto(const QVariant& v, const QString& colonna, const QString& sorgente)
{
    return ColonnaRichiesta(v, colonna, sorgente).toString();
}

int ColonnaIntero(const QVariant& v, const QString& colonna, const QString& sorgente)
{
    bool ok = false;
    // NULL has already thrown here, so a false ok means a value that is unreadable or out of
    // range; 3000000000 also ends in the failure below.
    const int n = ColonnaIntero(ColonnaRichiesta(v, colonna, sorgente), &ok);
    if (!ok)
        throw Fallimento(QStringLiteral("Valore non numerico nella colonna ") + colonna, sorgente);
    return n;
}

QString ColonnaTesto(const Query& q, const QString& colonna)
{
    // A column name absent from the result makes q.value throw; only a NULL reads as empty text.
    return ColonnaTesto(q.value(colonna));
}

int ColonnaIntero(const Query& q, const QString& colonna)
{
    return ColonnaIntero(q.value(colonna));
}

bool ColonnaFlag(const Query& q, const QString& colonna)
{
    return ColonnaFlag(q.value(colonna));
}

Currency ColonnaImporto(const Query& q, const QString& colonna)
{
    return ColonnaImporto(q.value(colonna));
}

QDateTime ColonnaData(const Query& q, const QString& colonna)
{
    return ColonnaData(q.value(colonna));
}

std::optional<int> ColonnaChiave(const Query& q, const QString& colonna)
{
    return ColonnaChiave(q.value(colonna));
}

QString SenzaBlankFinali(QString s)
{
    // Only the space character is cut, so a final tab stays; a text of spaces alone becomes empty,
    // which ends the loop.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}
