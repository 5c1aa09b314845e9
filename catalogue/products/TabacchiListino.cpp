/*
 * Handles the price-list workbooks as files, from download to reading. Scarica stores one workbook
 * per date, FileScegli picks the newest by name, Leggi hands it to a separate reader, and
 * MettiDaParte renames one that could not be read so that the next choice passes over it. The
 * steps share no state except the folder and the naming: the date written as year, month and day
 * is what makes the order of names the order of time.
 */
#include "catalogue/products/TabacchiListino.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "catalogue/products/HttpScarica.h"
#include "catalogue/products/LettoreListino.h"
#include "core/Logs.h"
#include "platform/ProgramFolder.h"

namespace TabacchiListino {

namespace {

// The compound-file signature that every Excel 97-2003 workbook starts with.
const QByteArray kFirma = QByteArray::fromHex("D0CF11E0A1B11AE1");

QString data8(const QDate& giorno)
{
    return giorno.toString(QStringLiteral("yyyyMMdd"));
}

}  // namespace

QString Cartella()
{
    return ProgramFolder() + QStringLiteral("/tabacchi");
}

QString NomeFile(const QDate& giorno)
{
    return QStringLiteral("completo_") + data8(giorno) + QStringLiteral(".xls");
}

QString Indirizzo(const QString& base, const QDate& giorno)
{
    QString b = base.trimmed();
    // The base may end in one slash or several; all go, since the path added below begins with its
    // own.
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + QStringLiteral("/images/XLS/") + data8(giorno) + QLatin1Char('/') + NomeFile(giorno);
}

bool EListino(int stato, const QByteArray& corpo)
{
    return stato == 200 && corpo.startsWith(kFirma);
}

int Scarica(const QString& base, const QList<QDate>& date, const QString& cartella, int attesaMs, const std::function<void()>& passo)
{
    QDir().mkpath(cartella);
    QNetworkAccessManager rete;
    int scritti = 0;
    for (const QDate& giorno : date) {
        if (passo)
            passo();
        const QUrl indirizzo(Indirizzo(base, giorno));
        // The window stays usable while a list downloads.
        const HttpScarica::Risposta r = HttpScarica::Get(rete, indirizzo, attesaMs, QEventLoop::AllEvents);
        // A 404 only means that no list exists for that date, so it passes without a log line.
        // Other errors are logged, and the loop goes on with the next date.
        if (!r.errore.isEmpty() && r.stato != 404) {
            LogAppWrite(QStringLiteral("Listino tabacchi %1 non ricevuto: %2").arg(indirizzo.toDisplayString(), r.errore));
            continue;
        }
        if (!r.errore.isEmpty() || !EListino(r.stato, r.corpo))
            continue;
        QSaveFile file(cartella + QLatin1Char('/') + NomeFile(giorno));
        // Until commit succeeds the bytes sit in a temporary file, so a short write or a full disk
        // leaves an older list of that date untouched.
        if (!file.open(QIODevice::WriteOnly) || file.write(r.corpo) != r.corpo.size() || !file.commit()) {
            ErrorReport(QStringLiteral("CmdLinkTabacchi_Click"), file.fileName() + QStringLiteral(": ") + file.errorString());
            continue;
        }
        ++scritti;
    }
    return scritti;
}

QString FileScegli(const QString& cartella)
{
    const QDir dir(cartella);
    QString scelto;
    QString chiave;
    // Any letter case: the pattern is matched by hand.
    for (const QString& nome : dir.entryList(QDir::Files)) {
        if (!nome.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
            continue;
        const QString k = nome.trimmed().toUpper();
        // "COMPLETO_20240612.XLS" is greater than "COMPLETO_20240605.XLS", so the later date wins
        // without looking at file times.
        if (scelto.isEmpty() || k > chiave) {
            scelto = nome;
            chiave = k;
        }
    }
    return scelto.isEmpty() ? QString() : dir.filePath(scelto);
}

Lettura Leggi(const QString& file, const std::function<void()>& stato)
{
    Lettura l = LeggiSeparato(LettorePercorso(), file, kAttesaLetturaMs);
    // The separate process has already finished here: the calls come in one burst after the read,
    // one per record, and none when it failed.
    if (l.letta && stato)
        for (qsizetype i = 0; i < l.righe.size(); ++i)
            stato();
    return l;
}

QString MettiDaParte(const QString& file)
{
    // Cutting three characters keeps the dot, and the new ending no longer matches the search for
    // ".xls".
    const QString nuovo = file.left(file.size() - 3) + QStringLiteral("ERR");
    // On POSIX systems std::rename replaces an existing target, where QFile::rename would refuse.
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(nuovo).constData()) == 0)
        return nuovo;
    ErrorReport(QStringLiteral("cmdApplicazioneconai_Click"),
                QStringLiteral("Impossibile rinominare ") + file + QStringLiteral(" in ") + nuovo + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

}  // namespace TabacchiListino
