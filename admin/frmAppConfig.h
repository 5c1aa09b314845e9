#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Configurazione Applicazione": this workstation's configuration file and the settings the
// whole shop shares in Parametri. ConfigSaved tells the opener whether it saved.
class frmAppConfig : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ConfigSaved MEMBER ConfigSaved)
public:
    explicit frmAppConfig(QWidget* parent = nullptr);

    bool ConfigSaved = false;

    QTabWidget* tabConfig;
    // Database
    QLineEdit* txtServerName;
    QPushButton* cmdComputerNameGet;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QLineEdit* txtAdminUserName;
    QLineEdit* txtAdminPassword;
    // Altri dati
    QLineEdit* txtTerminale;
    QCheckBox* chkInfoRivCompression;
    QCheckBox* chkShowToolbar;
    QCheckBox* chkInfoRivMaster;
    QCheckBox* chkDebug;
    QCheckBox* chkEliminaBollaftp;
    QCheckBox* ChkEliminaBollaDoppia;
    // Lettore Barcode Seriale
    QCheckBox* chkSerialScanner;
    QLineEdit* txtSerialPort;
    QLineEdit* txtSerialConfig;
    // Aggiornamenti
    QLineEdit* txtServerAggiornamenti;
    QLineEdit* txtUserNameAggiornamenti;
    QLineEdit* txtPasswordAggiornamenti;
    QLineEdit* txtFTPCartellaAggiornamenti;
    QLineEdit* txtFTPPath;
    QPushButton* cmdTest;
    // BackUp
    QLineEdit* txtServerBackUp;
    QLineEdit* txtUserBackUp;
    QLineEdit* txtPassBackUp;
    QLineEdit* txtCartellaBackUp;
    QLineEdit* txtPathBackUp;
    QPushButton* cmdTestBackUp;
    // Invio SMS
    QLineEdit* TxtUtenteSMS;
    QLineEdit* TxtPasswordSMS;
    QLineEdit* TxtMittenteSMS;

    QPushButton* cmdSave;
    QPushButton* CmdClose;

    bool ConfigSave(const QString& path);
    // Both accounts typed log in to the server typed.
    bool ServerRaggiungibile() const;

protected:
    void Caricamento() override;

private:
    void cmdSave_Click();
    void ScannerAbilita();
    void FtpTest(QLineEdit* server, QLineEdit* user, QLineEdit* password);
};
