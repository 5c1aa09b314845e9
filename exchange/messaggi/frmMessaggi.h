#pragma once

#include <memory>

#include "core/FinestraDialogo.h"
#include "exchange/messaggi/Messaggi.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportEngine;

// "Messaggi": the messages exchanged with the distributors, filtered by kind, distributor,
// reference and date; the way into the editor, the deletion of unsent messages and the list print.
// An opener may set Tipo, IDDL, Riferimento and IDRiferimento: any of them not 0 searches at load.
class frmMessaggi : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int Tipo MEMBER Tipo)
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(int Riferimento MEMBER Riferimento)
    Q_PROPERTY(int IDRiferimento MEMBER IDRiferimento)

public:
    explicit frmMessaggi(QWidget* parent = nullptr);
    ~frmMessaggi() override;

    int Tipo = 0;
    int IDDL = 0;
    int Riferimento = 0;
    int IDRiferimento = 0;

    QGroupBox* Frame1;
    QLabel* Label1;
    QComboBox* cboMsg;
    QLabel* Label4;
    QComboBox* cboDL;
    QLabel* Label7;
    QComboBox* cboRiferimento;
    QCheckBox* chkData;
    QLabel* Label6;
    QDateTimeEdit* dtpDal;
    QLabel* Label5;
    QDateTimeEdit* dtpAl;
    QPushButton* cmdCerca;
    QLabel* Label2;
    QTreeWidget* lvwMessaggi;
    QLabel* LblCount;
    QPushButton* cmdModify;
    QPushButton* cmdNuovo;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;
    QPushButton* cmdChiudi;

    void ItemSelect(QTreeWidgetItem* item);
    void MessaggioShow();
    int MessaggioSelezionato() const { return mSelezionato; }
    ReportEngine* Stampa() const { return mStampa.get(); }

protected:
    void Caricamento() override;

private:
    void MessaggiLoad();
    void MessaggiPrint();
    void cboMsg_Click();
    void chkData_Click();
    void cmdNuovo_Click();
    void cmdDelete_Click();
    void Editor(int IDMessaggio);

    int mTipoCorrente = 0;
    int mSelezionato = 0;
    MessaggiCondizioni mUltima;
    std::unique_ptr<ReportEngine> mStampa;
};
