#include "exchange/flussi/ControlliFlussi.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "inforiv/lookups/Distributori.h"
#include "parties/InfoRivCartelle.h"
#include "platform/Connection.h"
#include "platform/Cp1252.h"

namespace {

QByteArray senzaBlanchi(const QByteArray& riga)
{
    qsizetype inizio = 0;
    qsizetype fine = riga.size();
    while (inizio < fine && riga.at(inizio) == ' ')
        ++inizio;
    while (fine > inizio && riga.at(fine - 1) == ' ')
        --fine;
    return riga.mid(inizio, fine - inizio);
}

QString senzaBlanchiFinali(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// The file's path with "ERR" for its last three characters, replacing a file of that name.
bool mettiDaParte(const QString& FilePath)
{
    const QString nuovo = FilePath.left(FilePath.size() - 3) + kFlussoErr;
    if (std::rename(QFile::encodeName(FilePath).constData(), QFile::encodeName(nuovo).constData()) == 0)
        return true;
    ErrorReport(QStringLiteral("Errore nel contrllo codice Fieg"),
                QStringLiteral("Impossibile rinominare ") + FilePath + QStringLiteral(" in ") + nuovo + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// Copies the file into the folder under its name; a file of that name there is never replaced.
void copiaSenzaSostituire(const QString& da, const QString& cartella, const QString& nome)
{
    QFile in(da);
    if (!in.open(QIODevice::ReadOnly))
        throw Fallimento(QStringLiteral("Impossibile leggere ") + da + QStringLiteral(": ") + in.errorString(), QStringLiteral("FlussoCodiceFIEGCheck"));
    QTemporaryFile tmp(cartella + QStringLiteral("/.") + nome + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        throw Fallimento(QStringLiteral("Impossibile scrivere in ") + cartella + QStringLiteral(": ") + tmp.errorString(),
                         QStringLiteral("FlussoCodiceFIEGCheck"));
    char buf[64 * 1024];
    qint64 n = 0;
    while ((n = in.read(buf, sizeof buf)) > 0)
        if (tmp.write(buf, n) != n)
            throw Fallimento(QStringLiteral("Impossibile scrivere in ") + cartella + QStringLiteral(": ") + tmp.errorString(),
                             QStringLiteral("FlussoCodiceFIEGCheck"));
    if (n < 0 || !tmp.flush())
        throw Fallimento(QStringLiteral("Impossibile copiare ") + da, QStringLiteral("FlussoCodiceFIEGCheck"));
    // rename of a temporary file does not replace an existing one.
    if (!tmp.rename(cartella + QLatin1Char('/') + nome))
        throw Fallimento(QStringLiteral("Impossibile copiare ") + da + QStringLiteral(" in ") + cartella + QStringLiteral(": ") + tmp.errorString(),
                         QStringLiteral("FlussoCodiceFIEGCheck"));
    tmp.setAutoRemove(false);
}

}  // namespace

void FlussoCaratteriCheck(const QString& FilePath)
{
    QFile in(FilePath);
    if (!in.open(QIODevice::ReadOnly))
        throw Fallimento(QStringLiteral("Impossibile leggere ") + FilePath + QStringLiteral(": ") + in.errorString(),
                         QStringLiteral("FlussoCaratteriCheck"));
    QSaveFile out(FilePath);
    if (!out.open(QIODevice::WriteOnly))
        throw Fallimento(QStringLiteral("Impossibile riscrivere ") + FilePath + QStringLiteral(": ") + out.errorString(),
                         QStringLiteral("FlussoCaratteriCheck"));
    QSet<QByteArray> tenute;
    QByteArray riga;
    QElapsedTimer orologio;
    orologio.start();
    bool scritto = true;
    auto chiudiRiga = [&] {
        if (riga.contains('\0'))
            riga.replace('\0', ' ');
        const bool blanchi = !riga.isEmpty() && (riga.front() == ' ' || riga.back() == ' ');
        const QByteArray chiave = blanchi ? senzaBlanchi(riga) : riga;
        if (chiave.isEmpty() || tenute.contains(chiave)) {
            ErrorReport(QStringLiteral("Controllo Bolla"), QStringLiteral("Presenza caratteri particolari non ammessi ") + FilePath +
                                                               QStringLiteral(" record ") + Cp1252::ToUnicode(chiave) + QStringLiteral("'"));
        } else {
            tenute.insert(chiave);
            scritto = scritto && out.write(riga) == riga.size() && out.write("\r\n", 2) == 2;
        }
        // The set keeps the line's bytes: the next line starts in a new buffer.
        riga = QByteArray();
        // The window stays responsive on a large file without paying for a pass per line.
        if (orologio.elapsed() >= 50 && QCoreApplication::instance()) {
            QCoreApplication::processEvents();
            orologio.restart();
        }
    };
    QByteArray blocco(1 << 20, Qt::Uninitialized);
    bool dopoCR = false;
    qint64 letti = 0;
    while ((letti = in.read(blocco.data(), blocco.size())) > 0) {
        const char* p = blocco.constData();
        const char* const fine = p + letti;
        while (p < fine) {
            if (dopoCR) {
                dopoCR = false;
                if (*p == '\n') {
                    ++p;
                    continue;
                }
            }
            const char* q = p;
            while (q < fine && *q != '\r' && *q != '\n')
                ++q;
            riga.append(p, q - p);
            if (q == fine)
                break;
            dopoCR = *q == '\r';
            chiudiRiga();
            p = q + 1;
        }
    }
    if (letti < 0)
        throw Fallimento(QStringLiteral("Impossibile leggere ") + FilePath + QStringLiteral(": ") + in.errorString(),
                         QStringLiteral("FlussoCaratteriCheck"));
    if (!riga.isEmpty())
        chiudiRiga();
    in.close();
    if (!scritto || !out.commit())
        throw Fallimento(QStringLiteral("Impossibile riscrivere ") + FilePath + QStringLiteral(": ") + out.errorString(),
                         QStringLiteral("FlussoCaratteriCheck"));
}

void FlussoCodiceFIEGCheck(qint32 IDDLCorrente, const QString& FilePath, const QString& FileName, const MsgAddFn& MsgAdd,
                           const std::function<void()>& inputRefresh)
{
    Procedura("Errore nel contrllo codice Fieg", [&] {
        QFile f(FilePath);
        if (!f.open(QIODevice::ReadOnly))
            throw Fallimento(QStringLiteral("Impossibile leggere ") + FilePath + QStringLiteral(": ") + f.errorString(),
                             QStringLiteral("FlussoCodiceFIEGCheck"));
        QByteArray inizio = f.read(64 * 1024);
        f.close();
        const qsizetype fineRiga = inizio.indexOf('\r') >= 0 && (inizio.indexOf('\n') < 0 || inizio.indexOf('\r') < inizio.indexOf('\n'))
                                       ? inizio.indexOf('\r')
                                       : inizio.indexOf('\n');
        if (fineRiga >= 0)
            inizio.truncate(fineRiga);
        if (inizio.isEmpty())
            throw Fallimento(QStringLiteral("Flusso vuoto: ") + FilePath, QStringLiteral("FlussoCodiceFIEGCheck"));
        const QString codice = senzaBlanchiFinali(Cp1252::ToUnicode(inizio.mid(2, 3)));
        if (codice == senzaBlanchiFinali(DLCodiceFIEGGet(IDDLCorrente)))
            return;

        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const std::optional<qint32> altro = DLGetID(cn, codice);
        if (!altro)
            throw Fallimento(QStringLiteral("Distributore del flusso non letto: ") + FilePath, QStringLiteral("FlussoCodiceFIEGCheck"));
        if (*altro == 0) {
            if (mettiDaParte(FilePath) && MsgAdd)
                MsgAdd(QStringLiteral("Flusso Rinominato in .ERR CodiceFieg Errato"));
            return;
        }
        const QString cartella = DLInfoRivPathInputGet(codice);
        if (cartella.isEmpty())
            throw Fallimento(QStringLiteral("Cartella del distributore ") + codice + QStringLiteral(" non valida"), QStringLiteral("FlussoCodiceFIEGCheck"));
        const QFileInfo destinazione(cartella + QLatin1Char('/') + FileName);
        if (destinazione.exists() || destinazione.isSymLink()) {
            // The file waiting there is another one of the same name: neither is lost.
            if (mettiDaParte(FilePath) && MsgAdd)
                MsgAdd(QStringLiteral("Flusso Rinominato in .ERR: ") + FileName + QStringLiteral(" già presente nella cartella distributore ") +
                       codice);
            return;
        }
        copiaSenzaSostituire(FilePath, cartella, FileName);
        if (MsgAdd)
            MsgAdd(QStringLiteral("Flusso spostato nella cartella distributore"));
        if (inputRefresh)
            inputRefresh();
        if (!QFile::remove(FilePath))
            throw Fallimento(QStringLiteral("Impossibile eliminare ") + FilePath, QStringLiteral("FlussoCodiceFIEGCheck"));
    });
}

void EliminaBollaDoppia(qint32 IDDL, const QString& cartella, const QString& InforivFlussoExt, const MsgAddFn& MsgAdd)
{
    Procedura("EliminaBollaDoppia", [&] {
        const std::optional<ElencoFlussi> elenco = FlussiElenca(cartella, InforivFlussoExt);
        if (!elenco)
            throw Fallimento(QStringLiteral("Cartella dei flussi non trovata: ") + cartella, QStringLiteral("EliminaBollaDoppia"));
        QHash<QByteArray, QString> primi;  // content's digest -> the first file that has it
        for (const FlussoInfoRiv& flusso : *elenco) {
            const QString path = flusso.Path + QLatin1Char('/') + flusso.Name;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw Fallimento(QStringLiteral("Impossibile leggere ") + path + QStringLiteral(": ") + f.errorString(), QStringLiteral("EliminaBollaDoppia"));
            QCryptographicHash h(QCryptographicHash::Sha256);
            if (!h.addData(&f))
                throw Fallimento(QStringLiteral("Impossibile leggere ") + path, QStringLiteral("EliminaBollaDoppia"));
            f.close();
            const QByteArray impronta = h.result();
            const auto it = primi.constFind(impronta);
            if (it == primi.constEnd()) {
                primi.insert(impronta, flusso.Name);
                continue;
            }
            const QString nuovo = path.left(path.size() - 3) + kFlussoErr;
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(nuovo).constData()) != 0)
                throw Fallimento(QStringLiteral("Impossibile rinominare ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)),
                                 QStringLiteral("EliminaBollaDoppia"));
            if (MsgAdd)
                MsgAdd(QStringLiteral("Flusso ") + flusso.Name + QStringLiteral(" uguale al flusso ") + it.value() +
                       QStringLiteral(": rinominato in .ERR"));
        }
    });
}
