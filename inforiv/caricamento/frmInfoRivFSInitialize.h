#pragma once

#include <QWidget>
#include <memory>

#include "inforiv/caricamento/CInfoRivInitialize.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// "Inizializzazione da DL": the load of a distributor's whole catalogue file. It examines the
// chosen file, loads the file its path box shows (locked while the load runs, with the inversion;
// "Annulla" stays usable), reports the result, compacts the database and logs "CARICA_STOR" after
// a compaction that succeeded. It is the load's message sink.
class frmInfoRivFSInitialize : public QWidget, public CInfoRivInitializeSink {
    Q_OBJECT
public:
    explicit frmInfoRivFSInitialize(QWidget* parent = nullptr);
    ~frmInfoRivFSInitialize() override;

    std::unique_ptr<CInfoRivInitialize> InfoRivInitialize;

    void InfoRivInformation(const QString& path);
    void MsgAdd(const QString& testo) override;
    bool InvertFSAP();
    void Progress(qint32 Percentage, qint32 Record, const QString& StartedAt, const QString& EstimatedMinutes) override;

    QLabel* lblFS;
    QLabel* Label1;
    QLineEdit* txtFilePath;
    QPushButton* cmdFileBrowse;
    QLabel* Label2;
    QListWidget* lstMsg;
    QLabel* lblStatus;
    QProgressBar* ProgressBar1;
    QLabel* lblRecordCaption;
    QLabel* lblRecord;
    QPushButton* CMDiNVERTI;
    QPushButton* Command1;
    QPushButton* cmdLoad;
    QPushButton* CmdClose;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Each opening tells of the catalogues that a stopped load left partial.
    void showEvent(QShowEvent* e) override;

private:
    void cmdFileBrowse_Click();
    void cmdLoad_Click();
    void CMDiNVERTI_Click();
    // False, with a message, when the path box names no file.
    bool FileEsistente();
    void carica();
    void mostraAvanzamento();
    bool inCorso_ = false;
};
