/*
 * Builds paths from two roots, the source folder fixed at compile time and the running
 * executable's folder, and fills a program folder with report templates.
 */
#include "tests/support/Percorsi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// The one compile that carries the checkout's folder.
QString Sorgente(const QString& relativo)
{
    return QStringLiteral(NEVARI_SOURCE_DIR "/") + relativo;
}

QString CartellaProgrammi()
{
    // Needs the QCoreApplication to exist already.
    return QCoreApplication::applicationDirPath();
}

QString Programma(const QString& nome)
{
    return CartellaProgrammi() + QLatin1Char('/') + nome;
}

void ModelliReportCopia(const QString& cartellaProgramma, const QString& sorgente)
{
    const QString destinazione = cartellaProgramma + QStringLiteral("/Rpt");
    QDir().mkpath(destinazione);
    const QDir dir(sorgente);
    // QFile::copy does not overwrite, which is what keeps a template already there.
    for (const QString& nome : dir.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        QFile::copy(dir.filePath(nome), destinazione + QLatin1Char('/') + nome);
}
