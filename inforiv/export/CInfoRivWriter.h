#pragma once

#include <QByteArray>
#include <QString>

#include "inforiv/export/InfoRivUscita.h"

class Connection;
class QFileDevice;

// The open output file of a run: every line in Windows-1252, ended by CR LF. A write that fails
// is a Failure.
class FileUscita {
public:
    explicit FileUscita(QFileDevice& file) : file_(file) {}
    void Print(const QString& record);
    int Righe() const { return righe_; }

private:
    QFileDevice& file_;
    int righe_ = 0;
};

// Writes a distributor's outgoing InfoRiv file: everything pending for it, in one transaction
// that stamps every row written. Either the file is complete under its name and every row in it
// is stamped and committed, or there is no file and nothing is stamped. Holds no state: one
// writer serves every distributor of a run.
class CInfoRivWriter {
public:
    bool Initialize() { return true; }

    // True: the file is written and closed under its name, its rows stamped and committed (a run
    // with nothing pending leaves a file of 0 bytes). False: reported under "InfoRivWrite" (and
    // the failing writer's name), nothing stamped, no file under either name; or, when the commit
    // was made but the file could not take its name, the file under its temporary name.
    // The file is written under a temporary name in its folder (its name, the run's token, ".tmp"),
    // complete on disk before the commit, and takes its name after it. Each run first deals with
    // the temporary files that stopped runs left in the folder: one whose stamps were committed
    // takes its name, any other is deleted (its rows are still pending).
    // When the file cannot be made (its folder is missing, a file of that name exists already, no
    // right to write) nothing is opened or stamped and a Failure is thrown for the caller to
    // report: a file of that name holds rows stamped by an earlier run and is never replaced.
    bool InfoRivWrite(const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL, const QString& OutputFilePathName);

    // The record writers, in the order the file carries them; each on the run's connection inside
    // its transaction. True also when there was nothing to write; False after a failure reported
    // under the writer's name. The stamp time comes from the program's clock.
    bool BC_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL);
    bool ME_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL,
                  qint32 IDBolla);
    bool MR_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, qint32 IDBolla,
                  const QString& CodiceFIEGDL);
    bool TR_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL);
    bool RI_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL,
                  qint32 IDBollaReso);
    bool RA_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL);
    bool RF_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL);
    bool VA_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL);
    bool VE_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL);
    bool PA_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL);
};

// The Descrizione of the movement reason; the empty text when there is none, or after a failure
// reported under "CausaleResaGet".
QString CausaleResaGet(Connection& cn, qint32 IDCausale);
// The TipoBollaInfoRiv of the document type; the empty text when there is none, or after a
// failure reported under "TipoDocumentoBollaInfoRivGet".
QString TipoDocumentoBollaInfoRivGet(Connection& cn, qint32 IDTipoDocumento);
// The value (net price times copies, rounded half to even at 2 decimals) and copies of the
// document's rows. False, with both left as they were, when it has no rows, or after a failure
// reported under "TotaliDocumentoGet" (an empty quantity or price, copies beyond 32 bits).
bool TotaliDocumentoGet(Connection& cn, qint32 IDDocumento, Decimale& TotDocumento, qint32& TotCopie);
