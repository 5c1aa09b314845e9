/*
 * Builds the support archive in a work folder. SupportRequestCreate empties the folder, has the
 * two export functions write their text files there, lets cZip pack them with the received files
 * and the logs, and then removes the text files. Each export runs in its own Procedura and signals
 * failure by an empty path, which the caller must test and turn into a failure of the whole
 * request.
 */
#include "maintenance/RichiestaAssistenza.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "exchange/transport/cZip.h"
#include "maintenance/FileElimina.h"
#include "parties/InfoRivCartelle.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Cp1252.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The text a value shows by default; empty for a null.
QString Testo(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // Dates get a fixed format instead of QVariant's ISO text: 5 March 2024, 9:07 becomes
    // "05/03/2024 09:07:00".
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Writes the text as the file, replacing an older one; throws on a failure.
void Scrivi(const QString& path, const QString& testo, const QString& sorgente)
{
    QFile f(path);
    // QFile buffers what is written, so a full disk may show only at flush(); write() alone would
    // not prove the text arrived.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Cp1252::FromUnicode(testo)) < 0 || !f.flush())
        throw Fallimento(QStringLiteral("Impossibile scrivere il file ") + path + QStringLiteral(": ") + f.errorString(), sorgente);
}

void CartellaSvuota(const QString& cartella, const QString& sorgente)
{
    QDir dir(cartella);
    if (!dir.exists() && !QDir().mkpath(cartella))
        throw Fallimento(QStringLiteral("Impossibile creare la cartella ") + cartella, sorgente);
    // Hidden and system files are listed too, so none is left behind; subfolders are not touched.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!FileElimina(f.absoluteFilePath()))
            throw Fallimento(QStringLiteral("Impossibile eliminare il file ") + f.absoluteFilePath(), sorgente);
    }
}
}  // namespace

QString OperazioniLogExport(const QString& cartella, int righe)
{
    return Procedura("OperazioniLogExport", QString(), [&] {
        const QString path = QDir(cartella).filePath(QStringLiteral("OPERAZIONILOG.TXT"));
        QString testo;
        {
            // The whole text is gathered before the file is opened, so a failing query leaves no
            // half-written export, and the connection is closed by then.
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            Query q(cn, QStringLiteral("SELECT * FROM vOperazioniLog ORDER BY IDOperazioneLog DESC LIMIT ?"), {righe});
            q.execOrThrow();
            while (q.next()) {
                for (int i = 0; i < q.columnCount(); ++i)
                    testo += Testo(q.value(i)) + QLatin1Char('\t');
                testo += kCrLf;
                // Lets the window repaint between rows; other pending events run here too, with
                // the query still open.
                QCoreApplication::processEvents();
            }
        }
        Scrivi(path, testo, QStringLiteral("OperazioniLogExport"));
        return path;
    });
}

QString MessaggioExport(const QString& cartella, const QString& oggetto, const QString& testo)
{
    return Procedura("MessaggioExport", QString(), [&] {
        const QString path = QDir(cartella).filePath(QStringLiteral("MESSAGGIO.TXT"));
        Scrivi(path, QStringLiteral("OGGETTO:") + oggetto + kCrLf + QStringLiteral("TESTO:") + testo + kCrLf,
               QStringLiteral("MessaggioExport"));
        return path;
    });
}

QString SupportRequestCreate(int IDDL, const QString& cartella, const QString& oggetto, const QString& testo)
{
    return Procedura("SupportRequestCreate", QString(), [&] {
        const QString sorgente = QStringLiteral("SupportRequestCreate");
        // Must come before the exports, which write into the same folder. It also removes the
        // archive of an earlier request.
        CartellaSvuota(cartella, sorgente);
        const QString registro = OperazioniLogExport(cartella, 500);
        if (registro.isEmpty())
            throw Fallimento(QStringLiteral("Esportazione del registro operazioni non riuscita"), sorgente);
        const QString messaggio = MessaggioExport(cartella, oggetto, testo);
        if (messaggio.isEmpty())
            throw Fallimento(QStringLiteral("Esportazione del messaggio non riuscita"), sorgente);
        const QString nome = Clock::today().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".ZIP");

        cZip zip;
        zip.setBasePath(cartella);
        zip.AddFileSpec(messaggio);
        zip.AddFileSpec(registro);
        // Without a distributor there is nothing received to add.
        if (IDDL != 0) {
            const QString input = DLInfoRivPathInputGet(DLCodiceFIEGGet(IDDL));
            // An empty path is tested first because QDir would take it as the current folder and
            // find it present.
            if (input.isEmpty() || !QDir(input).exists() || !QDir(input).isReadable())
                throw Fallimento(QStringLiteral("Cartella INPUT del distributore non trovata: ") + input, sorgente);
            zip.AddFileSpec(input + QStringLiteral("/*"));
        }
        // Unlike the distributor's folder, a missing log folder is simply left out.
        if (QDir(LogFolderGet()).exists())
            zip.AddFileSpec(LogFolderGet() + QStringLiteral("/*"));
        zip.setZipFile(QDir(cartella).filePath(nome));
        zip.Zip();
        if (!zip.Success())
            throw Fallimento(QStringLiteral("Archivio non creato (errore %1)").arg(zip.Result()), sorgente);
        // Reached only after a successful Zip(): on a failure the text files stay until the next
        // request empties the folder.
        QFile::remove(messaggio);
        QFile::remove(registro);
        return nome;
    });
}
