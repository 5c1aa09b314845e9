#pragma once

#include <QMap>

#include "core/CCommandParameter.h"
#include "core/FinestraDialogo.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

// "Manutenzione Dati": the clean-up of old data, area by area (maintenance/PuliziaDati). Opened
// by the user, it waits for "Elimina" and stays open; opened by the events agent for an event
// that may not be ignored (flgInteractive False), it runs the ticked areas by itself and closes.
class frmClearData : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool flgInteractive MEMBER flgInteractive)
    Q_PROPERTY(QString Parameters MEMBER Parameters)
public:
    explicit frmClearData(QWidget* parent = nullptr);

    bool flgInteractive = true;
    QString Parameters;
    CCommandParameters colParams;

    QDateEdit* dtpDal;
    QDateEdit* dtpAl;
    QMap<int, QCheckBox*> chkData;
    QMap<int, QLabel*> lblData;
    QMap<int, QPushButton*> cmdInfo;
    QCheckBox* chkSelect;
    QListWidget* lstMsg;
    QProgressBar* ProgressBar1;
    QPushButton* cmdExec;
    QPushButton* CmdClose;
    QTimer* tmrShow;

    void ClearDataExec();
    bool ClearData(int indice);
    void MsgAdd(const QString& testo);
    QString InfoData(int indice) const;
    // The areas whose last run failed, by their box caption.
    QStringList Fallite() const { return mFallite; }

protected:
    void Caricamento() override;
    void Chiusura() override;

private:
    void dtpAl_Change();
    void EtichetteAggiorna();
    void cmdExec_Click();
    void cmdInfo_Click(int indice);
    void chkSelect_Click();
    void tmrShow_Timer();

    QStringList mFallite;
};
