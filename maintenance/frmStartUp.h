#pragma once

#include <QList>

#include "core/FinestraDialogo.h"
#include "maintenance/CStartUpStep.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The first-run set-up wizard, shown by the start-up instead of everything else while the
// installation's set-up is pending (SetupPending). Page by page: a shop database on the server
// (the starter backup restored when there is none), an administrator's login, a new password in
// place of the installation's starting one, the shop's own party, its local distributors, the
// catalogue load; "&Fine" records the set-up as done (the file "PrimoAvvio" goes) and starts the
// program anew.
//
// Nevari.ini, [PrimoAvvio] PasswordAmministratore: the hash (openssl passwd -6, or the program's
// own) of the first administrator's starting password, given to that user of a restored starter
// database; the wizard asks for a new one as long as the administrator still has it.
class frmStartUp : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmStartUp(QWidget* parent = nullptr);
    ~frmStartUp() override;

    static constexpr int kPagine = 8;

    QList<CStartUpStep> Steps;
    int CurrentStep = 0;
    int IDDL = 0;

    QLabel* lblStep;
    QStackedWidget* picMain;
    QList<QLabel*> lblMsg;
    QComboBox* cboDatabase;
    QPushButton* cmdConfigView;
    QLineEdit* txtPassword;
    QLineEdit* txtPasswordConferma;
    QLabel* lblEdicolaCodice;
    QLabel* lblEdicolaRagioneSociale;
    QPushButton* cmdEdicolaModify;
    QListWidget* lstDL;
    QPushButton* cmdInsert;
    QPushButton* cmdDLModify;
    QPushButton* cmdInitialize;
    QPushButton* cmdPrevious;
    QPushButton* cmdNext;
    QPushButton* cmdEnd;
    QPushButton* CmdClose;
    QPushButton* cmdHelp;

    // The hash of the starting password (Nevari.ini); empty when not set.
    static QString PasswordInizialeHash();

    void StepShow(int indice);
    void StepNext();
    void StepPrev();
    bool StepExecute();
    void cmdNext_Click();
    void cmdEnd_Click();
    void CmdClose_Click();

    bool SetAppFilesReadWrite();
    static bool SetFolderFilesReadWrite(const QString& cartella);

protected:
    void Caricamento() override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void TitleRefresh();
    void StepEnable();
    void DataBaseListFill();
    bool Restore();
    bool Login();
    bool PasswordCambia();
    bool PasswordDaCambiare();
    int EdicolaIDGet();
    bool Edicola();
    void EdicolaModify();
    void EdicolaRefresh();
    void DLList();
    void DLInsert();
    void DLModify();
    bool SoggettoEdit(int id, const QString& tipo);
    void cmdInitialize_Click();
    void Msg(const QString& testo);

};
