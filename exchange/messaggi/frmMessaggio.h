#pragma once

#include <memory>

#include "core/FinestraDialogo.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReportEngine;

// "Messaggio": one message to or from a distributor. A new message (IDMessaggio 0) is written
// here; a stored one is shown read-only, unless it is a pending message of the shop opened from
// the list's "Da Inviare". The opener sets IDTipoMessaggio and IDMessaggio and reads ret.
class frmMessaggio : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDTipoMessaggio MEMBER IDTipoMessaggio)
    Q_PROPERTY(int IDMessaggio MEMBER IDMessaggio)

public:
    explicit frmMessaggio(QWidget* parent = nullptr);
    ~frmMessaggio() override;

    bool ret = false;
    int IDTipoMessaggio = 0;
    int IDMessaggio = 0;

    QLabel* Label1;
    QComboBox* cboDL;
    QLabel* Label2;
    QDateTimeEdit* cboData;
    QLabel* Label6;
    QComboBox* cboPriorita;
    QLabel* Label3;
    QLineEdit* txtOggetto;
    QLabel* Label4;
    QPlainTextEdit* txttesto;
    QLabel* Label5;
    QComboBox* cboRiferimentoMsg;
    QLabel* lblRif;
    QComboBox* cboRiferimento;
    QLineEdit* txtTitolo;
    QLabel* lblUscita;
    QLineEdit* txtUscita;
    QPushButton* cmdSave;
    QPushButton* cmdPrint;
    QPushButton* cmdChiudi;

    bool MessaggioLoad();
    bool UsciteFind();
    ReportEngine* Stampa() const { return mStampa.get(); }

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cboRiferimentoMsg_Click();
    void cboDL_Click();
    void cboRiferimento_Click();
    void cmdSave_Click();
    void RegolaModifica();
    void Abilita(bool modificabile);
    void TitoloMostra();

    int mIDDL = 0;
    // One key per kind of reference: switching kinds never saves a key chosen under another.
    int mChiaveUscita = 0;
    int mChiaveBolla = 0;
    int mChiaveEstratto = 0;
    bool mPendente = false;
    bool mCaricamento = false;
    std::unique_ptr<ReportEngine> mStampa;
};
