/*
 * Holds the naming and size rules for backing up and restoring databases, as functions that keep
 * no state and touch neither files nor server. The two checks return an empty text for a usable
 * name and otherwise the message to show, so callers test for emptiness.
 */
#include "maintenance/BackUpRegole.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "maintenance/DataBaseAdmin.h"

QString BackUpFileNameProposed(const QString& database, const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Each arg call fills the lowest marker left, so the calls must keep the order of %1 to %7.
    return QStringLiteral("%1_%2_%3_%4_%5_%6_%7.BAK")
        .arg(database)
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

QString BackUpFileNameError(const QString& name)
{
    const bool controllo = std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || controllo ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("Il nome del file di BackUp non è valido: indicare solo il nome del file, senza cartelle.");
    // The limit counts UTF-8 bytes, not characters: 120 letters "è" make 240 bytes and are
    // refused, though 120 is below 232.
    if (name.toUtf8().size() > kNomeBackUpMassimo)
        return QStringLiteral("Il nome del file di BackUp è troppo lungo: al massimo %1 caratteri (una lettera accentata ne conta due).")
            .arg(kNomeBackUpMassimo);
    return QString();
}

QString RestoreTargetName(const QString& typed)
{
    if (typed.contains(QLatin1String("nevari"), Qt::CaseInsensitive))
        return typed;
    return QStringLiteral("Nevari_") + typed;
}

QString DatabaseNameError(const QString& name)
{
    if (IsValidDatabaseName(name))
        return QString();
    return QStringLiteral("Il nome del database può contenere solo lettere, cifre e \"_\", al massimo 63 caratteri.");
}

SpazioDatabase SpazioDaDimensione(const QString& size)
{
    // Takes the number at the start and ignores the unit; a text without one counts as 0 MB, hence
    // 100 percent free.
    static const QRegularExpression numero(QStringLiteral("^\\s*([0-9]+(\\.[0-9]*)?)"));
    const QRegularExpressionMatch m = numero.match(size);
    const double mb = m.hasMatch() ? std::nearbyint(m.captured(1).toDouble()) : 0.0;
    SpazioDatabase s;
    // 1700 MB gives 85 used and 15 free, on red. At 2500 MB usato is 125 and libero -25, and only
    // barra is held to 100.
    s.usato = int(std::nearbyint(mb * 100.0 / 2000.0));
    s.libero = int(std::nearbyint((2000.0 - mb) * 100.0 / 2000.0));
    s.barra = std::clamp(s.usato, 0, 100);
    s.rosso = s.libero < 20;
    return s;
}
