#pragma once

#include <QDateTime>
#include <QString>

class CWinInetConnection;
struct LettoreFlussi;

// What the send/receive run needs of its window: the distributor list in its order, which
// entries take part, the selection of an entry (which refreshes the window's file lists), the
// activity list and the reader whose progress the window shows.
class InviaRiceviFinestra {
public:
    virtual ~InviaRiceviFinestra() = default;
    virtual int DLCount() const = 0;
    virtual QString DLNome(int i) const = 0;
    virtual qint32 DLChiave(int i) const = 0;
    virtual bool DLSelezionato(int i) const = 0;
    virtual void DLSeleziona(int i) = 0;
    virtual void MsgAdd(const QString& testo) = 0;
    virtual void InputRefresh() = 0;
    virtual LettoreFlussi& Lettore() = 0;
    // How far the run has come: fatto of totale phases (an import shows its records meanwhile).
    virtual void Avanzamento(int fatto, int totale) { (void)fatto; (void)totale; }
    // The run's compromised-file mark, kept by the downloads.
    bool FileCompromesso = false;
};

// One whole exchange with every distributor that takes part, in nine phases: write, compress
// (when compressed), go on line, receive, send, restore the connection, extract (when
// compressed), check the received files, import and archive them; then the summary. A failing
// step counts against its distributor's send or receive side and the run goes on, but for a
// compromised received file (the run stops once the connection state is restored) and an import
// stopped by the user.
void InfoRivSendReceive(InviaRiceviFinestra& w, bool compressione, CWinInetConnection& rete);

// The name of a compressed outgoing file: CodiceEdicola_CodiceFIEG_yymmdd_hhnnss.ZIP, at the
// first second from the given moment whose name is not taken in the folder.
QString ArchivioNome(const QString& cartella, const QString& CodiceEdicola, const QString& CodiceFIEG, const QDateTime& momento);
