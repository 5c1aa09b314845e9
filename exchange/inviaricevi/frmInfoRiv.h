#pragma once

#include <memory>

#include "core/FinestraDialogo.h"
#include "exchange/inviaricevi/InviaRicevi.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class CWinInetConnection;
struct LettoreFlussi;

// "Invia/Ricevi Dati": the exchange of InfoRiv files with the distributors. The main button
// runs the send/receive run and, while it goes on, records a cancel request; the run also
// takes place during the load when the scheduled agent sets flgSendReceive.
class frmInfoRiv : public FinestraDialogo, public InviaRiceviFinestra {
    Q_OBJECT
    Q_PROPERTY(bool flgSendReceive MEMBER flgSendReceive)
    Q_PROPERTY(bool FileCompromesso MEMBER FileCompromesso)
    Q_PROPERTY(bool InfoRivSendReceiveCancel READ InfoRivSendReceiveCancel WRITE setInfoRivSendReceiveCancel)

public:
    explicit frmInfoRiv(QWidget* parent = nullptr);
    ~frmInfoRiv() override;

    // Not while a run goes on.
    void reject() override;

    bool flgSendReceive = false;

    bool InfoRivSendReceiveCancel() const { return mCancel; }
    void setInfoRivSendReceiveCancel(bool v);

    QLabel* Label4;
    QComboBox* cboDL;
    QCheckBox* chkDL;
    QLabel* Label5;
    QTreeWidget* lvwFlussiInput;
    QLabel* Label6;
    QTreeWidget* lvwFlussiOutput;
    QLabel* Label3;
    QListWidget* lstMsg;
    QProgressBar* ProgressBar1;
    QLabel* lblTipoRecord;
    QLabel* LblRecordCount;
    QPushButton* cmdSendReceive;
    QPushButton* CmdClose;
    QPushButton* cmdFlussoInputAdd;
    QPushButton* cmdFlussoInputRemove;
    QPushButton* cmdFlussoInputPreview;
    QPushButton* cmdFlussoOutputAdd;
    QPushButton* cmdFlussoOutputRemove;
    QPushButton* cmdINput;
    QPushButton* cmdOUTput;
    QPushButton* cmdLog;
    QPushButton* cmdLogErrori;
    QPushButton* CmdInvioErr;

    // The run's window side.
    int DLCount() const override;
    QString DLNome(int i) const override;
    qint32 DLChiave(int i) const override;
    bool DLSelezionato(int i) const override;
    void DLSeleziona(int i) override;
    void MsgAdd(const QString& testo) override;
    void InputRefresh() override { InfoRivFlussiInputRefresh(); }
    LettoreFlussi& Lettore() override { return *mLettore; }
    void Avanzamento(int fatto, int totale) override;

    void InfoRivReader_Progress(qint32 TotRecords, qint32 Record, const QString& TipoRecord);
    void ControlUpDateFTP();
    bool InCorso() const { return mInCorso; }
    // The connection state the next run uses (the system's unless a test sets its own).
    void ReteImposta(std::unique_ptr<CWinInetConnection> rete);
    // The file the next "Aggiungi" takes instead of asking (tests).
    QString FlussoScelto;

protected:
    void Caricamento() override;
    void DopoCaricamento() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DLRefresh();
    void cboDL_Click();
    void InfoRivFlussiInputRefresh();
    void InfoRivFlussiOutputRefresh();
    void cmdSendReceive_Click();
    void Esegui();
    void DopoCorsa();
    void FlussoAdd(bool input);
    void FlussoRemove(bool input);
    void FlussoPreview();
    void CartellaApri(bool input);
    void Abilita(bool abilitato);

    qint32 mIDDL = 0;
    QString mCodiceFIEG;
    bool mCancel = false;
    bool mInCorso = false;
    std::unique_ptr<LettoreFlussi> mLettore;
    std::unique_ptr<CWinInetConnection> mRete;
};
