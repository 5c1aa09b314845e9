#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "inforiv/import/CInfoRivReader.h"

class CInfoRivWriter;

// The exchange folders and the flow files in them, as the send/receive window uses them:
// the outgoing file of a distributor, the listing of a folder, the import of a received file,
// archiving and deleting. No widget here: the window fills its lists and combo from these.

// An activity line of the send/receive window (its MsgAdd).
using MsgAddFn = std::function<void(const QString&)>;

// One flow file of a folder.
struct FlussoInfoRiv {
    QString Name;       // with extension
    QString NameNoExt;  // less the last four characters
    QString Path;       // the folder, without trailing separator
    qint64 Size = 0;
};
using ElencoFlussi = QList<FlussoInfoRiv>;

// The extensions of the flow files.
inline const QString kFlussoDat = QStringLiteral("DAT");
inline const QString kFlussoZip = QStringLiteral("ZIP");
inline const QString kFlussoOld = QStringLiteral("OLD");
inline const QString kFlussoErr = QStringLiteral("ERR");

// "YYMMDDNN.DAT": the day and the counter's last two digits.
QString FlussoNomeUscita(const QDate& data, int numero);

// The day's next number of the distributor's outgoing files, taken in one update of its row:
// the first of a day (another day, the empty date or none) is 1, then 2, 3... 0 when the
// distributor is not found, or after a failure reported under "DLInfoRivCounterGet".
int DLInfoRivCounterGet(qint32 IDDL, const QDate& Data);

// Writes the distributor's outgoing file into its OUTPUT folder, named from today's date (the
// program's clock) and the day's number. A name already present there is never overwritten:
// the next number is taken, and when every two-digit name of the day is taken nothing is
// written or stamped. A file that comes out empty is deleted (its number stays used).
// True when the writer succeeded.
bool DLInfoRivFlussoWrite(CInfoRivWriter& InfoRivWriter, qint32 IDDL);

// The files of a folder whose last three characters are the extension, in any case, sorted
// by name. No list when the folder cannot be read.
std::optional<ElencoFlussi> FlussiElenca(const QString& cartella, const QString& InforivFlussoExt);

// The distributor's INPUT (flgInput) or OUTPUT folder listed, with the debug lines of the
// listing; a failure (a missing folder included) is reported under "DLInfoRivFlussiGet ".
std::optional<ElencoFlussi> DLInfoRivFlussiGet(qint32 IDDL, bool flgInput, const QString& InforivFlussoExt);
// The same, silent: a missing folder gives no list and no report.
std::optional<ElencoFlussi> DLInfoRivFlussiView(qint32 IDDL, bool flgInput, const QString& InforivFlussoExt);

// A distributor of the send/receive window's list.
struct DistributoreInfoRiv {
    qint32 IDSoggetto = 0;
    QString RagioneSociale;
    QString CodiceFIEG;
};
// The distributors (parties of type "DL") by key; one without a trade code is left out after
// avviso has been given "Rilevato DL <name> con CodiceFIEG non valorizzato.".
QList<DistributoreInfoRiv> DLElenca(const std::function<void(const QString&)>& avviso);

// The reader of the window: each open replaces it. collega, when set, is called with every new
// reader before it opens the file (the window connects its Progress there).
struct LettoreFlussi {
    std::unique_ptr<CInfoRivReader> InfoRivReader;
    CInfoRivDomande domande = InfoRivDomandeStandard();
    std::function<void(CInfoRivReader&)> collega;
};

// A new reader on the file for the distributor: Reset, Initialize, ReaderOpen.
bool InfoRivReaderOpen(LettoreFlussi& lettore, qint32 IDDL, const QString& FilePath);

// Opens the reader on the file, records "Flusso InfoRiv: <path>" and one "<type> <count>" line
// per record type as "INFORIV_INFO" entries, and imports it: 0 imported, 1 stopped, 2 failed
// (also when the file cannot be opened: then no entry is recorded).
qint32 InfoRivFlussoImport(LettoreFlussi& lettore, qint32 IDDL, const QString& FlussoFilepath, const QString& FlussoFileName);

// Gives the file the extension Ext in Folder, replacing a file of that name. False, reported
// under "InfoRivFlussoMove", when the file kept its name.
bool InfoRivFlussoMove(const QString& CodiceFIEGDL, const QString& FlussoFilepath, const QString& FlussoFileName, const QString& Ext, const QString& Folder);

// True when the file existed and was deleted.
bool InfoRivFlussoRemove(const QString& InfoRivFlussoFilePathName);
