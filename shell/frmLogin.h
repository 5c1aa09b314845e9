#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The login: database, user name and password.
class frmLogin : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool LoginSucceeded MEMBER LoginSucceeded)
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

    // The user name box: each showing starts there, its text selected so that typing replaces it.
    QWidget* PrimoCampo() const override;

protected:
    void Caricamento() override { Form_Load(); }
    void DopoCaricamento() override;

private:
    void AziendeLoad();
    void ControlSet();
    void cboAziende_Click();
};
