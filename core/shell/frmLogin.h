#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The login: database, user name and password.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    bool LoginSucceeded = false;

    QComboBox* cboAziende;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // What the window does each time it opens.
    void Form_Load();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AziendeLoad();
    void ControlSet();
    void cboAziende_Click();
};
