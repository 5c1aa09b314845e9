#pragma once

#include <QString>
#include <QStringList>

#include "inforiv/caricamento/CaricamentoCatalogo.h"

class Connection;

// Where a catalogue load reports while it runs: its progress, the messages of the work-table
// route, and a moment for pending window events (a cancel click arrives there).
class CInfoRivInitializeSink {
public:
    virtual ~CInfoRivInitializeSink() = default;
    virtual void Progress(qint32 Percentage, qint32 Record, const QString& StartedAt, const QString& EstimatedMinutes);
    virtual void MsgAdd(const QString& testo);
    virtual void Eventi();
    // Before the commit of a batch of the load: numero counts them from 0 (the first holds the
    // deletion of the old catalogue). A test stops the process here.
    virtual void LottoChiude(qint32 numero);
};

// One distributor's catalogue file: its counts by record type, the choice of the load route by
// its first two lines, and the three routes, which replace that distributor's titles and issues.
// Results of a load: 0 done, 1 failed, 2 interrupted by Cancel.
//
// Before anything is deleted the FS records are checked against the shop's code at that
// distributor: a file for another shop is refused and the catalogue stays. Rows are saved in
// batches of transactions (CaricamentoCatalogo), so that what was saved stays after a failure or
// a cancel; the deletion of the old catalogue commits with the first batch and with a mark of
// the load under way, which only a load that ran to its end takes away (CaricamentoIncompleto):
// a load stopped in any way leaves the old catalogue whole, or a partial one that the window
// tells about until the file is loaded again. A file that two routes load (the work table, then
// the file) has one mark for both: the first route's end keeps it and says no success, the
// second's takes it away. Every commit is whole: no committed issue names a title that is not
// stored. Keys come from the sequences and are never given back.
class CInfoRivInitialize {
public:
    explicit CInfoRivInitialize(CInfoRivInitializeSink* sink = nullptr);

    bool RecordOrderAPAP = false;
    qint32 TotRow = 0;
    qint32 TotAP = 0;
    qint32 TotFS = 0;
    qint32 TotCorvalliAP = 0;
    qint32 TotCorvalliFO = 0;

    bool FSInitializeCheckFromTable(Connection& cn, const QString& CodiceFIEGEdicola);
    bool FSInitializeCheck(const QString& FilePathName, const QString& CodiceFIEGEdicola);
    qint32 FSInitialize();
    qint32 FSInitializeNoOrderRecords();
    bool FSInitializeFromTable();
    qint32 CopyFileInTable();
    qint32 FSInitializeIDDLGet(Connection& cn, const QString& FilePathName);
    qint32 FSInitializeIDDLGetFromTable(Connection& cn);
    bool FSInitializeRecordOrderIsFSFS();
    qint32 RouteFunctionsInitialize();
    bool RowCount();
    bool Initialize(const QString& m_filepathname);
    void Reset() { annulla_ = false; }
    void Cancel() { annulla_ = true; }

    const QString& FilePathName() const { return path_; }
    // The routes the last RouteFunctionsInitialize ran, in order.
    const QStringList& Percorsi() const { return percorsi_; }
    // Records handled between two commits of a route.
    void SetLotto(int n) { lotto_ = n; }

private:
    struct Corsa;
    bool preparazione(Corsa& c, bool daTabella, CaricamentoCatalogo::Opzioni opzioni);
    bool completamento(Corsa& c);
    qint32 fallimento(Corsa& c, const QString& nome);
    void progresso(const Corsa& c);
    void eventi();

    CInfoRivInitializeSink* sink_;
    QString path_;
    bool annulla_ = false;
    int lotto_ = 1000;
    QStringList percorsi_;
    bool altroPercorso_ = false;  // another route of the run follows over the same file
};
