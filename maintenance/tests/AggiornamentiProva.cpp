/*
 * Writes to disk the folder of kept update packages that a restore reads: the starting version, a
 * DATA folder for each package with its XML description and script, and the installation's own
 * version.
 */
#include "maintenance/tests/AggiornamentiProva.h"

#include <QDir>
#include <QFile>

namespace {
void Scrivi(const QString& path, const QString& testo)
{
    // Dropping the last part of the path leaves its folder, which must exist before the file can
    // be opened for writing.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(testo.toUtf8());
}
}  // namespace

void AggiornamentiConservatiScrivi(const QString& installazione, const QString& inizio, const QList<PacchettoProva>& pacchetti,
                                   const QString& installata)
{
    const QString radice = installazione + QStringLiteral("/AggiornamentiApplicati");
    Scrivi(radice + QStringLiteral("/INIZIALE"), inizio + QLatin1Char('\n'));
    for (const PacchettoProva& p : pacchetti) {
        const QString cartella = radice + QLatin1Char('/') + p.versione + QStringLiteral("/DATA");
        // A package without sql gets an empty script list, and no script file is written for it
        // below.
        Scrivi(cartella + QStringLiteral("/NevariPATCH.XML"),
               QStringLiteral(R"(<NevariPatch newVersion="%1" applicableOn="%2"><sqlScripts>%3</sqlScripts></NevariPatch>)")
                   .arg(p.versione, p.applicabile, p.sql.isEmpty() ? QString() : QStringLiteral(R"(<s src="1.sql"/>)")));
        if (!p.sql.isEmpty())
            Scrivi(cartella + QStringLiteral("/SQLSCRIPTS/1.sql"), p.sql);
    }
    Scrivi(installazione + QStringLiteral("/VERSIONE"), installata + QLatin1Char('\n'));
}
