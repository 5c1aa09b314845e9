/*
 * Names, lists, writes, imports, renames and deletes the flow files of a distributor. For a file
 * going out, the distributor's codes lead to a folder, the counter in the database gives the
 * number, day and number make the name, and the writer fills the file. For a file coming in, a new
 * reader opens it and saves its records; renaming or deleting it afterwards is a separate call.
 * Nothing is kept here between calls: what lasts is in the folders, the vDL row and the caller's
 * LettoreFlussi. Where a body runs inside Procedura, a failure comes back as the fallback value
 * given there.
 */
#include "exchange/flussi/FlussiInfoRiv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/export/CInfoRivWriter.h"
#include "inforiv/lookups/Distributori.h"
#include "parties/InfoRivCartelle.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

namespace {

// Lets Qt run its waiting events, so a window stays alive during a long listing. Handlers run
// inside this call, so the code around it must not lean on anything they can change.
void eventiPendenti()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The names of a folder in upper case: a name is taken whatever the case of its letters.
QSet<QString> nomiPresenti(const QString& cartella)
{
    QSet<QString> nomi;
    // Folders, hidden and system entries are read too, since each of them occupies its name.
    const QStringList elenco = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : elenco)
        nomi.insert(n.toUpper());
    return nomi;
}

// The one listing behind the three public ones; traccia only adds debug lines. A folder without
// matching files gives an empty list, which callers must tell apart from nullopt, the answer for
// an empty path or a missing folder.
std::optional<ElencoFlussi> elenca(const QString& cartella, const QString& ext, bool traccia)
{
    const QDir dir(cartella);
    // The empty path needs its own test: QDir takes it for the current directory, which exists.
    if (cartella.isEmpty() || !dir.exists())
        return std::nullopt;
    const QString voluta = ext.toUpper();
    ElencoFlussi elenco;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fi : files) {
        const QString nome = fi.fileName();
        if (traccia)
            DebugLog(QStringLiteral("** File validi per Input [Inizio lista]") + nome);
        // ext comes without its dot, because only the last three characters are compared:
        // 14121501.dat matches "DAT".
        if (nome.right(3).toUpper() == voluta) {
            if (traccia)
                DebugLog(QStringLiteral("** --> File da lavorare [FileName]: ") + nome);
            // Four characters go, the dot and the extension: 14121501.DAT gives 14121501.
            elenco.append({nome, nome.left(nome.size() - 4), QDir::cleanPath(fi.absolutePath()), fi.size()});
        }
        if (traccia)
            DebugLog(QStringLiteral("** File validi per Input [Fine Lista]"));
        // files was read before the loop, so a handler that adds or deletes files here does not
        // disturb the walk, though the list may then name a file already gone.
        eventiPendenti();
    }
    // Names equal but for case are ordered by a second, exact comparison, so A.DAT comes before
    // a.dat every time and the order never depends on how the folder was read.
    std::sort(elenco.begin(), elenco.end(), [](const FlussoInfoRiv& a, const FlussoInfoRiv& b) {
        const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    return elenco;
}

QString cartellaDL(qint32 IDDL, bool flgInput)
{
    const QString codice = DLCodiceFIEGGet(IDDL);
    return flgInput ? DLInfoRivPathInputGet(codice) : DLInfoRivPathOutputGet(codice);
}

}  // namespace

// 15 December 2014 with number 1 gives 14121501.DAT. Number 100 gives 14121500.DAT and 101 gives
// 14121501.DAT again, so the caller has to look for names already taken.
QString FlussoNomeUscita(const QDate& data, int numero)
{
    return data.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(numero % 100, 2, 10, QLatin1Char('0')) +
           QStringLiteral(".DAT");
}

// Both CASE expressions see the row as it was before the update. On the stored day the number
// grows and the date stays; on another day the number restarts at 1 and the date becomes midnight
// of Data. A NULL date fails the comparison and so also takes the ELSE branch.
int DLInfoRivCounterGet(qint32 IDDL, const QDate& Data)
{
    return Procedura("DLInfoRivCounterGet", 0, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // One statement reads and moves the counter, so two requests never get one number.
        Query q(cn,
                QStringLiteral("UPDATE vDL SET "
                               "InfoRivCounter = CASE WHEN InfoRivCounterData::date = ?::date THEN InfoRivCounter + 1 ELSE 1 END, "
                               "InfoRivCounterData = CASE WHEN InfoRivCounterData::date = ?::date THEN InfoRivCounterData ELSE ?::timestamp END "
                               "WHERE IDSoggetto = ? RETURNING InfoRivCounter"),
                {Data, Data, QDateTime(Data, QTime(0, 0)), IDDL});
        q.execOrThrow();
        // No row returned means no row had that IDSoggetto.
        return q.next() ? q.value(0).toInt() : 0;
    });
}

bool DLInfoRivFlussoWrite(CInfoRivWriter& InfoRivWriter, qint32 IDDL)
{
    return Procedura("DLInfoRivFlussoWrite", false, [&] {
        const QString CodiceFIEG = DLCodiceFIEGGet(IDDL);
        const std::optional<QString> CodiceEdicola = DLCodiceEdicolaGet(IDDL);
        const QString cartella = DLInfoRivPathOutputGet(CodiceFIEG);
        // Tested before the counter is touched, so a distributor that cannot be served uses up no
        // number.
        if (!CodiceEdicola || cartella.isEmpty())
            return false;
        // Read once, so that the counter and the name agree on the day even when midnight passes
        // meanwhile.
        const QDate oggi = Clock::today();
        const QSet<QString> presenti = nomiPresenti(cartella);
        // From the hundredth file of a day the names repeat: a name still in the folder is
        // passed over, never written again.
        QString nome;
        // A hundred numbers in a row run through all the two-digit endings, so more tries would
        // only repeat names. Each try uses up a number: with 14121501.DAT still in the folder, 101
        // is passed over and 102 is tried.
        for (int tentativi = 0; tentativi < 100 && nome.isEmpty(); ++tentativi) {
            const int numero = DLInfoRivCounterGet(IDDL, oggi);
            // 0 is a missing distributor or a failure already reported, so another try is
            // pointless.
            if (numero == 0)
                return false;
            const QString candidato = FlussoNomeUscita(oggi, numero);
            if (!presenti.contains(candidato.toUpper()))
                nome = candidato;
        }
        if (nome.isEmpty()) {
            ErrorReport(QStringLiteral("DLInfoRivFlussoWrite"),
                        QStringLiteral("Tutti i nomi dei flussi del giorno sono già presenti in ") + cartella);
            return false;
        }
        const QString path = cartella + QLatin1Char('/') + nome;
        if (!InfoRivWriter.InfoRivWrite(*CodiceEdicola, IDDL, CodiceFIEG, path))
            return false;
        // An empty file is deleted but still counts as success.
        if (QFileInfo(path).size() == 0)
            QFile::remove(path);
        return true;
    });
}

std::optional<ElencoFlussi> FlussiElenca(const QString& cartella, const QString& InforivFlussoExt)
{
    return elenca(cartella, InforivFlussoExt, false);
}

std::optional<ElencoFlussi> DLInfoRivFlussiGet(qint32 IDDL, bool flgInput, const QString& InforivFlussoExt)
{
    using R = std::optional<ElencoFlussi>;
    return ProceduraCon(
        "DLInfoRivFlussiGet ",
        [&]() -> R {
            const QString cartella = cartellaDL(IDDL, flgInput);
            if (!flgInput)
                DebugLog(QStringLiteral("** <--Percorso--> Directory Flussi per IDDL ") + QString::number(IDDL) + QStringLiteral(" :  ") + cartella);
            DebugLog(QStringLiteral("** <--Percorso--> Estensione flussi [Inforivflussoext]:  ") + InforivFlussoExt);
            // elenca answers a missing folder with no list; here that becomes a failure so that it
            // gets reported.
            R elenco = elenca(cartella, InforivFlussoExt, true);
            if (!elenco)
                throw Fallimento(QStringLiteral("Cartella dei flussi non trovata: ") + cartella, QStringLiteral("DLInfoRivFlussiGet"));
            DebugLog(QString());
            DebugLog(QStringLiteral("** --> Numero dei Flussi Trovati validi per input:  ") + QString::number(elenco->size()));
            return elenco;
        },
        [](const Failure&) -> R {
            DebugLog(QStringLiteral("DLInfoRivFlussiGet Errore"));
            return std::nullopt;
        });
}

std::optional<ElencoFlussi> DLInfoRivFlussiView(qint32 IDDL, bool flgInput, const QString& InforivFlussoExt)
{
    return elenca(cartellaDL(IDDL, flgInput), InforivFlussoExt, false);
}

// The rows are read first and filtered after the connection is gone, so avviso may take its time
// without holding it. After a failed read the list is empty and avviso is not called.
QList<DistributoreInfoRiv> DLElenca(const std::function<void(const QString&)>& avviso)
{
    DebugLog(QStringLiteral("-------- DL Refresh  <Inizio> --------"));
    QList<DistributoreInfoRiv> elenco = Procedura("DLRefresh", QList<DistributoreInfoRiv>(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT IDSoggetto, RagioneSociale, CodiceFIEG FROM Soggetti WHERE IDTipoSoggetto = 'DL' "
                                   "ORDER BY IDSoggetto"));
        q.execOrThrow();
        QList<DistributoreInfoRiv> righe;
        while (q.next())
            righe.append({q.value(0).toInt(), ColonnaTesto(q.value(1)), ColonnaTesto(q.value(2))});
        return righe;
    });
    QList<DistributoreInfoRiv> validi;
    for (const DistributoreInfoRiv& d : elenco) {
        if (d.CodiceFIEG.isEmpty()) {
            // Calling an empty std::function would throw.
            if (avviso)
                avviso(QStringLiteral("Rilevato DL ") + d.RagioneSociale + QStringLiteral(" con CodiceFIEG non valorizzato."));
            continue;
        }
        validi.append(d);
    }
    DebugLog(QStringLiteral("-------- DL Refresh  <Fine>  --------"));
    return validi;
}

bool InfoRivReaderOpen(LettoreFlussi& lettore, qint32 IDDL, const QString& FilePath)
{
    // The previous reader is destroyed here, so pointers to it or to its tables must not outlive
    // this line.
    lettore.InfoRivReader = std::make_unique<CInfoRivReader>(lettore.domande);
    // Called before Reset and Initialize, so what it connects is in place during the opening too.
    if (lettore.collega)
        lettore.collega(*lettore.InfoRivReader);
    lettore.InfoRivReader->Reset();
    lettore.InfoRivReader->Initialize(FilePath);
    return lettore.InfoRivReader->ReaderOpen(IDDL);
}

qint32 InfoRivFlussoImport(LettoreFlussi& lettore, qint32 IDDL, const QString& FlussoFilepath, const QString& FlussoFileName)
{
    // Failures are logged under "InfoRivFlussiImport", which differs from the function's name;
    // search the log for that.
    return Procedura("InfoRivFlussiImport", 2, [&]() -> qint32 {
        const QString path = FlussoFilepath + QLatin1Char('/') + FlussoFileName;
        if (!InfoRivReaderOpen(lettore, IDDL, path))
            return 2;
        InfoRivLogInfo(QStringLiteral("Flusso InfoRiv: ") + path);
        for (const auto& t : lettore.InfoRivReader->Tables())
            InfoRivLogInfo(t->Key() + QLatin1Char(' ') + QString::number(t->RecordCount()));
        return lettore.InfoRivReader->SaveToDB();
    });
}

bool InfoRivFlussoMove(const QString& CodiceFIEGDL, const QString& FlussoFilepath, const QString& FlussoFileName, const QString& Ext, const QString& Folder)
{
    return Procedura("InfoRivFlussoMove", false, [&] {
        const QString da = FlussoFilepath + QLatin1Char('/') + FlussoFileName;
        // Only the three letters go and the dot stays, so Ext comes without one: 14121501.DAT with
        // "OLD" becomes 14121501.OLD.
        const QString a = Folder + QLatin1Char('/') + FlussoFileName.left(FlussoFileName.size() - 3) + Ext;
        // rename replaces a file of the new name in the same step.
        if (std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) != 0)
            throw Fallimento(QStringLiteral("Impossibile rinominare ") + da + QStringLiteral(" in ") + a + QStringLiteral(": ") +
                                 QString::fromLocal8Bit(std::strerror(errno)),
                             QStringLiteral("InfoRivFlussoMove"));
        return true;
    });
}

bool InfoRivFlussoRemove(const QString& InfoRivFlussoFilePathName)
{
    return Procedura("InfoRivFlussoRemove", false, [&] {
        const QFileInfo fi(InfoRivFlussoFilePathName);
        // A missing file gives false with no report, unlike one that exists and cannot be deleted.
        if (!fi.exists())
            return false;
        // A read-only file is left alone, as the delete without forcing does.
        if (!(QFile::permissions(InfoRivFlussoFilePathName) & QFileDevice::WriteOwner) || !QFile::remove(InfoRivFlussoFilePathName))
            throw Fallimento(QStringLiteral("Impossibile eliminare ") + InfoRivFlussoFilePathName, QStringLiteral("InfoRivFlussoRemove"));
        return true;
    });
}
