#include "updater/CartelleAggiornamento.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

#include "core/Versione.h"
#include "maintenance/AggiornamentiApplicati.h"
#include "platform/Confine.h"

namespace {

Failure guasto(const QString& testo, const QString& path)
{
    return Fallimento(testo + path, QStringLiteral("Execute"));
}

}  // namespace

QString FileTemporaneoAccanto(const QString& file)
{
    const QFileInfo fi(file);
    return fi.path() + QStringLiteral("/.") + fi.fileName() +
           QStringLiteral(".%1.nuovo").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

void FileTemporaneiRimuovi(const QString& cartella)
{
    static const QRegularExpression nome(QStringLiteral("^\\..+\\.[0-9a-f]{16}\\.nuovo$"));
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (!fi.isSymLink() && nome.match(fi.fileName()).hasMatch())
            QFile::remove(fi.filePath());
    }
}

void FileRinomina(const QString& da, const QString& a)
{
    if (::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) != 0) {
        QFile::remove(da);
        throw guasto(QStringLiteral("Impossibile sostituire il file "), a);
    }
}

void CartellaScrivibile(const QString& path)
{
    QFile f(path);
    if (!f.setPermissions(f.permissions() | QFileDevice::WriteOwner))
        throw guasto(QStringLiteral("Impossibile rendere scrivibile "), path);
}

void FileCopiaConPermessi(const QString& sorgente, const QString& temporaneo, const QString& destinazione)
{
    QFile::remove(temporaneo);
    if (!QFile::copy(sorgente, temporaneo)) {
        QFile::remove(temporaneo);
        throw guasto(QStringLiteral("Impossibile copiare il file "), sorgente);
    }
    const QFileDevice::Permissions modo =
        QFileInfo::exists(destinazione) ? QFile(destinazione).permissions() : QFile(sorgente).permissions();
    QFile(temporaneo).setPermissions(modo | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

void FileSostituisci(const QString& sorgente, const QString& destinazione)
{
    const QString tmp = FileTemporaneoAccanto(destinazione);
    FileCopiaConPermessi(sorgente, tmp, destinazione);
    FileRinomina(tmp, destinazione);
}

void CartellaCopia(const QString& da, const QString& a)
{
    if (!QDir().mkpath(a))
        throw guasto(QStringLiteral("Impossibile creare la cartella "), a);
    const QDir base(da);
    QDirIterator it(da, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        const QString destinazione = a + QLatin1Char('/') + base.relativeFilePath(fi.filePath());
        if (fi.isDir() && !fi.isSymLink()) {
            if (!QDir().mkpath(destinazione))
                throw guasto(QStringLiteral("Impossibile creare la cartella "), destinazione);
        } else if (fi.isFile()) {
            FileSostituisci(fi.filePath(), destinazione);
        }
    }
}

QString ProgrammaVersione(const QString& eseguibile)
{
    const QByteArray prefisso = VersionePrefissoNelFile();
    QFile f(eseguibile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Read a block at a time, each with the end of the one before, so that no mark is cut in two.
    constexpr qsizetype kCoda = 64;
    QByteArray dati;
    for (;;) {
        const QByteArray blocco = f.read(1 << 20);
        if (blocco.isEmpty())
            return QString();
        dati = dati.right(prefisso.size() + kCoda) + blocco;
        for (qsizetype da = dati.indexOf(prefisso); da >= 0; da = dati.indexOf(prefisso, da + 1)) {
            const qsizetype inizio = da + prefisso.size();
            const qsizetype fine = dati.indexOf('\n', inizio);
            if (fine < 0 || fine - inizio > 40)
                continue;
            const QString versione = VersioneNormale(QString::fromLatin1(dati.mid(inizio, fine - inizio)));
            if (!versione.isEmpty())
                return versione;
        }
    }
}
