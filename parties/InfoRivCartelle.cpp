/*
 * Builds the local paths of a distributor's exchange folders and reads or writes the two server
 * folder names kept in CartelleInforiv. Each distributor path passes a check of the trade code
 * first, and a refused code gives an empty path. Server names are found by direction, "I" or "O";
 * reading and writing choose the same row, the one with the lowest IDCartellaInforiv, so a saved
 * name is the one read back.
 */
#include "parties/InfoRivCartelle.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/ProgramFolder.h"

namespace {

// A trade code comes from the party register and from received files: it becomes a folder
// name only when it is letters, digits, "-" and "_".
bool nomeCartellaValido(const QString& procedura, const QString& nome)
{
    if (IsSafeFolderName(nome))
        return true;
    ErrorReport(procedura, QString(),
                Failure(QStringLiteral("52"), QStringLiteral("Codice distributore non valido come nome di cartella: ") + nome, procedura));
    return false;
}

QString cartellaServerGet(const char* procedura, const char* direzione)
{
    return Procedura(procedura, QString(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant v = ScalarOrThrow(
            cn, QStringLiteral("SELECT Descrizione FROM CartelleInforiv WHERE Direzione = ? ORDER BY IDCartellaInforiv LIMIT 1"),
            {QString::fromLatin1(direzione)});
        return ColonnaTesto(v);
    });
}

void cartellaServerSave(Connection& cn, const char* direzione, const QString& nome)
{
    // The inner select locks the row it picks. When the direction has no row it yields null, the
    // comparison matches nothing and no row is changed.
    ExecOrThrow(cn,
                QStringLiteral("UPDATE CartelleInforiv SET Descrizione = ? WHERE IDCartellaInforiv = "
                               "(SELECT IDCartellaInforiv FROM CartelleInforiv WHERE Direzione = ? "
                               "ORDER BY IDCartellaInforiv LIMIT 1 FOR UPDATE)"),
                {nome, QString::fromLatin1(direzione)});
}

}  // namespace

QString InfoRivBasePathGet()
{
    return gInfoRivBasePath;
}

QString DLInfoRivPathGet(const QString& CodiceFIEG)
{
    if (!nomeCartellaValido(QStringLiteral("DLInfoRivPathGet"), CodiceFIEG))
        return QString();
    return InfoRivBasePathGet() + QLatin1Char('/') + CodiceFIEG;
}

QString DLInfoRivPathInputGet(const QString& CodiceFIEG)
{
    if (!nomeCartellaValido(QStringLiteral("DLInfoRivPathInputGet"), CodiceFIEG))
        return QString();
    // The check above is needed although DLInfoRivPathGet repeats it: that call returns an empty
    // text for a refused code, and appending to it would give "/INPUT", a path at the root of the
    // disk. With base "/dati" and code "AB12" the result is "/dati/AB12/INPUT".
    return DLInfoRivPathGet(CodiceFIEG) + QStringLiteral("/INPUT");
}

QString DLInfoRivPathOutputGet(const QString& CodiceFIEG)
{
    if (!nomeCartellaValido(QStringLiteral("DLInfoRivPathOutputGet"), CodiceFIEG))
        return QString();
    // As for the input folder, a refused code must not get this far, or the result would be
    // "/OUTPUT".
    return DLInfoRivPathGet(CodiceFIEG) + QStringLiteral("/OUTPUT");
}

QString InputFolderGet()
{
    return cartellaServerGet("InputFolderGet", "I");
}

QString OutputFolderGet()
{
    return cartellaServerGet("OutputFolderGet", "O");
}

bool FolderSave(const QString& inputFolder, const QString& outputFolder)
{
    return Procedura("FolderSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // An empty box stores an empty name, not a missing one.
        cartellaServerSave(cn, "I", inputFolder.isNull() ? QStringLiteral("") : inputFolder);
        cartellaServerSave(cn, "O", outputFolder.isNull() ? QStringLiteral("") : outputFolder);
        return true;
    });
}

bool FlussoShow(const QString& path, QString* motivo)
{
    QString perche;
    if (!QFileInfo(path).isFile())
        perche = QStringLiteral("Il file non esiste: ") + path;
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        perche = QStringLiteral("Su questo computer nessun programma apre il file ") + path;
    // Written on success too, so a text left in motivo by an earlier call is cleared.
    if (motivo)
        *motivo = perche;
    return perche.isEmpty();
}
